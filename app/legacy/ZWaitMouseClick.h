#pragma once

#include "app/legacy/ZTapeObject.h"

// An old wait: its flags came in with version 2, the visual warning with
// version 3.
class ZWaitMouseClick : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZWaitMouseClick() = default;
    ZWaitMouseClick(const ZWaitMouseClick& Other);
    // Copies none of the flags, as the old one did.
    ZWaitMouseClick& operator=(const ZWaitMouseClick& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    bool waitsForSound() const { return waitSoundCompletion; }
    bool waitsForSpeech() const { return waitSpeechCompletion; }
    bool waitsForUserInput() const { return waitUserInput; }
    bool stopsSounds() const { return stopPlayingSounds; }
    bool stopsSpeech() const { return stopSpeech; }
    bool warns() const { return visualWarning; }

private:
    bool waitSoundCompletion = false;
    bool waitSpeechCompletion = false;
    bool waitUserInput = true;
    bool stopPlayingSounds = true;
    bool stopSpeech = true;
    bool visualWarning = true;
};
