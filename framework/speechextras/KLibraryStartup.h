#pragma once

class KApplication;

// The libraries both programs make, in their order: the multimedia library,
// then the speech extras. The application's constructor registers their
// classes; the start-up makes them, opens the sound, movie and speech
// supports and tells both the application's language; the quit releases
// them in the same order.
void registerLibraryClasses();
void startLibraries(KApplication& Application);
void endLibraries();
