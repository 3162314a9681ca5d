/*
 * Reads, writes and converts a movie element of an old tape. The stream holds the base part, the
 * class record, the file reference, the rectangle and a flag byte, in the same order both ways.
 * Conversion publishes the file through the base's helper and gives the new element the resulting
 * reference.
 */
#include "app/legacy/ZTUMovie.h"

#include "app/legacy/ZClass.h"
#include "app/tape/TumbalMovie.h"
#include "core/KFileReference.h"

ZThing* ZTUMovie::createInstance() { return new ZTUMovie(); }

ZTUMovie::ZTUMovie()
    : bounds(128, 128, 320, 240)
{
}

ZTUMovie::ZTUMovie(const ZTUMovie& Other)
    : ZTapeObject(Other)
    , movieFile(Other.movieFile)
    , bounds(Other.bounds)
    , stoppable(Other.stoppable)
{
}

ZTUMovie& ZTUMovie::operator=(const ZTUMovie& Other)
{
    ZTapeObject::operator=(Other);
    movieFile = Other.movieFile;
    bounds = Other.bounds;
    stoppable = Other.stoppable;
    return *this;
}

// The stream and ZTape's list of accepted elements know this class as "QTMovie", so the name must
// stay the same here, in read and in write.
ZClass* ZTUMovie::getClass() const { return ZClass::findClass("QTMovie"); }

void ZTUMovie::read(ZFile& F)
{
    ZTapeObject::read(F);
    if (!ZClass::readClassInfo(ZClass::findClass("QTMovie"), F))
        return;
    movieFile.read(F);
    bounds.read(F);
    uint8_t b = stoppable ? 1 : 0;
    F.readByte(b);
    // Any byte other than zero counts as true, though writing stores just 0 or 1.
    stoppable = b != 0;
}

void ZTUMovie::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("QTMovie"), F);
    movieFile.write(F);
    bounds.write(F);
    F.writeByte(stoppable ? 1 : 0);
}

TapeObject* ZTUMovie::convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder)
{
    auto* movie = new TumbalMovie();
    movie->setBounds(KGraphicRectangle(bounds.getLeft(), bounds.getTop(), bounds.getWidth(), bounds.getHeight()));
    movie->setCanBeStopped(stoppable);
    // publishMedia hands back a new object, held here while the movie takes it by reference.
    KFileReferencePtr file(publishMedia(movieFile, "MOV", Publisher, DataFolder));
    movie->setFileReference(*file);
    return movie;
}
