#pragma once

#include "core/KBag.h"
#include "core/KDiskObjectReference.h"

// A folder reference. Its path names the folder by its directory names; a
// listing gives new references to the entries. Operating-system failures
// of creating, removing, renaming and listing are silent: the outcome is
// tested with doesExist. Symbolic links are never followed by the
// recursive operations: a link is removed or copied as itself.
class KDirectory : public KDiskObjectReference {
    // This class has an operation named create of its own.
    K_DECLARE_CLASS_CREATE(KDirectory, createInstance)
    KDirectory();
    KDirectory(const KDirectory& Other);
    KDirectory(const KDiskObjectReference& Other);
    // Keeps the file name and extension of Path, unlike setPath.
    explicit KDirectory(const KPath& Path);
    ~KDirectory() override;
    KDirectory& operator=(const KDirectory& Other);
    KDirectory& operator=(const KDiskObjectReference& Other);

    // Drops the file name and the extension of Path.
    void setPath(const KPath& Path) override;
    bool doesExist() const override;
    // Removes the folder with everything in it; a folder path that is a link
    // removes only the link.
    void remove() override;
    // Gives the folder the new last name S; S must be a plain name.
    void rename(const KString& S) override;
    // Copies this folder's contents (not the folder itself) into Dest,
    // which must exist; nothing when Dest lies inside this folder.
    void copy(const KDirectory& Dest) override;
    using KDiskObjectReference::copyAndRename;
    void copyAndRename(const KDirectory& D, const KString& S) override;
    // Makes the last level of the folder when it is missing.
    virtual void create();
    virtual void removeContents();

    // New KDirectory (C 0 or 2) and KFileReference (C 1 or 2) objects for
    // the entries, in the system's order, without "." and "..". A link,
    // also one to a folder, is listed as a file.
    KBag getFiles(ContentType C) const;
};

K_DECLARE_PTR(KDirectory, KDiskObjectReferencePtr);
