/*
 * Exercises a global table of file kinds, in which a row ties an extension to a Mac creator, a Mac
 * type and a description. Registering a row returns an identifier packed from the extension, and
 * lookups go from that identifier, the extension or the Mac type back to the row. Quiet lookups
 * give a default for an absent kind, while those that return a row also report an error, which an
 * ErrorRecorder collects. The fixture empties the table around each of its tests.
 */
#include "core/KFileType.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string textOf(const KString& s)
{
    // The text pointer is checked because building a std::string from null is undefined; null
    // becomes the empty string.
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// The table is global: each test starts and ends with it empty.
class FileTypeTest : public ::testing::Test {
protected:
    void SetUp() override { KFileTypeHandler::removeAll(); }
    void TearDown() override { KFileTypeHandler::removeAll(); }
};

TEST(FileTypeID, PackedFromTheExtension)
{
    struct Case {
        const char* extension;
        uint32_t id;
    };
    // Read as bytes, an expected value holds the upper-cased characters in order with the last one
    // lowest: "gz" is 0x47 then 0x5A, so 0x475A. Shorter extensions leave the high bytes zero.
    const Case cases[] = {
        { "tpd", 0x00545044 },
        { "TPD", 0x00545044 },
        { "Tpd", 0x00545044 },
        { "jpg", 0x004A5047 },
        { "jpeg", 0x4A504547 },
        { "gz", 0x0000475A },
        { "", 0 },
        { "htmlx", 0x544D4C58 }, // the last four characters
        { "\xE9", 0xFFFFFFE9 }, // above 127 counts negative; not upper-cased
        { "a1", 0x00004131 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(makeFileTypeID(KString(c.extension))), c.id) << c.extension;
}

TEST_F(FileTypeTest, RegisteredKindsAreFoundWithoutRegardToCase)
{
    ErrorRecorder errors;
    KFileTypeID tpd = KFileTypeHandler::makeAssociation("TPD", "Tmbl", "TPRJ", "Project");
    EXPECT_EQ(tpd, 0x00545044);
    for (const char* ext : { "tpd", "TPD", "Tpd" })
        EXPECT_EQ(KFileTypeHandler::getFileTypeID(ext), tpd) << ext;
    // The extension comes back in lower case although it was registered as "TPD" and its
    // identifier is built from capitals.
    EXPECT_EQ(textOf(KFileTypeHandler::getExtension(tpd)), "tpd");
    EXPECT_EQ(textOf(KFileTypeHandler::getMacCreator(tpd)), "Tmbl");
    EXPECT_EQ(textOf(KFileTypeHandler::getMacType(tpd)), "TPRJ");
    EXPECT_EQ(textOf(KFileTypeHandler::getDescription(tpd)), "Project");
    EXPECT_TRUE(KFileTypeHandler::hasAssociation(tpd));
    EXPECT_TRUE(KFileTypeHandler::hasAssociation(KString("tPd")));
    EXPECT_EQ(KFileTypeHandler::getMacTypeCode(tpd), 0x5450524Au);

    // JPG and JPEG are two kinds.
    KFileTypeID jpg = KFileTypeHandler::makeAssociation("JPG", "????", "JPEG", "JPEG Image");
    KFileTypeID jpeg = KFileTypeHandler::makeAssociation("JPEG", "????", "JPEG", "JPEG Image");
    EXPECT_NE(jpg, jpeg);
    EXPECT_EQ(KFileTypeHandler::getCount(), 3);
    // The Mac type matches exactly and finds the first row.
    EXPECT_EQ(KFileTypeHandler::getFileTypeIDFromMacType("JPEG"), jpg);
    EXPECT_EQ(KFileTypeHandler::getFileTypeIDFromMacType("jpeg"), -1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileTypeTest, ADuplicateExtensionIsRefused)
{
    ErrorRecorder errors;
    KFileTypeID first = KFileTypeHandler::makeAssociation("TXT", "ttxt", "TEXT", "Text File");
    EXPECT_EQ(KFileTypeHandler::makeAssociation("txt", "xxxx", "XXXX", "Other"), 0);
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0], (ErrorRecorder::Report { 63, "KFileTypeHandler::makeAssociation()" }));
    EXPECT_EQ(KFileTypeHandler::getCount(), 1);
    EXPECT_EQ(textOf(KFileTypeHandler::getDescription(first)), "Text File");
    EXPECT_EQ(KFileTypeHandler::getMacTypeCode(first), 0x54455854u);

    // The empty extension can be registered once; its identifier is 0.
    EXPECT_EQ(KFileTypeHandler::makeAssociation("", "????", "????", "No extension"), 0);
    // A refusal returns 0 as well, so only the count and the next lookup show that this row went
    // in.
    EXPECT_EQ(KFileTypeHandler::getCount(), 2);
    EXPECT_TRUE(KFileTypeHandler::hasAssociation(KFileTypeID(0)));
}

TEST_F(FileTypeTest, MissingKindsGiveDefaultsOrError62)
{
    ErrorRecorder errors;
    EXPECT_EQ(KFileTypeHandler::getFileTypeID("zzz"), -1);
    EXPECT_EQ(textOf(KFileTypeHandler::getExtension(0x123)), "");
    EXPECT_EQ(textOf(KFileTypeHandler::getDescription(0x123)), "");
    EXPECT_EQ(textOf(KFileTypeHandler::getMacCreator(0x123)), "????");
    EXPECT_EQ(textOf(KFileTypeHandler::getMacType(0x123)), "????");
    EXPECT_EQ(KFileTypeHandler::getMacCreatorCode(0x123), 0x3F3F3F3Fu);
    EXPECT_FALSE(KFileTypeHandler::hasAssociationFromMacType("TEXT"));
    EXPECT_TRUE(errors.empty());

    // The reporting lookups hand back a harmless empty row after error 62.
    EXPECT_EQ(KFileTypeHandler::getAssociation(KFileTypeID(0x123)).getFileTypeID(), -1);
    EXPECT_EQ(KFileTypeHandler::getAssociation(KString("zzz")).getFileTypeID(), -1);
    EXPECT_EQ(KFileTypeHandler::getAssociationFromMacType("TEXT").getFileTypeID(), -1);
    // The identifier overload appears twice, so the lookup by extension reports under that
    // overload's name too.
    const std::vector<ErrorRecorder::Report> expected {
        { 62, "KFileTypeHandler::getAssociation(KFileTypeID T)" },
        { 62, "KFileTypeHandler::getAssociation(KFileTypeID T)" },
        { 62, "KFileTypeHandler::getAssociationFromMacType(const KString& MacType)" },
    };
    EXPECT_EQ(errors.reports(), expected);
    EXPECT_EQ(KFileTypeHandler::getCount(), 0);
}

TEST_F(FileTypeTest, ARowChangedThroughItsReferenceChangesEveryLookup)
{
    KFileTypeID wav = KFileTypeHandler::makeAssociation("wav", "????", "WAVE", "Sound");
    KFileType& row = KFileTypeHandler::getAssociation(wav);
    row.setDescription("Klang");
    EXPECT_EQ(textOf(KFileTypeHandler::getDescription(wav)), "Klang");
    // This overload asks whether the very object lies in the table. The copy below has the same
    // identifier and is still not found.
    EXPECT_TRUE(KFileTypeHandler::hasAssociation(row));
    KFileType copy(row);
    EXPECT_FALSE(KFileTypeHandler::hasAssociation(copy));
    EXPECT_EQ(copy.getFileTypeID(), wav);

    // A five-character extension collides with its last four; the first
    // registered wins every lookup by identifier.
    KFileTypeID tmlx = KFileTypeHandler::makeAssociation("tmlx", "????", "TMLX", "Four");
    // Duplicates are judged by the extension, not the identifier: both names pack to 0x544D4C58,
    // yet this call returns that value rather than the 0 of a refusal.
    EXPECT_EQ(KFileTypeHandler::makeAssociation("htmlx", "????", "HTMX", "Five"), tmlx);
    EXPECT_EQ(textOf(KFileTypeHandler::getExtension(tmlx)), "tmlx");
}

}
