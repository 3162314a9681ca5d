/*
 * Carries out the disk operations on one file by turning paths into native text and handing that
 * to the platform functions. Every form of copy ends in copyInto, which does the checks and
 * decides what is reported, and both renames end in moveTo, which changes the path only once the
 * file has moved. The file type follows the extension through registeredType, both at construction
 * and in pathChanged. Most failures are silent, so a caller that must know the outcome has to ask
 * the disk again or use copyAsNew.
 */
#include "core/KFileReference.h"

#include "core/KDirectory.h"
#include "core/KError.h"
#include "core/KFileSystem.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cerrno>

K_DEFINE_CLASS(KFileReference)

namespace {

const char* const kCopySignature = "KFileSystem::copy(const KDirectory& Dest)";

KFileTypeID registeredType(const KPath& P) { return KFileTypeHandler::getFileTypeID(P.getExtension()); }

}

KFileReference::KFileReference() { setKind(KPath::KindFile); }

// The other object may be of any kind, so the type is worked out from its extension and may come
// out as kNoFileType.
KFileReference::KFileReference(const KDiskObjectReference& Other)
    : KDiskObjectReference(Other)
    , fileTypeID(registeredType(Other.getPath()))
{
    setKind(KPath::KindFile);
}

// The type is taken over and not looked up again, so one set through setFileTypeID survives the
// copy.
KFileReference::KFileReference(const KFileReference& Other)
    : KDiskObjectReference(Other)
    , fileTypeID(Other.fileTypeID)
{
}

KFileReference::KFileReference(const KPath& Path)
    : KDiskObjectReference(Path)
{
    setKind(KPath::KindFile);
    // The base constructor could not reach this class's override.
    pathChanged();
}

KFileReference::~KFileReference() = default;

KFileReference& KFileReference::operator=(const KFileReference& Other)
{
    KDiskObjectReference::operator=(Other);
    // Copied after the base assignment, so that the other reference's type stands even where its
    // extension is registered for a different one.
    fileTypeID = Other.fileTypeID;
    return *this;
}

void KFileReference::pathChanged()
{
    KFileTypeID T = registeredType(getPath());
    if (T != kNoFileType)
        fileTypeID = T;
}

void KFileReference::refresh() { pathChanged(); }

bool KFileReference::doesExist() const
{
    // A path with neither name nor extension names only a folder. It is answered here, so that an
    // existing folder never passes for an existing file.
    if (getPath().getFileName().isEmpty() && getPath().getExtension().isEmpty())
        return false;
    return KDiskObjectReference::doesExist();
}

bool KFileReference::findIgnoringCase(KPath& Found) const
{
    // An exact match wins and spares listing the folder. Found is written only when the answer is
    // true.
    if (doesExist()) {
        Found = getPath();
        return true;
    }
    if (getPath().getFileName().isEmpty() && getPath().getExtension().isEmpty())
        return false;
    const KDirectory folder = getDirectory();
    // Listing a path over the system's limit is fatal.
    if (folder.getNativeText().empty() || folder.getNativeText().size() > platform::kMaxPathLength)
        return false;
    // Both sides are lowered before comparing, so a wanted "Photo.JPG" matches an entry
    // "photo.jpg". If several entries differ only in case, the first one listed is taken.
    const KString wanted = getPath().getName().getLowerCase();
    const KBag files = folder.getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const KPath& entry = static_cast<const KFileReference&>(files.getAt(i)).getPath();
        if (entry.getName().getLowerCase() == wanted) {
            Found = entry;
            return true;
        }
    }
    return false;
}

KDirectory KFileReference::getDirectory() const
{
    // Works on a copy, since clearing the name in place would make this reference lose its file.
    KPath folder(getPath());
    folder.clearFileName();
    folder.clearExtension();
    return KDirectory(folder);
}

void KFileReference::changeExtension(const KString&)
{
    knsNotYetImplemented("void KFileReference::changeExtension(const KString&)");
}

// Only a path without native text is reported, as error 47. The result of the removal itself is
// dropped, and the reference keeps its path either way.
void KFileReference::remove()
{
    std::string text = getNativeText();
    if (text.empty()) {
        reportError(47, "void  KFile::remove()");
        return;
    }
    (void)platform::removeFile(text);
}

void KFileReference::moveTo(const KPath& Renamed)
{
    // A name that could leave the folder is refused like a failed move.
    if (!KFileSystem::isSafeName(Renamed.getName()))
        return;
    KFileReference target(Renamed);
    std::string from = getNativeText();
    std::string to = target.getNativeText();
    if (from.empty() || to.empty())
        return;
    // The path changes only after the move succeeded. After a failure the reference still names
    // the file where it lies, and nothing is reported.
    if (platform::movePath(from, to) == 0)
        setPath(Renamed);
}

void KFileReference::rename(const KString& N)
{
    KPath renamed(getPath());
    renamed.setFileName(N);
    moveTo(renamed);
}

void KFileReference::renameWithExtension(const KString& N)
{
    KPath renamed(getPath());
    renamed.setFileNameWithExtension(N);
    moveTo(renamed);
}

int KFileReference::copyInto(const KDirectory& Dest, const KPath& Destination, bool keepLinks, bool Overwrite)
{
    // Copying a file onto itself is refused before the disk is touched; copyAsNew passes this on
    // as Taken.
    if (Destination == getPath())
        return EEXIST;
    // A missing source or destination folder ends the copy without a report, even when
    // overwriting. The folder is not created.
    if (!doesExist() || !Dest.doesExist())
        return ENOENT;
    // A name from a document must stay inside the destination folder.
    KString name = Destination.getName();
    if (!KFileSystem::isSafeName(name)) {
        if (Overwrite)
            reportError(50, kCopySignature);
        return EINVAL;
    }
    // The folder text needs exactly one separator before the name: "/a/b" and "/a/b/" both lead to
    // "/a/b/x.txt".
    std::string to = Dest.getNativeText();
    if (to.empty() || to.back() != '/')
        to += '/';
    // Names are held in CP1252 but the system gets UTF-8, so an "é" grows from one byte to two.
    // The text pointer may be null, which a string_view with a length must not be built from
    // blindly, hence the empty literal.
    to += platform::cp1252ToUtf8(
        std::string_view(name.getText() ? name.getText() : "", static_cast<size_t>(name.getLength())));
    int r = platform::copyFile(
        getNativeText(), to, Overwrite, keepLinks ? platform::LinkCopy::AsLink : platform::LinkCopy::FollowLink);
    // Access denied is silent; a copy as new leaves the telling to its caller.
    if (r != 0 && r != EACCES && r != EPERM && Overwrite)
        reportError(50, kCopySignature);
    return r;
}

// Keeps this file's name and extension and changes only the folder: "/a/x.txt" copied into "/b/"
// becomes "/b/x.txt".
KPath KFileReference::pathIn(const KDirectory& Dest) const
{
    KPath destination(Dest.getPath());
    destination.setFileName(getPath().getFileName());
    destination.setExtension(getPath().getExtension());
    return destination;
}

void KFileReference::copy(const KDirectory& Dest) { copyInto(Dest, pathIn(Dest), false); }

void KFileReference::copyEntry(const KDirectory& Dest) { copyInto(Dest, pathIn(Dest), true); }

bool KFileReference::copyAsNew(const KDirectory& Dest, bool& Taken)
{
    const int r = copyInto(Dest, pathIn(Dest), false, false);
    // Set on every call. When both the answer and Taken are false, the copy failed for a reason
    // other than the name.
    Taken = r == EEXIST;
    return r == 0;
}

void KFileReference::copyAndRename(const KDirectory& Dest, const KString& N)
{
    KPath destination(Dest.getPath());
    destination.setFileNameWithExtension(N);
    copyInto(Dest, destination, false);
}

void KFileReference::copyAndRename(const KPath& Destination)
{
    // Splits the destination into its folder and its name, so that the other overload can check
    // both in copyInto.
    KPath folder(Destination);
    folder.clearFileName();
    folder.clearExtension();
    copyAndRename(KDirectory(folder), Destination.getName());
}
