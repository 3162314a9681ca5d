#pragma once

// What both programs do for the speech extras at start-up and quit until
// the speech extras library makes its singletons itself: its classes
// registered once, the exceptions read (a damaged file stops nothing), and
// at quit the exceptions released.
void startSpeechExtras();
void endSpeechExtras();
