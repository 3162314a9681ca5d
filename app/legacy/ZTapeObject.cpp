/*
 * Stores what the old tape elements share, a kind number and an enabled flag, and supplies the
 * helpers their conversions use for text and media. Derived classes call this read and write first
 * and then handle their own class record, so the base part comes first in the stream. Media lookup
 * reduces an old reference to a name inside the data folder, and the build decides whether that
 * file is used in place or published.
 */
#include "app/legacy/ZTapeObject.h"

#include "app/document/KMediaPublisher.h"
#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "kernel/KNativeOS.h"

ZThing* ZTapeObject::createInstance() { return new ZTapeObject(); }

ZTapeObject::ZTapeObject(const ZTapeObject& Other)
    : ZThing()
    , enabled(Other.enabled)
    , kind(Other.kind)
{
}

ZTapeObject& ZTapeObject::operator=(const ZTapeObject& Other)
{
    enabled = Other.enabled;
    kind = Other.kind;
    return *this;
}

ZClass* ZTapeObject::getClass() const { return ZClass::findClass("TapeObject"); }

void ZTapeObject::read(ZFile& F)
{
    if (!ZClass::readClassInfo(ZClass::findClass("TapeObject"), F))
        return;
    uint8_t on = enabled ? 1 : 0;
    F.readLong(kind);
    F.readByte(on);
    enabled = on != 0;
}

void ZTapeObject::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("TapeObject"), F);
    F.writeLong(kind);
    F.writeByte(enabled ? 1 : 0);
}

void ZTapeObject::refuse()
{
    zFatal("TapeObject& ZTapeObject::convertToKTapeObject(KDirectory& DataDir)", "Internal error in converter");
}

// Needs no return value because refuse() does not come back.
TapeObject* ZTapeObject::convertToKTapeObject(KMediaPublisher&, KDirectory&) { refuse(); }

KString ZTapeObject::textOf(const ZString& S)
{
    KString out;
    out.setText(S.getBytes(), S.getLength());
    return out;
}

KFileReference* ZTapeObject::publishMedia(
    const ZFile& Reference, const char* Extension, KMediaPublisher& Publisher, KDirectory& DataFolder)
{
    // Split by the Windows rules whatever this machine's paths are; a
    // Macintosh reference is a bare name already.
    KPath old;
    old.setFromString(textOf(Reference.getPathName()), KPath::FormWindows);
    KString name = old.getName();
    // There are two fallbacks: an unsuitable name is first made portable, and if the result still
    // fails the test the fixed name "media" is used. The name must pass or be replaced before it
    // is joined to the data folder's path.
    if (!KFileSystem::isSafeName(name))
        name = knsMakePortableFileName(name, false);
    if (!KFileSystem::isSafeName(name))
        name = KString("media");
    KPath source = DataFolder.getPath();
    source.setFileNameWithExtension(name);
#if KELVARO_PLAYER
    // The player copies nothing: the file is the one of that name in the
    // Media folder, whether it is there or not.
    (void)Extension;
    (void)Publisher;
    return new KFileReference(source);
#else
    KFileReference from(source);
    KString extension(Extension);
    KPath copy;
    Publisher.publishFile(from, extension, copy);
    // The reference names the path the publisher filled in, not the source; as in the player's
    // branch, it is a new object for the caller.
    return new KFileReference(copy);
#endif
}
