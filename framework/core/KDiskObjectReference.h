#pragma once

#include <cstdint>
#include <string>

#include "core/KClass.h"
#include "core/KDate.h"
#include "core/KPath.h"
#include "core/KThingPtr.h"
#include "core/KTime.h"

class KDirectory;

// What a listing returns.
using ContentType = int32_t;
constexpr ContentType kContentFolders = 0;
constexpr ContentType kContentFiles = 1;
constexpr ContentType kContentBoth = 2;

// Names a volume, a folder or a file on disk by its path and knows which of
// the three it is (the kind codes of KPath). A value: copied freely, holding
// nothing open. The dates and times are carried and copied, never read from
// the disk.
class KDiskObjectReference : public KThing {
    K_DECLARE_CLASS(KDiskObjectReference)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

public:
    KDiskObjectReference();
    KDiskObjectReference(const KDiskObjectReference& Other);
    explicit KDiskObjectReference(const KPath& Path);
    ~KDiskObjectReference() override;
    KDiskObjectReference& operator=(const KDiskObjectReference& Other);

    // Equal paths and equal kinds.
    bool operator==(const KDiskObjectReference& Other) const;
    bool operator!=(const KDiskObjectReference& Other) const { return !(*this == Other); }

    // Called by setPath after every change of the path.
    virtual void pathChanged();
    virtual void refresh();
    // The path becomes a copy of Path and the kind follows it.
    virtual void setPath(const KPath& Path);
    // Whether something of that exact name is there (a dangling link counts).
    virtual bool doesExist() const;
    virtual void remove();
    virtual void rename(const KString& NewName);
    virtual void copy(const KDirectory& D);
    virtual void copyAndRename(const KPath& Destination);
    virtual void copyAndRename(const KDirectory& D, const KString& NewName);

    const KPath& getPath() const { return path; }
    KPath& getPath() { return path; }
    int32_t getKind() const { return kind; }
    bool hasNativeObject() const { return nativeObject != nullptr; }

    const KDate& getCreationDate() const { return creationDate; }
    const KDate& getModificationDate() const { return modificationDate; }
    const KTime& getCreationTime() const { return creationTime; }
    const KTime& getModificationTime() const { return modificationTime; }
    void setCreationDate(const KDate& D) { creationDate = D; }
    void setModificationDate(const KDate& D) { modificationDate = D; }
    void setCreationTime(const KTime& T) { creationTime = T; }
    void setModificationTime(const KTime& T) { modificationTime = T; }
    void updateDates() { }

    // The path as the operating system takes it: native form, mode 0, UTF-8.
    std::string getNativeText() const;

protected:
    void setKind(int32_t Kind) { kind = Kind; }
    void freeNativeObject();

private:
    void* nativeObject = nullptr; // from KMemory; nothing here sets it
    KDate creationDate;
    KDate modificationDate;
    KTime creationTime;
    KTime modificationTime;
    KPath path;
    int32_t kind = KPath::KindEmpty;
};

K_DECLARE_PTR(KDiskObjectReference, KThingPtr);
