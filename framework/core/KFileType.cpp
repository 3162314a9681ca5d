/*
 * Keeps one process-wide table of file kinds and finds its rows by identifier, extension or Mac
 * type. Registration packs the extension into a 32-bit identifier and appends a row. Three
 * scanning finders give the first matching row or null, and the public lookups built on them
 * differ in what they make of null: false, a substitute value, or error 62 with a blank row. The
 * table starts empty, so a kind must be registered before it can be found.
 */
#include "core/KFileType.h"

#include "core/KError.h"

K_DEFINE_CLASS(KFileType)

KFileTypeID makeFileTypeID(const KString& Extension)
{
    // Each step moves the earlier characters up one byte: "txt" and "TXT" both give 0x00545854,
    // "jpeg" gives 0x4A504547. A fifth character pushes the first out of the word, so only the
    // last four count. An empty extension gives 0.
    uint32_t v = 0;
    for (int32_t i = 0; i < Extension.getLength(); ++i) {
        // A byte of 0x80 or above counts as negative and so also takes one from the bytes above
        // it. Reading it as unsigned would give such extensions other identifiers than those
        // already written to files.
        int32_t c = static_cast<signed char>(Extension.getCharAt(i));
        if (c >= 'a' && c <= 'z')
            c -= 32;
        v = v * 256u + static_cast<uint32_t>(c);
    }
    return static_cast<KFileTypeID>(v);
}

KFileType::KFileType() = default;

KFileType::KFileType(const KFileType& Other)
    : KThing(Other)
    , extension(Other.extension)
    , macCreator(Other.macCreator)
    , macType(Other.macType)
    , description(Other.description)
    , fileTypeID(Other.fileTypeID)
{
}

KFileType::~KFileType() = default;

KFileType& KFileType::operator=(const KFileType& Other)
{
    // Copies the five descriptive fields and leaves the KThing base alone; noRow() relies on this
    // to blank its object.
    extension = Other.extension;
    macCreator = Other.macCreator;
    macType = Other.macType;
    description = Other.description;
    fileTypeID = Other.fileTypeID;
    return *this;
}

namespace {

// The first four characters as signed 8-bit values, big-endian.
uint32_t packCode(const KString& Code)
{
    // "TEXT" becomes 0x54455854. The 64-bit sum has room for negative characters, and the cast at
    // the end keeps the low 32 bits.
    int64_t v = 0;
    for (int32_t i = 0; i < 4; ++i)
        v = v * 256 + static_cast<signed char>(Code.getCharAt(i));
    return static_cast<uint32_t>(v);
}

}

// Built on first use, so that no global's construction depends on it.
KBag& KFileTypeHandler::table()
{
    static KBag rows;
    return rows;
}

int32_t KFileTypeHandler::getCount() { return table().getSize(); }

// getAssociation() hands out the table's own rows, so a reference from it must not be used after
// this unless something else holds the row.
void KFileTypeHandler::removeAll() { table().removeAll(); }

KFileType& KFileTypeHandler::noRow()
{
    // Handed out after error 62 so that a caller who goes on cannot crash;
    // it is reset each time in case that caller changed it.
    static KFileType empty;
    // Failed lookups share this one object, so a reference kept from an earlier failure is blanked
    // here too.
    empty = KFileType();
    return empty;
}

KFileType* KFileTypeHandler::findByID(KFileTypeID T)
{
    KBag& rows = table();
    for (int32_t i = 0; i < rows.getSize(); ++i) {
        auto& row = static_cast<KFileType&>(rows[i]);
        // Extensions with the same last four characters share an identifier; the row registered
        // first is then the one found.
        if (row.getFileTypeID() == T)
            return &row;
    }
    return nullptr;
}

KFileType* KFileTypeHandler::findByExtension(const KString& Extension)
{
    const KString wanted = Extension.getLowerCase();
    KBag& rows = table();
    for (int32_t i = 0; i < rows.getSize(); ++i) {
        auto& row = static_cast<KFileType&>(rows[i]);
        // The row's side is lower-cased as well, because setExtension() on a registered row can
        // store any case.
        if (row.getExtension().getLowerCase() == wanted)
            return &row;
    }
    return nullptr;
}

KFileType* KFileTypeHandler::findByMacType(const KString& MacType)
{
    KBag& rows = table();
    for (int32_t i = 0; i < rows.getSize(); ++i) {
        auto& row = static_cast<KFileType&>(rows[i]);
        if (row.getMacType() == MacType)
            return &row;
    }
    return nullptr;
}

KFileTypeID KFileTypeHandler::makeAssociation(
    const KString& Extension, const KString& MacCreator, const KString& MacType, const KString& Description)
{
    if (hasAssociation(Extension)) {
        reportError(63, "KFileTypeHandler::makeAssociation()");
        // The refusal is 0, not kNoFileType, so a test against -1 does not detect it.
        return 0;
    }
    auto* row = new KFileType();
    row->setExtension(Extension.getLowerCase());
    row->setMacCreator(MacCreator);
    row->setMacType(MacType);
    row->setDescription(Description);
    row->setFileTypeID(makeFileTypeID(row->getExtension()));
    // The table's reference keeps the new row alive.
    table().append(*row);
    return row->getFileTypeID();
}

bool KFileTypeHandler::hasAssociation(KFileTypeID T) { return findByID(T) != nullptr; }

bool KFileTypeHandler::hasAssociation(const KString& Extension)
{
    return findByExtension(Extension) != nullptr;
}

bool KFileTypeHandler::hasAssociation(const KFileType& Row) { return table().has(Row); }

bool KFileTypeHandler::hasAssociationFromMacType(const KString& MacType)
{
    return findByMacType(MacType) != nullptr;
}

KFileType& KFileTypeHandler::getAssociation(KFileTypeID T)
{
    // The caller gets the row in the table, not a copy: a setter called on it changes what later
    // lookups find.
    if (KFileType* row = findByID(T))
        return *row;
    reportError(62, "KFileTypeHandler::getAssociation(KFileTypeID T)");
    return noRow();
}

KFileType& KFileTypeHandler::getAssociation(const KString& Extension)
{
    if (KFileType* row = findByExtension(Extension))
        return *row;
    reportError(62, "KFileTypeHandler::getAssociation(KFileTypeID T)");
    return noRow();
}

KFileType& KFileTypeHandler::getAssociationFromMacType(const KString& MacType)
{
    if (KFileType* row = findByMacType(MacType))
        return *row;
    reportError(62, "KFileTypeHandler::getAssociationFromMacType(const KString& MacType)");
    return noRow();
}

KFileTypeID KFileTypeHandler::getFileTypeID(const KString& Extension)
{
    KFileType* row = findByExtension(Extension);
    return row ? row->getFileTypeID() : kNoFileType;
}

KFileTypeID KFileTypeHandler::getFileTypeIDFromMacType(const KString& MacType)
{
    KFileType* row = findByMacType(MacType);
    return row ? row->getFileTypeID() : kNoFileType;
}

KString KFileTypeHandler::getExtension(KFileTypeID T)
{
    KFileType* row = findByID(T);
    return row ? row->getExtension() : KString();
}

KString KFileTypeHandler::getDescription(KFileTypeID T)
{
    KFileType* row = findByID(T);
    return row ? row->getDescription() : KString();
}

KString KFileTypeHandler::getMacCreator(KFileTypeID T)
{
    KFileType* row = findByID(T);
    return row ? row->getMacCreator() : KString("????");
}

KString KFileTypeHandler::getMacType(KFileTypeID T)
{
    KFileType* row = findByID(T);
    return row ? row->getMacType() : KString("????");
}

uint32_t KFileTypeHandler::getMacCreatorCode(KFileTypeID T) { return packCode(getMacCreator(T)); }

uint32_t KFileTypeHandler::getMacTypeCode(KFileTypeID T) { return packCode(getMacType(T)); }
