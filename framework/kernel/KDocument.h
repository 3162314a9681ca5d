#pragma once

#include "core/KClass.h"
#include "core/KFileReference.h"
#include "core/KNamedBag.h"
#include "core/KThingPtr.h"

#include <cstdint>

// The outer form of every saved document: named entries (the named bag)
// under a four-character type code and a version, in the file of its file
// reference. Made for one save or one load; documents are never made by
// class name or stored as elements.
//
// The file holds the type code and the version as big-endian longs, then
// the named bag's class block, and nothing after it.
class KDocument : public KNamedBag {
    K_DECLARE_CLASS(KDocument)
public:
    KDocument();
    KDocument(const KDocument& D);
    // Entries shared; type code, version and file reference taken; the two
    // flags stay this document's own.
    KDocument& operator=(const KDocument& D);
    ~KDocument() override;

    // R must be on the heap (error 3); the document shares it.
    virtual void setFileReference(KFileReference& R);
    virtual void resetFileReference();

    // Four characters, the first in the highest byte.
    void setTypeCode(int32_t Code) { typeCode = Code; }
    int32_t getTypeCode() const { return typeCode; }
    void setVersion(int32_t V) { version = V; }
    int32_t getVersion() const { return version; }
    // Whether the last load left anything of the file out.
    bool isPartiallyRead() const { return partiallyRead; }
    // Saving builds the whole file in memory and loading reads it whole.
    void setInMemory(bool B) { inMemory = B; }
    bool isInMemory() const { return inMemory; }

    // Error 18 when there is none.
    KFileReference& getFileReference() const;
    bool hasFileReference() const { return fileReference.getObjectPointer() != nullptr; }
    bool getFileReference(KFileReferencePtr& Out) const;

    // True when every byte was written. The old file is replaced only by a
    // complete new one: after a failure it is still there, unchanged.
    bool save();
    // True when the file had the type code and could be read to the end of
    // the named bag; then the entries are the file's, getVersion gives the
    // file's version, and isPartiallyRead tells whether entries or parts of
    // them were left out. Otherwise the entries and the version stay as
    // they were. Leaves the read tolerance in mode 1.
    bool load();

private:
    KThingPtr fileReference;
    int32_t typeCode = 0;
    int32_t version = 0;
    bool partiallyRead = false;
    bool inMemory = false;
};

K_DECLARE_PTR(KDocument, KNamedBagPtr);
