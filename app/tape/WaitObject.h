/*
 * Declares a tape object steered by six switches and one progress value. The switches are plain
 * flags with a setter and a getter each, and setting one changes nothing else at once. Control
 * comes in from two sides, the start, poll and end calls and the key and mouse handlers, and
 * waitState is the progress they share. It can be read from outside through getWaitState but has
 * no public setter.
 */
#pragma once

#include "app/tape/TapeObject.h"

// Holds the story until the sounds and the speech playing have finished
// and/or a key or a click on the page has come.
class WaitObject : public TapeObject {
    K_DECLARE_CLASS(WaitObject)
public:
    // getWaitState hands these out as a plain int32_t, so callers may compare against the numbers.
    enum WaitState : int32_t {
        kIdle = 0,
        kWaitingForSounds = 1,
        kWaitingForSpeech = 2,
        kWaitingForInput = 3,
        kInputReceived = 4,
        kButtonHeld = 5,
    };

    WaitObject();
    WaitObject(const WaitObject& Other);
    ~WaitObject() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const WaitObject& Other);
    void copyElementFrom(const TapeObject& Other) override;

    void setWaitSoundCompletion(bool B) { waitSoundCompletion = B; }
    void setWaitSpeechCompletion(bool B) { waitSpeechCompletion = B; }
    void setWaitUserInput(bool B) { waitUserInput = B; }
    void setVisualWarning(bool B) { visualWarning = B; }
    void setStopPlayingSounds(bool B) { stopPlayingSounds = B; }
    void setStopSpeech(bool B) { stopSpeech = B; }
    bool getWaitSoundCompletion() const { return waitSoundCompletion; }
    bool getWaitSpeechCompletion() const { return waitSpeechCompletion; }
    bool getWaitUserInput() const { return waitUserInput; }
    bool getVisualWarning() const { return visualWarning; }
    bool getStopPlayingSounds() const { return stopPlayingSounds; }
    bool getStopSpeech() const { return stopSpeech; }
    int32_t getWaitState() const { return waitState; }

    void start() override;
    void poll() override;
    void end() override;
    // Empty on purpose: a redraw of the page draws nothing for a wait.
    void renderOnRedraw() override { }
    // A key completes at once; a click when its button is released.
    int32_t onKeyDown(KKeyEvent& Event) override;
    int32_t onMouseDown(KMouseEvent& Event) override;
    int32_t onMouseUp(KMouseEvent& Event) override;

private:
    void enterInputWait();

    // By default only the input wait is switched on; both completion waits are off.
    bool waitSoundCompletion = false;
    bool waitSpeechCompletion = false;
    bool waitUserInput = true;
    bool visualWarning = true;
    bool stopPlayingSounds = true;
    bool stopSpeech = true;
    bool cursorWasVisible = true;
    int32_t waitState = kIdle;
};

K_DECLARE_PTR(WaitObject, TapeObjectPtr);
