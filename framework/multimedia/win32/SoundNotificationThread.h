#pragma once

struct KDirectSoundState;

// The thread that refills streaming sounds: it waits for their signals and
// for its mailbox; WM_QUIT ends it, any other message makes it rebuild its
// wait list. Started and ended by the sound support.
void soundNotificationThread(KDirectSoundState* state);
// Makes the thread rebuild its wait list (after a sound left the bags).
void wakeSoundNotificationThread(KDirectSoundState* state);
