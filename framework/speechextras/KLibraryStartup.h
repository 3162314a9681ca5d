#pragma once

class KApplication;

// The libraries both programs make: the widget library first, then the
// multimedia library and the speech extras. The application's constructor
// registers their classes in that order, after the framework's; the
// start-up makes them in that order, opens the sound, movie and speech
// supports and tells all three the application's language; the quit
// releases the multimedia library, then the widget library, then the
// speech extras. KELVARO_TEST_LIBRARIES=1 tells each step on the standard
// error.
void registerLibraryClasses();
// Only makes the three libraries, in order; for a start-up that does the
// other steps of startLibraries at places of its own.
void makeLibraries();
void startLibraries(KApplication& Application);
void endLibraries();
