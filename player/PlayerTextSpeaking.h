#pragma once

#include "core/KThing.h"
#include "kernel/KIdleWaitBound.h"
#include "speechextras/KExtendedSpeech.h"

class KString;

// Stands in for the player's text elements: speaks the text file named on
// the command line with the default voice, the user's speech exceptions
// applied, and quits the program when it has been spoken (exit code 0), or
// at once when there is nothing to speak (exit code 2).
class PlayerTextSpeaking : public KThing, public KIdleWaitBound {
public:
    static bool isTextFile(const KString& path);

    bool start(const KString& path);
    void stop();
    void idle() override;
    bool handleEvent(KEvent& event) override;
    int32_t getIdleWaitLimit() const override { return 20; }

    // The written word heard last: start and length, -1 before the first.
    int32_t getHeardStart() const { return heardStart; }
    int32_t getHeardLength() const { return heardLength; }

private:
    KExtendedSpeechPtr speech;
    int32_t heardStart = -1;
    int32_t heardLength = -1;
};
