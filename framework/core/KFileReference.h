#pragma once

#include "core/KDiskObjectReference.h"
#include "core/KFileType.h"

class KDirectory;

// A reference to one file: kind 2 and the file kind registered for its
// extension (-1 when none).
class KFileReference : public KDiskObjectReference {
    K_DECLARE_CLASS(KFileReference)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

public:
    KFileReference();
    KFileReference(const KDiskObjectReference& Other);
    KFileReference(const KFileReference& Other);
    explicit KFileReference(const KPath& Path);
    ~KFileReference() override;
    KFileReference& operator=(const KFileReference& Other);

    KFileTypeID getFileTypeID() const { return fileTypeID; }
    void setFileTypeID(KFileTypeID T) { fileTypeID = T; }

    // Both take the registered kind of the extension; an unknown extension
    // leaves the kind as it was.
    void pathChanged() override;
    void refresh() override;
    bool doesExist() const override;
    // This file when it exists, else a file of its folder whose name and
    // extension differ from this one's in letter case alone: media are
    // found by name ignoring case, so such a file counts as this one.
    bool findIgnoringCase(KPath& Found) const;
    void remove() override;
    // A new file name N; the extension stays. N must be a plain name.
    void rename(const KString& N) override;
    void renameWithExtension(const KString& N);
    // Copies the file's bytes (a link is followed) into Dest, overwriting.
    void copy(const KDirectory& Dest) override;
    // As copy, but never over an entry of Dest that has the name, also one
    // made while the copy runs: the answer says whether it copied, Taken
    // whether the name was in use. It reports nothing: the caller tells.
    bool copyAsNew(const KDirectory& Dest, bool& Taken);
    // N is the new name with its extension.
    void copyAndRename(const KDirectory& Dest, const KString& N) override;
    void copyAndRename(const KPath& Destination) override;
    // Copies the entry as it lies, a link as a link: for whole folders.
    void copyEntry(const KDirectory& Dest);

    virtual KDirectory getDirectory() const;
    virtual void changeExtension(const KString& Extension);

private:
    // The system's error code; EEXIST only when Overwrite is false.
    int copyInto(const KDirectory& Dest, const KPath& Destination, bool keepLinks, bool Overwrite = true);
    KPath pathIn(const KDirectory& Dest) const;
    void moveTo(const KPath& Renamed);

    KFileTypeID fileTypeID = kNoFileType;
};

K_DECLARE_PTR(KFileReference, KDiskObjectReferencePtr);
