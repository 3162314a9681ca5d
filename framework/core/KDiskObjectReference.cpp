/*
 * Common base of references to things on disk: keeps a path, its kind, the creation and
 * modification dates and times, and a native object that it owns. setPath changes path and kind
 * together and then calls pathChanged; doesExist asks the platform with the text from
 * getNativeText. Work on the disk object itself is left to derived classes.
 */
#include "core/KDiskObjectReference.h"

#include "core/KMemory.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

K_DEFINE_CLASS(KDiskObjectReference)

KDiskObjectReference::KDiskObjectReference() = default;

// The native object is not copied: the destructors of both references would dispose of the same
// one.
KDiskObjectReference::KDiskObjectReference(const KDiskObjectReference& Other)
    : KThing(Other)
    , creationDate(Other.creationDate)
    , modificationDate(Other.modificationDate)
    , creationTime(Other.creationTime)
    , modificationTime(Other.modificationTime)
    , path(Other.path)
    , kind(Other.kind)
{
}

KDiskObjectReference::KDiskObjectReference(const KPath& Path)
{
    // Not virtual here: a derived class's override does not exist yet.
    KDiskObjectReference::setPath(Path);
}

KDiskObjectReference::~KDiskObjectReference() { freeNativeObject(); }

KDiskObjectReference& KDiskObjectReference::operator=(const KDiskObjectReference& Other)
{
    // Assigning an object to itself must not reach the next step, which would dispose of its
    // native object.
    if (&Other == this)
        return *this;
    freeNativeObject();
    kind = Other.kind;
    creationDate = Other.creationDate;
    modificationDate = Other.modificationDate;
    creationTime = Other.creationTime;
    modificationTime = Other.modificationTime;
    path = Other.path;
    return *this;
}

void KDiskObjectReference::freeNativeObject()
{
    if (nativeObject) {
        KMemory::dispose(nativeObject);
        // Cleared so that a later call, at the latest from the destructor, does not dispose of it
        // twice.
        nativeObject = nullptr;
    }
}

bool KDiskObjectReference::operator==(const KDiskObjectReference& Other) const
{
    // Dates and times play no part: two references to one path and kind are equal even when their
    // times differ.
    return path == Other.path && kind == Other.kind;
}

void KDiskObjectReference::pathChanged() { }

void KDiskObjectReference::refresh() { }

void KDiskObjectReference::setPath(const KPath& Path)
{
    // Path may be this object's own path; then only the assignment is skipped, and the kind is
    // still taken anew and pathChanged still runs.
    if (&Path != &path)
        path = Path;
    kind = path.getKind();
    pathChanged();
}

std::string KDiskObjectReference::getNativeText() const
{
    KString text = path.getAsNativeString(0);
    // The length is given explicitly, so the view does not search for a terminator; a null text is
    // replaced by an empty literal.
    return platform::cp1252ToUtf8(
        std::string_view(text.getText() ? text.getText() : "", static_cast<size_t>(text.getLength())));
}

bool KDiskObjectReference::doesExist() const
{
    std::string text = getNativeText();
    if (text.empty())
        return false;
    // A text that equals a volume name exactly counts as existing without a look at the disk.
    for (const std::string& volume : platform::logicalVolumes()) {
        if (text == volume)
            return true;
    }
    return platform::pathExists(text);
}

// At this level remove, rename, copy and copyAndRename do no disk work; KDirectory overrides the
// first three.
void KDiskObjectReference::remove() { knsNotYetImplemented("void KDiskObjectReference::remove()"); }

void KDiskObjectReference::rename(const KString&)
{
    knsNotYetImplemented("void KDiskObjectReference::rename(const KString& NewName)");
}

void KDiskObjectReference::copy(const KDirectory&)
{
    knsNotYetImplemented("void KDiskObjectReference::copy(const KDirectory& D)");
}

void KDiskObjectReference::copyAndRename(const KPath&)
{
    knsNotYetImplemented(
        "void KDiskObjectReference::copyAndRename(const KDirectory& D, const KString& NewName)");
}

void KDiskObjectReference::copyAndRename(const KDirectory&, const KString&)
{
    knsNotYetImplemented(
        "void KDiskObjectReference::copyAndRename(const KDirectory& D, const KString& NewName)");
}
