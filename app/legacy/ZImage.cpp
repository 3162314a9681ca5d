/*
 * Reads an old picture record from a document stream, writes it back in the same order and
 * converts it into a new TumbalImage. getClass, read and write look the class up as "Image", so
 * the three must keep the same name. read marks the platform as mattering, because the conversion
 * later picks the media type from legacyFromMacintosh.
 */
#include "app/legacy/ZImage.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZPlatformFlags.h"
#include "app/tape/TumbalImage.h"
#include "core/KFileReference.h"

ZThing* ZImage::createInstance() { return new ZImage(); }

ZImage::ZImage()
    : bounds(128, 128, 320, 240)
{
}

// A new field must be added both here and in operator=, since each copies field by field.
ZImage::ZImage(const ZImage& Other)
    : ZTapeObject(Other)
    , imageFile(Other.imageFile)
    , bounds(Other.bounds)
    , transparentWhite(Other.transparentWhite)
{
}

ZImage& ZImage::operator=(const ZImage& Other)
{
    ZTapeObject::operator=(Other);
    imageFile = Other.imageFile;
    bounds = Other.bounds;
    transparentWhite = Other.transparentWhite;
    return *this;
}

ZClass* ZImage::getClass() const { return ZClass::findClass("Image"); }

void ZImage::read(ZFile& F)
{
    legacyPlatformMatters = true;
    ZTapeObject::read(F);
    if (!ZClass::readClassInfo(ZClass::findClass("Image"), F))
        return;
    imageFile.read(F);
    bounds.read(F);
    // The byte starts from the current flag; a value other than 0 then counts as true.
    uint8_t b = transparentWhite ? 1 : 0;
    F.readByte(b);
    transparentWhite = b != 0;
}

void ZImage::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("Image"), F);
    imageFile.write(F);
    bounds.write(F);
    F.writeByte(transparentWhite ? 1 : 0);
}

TapeObject* ZImage::convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder)
{
    auto* image = new TumbalImage();
    // Takes width and height, not right and bottom: the default bounds pass 320 and 240, though
    // their right edge is 448.
    image->setBounds(KGraphicRectangle(bounds.getLeft(), bounds.getTop(), bounds.getWidth(), bounds.getHeight()));
    image->setTransparentWhite(transparentWhite);
    KFileReferencePtr file(publishMedia(imageFile, legacyFromMacintosh ? "PCT" : "BMP", Publisher, DataFolder));
    image->setFileReference(*file);
    return image;
}
