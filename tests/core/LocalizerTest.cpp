/*
 * Checks how KLocalizer looks up English texts in one column of translations per language, and how
 * it reads and writes them as a data base file. Expected files are assembled byte by byte with
 * longBE, stringBlock and dataBase, apart from the writer under test, then compared with what
 * writeDataBase left on disk or fed to readDataBase. The fixture registers the classes, parents
 * first, and gives each test a folder of its own, where reference, put and get agree on one
 * default file name. Columns count from 0 in the order the languages were added; English has no
 * column, being both the key and the fallback.
 */
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "core/KTree.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Goes into the header of each text block. Entries are stored under this id too, since a
// KLocalizerString writes itself as a plain KString.
constexpr int32_t kStringClassID = 0x66CFCAD0;

// Goes through unsigned so that negative values shift without sign trouble: -5 becomes FF FF FF
// FB. Each cast keeps the low eight bits, highest byte first.
Bytes longBE(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return { static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u) };
}

// Joins the parts into a new vector, so a caller may pass its own result back in, as dataBase does
// with out.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A KString block as the localiser writes it: header, section 1, set id 1,
// length, the bytes and a zero when there are any.
Bytes stringBlock(const std::string& s, int32_t classID = kStringClassID)
{
    // The length covers 4 bytes of section number, 4 of length, 2 of set id and 4 of text length,
    // which makes 14, plus the text and its zero. "Deutsch" gives 14 + 7 + 1 = 22, and with the 16
    // header bytes before it the block takes 38. An empty text has no closing zero and takes 30.
    const int32_t n = static_cast<int32_t>(s.size());
    const int32_t length = n > 0 ? 14 + n + 1 : 14;
    Bytes out = cat({ longBE(classID), longBE(1), longBE(length), longBE(1), longBE(1), longBE(length), { 0x00, 0x01 }, longBE(n) });
    if (n > 0) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
    return out;
}

// Magic, version, the names, the count, then each record: the English text
// and one text per column.
Bytes dataBase(const std::vector<std::string>& languages, const std::vector<std::vector<std::string>>& records)
{
    // The count of columns is written once here and not repeated per record, so each record must
    // hold one text more than there are languages or the blocks after it fall out of step.
    Bytes out = cat({ { 0x4B, 0x21, 0x4C, 0x46 }, longBE(1), longBE(static_cast<int32_t>(languages.size())) });
    for (const std::string& l : languages)
        out = cat({ out, stringBlock(l) });
    out = cat({ out, longBE(static_cast<int32_t>(records.size())) });
    for (const auto& r : records) {
        for (const std::string& t : r)
            out = cat({ out, stringBlock(t) });
    }
    return out;
}

// The check lets SetUp run the same list before each test in one process without registering a
// class twice.
template <class T>
void registerOnce(const char* name, KClass* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

// Gives each test registered classes, an empty folder and a known read tolerance, so that no test
// depends on files or settings left by another.
class Localizer : public testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: each line hands over its parent's static class, so the parent has to
        // be registered on an earlier line.
        registerOnce<KThing>("KThing", nullptr);
        registerOnce<KComparable>("KComparable", KThing::getStaticClass());
        registerOnce<KString>("KString", KComparable::getStaticClass());
        registerOnce<KArray>("KArray", KThing::getStaticClass());
        registerOnce<KBag>("KBag", KArray::getStaticClass());
        registerOnce<KTree>("KTree", KThing::getStaticClass());
        registerOnce<KTreeNode>("KTreeNode", KThing::getStaticClass());
        registerOnce<KLocalizer>("KLocalizer", KThing::getStaticClass());
        registerOnce<KLocalizerString>("KLocalizerString", KString::getStaticClass());

        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        // Removing the folder first clears what an earlier process with the same id may have left.
        folder = std::filesystem::temp_directory_path() / ("kelvaro-localizer-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Mode and counters are static and outlive a test, so they are set afresh each time.
        KReadTolerance::mode = KReadTolerance::LeaveOut;
        KReadTolerance::resetCounters();
    }
    void TearDown() override
    {
        // The error_code overloads do not throw, so a failed clean-up cannot fail a test. The
        // second removal is not recursive: while another test's folder is still inside, it fails
        // and the error is dropped.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // The per-run folder goes with its last test.
        std::filesystem::remove(folder.parent_path(), ignored);
    }

    // Only names a path in the test's folder; no file is created by asking for a reference.
    KFileReference reference(const char* leaf = "TU_LOCALIZER_DATABASE.KLF") const
    {
        KPath p;
        p.setFromNativeString(KString((folder / leaf).string().c_str()));
        return KFileReference(p);
    }
    void put(const Bytes& bytes, const char* leaf = "TU_LOCALIZER_DATABASE.KLF") const
    {
        // Truncating drops the bytes of an earlier call, which the loop over damaged files relies
        // on. The stream closes on return, so the file is complete before it is read.
        std::ofstream out(folder / leaf, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes get(const char* leaf = "TU_LOCALIZER_DATABASE.KLF") const
    {
        // A file that cannot be opened comes back as no bytes, the same as an empty one.
        std::ifstream in(folder / leaf, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The three languages the owners add, in that order.
    static void addThreeLanguages(KLocalizer& l)
    {
        // The literal is split because a hex escape takes every hex digit that follows; unsplit,
        // the "a" would become part of it. These calls make Fran\xE7ais column 0, Italiano column
        // 1 and Deutsch column 2, the numbers used by the tests.
        l.addLanguage(KString("Fran\xE7" "ais"));
        l.addLanguage(KString("Italiano"));
        l.addLanguage(KString("Deutsch"));
    }

    std::filesystem::path folder;
};

// Takes the length from the string, so a zero byte inside the text would show up in a comparison.
// A null text is only valid here with length 0.
std::string str(const KString& s) { return std::string(s.getText() ? s.getText() : "", static_cast<size_t>(s.getLength())); }

TEST_F(Localizer, LookupFallsBackToTheEnglishText)
{
    KLocalizer l;
    // Column -1 makes an entry with no translation. It is made before the languages so that the
    // lookup also meets an entry older than its columns.
    l.setTranslation(KString("Open..."), -1, KString());
    addThreeLanguages(l);
    l.setTranslation(KString("Cancel"), 2, KString("Abbrechen"));
    l.setTranslation(KString("Cancel"), 0, KString("Annuler"));
    l.setTranslation(KString("Quit"), 1, KString("Esci"));
    l.balanceTree();

    struct Case {
        const char* language;
        const char* english;
        const char* expected;
    };
    // Each miss gives back the key itself, whether the text is unknown, differs in case or has no
    // translation in that column.
    const Case cases[] = {
        { "English", "Cancel", "Cancel" },
        { "English", "Nowhere", "Nowhere" },
        { "Deutsch", "Cancel", "Abbrechen" },
        { "Deutsch", "cancel", "cancel" }, // keys are case-sensitive
        { "Fran\xE7" "ais", "Cancel", "Annuler" },
        { "Italiano", "Quit", "Esci" },
        { "Deutsch", "Quit", "Quit" }, // slot never filled
        { "Deutsch", "Open...", "Open..." }, // entry made before the column: its English text
        { "Deutsch", "Nowhere", "Nowhere" },
    };
    for (const Case& c : cases) {
        l.setLanguage(KString(c.language));
        EXPECT_EQ(str(l.translate(KString(c.english))), c.expected) << c.language << " / " << c.english;
    }
    // "Cancel" was set for two columns but is one entry, and looking up "Nowhere" added none.
    EXPECT_EQ(l.getEntries().getCount(), 3);
}

TEST_F(Localizer, OnlyEnglishAndKnownLanguagesBecomeCurrent)
{
    KLocalizer l;
    EXPECT_EQ(str(l.getLanguage()), "English");
    addThreeLanguages(l);
    // English is refused as a column, so the count stays at 3. Its index is -1, the same answer an
    // unknown name gets.
    l.addLanguage(KString("English"));
    EXPECT_EQ(l.getLanguageCount(), 3);
    EXPECT_EQ(l.getLanguageIndex(KString("English")), -1);
    EXPECT_EQ(l.getLanguageIndex(KString("Deutsch")), 2);
    EXPECT_EQ(l.getLanguageIndex(KString("deutsch")), -1);

    l.setTranslation(KString("Yes"), 1, KString("S\xEC"));
    l.setLanguage(KString("Italiano"));
    // An unknown name leaves the current language as it was, and translations keep coming from the
    // Italian column.
    l.setLanguage(KString("Klingon"));
    EXPECT_EQ(str(l.getLanguage()), "Italiano");
    EXPECT_EQ(str(l.translate(KString("Yes"))), "S\xEC");
    l.setLanguage(KString("English"));
    EXPECT_EQ(str(l.getLanguage()), "English");
    EXPECT_EQ(str(l.translate(KString("Yes"))), "Yes");
}

TEST_F(Localizer, CollectsMissingTextsOnlyInALanguageColumn)
{
    KLocalizer l;
    l.addLanguage(KString("Deutsch"));
    l.setCollectMissing(true);
    EXPECT_EQ(str(l.translate(KString("Undo"))), "Undo");
    EXPECT_EQ(l.getEntries().getCount(), 0) << "English is current: nothing collected";

    l.setLanguage(KString("Deutsch"));
    // The first lookup adds the entry and the second finds it, so the count stops at 1. Both still
    // answer with the English text.
    EXPECT_EQ(str(l.translate(KString("Undo"))), "Undo");
    EXPECT_EQ(str(l.translate(KString("Undo"))), "Undo");
    EXPECT_EQ(l.getEntries().getCount(), 1) << "collected once";

    l.setCollectMissing(false);
    EXPECT_EQ(str(l.translate(KString("Redo"))), "Redo");
    EXPECT_EQ(l.getEntries().getCount(), 1);

    ASSERT_TRUE(l.writeDataBase(reference()));
    // A collected text has no translation yet, so its Deutsch column is written with the English
    // text.
    EXPECT_EQ(get(), dataBase({ "Deutsch" }, { { "Undo", "Undo" } }));
}

TEST_F(Localizer, WritesTheDataBaseFileByteForByte)
{
    KLocalizer empty;
    addThreeLanguages(empty);
    ASSERT_TRUE(empty.writeDataBase(reference()));
    // With no entries the file still carries the names and a zero count.
    const Bytes noEntries = get();
    EXPECT_EQ(noEntries, dataBase({ "Fran\xE7" "ais", "Italiano", "Deutsch" }, {}));
    // 12 bytes, three name blocks (39, 39 and 38 bytes), the count.
    EXPECT_EQ(noEntries.size(), 12u + 39 + 39 + 38 + 4);

    KLocalizer l;
    // Fills column 0 before any language exists. Adding the first language then overwrites that
    // slot, so "Speichern" must not turn up under Fran\xE7ais in the file.
    l.setTranslation(KString("Save"), 0, KString("Speichern")); // slots longer than the languages later
    addThreeLanguages(l);
    l.setTranslation(KString("Cancel"), 2, KString("Abbrechen"));
    l.setTranslation(KString("About"), -1, KString()); // made after the languages, nothing translated
    ASSERT_TRUE(l.writeDataBase(reference()));
    // Ascending English order; a column without a translation carries the
    // English text, and "Save"'s own column 0 was refilled by the language.
    EXPECT_EQ(get(),
        dataBase({ "Fran\xE7" "ais", "Italiano", "Deutsch" },
            {
                { "About", "About", "About", "About" },
                { "Cancel", "Cancel", "Cancel", "Abbrechen" },
                { "Save", "Save", "Save", "Save" },
            }));
}

TEST_F(Localizer, AnEntryWithFewerSlotsWritesItsEnglishTextForTheRest)
{
    KLocalizer l;
    l.addLanguage(KString("Deutsch"));
    l.addLanguage(KString("Italiano"));
    // Built directly and added with addEntry, the entry bypasses setTranslation and has fewer
    // slots than there are columns. The writer has to supply the missing two texts, or the record
    // would be too short to read back.
    KLocalizerStringPtr bare(new KLocalizerString(KString("Help")));
    l.addEntry(*bare); // no slots at all
    ASSERT_TRUE(l.writeDataBase(reference()));
    EXPECT_EQ(get(), dataBase({ "Deutsch", "Italiano" }, { { "Help", "Help", "Help" } }));
}

TEST_F(Localizer, ReadsTheDataBaseWrittenOutByHand)
{
    // Covers three kinds of column: a real translation, one equal to the English text and an empty
    // one.
    put(dataBase({ "Deutsch", "Italiano" },
        {
            { "Cancel", "Abbrechen", "Annulla" },
            { "Empty", "", "Vuoto" },
            { "Ok", "Ok", "Va bene" },
            { "Quit", "Beenden", "Esci" },
        }));
    KLocalizer l;
    // The language and the "Stale" entry are there to be replaced: a read discards the old
    // contents and does not merge. "Stale" therefore comes back as itself afterwards, not as
    // "Alt".
    l.addLanguage(KString("Deutsch"));
    l.setLanguage(KString("Deutsch"));
    l.setTranslation(KString("Stale"), 0, KString("Alt"));

    ASSERT_TRUE(l.readDataBase(reference()));
    EXPECT_EQ(l.getLanguageCount(), 2);
    EXPECT_EQ(l.getEntries().getCount(), 4);
    EXPECT_EQ(str(l.getLanguage()), "Deutsch") << "the current language survives the read";
    EXPECT_EQ(str(l.translate(KString("Cancel"))), "Abbrechen");
    EXPECT_EQ(str(l.translate(KString("Ok"))), "Ok") << "a column that holds the English text";
    EXPECT_EQ(str(l.translate(KString("Stale"))), "Stale");
    l.setLanguage(KString("Italiano"));
    EXPECT_EQ(str(l.translate(KString("Quit"))), "Esci");
    EXPECT_EQ(str(l.translate(KString("Empty"))), "Vuoto");
    EXPECT_EQ(str(l.translate(KString("Ok"))), "Va bene");
    // The cast relies on the tree holding nothing but KLocalizerString entries.
    for (int32_t i = 0; i < l.getEntries().getCount(); ++i)
        EXPECT_EQ(
            static_cast<KLocalizerString&>(l.getEntries().getNodeAt(i)->getData()).getTranslationCount(), 2)
            << "one slot per language, filled or not";

    // What was read writes back the same bytes.
    ASSERT_TRUE(l.writeDataBase(reference("again.KLF")));
    // The empty Deutsch text of "Empty" stays empty. It is not replaced by the English text, as
    // happens for a column that was never translated.
    EXPECT_EQ(get("again.KLF"),
        dataBase({ "Deutsch", "Italiano" },
            {
                { "Cancel", "Abbrechen", "Annulla" },
                { "Empty", "", "Vuoto" },
                { "Ok", "Ok", "Va bene" },
                { "Quit", "Beenden", "Esci" },
            }));
}

// Only this program's writer keeps the entries ascending; a file made
// elsewhere is still read whole and looked up alike.
TEST_F(Localizer, ADataBaseOutOfOrderIsReadWhole)
{
    // "About" comes last in the file and first in the order, so a lookup that trusted the file's
    // order could miss it.
    put(dataBase({ "Deutsch" }, { { "Quit", "Beenden" }, { "Cancel", "Abbrechen" }, { "Ok", "Ok" }, { "About", "Info" } }));
    KLocalizer l;
    ASSERT_TRUE(l.readDataBase(reference()));
    ASSERT_EQ(l.getEntries().getCount(), 4);
    l.setLanguage(KString("Deutsch"));
    EXPECT_EQ(str(l.translate(KString("Quit"))), "Beenden");
    EXPECT_EQ(str(l.translate(KString("Cancel"))), "Abbrechen");
    EXPECT_EQ(str(l.translate(KString("About"))), "Info");
    EXPECT_EQ(str(l.translate(KString("Ok"))), "Ok");
    // Writing sorts the entries, so the second file differs from the one read; it gets its own
    // name.
    ASSERT_TRUE(l.writeDataBase(reference("again.KLF")));
    EXPECT_EQ(get("again.KLF"),
        dataBase({ "Deutsch" }, { { "About", "Info" }, { "Cancel", "Abbrechen" }, { "Ok", "Ok" }, { "Quit", "Beenden" } }));
}

TEST_F(Localizer, ADamagedDataBaseLeavesTheLocalizerEmpty)
{
    const Bytes good = dataBase({ "Deutsch" }, { { "Cancel", "Abbrechen" }, { "Quit", "Beenden" } });
    // Valid magic and version, so that the cases built on it fail for their counts or texts and
    // not at the start.
    const Bytes header = cat({ { 0x4B, 0x21, 0x4C, 0x46 }, longBE(1) });
    Bytes longText = stringBlock("Deutsch");
    // Offset 26 is the first byte of the text length, after six longs and the two-byte set id. The
    // length 7 becomes 0x7F000007.
    longText[26] = 0x7F; // text length far past the end

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The counts lie in different ways. With one language a record is two blocks, so "A" and "B"
    // are a single record against 0x10000000 promised; with no languages a record is one block, so
    // a count of 2 lacks the second.
    std::vector<Case> cases = {
        { "another magic", cat({ longBE(0x4B214C47), longBE(1), longBE(0), longBE(0) }) },
        { "empty file", {} },
        { "negative language count", cat({ header, longBE(-1), longBE(0) }) },
        { "huge language count", cat({ header, longBE(0x7FFFFFFF), stringBlock("Deutsch"), longBE(0) }) },
        { "negative entry count", cat({ header, longBE(1), stringBlock("Deutsch"), longBE(-5) }) },
        { "huge entry count", cat({ header, longBE(1), stringBlock("Deutsch"), longBE(0x10000000), stringBlock("A"), stringBlock("B") }) },
        { "entry count one too many", cat({ header, longBE(0), longBE(2), stringBlock("A") }) },
        { "text length past the end", cat({ header, longBE(1), longText, longBE(0) }) },
    };
    // Every cut of a good file.
    for (size_t cut = 4; cut < good.size(); cut += 3)
        cases.push_back({ "truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)) });

    for (const Case& c : cases) {
        put(c.bytes);
        KLocalizer l;
        // Starts from a filled localiser, so the zero counts below show that a failed read empties
        // it. Only the name of the current language stays, though its column is gone.
        addThreeLanguages(l);
        l.setLanguage(KString("Italiano"));
        l.setTranslation(KString("Old"), 0, KString("Vieux"));
        // The size is printed because all the cut files share one name.
        EXPECT_FALSE(l.readDataBase(reference())) << c.name << " " << c.bytes.size();
        EXPECT_EQ(l.getLanguageCount(), 0) << c.name << " " << c.bytes.size();
        EXPECT_EQ(l.getEntries().getCount(), 0) << c.name << " " << c.bytes.size();
        EXPECT_EQ(str(l.getLanguage()), "Italiano") << c.name;
    }

    KLocalizer missing;
    EXPECT_FALSE(missing.readDataBase(reference("absent.KLF")));
}

TEST_F(Localizer, ANameBlockOfAnotherClassIsPassedOver)
{
    // The first name carries a foreign class id. The column must still count, with an empty name:
    // were it dropped, Italiano would become column 0 and "Quit" would answer "Beenden".
    put(cat({ { 0x4B, 0x21, 0x4C, 0x46 }, longBE(1), longBE(2), stringBlock("Deutsch", 0x12345678), stringBlock("Italiano"), longBE(1),
        stringBlock("Quit"), stringBlock("Beenden"), stringBlock("Esci") }));
    KLocalizer l;
    ASSERT_TRUE(l.readDataBase(reference()));
    ASSERT_EQ(l.getLanguageCount(), 2);
    EXPECT_EQ(str(static_cast<const KString&>(l.getLanguages()[0])), "");
    l.setLanguage(KString("Italiano"));
    EXPECT_EQ(str(l.translate(KString("Quit"))), "Esci") << "the rest is read in step";
}

TEST_F(Localizer, RemovingALanguageKeepsTheOtherColumnsWithTheirNames)
{
    KLocalizer l;
    addThreeLanguages(l);
    l.setTranslation(KString("Cancel"), 0, KString("Annuler"));
    l.setTranslation(KString("Cancel"), 1, KString("Annulla"));
    l.setTranslation(KString("Cancel"), 2, KString("Abbrechen"));
    l.setLanguage(KString("Deutsch"));

    // Taking out column 1 moves Deutsch from 2 to 1. The entries' slots and the current language
    // must move with it, or the lookup would give another column's text.
    l.removeLanguage(KString("Italiano"));
    EXPECT_EQ(l.getLanguageCount(), 2);
    EXPECT_EQ(l.getLanguageIndex(KString("Deutsch")), 1);
    EXPECT_EQ(str(l.translate(KString("Cancel"))), "Abbrechen");
    l.setLanguage(KString("Fran\xE7" "ais"));
    EXPECT_EQ(str(l.translate(KString("Cancel"))), "Annuler");

    // Removing the current language falls back to English, while removing an unknown one changes
    // nothing.
    l.removeLanguage(KString("Fran\xE7" "ais"));
    EXPECT_EQ(str(l.getLanguage()), "English") << "the current language went away";
    l.removeLanguage(KString("Klingon"));
    EXPECT_EQ(l.getLanguageCount(), 1);
}

TEST_F(Localizer, ResourceOperationsAreNotProvided)
{
    // Stands before the calls so that it receives their message boxes. Each call shows one box
    // naming its own signature and does nothing else; the folder starts empty, so the last check
    // proves no file was written.
    MessageBoxAnswerer boxes;
    KLocalizer l;
    KFileReference r = reference();
    l.readDataBaseFromResource(int16_t(3));
    l.readDataBaseFromResource(r, int16_t(3));
    l.writeDataBaseToResource(r, int16_t(3));
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(boxes.boxes()[0].text, "void KLocalizer::readDataBaseFromResource(short ResourceID)");
    EXPECT_EQ(boxes.boxes()[1].text, "void KLocalizer::readDataBaseFromResource(KFileReference&, short ResourceID)");
    EXPECT_EQ(boxes.boxes()[2].text, "void KLocalizer::writeDataBaseToResource(KFileReference&, short ResourceID)");
    EXPECT_FALSE(std::filesystem::exists(folder / "TU_LOCALIZER_DATABASE.KLF"));
}

TEST_F(Localizer, EntrySlots)
{
    // An index outside the slots, below or above, gives the English text just as an empty slot
    // does.
    KLocalizerString e(KString("Print"));
    EXPECT_EQ(e.getTranslationCount(), 0);
    EXPECT_EQ(str(e.getTranslation(0)), "Print");
    EXPECT_EQ(str(e.getTranslation(-1)), "Print");

    // Setting slot 2 on an entry without slots grows it to three, with 0 and 1 left empty.
    e.setTranslation(KString("Stampa"), 2);
    EXPECT_EQ(e.getTranslationCount(), 3);
    EXPECT_EQ(str(e.getTranslation(1)), "Print") << "a slot left empty";
    EXPECT_EQ(str(e.getTranslation(2)), "Stampa");
    EXPECT_EQ(str(e.getTranslation(3)), "Print");

    e.setTranslation(KString("Drucken"), 0);
    e.removeTranslation(0);
    EXPECT_EQ(e.getTranslationCount(), 3) << "a middle slot stays, empty";
    EXPECT_EQ(str(e.getTranslation(0)), "Print");
    // Removing the last slot shortens the entry by that one only: slots 0 and 1 are empty too, yet
    // they stay and the count is 2.
    e.removeTranslation(2);
    EXPECT_EQ(e.getTranslationCount(), 2);

    e.setTranslation(KString("x"), 1);
    // A reset drops the old texts as well as setting the count, so "x" is gone from slot 1.
    e.resetTranslations(4);
    EXPECT_EQ(e.getTranslationCount(), 4);
    EXPECT_EQ(str(e.getTranslation(1)), "Print");
}

TEST_F(Localizer, AnEntryIsStoredAndCopiedAsItsEnglishText)
{
    KLocalizerStringPtr e(new KLocalizerString(KString("Open")));
    // Set so that the copy and the file have a translation to leave out. The literal is split
    // because both letters f would be read as hex digits.
    e->setTranslation(KString("\xD6" "ffnen"), 0);

    KThingPtr copy(e->deepCopy());
    // The copy is a plain KString and not a KLocalizerString, so it has no slots at all.
    EXPECT_TRUE(copy->getClass() == KString::getStaticClass());
    EXPECT_EQ(str(static_cast<KString&>(*copy)), "Open");

    {
        // The file is closed before get reads it, so the comparison sees all the bytes.
        KFile f(reference("entry.bin"));
        f.create();
        f.open();
        e->writeToFile(f, 1);
        f.close();
    }
    EXPECT_EQ(get("entry.bin"), stringBlock("Open"));

    KLocalizerString back;
    // Gives the target a translation beforehand, to show that reading replaces the text and leaves
    // the slots alone.
    back.setTranslation(KString("x"), 0);
    KFile f(reference("entry.bin"));
    f.open();
    back.readFromFile(f);
    f.close();
    EXPECT_EQ(str(back), "Open");
    EXPECT_EQ(str(back.getTranslation(0)), "x") << "reading touches only the English text";
}

} // namespace
