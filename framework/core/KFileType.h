#pragma once

#include <cstdint>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

// A file kind's identifier: its extension's characters, a to z upper-cased,
// packed big-endian and right-aligned into 32 bits; -1 means no kind.
using KFileTypeID = int32_t;
constexpr KFileTypeID kNoFileType = -1;

KFileTypeID makeFileTypeID(const KString& Extension);

// One row of the table of file kinds.
class KFileType : public KThing {
    K_DECLARE_CLASS(KFileType)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

public:
    KFileType();
    KFileType(const KFileType& Other);
    ~KFileType() override;
    KFileType& operator=(const KFileType& Other);

    KString getExtension() const { return extension; }
    KString getMacCreator() const { return macCreator; }
    KString getMacType() const { return macType; }
    KString getDescription() const { return description; }
    KFileTypeID getFileTypeID() const { return fileTypeID; }

    // Stored unchanged; the identifier does not follow the extension.
    void setExtension(const KString& Extension) { extension = Extension; }
    void setMacCreator(const KString& Creator) { macCreator = Creator; }
    void setMacType(const KString& Type) { macType = Type; }
    void setDescription(const KString& Description) { description = Description; }
    void setFileTypeID(KFileTypeID ID) { fileTypeID = ID; }

private:
    KString extension;
    KString macCreator;
    KString macType;
    KString description;
    KFileTypeID fileTypeID = kNoFileType;
};

K_DECLARE_PTR(KFileType, KThingPtr);

// The keeper of the one in-memory table of file kinds, in registration
// order. Rows are only appended; lookups scan from the first row and stop at
// the first match. Extensions match without regard to case, Mac types
// exactly. GUI thread only.
class KFileTypeHandler {
public:
    KFileTypeHandler() = delete;

    // The new row's identifier; an extension already present (in any case)
    // is error 63 and gives 0.
    static KFileTypeID makeAssociation(const KString& Extension, const KString& MacCreator,
        const KString& MacType, const KString& Description);

    static bool hasAssociation(KFileTypeID T);
    static bool hasAssociation(const KString& Extension);
    static bool hasAssociation(const KFileType& Row); // this very row object
    static bool hasAssociationFromMacType(const KString& MacType);

    // For kinds known to be registered: nothing matching is error 62, and the
    // answer is then an empty row with identifier -1 that is in no table.
    static KFileType& getAssociation(KFileTypeID T);
    static KFileType& getAssociation(const KString& Extension);
    static KFileType& getAssociationFromMacType(const KString& MacType);

    // These never report: -1, an empty text or "????" when nothing matches.
    static KFileTypeID getFileTypeID(const KString& Extension);
    static KFileTypeID getFileTypeIDFromMacType(const KString& MacType);
    static KString getExtension(KFileTypeID T);
    static KString getDescription(KFileTypeID T);
    static KString getMacCreator(KFileTypeID T);
    static KString getMacType(KFileTypeID T);
    static uint32_t getMacCreatorCode(KFileTypeID T);
    static uint32_t getMacTypeCode(KFileTypeID T);

    // Empties the table; the application object does it when it goes.
    static void removeAll();
    static int32_t getCount();

private:
    static KBag& table();
    static KFileType* findByID(KFileTypeID T);
    static KFileType* findByExtension(const KString& Extension);
    static KFileType* findByMacType(const KString& MacType);
    static KFileType& noRow();
};
