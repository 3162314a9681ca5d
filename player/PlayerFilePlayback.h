#pragma once

#include "core/KThing.h"
#include "kernel/KIdleWaitBound.h"
#include "multimedia/KSound.h"

class KString;

// Stands in for the player's shell: plays the sound of the file named on the
// command line and quits the program when it has ended (exit code 0), or at
// once when the file cannot be played (exit code 2).
class PlayerFilePlayback : public KThing, public KIdleWaitBound {
public:
    // Starts the playback; false when nothing could be played.
    bool start(const KString& path);
    void stop();
    void idle() override;
    int32_t getIdleWaitLimit() const override { return 20; }

private:
    KSoundPtr sound;
};
