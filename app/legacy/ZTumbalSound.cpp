/*
 * Reads, writes and converts a sound element of an old tape. The stream holds the base part, the
 * class record, the file reference and a byte for waiting. Conversion depends on a platform flag
 * shared with ZStyleInfo's read.
 */
#include "app/legacy/ZTumbalSound.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZPlatformFlags.h"
#include "app/tape/TumbalSound.h"

ZThing* ZTumbalSound::createInstance() { return new ZTumbalSound(); }

ZTumbalSound::ZTumbalSound(const ZTumbalSound& Other)
    : ZTapeObject(Other)
    , soundFile(Other.soundFile)
    , waitUntilFinished(Other.waitUntilFinished)
{
}

ZTumbalSound& ZTumbalSound::operator=(const ZTumbalSound& Other)
{
    ZTapeObject::operator=(Other);
    soundFile = Other.soundFile;
    waitUntilFinished = Other.waitUntilFinished;
    return *this;
}

ZClass* ZTumbalSound::getClass() const { return ZClass::findClass("TumbalSound"); }

void ZTumbalSound::read(ZFile& F)
{
    // Set before the class record is checked, so it stands even when the rest of this read is
    // given up.
    legacyPlatformMatters = true;
    ZTapeObject::read(F);
    if (!ZClass::readClassInfo(ZClass::findClass("TumbalSound"), F))
        return;
    soundFile.read(F);
    uint8_t wait = waitUntilFinished ? 1 : 0;
    F.readByte(wait);
    waitUntilFinished = wait != 0;
}

void ZTumbalSound::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("TumbalSound"), F);
    soundFile.write(F);
    F.writeByte(waitUntilFinished ? 1 : 0);
}

TapeObject* ZTumbalSound::convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder)
{
    auto* sound = new TumbalSound();
    sound->setWaitUntilFinished(waitUntilFinished);
    // The flag is looked at now, not when the sound was read, so a style read after the sound
    // still counts.
    sound->setFileReference(publishMedia(soundFile, legacyFromMacintosh ? "AIF" : "WAV", Publisher, DataFolder));
    return sound;
}
