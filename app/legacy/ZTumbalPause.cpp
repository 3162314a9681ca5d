/*
 * Reads, writes and converts a pause in an old tape. The stream holds the base part, the class
 * record and one 32-bit duration.
 */
#include "app/legacy/ZTumbalPause.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"
#include "app/tape/TumbalPause.h"

ZThing* ZTumbalPause::createInstance() { return new ZTumbalPause(); }

ZTumbalPause::ZTumbalPause(const ZTumbalPause& Other)
    : ZTapeObject(Other)
    , duration(Other.duration)
{
}

ZTumbalPause& ZTumbalPause::operator=(const ZTumbalPause& Other)
{
    ZTapeObject::operator=(Other);
    duration = Other.duration;
    return *this;
}

ZClass* ZTumbalPause::getClass() const { return ZClass::findClass("TumbalPause"); }

void ZTumbalPause::read(ZFile& F)
{
    ZTapeObject::read(F);
    if (!ZClass::readClassInfo(ZClass::findClass("TumbalPause"), F))
        return;
    F.readLong(duration);
}

void ZTumbalPause::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("TumbalPause"), F);
    F.writeLong(duration);
}

// The default of 5 seconds becomes 5000. The largest duration that fits is 2147483; 2147484 gives
// 2147484000, which wraps to -2147483296.
TapeObject* ZTumbalPause::convertToKTapeObject(KMediaPublisher&, KDirectory&)
{
    auto* pause = new TumbalPause();
    // Wraps as the old 32-bit arithmetic did.
    pause->setDuration(static_cast<int32_t>(static_cast<uint32_t>(duration) * 1000u));
    return pause;
}
