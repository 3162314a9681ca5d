/*
 * Lists, creates, removes, renames and copies folders on disk through a stored path. The path
 * becomes UTF-8 text for the platform calls, and getFiles turns the names that come back into new
 * references. removeContents and copy walk such a listing, tell files from folders by the type of
 * the entry, and descend by calling remove or copy on a KDirectory made for the subfolder.
 */
#include "core/KDirectory.h"

#include "core/KError.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <vector>

K_DEFINE_CLASS_CREATE(KDirectory, createInstance)

namespace {

// The size test keeps the root: "/a//" becomes "/a", but "/" stays. On POSIX systems a trailing
// slash makes a path to a link mean the folder behind it, so link removal needs the bare form.
std::string withoutTrailingSlash(std::string text)
{
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The inverse of getNativeText: path text is held in code page 1252, while the platform calls use
// UTF-8.
KPath nativePath(const std::string& utf8)
{
    std::string bytes = platform::utf8ToCp1252(utf8);
    KString text;
    text.setText(bytes.data(), static_cast<int32_t>(bytes.size()));
    KPath path;
    path.setFromNativeString(text);
    return path;
}

// A copy of P whose last directory name is Name.
KPath withLastDirectory(const KPath& P, const KString& Name)
{
    // P must have at least one directory name, or the index below would be -1; rename checks this
    // first.
    KPath renamed(P);
    KBag& names = renamed.getDirectories();
    names.removeAt(names.getSize() - 1);
    renamed.appendDirectory(Name);
    return renamed;
}

}

KDirectory::KDirectory() { setKind(KPath::KindDirectory); }

KDirectory::KDirectory(const KDirectory& Other)
    : KDiskObjectReference(Other)
{
    setKind(KPath::KindDirectory);
}

KDirectory::KDirectory(const KDiskObjectReference& Other)
    : KDiskObjectReference(Other)
{
    // The base copies the kind of Other, which may be a file's, so it is set again afterwards.
    setKind(KPath::KindDirectory);
}

KDirectory::KDirectory(const KPath& Path)
{
    // The qualified call passes by this class's setPath, which would drop the file name. It takes
    // the kind from Path, so setKind has to follow.
    KDiskObjectReference::setPath(Path);
    setKind(KPath::KindDirectory);
}

KDirectory::~KDirectory() = default;

KDirectory& KDirectory::operator=(const KDirectory& Other)
{
    // The cast selects the other overload; without it this operator would call itself without end.
    return operator=(static_cast<const KDiskObjectReference&>(Other));
}

KDirectory& KDirectory::operator=(const KDiskObjectReference& Other)
{
    KDiskObjectReference::operator=(Other);
    setKind(KPath::KindDirectory);
    return *this;
}

void KDirectory::setPath(const KPath& Path)
{
    KPath folder(Path);
    folder.clearFileName();
    folder.clearExtension();
    KDiskObjectReference::setPath(folder);
}

bool KDirectory::doesExist() const { return KDiskObjectReference::doesExist(); }

KBag KDirectory::getFiles(ContentType C) const
{
    KBag entries;
    std::string folder = getNativeText();
    if (folder.empty())
        return entries;
    if (folder.size() > platform::kMaxPathLength)
        knsFatalError("KDirectory::getFiles", "Directory Path exceeds MAX_PATH");
    if (!doesExist())
        return entries;
    std::vector<platform::FolderEntry> found;
    // A listing that fails part of the way still gives the entries found so far.
    if (platform::listFolder(folder, found) != 0 && found.empty())
        return entries;
    // Entry names are appended directly, so the folder text must end in exactly the separator that
    // joins them.
    if (folder.back() != '/')
        folder += '/';
    for (const platform::FolderEntry& entry : found) {
        if (entry.isFolder) {
            if (C != kContentFolders && C != kContentBoth)
                continue;
            auto* sub = new KDirectory();
            // The slash at the end marks the name as a directory level; setPath would drop it as a
            // file name.
            sub->setPath(nativePath(folder + entry.name + "/"));
            entries.append(*sub);
        } else {
            if (C != kContentFiles && C != kContentBoth)
                continue;
            auto* file = new KFileReference(nativePath(folder + entry.name));
            entries.append(*file);
        }
    }
    return entries;
}

void KDirectory::create()
{
    // An empty path or an existing folder is left alone. Only one level is made, so the parent
    // must exist.
    std::string text = getNativeText();
    if (!text.empty() && !doesExist())
        (void)platform::createFolder(text);
}

void KDirectory::removeContents()
{
    // Never through a link: what it names is not this folder's to remove.
    if (platform::isSymbolicLink(getNativeText()))
        return;
    // The listing is complete before anything is removed, so the removals do not disturb the loop.
    KBag entries = getFiles(kContentBoth);
    for (int32_t i = 0; i < entries.getSize(); ++i) {
        auto* entry = dynamic_cast<KDiskObjectReference*>(&entries[i]);
        if (!entry)
            continue;
        if (dynamic_cast<KFileReference*>(entry)) {
            KFileReference file(*entry);
            file.remove();
        } else {
            KDirectory sub(*entry);
            // remove empties the subfolder before removing it, so the tree goes from the deepest
            // level upwards.
            sub.remove();
        }
    }
}

void KDirectory::remove()
{
    if (getPath().getDirectoryCount() > 0 && platform::isSymbolicLink(getNativeText())) {
        (void)platform::removeFile(withoutTrailingSlash(getNativeText()));
        return;
    }
    removeContents();
    // A path without directory names, such as a root, loses its contents but is not itself
    // removed.
    if (getPath().getDirectoryCount() > 0)
        (void)platform::removeFolder(withoutTrailingSlash(getNativeText()));
}

void KDirectory::rename(const KString& S)
{
    if (getPath().getDirectoryCount() == 0) {
        reportError(47, "void KDirectory::rename(const KString& S)");
        return;
    }
    // A name with separators or ".." would move the folder elsewhere.
    if (!KFileSystem::isSafeName(S))
        return;
    KPath renamed = withLastDirectory(getPath(), S);
    KDirectory target(renamed);
    // The stored path changes only after a successful move, so after a failure the reference still
    // names the old folder.
    if (platform::movePath(
            withoutTrailingSlash(getNativeText()), withoutTrailingSlash(target.getNativeText()))
        == 0)
        KDiskObjectReference::setPath(renamed);
}

void KDirectory::copy(const KDirectory& Dest)
{
    // Copying into itself or below itself would never end.
    std::string from, to;
    // Resolved paths are compared because the same folder can be written in several ways, through
    // links or "..".
    if (platform::resolvePath(getNativeText(), from) == 0
        && platform::resolvePath(Dest.getNativeText(), to) == 0) {
        // The added slash makes the prefix end at a whole name: from "/a/b", the target "/a/b/c"
        // is refused but "/a/bc" is not. The root already ends in a slash, and "//" would match
        // nothing.
        if (to == from || to.rfind(from == "/" ? from : from + "/", 0) == 0)
            return;
    }
    KBag entries = getFiles(kContentBoth);
    for (int32_t i = 0; i < entries.getSize(); ++i) {
        auto* entry = dynamic_cast<KDiskObjectReference*>(&entries[i]);
        if (!entry)
            continue;
        if (dynamic_cast<KFileReference*>(entry)) {
            KFileReference file(*entry);
            file.copyEntry(Dest);
        } else {
            KDirectory source(*entry);
            const KString* name = source.getPath().getDirectory(source.getPath().getDirectoryCount() - 1);
            if (!name)
                continue;
            KPath subPath(Dest.getPath());
            subPath.appendDirectory(*name);
            KDirectory sub(subPath);
            // A subfolder already present in Dest is kept and the contents are copied into it.
            if (!sub.doesExist())
                sub.create();
            source.copy(sub);
        }
    }
}

void KDirectory::copyAndRename(const KDirectory&, const KString&)
{
    knsNotYetImplemented("void KDirectory::copyAndRename(const KDirectory& D, const KString& S)");
}
