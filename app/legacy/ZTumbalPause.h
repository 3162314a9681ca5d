#pragma once

#include "app/legacy/ZTapeObject.h"

// An old pause: its duration in seconds.
class ZTumbalPause : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZTumbalPause() = default;
    ZTumbalPause(const ZTumbalPause& Other);
    ZTumbalPause& operator=(const ZTumbalPause& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    // A pause of the duration in milliseconds.
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    int32_t getDuration() const { return duration; }

private:
    int32_t duration = 5;
};
