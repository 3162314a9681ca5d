#pragma once

#include "app/legacy/ZBag.h"
#include "app/legacy/ZColor.h"
#include "app/legacy/ZTapeObject.h"

// An old freehand line: a direct bag of alternating X and Y values, two
// pen sizes and a colour.
class ZStroke : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZStroke();
    ZStroke(const ZStroke& Other);
    ZStroke& operator=(const ZStroke& Other);

    ZClass* getClass() const override;
    // Points that are not plain values fail the stream.
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    // One point per pair of values, an odd last value dropped; the second
    // pen size is not used.
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    const ZBag& getPoints() const { return points; }
    int16_t getPenSize() const { return penSize; }
    const ZColor& getColor() const { return color; }

private:
    ZBag points;
    int16_t penSize = 16;
    int16_t secondPenSize = 16;
    ZColor color;
};
