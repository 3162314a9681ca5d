/*
 * Loads, stores and converts an old page transition. Colour, picture file, effect and kind are
 * read and written in one fixed order, whichever kind is in use, so an unused picture file still
 * takes its place in the record. The kind then decides the rest: with 1, reading marks the
 * document's platform as mattering, and conversion publishes the picture under a file type that
 * depends on that platform.
 */
#include "app/legacy/ZWipeOut.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZPlatformFlags.h"
#include "app/tape/WipeOut.h"
#include "core/KFileReference.h"

ZThing* ZWipeOut::createInstance() { return new ZWipeOut(); }

ZWipeOut::ZWipeOut(const ZWipeOut& Other)
    : ZTapeObject(Other)
    , color(Other.color)
    , imageFile(Other.imageFile)
    , effect(Other.effect)
    , withKind(Other.withKind)
{
}

ZWipeOut& ZWipeOut::operator=(const ZWipeOut& Other)
{
    ZTapeObject::operator=(Other);
    color = Other.color;
    imageFile = Other.imageFile;
    effect = Other.effect;
    withKind = Other.withKind;
    return *this;
}

ZClass* ZWipeOut::getClass() const { return ZClass::findClass("WipeOut"); }

void ZWipeOut::read(ZFile& F)
{
    ZTapeObject::read(F);
    // If the class info is refused, the four fields stay as they were and the platform flag is not
    // touched.
    if (!ZClass::readClassInfo(ZClass::findClass("WipeOut"), F))
        return;
    color.read(F);
    imageFile.read(F);
    F.readLong(effect);
    F.readLong(withKind);
    // Conversion chooses between "PCT" and "BMP" for a picture, and so has to know where the
    // document came from. A transition to a colour has no such need. The flag is shared, so it is
    // raised here but not lowered for other kinds, which could undo what another object has set.
    if (withKind == 1)
        legacyPlatformMatters = true;
}

void ZWipeOut::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("WipeOut"), F);
    color.write(F);
    imageFile.write(F);
    F.writeLong(effect);
    F.writeLong(withKind);
}

TapeObject* ZWipeOut::convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder)
{
    auto* wipe = new WipeOut();
    uint16_t r, g, b;
    color.getRGB(r, g, b);
    // Set for both kinds, so a transition to a picture keeps its stored colour as well.
    wipe->setColor(KColor(r, g, b));
    wipe->setEffect(effect);
    wipe->setWithKind(withKind);
    // With any other kind nothing is published and the new object's image file is left alone, even
    // if imageFile holds something.
    if (withKind == 1) {
        KFileReferencePtr image(publishMedia(imageFile, legacyFromMacintosh ? "PCT" : "BMP", Publisher, DataFolder));
        wipe->setImageFile(*image);
    }
    return wipe;
}
