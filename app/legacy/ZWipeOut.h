#pragma once

#include "app/legacy/ZColor.h"
#include "app/legacy/ZFile.h"
#include "app/legacy/ZTapeObject.h"

// An old page transition: to a colour (with kind 0) or to a picture (1).
class ZWipeOut : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZWipeOut() = default;
    ZWipeOut(const ZWipeOut& Other);
    ZWipeOut& operator=(const ZWipeOut& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    // Only a transition to a picture brings its file ("PCT" or "BMP").
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    const ZColor& getColor() const { return color; }
    const ZFile& getImageFile() const { return imageFile; }
    int32_t getEffect() const { return effect; }
    int32_t getWithKind() const { return withKind; }

private:
    ZColor color;
    ZFile imageFile;
    int32_t effect = 0;
    int32_t withKind = 0;
};
