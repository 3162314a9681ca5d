#pragma once

#include "app/legacy/ZFile.h"
#include "app/legacy/ZTapeObject.h"

// An old sound: its file and whether to wait for its end.
class ZTumbalSound : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZTumbalSound() = default;
    ZTumbalSound(const ZTumbalSound& Other);
    ZTumbalSound& operator=(const ZTumbalSound& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    // The copy takes "AIF" for a document from a Macintosh, else "WAV".
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    const ZFile& getSoundFile() const { return soundFile; }
    bool waits() const { return waitUntilFinished; }

private:
    ZFile soundFile;
    bool waitUntilFinished = true;
};
