#pragma once

#include "app/legacy/ZString.h"
#include "app/legacy/ZTapeObject.h"

// An old speech: a text, a voice and whether to wait for its end.
class ZTumbalSpeech : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZTumbalSpeech();
    ZTumbalSpeech(const ZTumbalSpeech& Other);
    ZTumbalSpeech& operator=(const ZTumbalSpeech& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    // The two old voices whose names lost their space.
    static void renameVoice(ZString& Voice);

    const ZString& getText() const { return text; }
    const ZString& getVoice() const { return voice; }
    bool waits() const { return waitUntilFinished; }

private:
    ZString text;
    ZString voice;
    bool waitUntilFinished = true;
};
