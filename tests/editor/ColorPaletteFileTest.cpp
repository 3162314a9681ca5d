/*
 * Checks how the tool palette saves, loads and refuses colour files. The helpers at the top build
 * file contents byte by byte, without using the palette's own writer: documents with named colour
 * entries, old files with fixed records, and damaged variants of both. The fixture class puts
 * those bytes on disk, the palette loads them, and the swatches are read back and compared with a
 * table of start colours. Most tests also look at the recorded message boxes, since a refused file
 * must raise exactly one and a missing file none. The last two tests cover the default palette's
 * path and the reader called directly.
 */
#include "ToolPaletteFixture.h"

#include "app/document/TumbalActions.h"
#include "app/editor/ColorPaletteFile.h"
#include "support/StoredBytes.h"
#include "core/KFileSystem.h"
#include "ui/KDialogHandler.h"

#include <fstream>
#include <limits>
#include <iterator>
#include <vector>

using namespace palettetest;
using namespace storedbytes;

namespace {

// Written high byte first, this value gives the four characters TUCP at the start of a file; the
// first test checks those characters literally.
constexpr int32_t kTUCP = 0x54554350;
constexpr int32_t kTUDF = 0x54554446;

// The palette's colours at start, in swatch ID order, as pixels keep them.
const uint16_t kStartColors[16][3] = { { 0xFFFF, 0xFFFF, 0xFFFF }, { 0, 0, 0 }, { 0xC600, 0xC600, 0xC600 },
    { 0x5A00, 0x5A00, 0x5A00 }, { 0xF700, 0xF700, 0x0800 }, { 0xEF00, 0xB600, 0 }, { 0xEF00, 0x6100, 0x0800 },
    { 0xEF00, 0, 0 }, { 0xE700, 0, 0x5A00 }, { 0x8C00, 0, 0x6B00 }, { 0, 0xCF00, 0xE700 }, { 0, 0, 0xE700 },
    { 0x3100, 0xE700, 0x3100 }, { 0, 0xA600, 0 }, { 0xD600, 0x8600, 0 }, { 0x8C00, 0x2800, 0 } };

// Swatch IDs count from 1 and table rows from 0, so startColor(7) reads row 6: 0xEF00, 0x6100,
// 0x0800. The ID must lie in 1 to 16, as nothing checks it here. The result has passed through
// shownColor, so it compares with what a swatch reports, not with the raw table.
KColor startColor(int32_t ID)
{
    const uint16_t* c = kStartColors[ID - 1];
    return shownColor(c[0], c[1], c[2]);
}

// An element of an object list: its class ID, then its own block.
Bytes element(const char* className, const Bytes& ownBlock) { return cat({ longBE(idOf(className)), ownBlock }); }

// A bag whose slots are exactly its items: grow size 1, minimum size 0.
Bytes bagBlock(const std::vector<Bytes>& elements)
{
    // The slot count comes first, then one zero byte, then the elements back to back. Each element
    // must bring its own class ID, because nothing is added between them here.
    Bytes slots = cat({ longBE(static_cast<int32_t>(elements.size())), { 0x00 } });
    for (const Bytes& e : elements)
        slots = cat({ slots, e });
    const Bytes array = block("KArray", { section(1, slots) });
    // The item count is written a second time in the bag itself, after the array. Both counts come
    // from the same vector, so they cannot disagree.
    return block("KBag", { section(1, cat({ array, longBE(static_cast<int32_t>(elements.size())), longBE(1), longBE(0) })) });
}

// The casts to int16_t only change the type and keep the bits: 0xFF00 becomes -256 and is still
// stored as FF 00. The trailing double is the stored transparency, here 0.0, which makes the
// payload 2 + 2 + 2 + 8 = 14 bytes.
Bytes colorBlock(uint16_t R, uint16_t G, uint16_t B)
{
    return block("KColor", { section(1, cat({ shortBE(int16_t(R)), shortBE(int16_t(G)), shortBE(int16_t(B)), doubleBE(0.0) })) });
}

// The object is kept as raw bytes so that a test can store something other than a colour under a
// colour's name: a string, or a bare zero class ID for an empty slot.
struct Entry {
    std::string name;
    Bytes object; // class ID and block
};

// Type code, version, then the named bag: the names' bag and the objects'.
Bytes documentBytes(int32_t Type, int32_t Version, const std::vector<Entry>& Entries)
{
    // The two lists are parallel: the name at one position belongs to the object at the same
    // position, so each pass must add to both.
    std::vector<Bytes> names, objects;
    for (const Entry& e : Entries) {
        names.push_back(element("KString", stringBlock(e.name)));
        objects.push_back(e.object);
    }
    return cat({ longBE(Type), longBE(Version), block("KNamedBag", { section(1, cat({ bagBlock(names), bagBlock(objects) })) }) });
}

// The ID is not limited to 1 to 16. Tests pass 0 or 17 on purpose to get names that belong to no
// swatch.
Entry colorEntry(int32_t ID, uint16_t R, uint16_t G, uint16_t B)
{
    return { "Color " + std::to_string(ID), element("KColor", colorBlock(R, G, B)) };
}

// The old editor's file: the type code and one record per swatch (its
// class, a second header number, red, green, blue).
Bytes oldFile(const std::vector<std::array<uint16_t, 3>>& Colors, int32_t ClassID = idOf("ZColor"))
{
    // A record takes 4 + 4 + 2 + 2 + 2 = 14 bytes, so sixteen of them after the four-byte type
    // code make 228. Records carry no name or number; their order alone decides the swatch.
    Bytes out = longBE(kTUCP);
    for (const auto& c : Colors)
        out = cat({ out, longBE(ClassID), longBE(1), shortBE(int16_t(c[0])), shortBE(int16_t(c[1])), shortBE(int16_t(c[2])) });
    return out;
}

std::vector<std::array<uint16_t, 3>> sixteen(uint16_t Base)
{
    // Red rises and blue falls with every record, so no two stored records are equal and a shifted
    // or swapped one shows up. With base 0x2000 the last record is red 0x5C00, green 0x7000, blue
    // 0x8700.
    std::vector<std::array<uint16_t, 3>> colors;
    for (int i = 0; i < 16; ++i)
        colors.push_back({ uint16_t(Base + i * 0x0400), uint16_t(0x1000 * (i % 8)), uint16_t(0xFF00 - i * 0x0800) });
    return colors;
}

class ColorPaletteFileTest : public ToolPaletteFixture {
protected:
    void put(const std::string& Path, const Bytes& B) const
    {
        // Tests write to the same path again and again, so the old content has to go first. The
        // stream closes when the method returns, before the palette opens the file.
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(B.data()), static_cast<std::streamsize>(B.size()));
    }
    static Bytes get(const std::string& Path)
    {
        // A file that cannot be opened yields an empty result, which then fails the comparison in
        // the test.
        std::ifstream in(Path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::vector<KColor> swatchColors()
    {
        // Swatch 1 lands at index 0, the same order as in startColors, so the whole palette can be
        // compared in one expectation.
        std::vector<KColor> out;
        for (int32_t id = 1; id <= 16; ++id)
            out.push_back(ToolPalette::getSwatchColor(swatch(id)));
        return out;
    }
    static std::vector<KColor> startColors()
    {
        std::vector<KColor> out;
        for (int32_t id = 1; id <= 16; ++id)
            out.push_back(startColor(id));
        return out;
    }
};

}

TEST_F(ColorPaletteFileTest, SavedColoursAreTheDocumentOfSixteenNamedColourEntries)
{
    ToolPalette& P = openPalette();
    const std::string file = path("Saved.TUC");
    EXPECT_TRUE(P.saveColors(*referenceTo(file)));
    std::vector<Entry> entries;
    for (int32_t id = 1; id <= 16; ++id) {
        // The file is expected to hold each component as shown() returns it, not the raw value
        // from the table.
        const uint16_t* c = kStartColors[id - 1];
        entries.push_back(colorEntry(id, shown(c[0]), shown(c[1]), shown(c[2])));
    }
    const Bytes expected = documentBytes(kTUCP, 2, entries);
    const Bytes written = get(file);
    // Comparing hex text instead of the byte vectors makes a mismatch readable in the test's
    // output.
    EXPECT_EQ(hex(written), hex(expected));
    EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "TUCP");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ColorPaletteFileTest, SavingAndLoadingRestoresEveryColourAndKeepsTheSelection)
{
    ToolPalette& P = openPalette();
    const std::string saved = path("Start.TUC");
    ASSERT_TRUE(P.saveColors(*referenceTo(saved)));

    // Another palette, then the saved one again.
    std::vector<Entry> entries;
    // Every swatch gets its own colour. For ID 7 red is 0x0800 * 7 = 0x3800 and blue 0xFF00 -
    // 0x3800 = 0xC700, the values expected below.
    for (int32_t id = 1; id <= 16; ++id)
        entries.push_back(colorEntry(id, uint16_t(0x0800 * id), 0x4000, uint16_t(0xFF00 - 0x0800 * id)));
    const std::string other = path("Other.TUC");
    put(other, documentBytes(kTUCP, 2, entries));
    // The argument is not a swatch ID: 3 selects the swatch whose ID is 7. A swatch other than the
    // first is chosen so that a load which reset the selection would be noticed.
    P.selectColor(3); // swatch 7
    ASSERT_TRUE(P.loadColors(*referenceTo(other)));
    EXPECT_EQ(ToolPalette::getSwatchColor(swatch(7)), KColor(0x3800, 0x4000, 0xC700));
    EXPECT_EQ(P.getSelectedSwatch().getID(), 7);
    // The brush has to follow the selected swatch to its new colour, although nobody selects it
    // again after the load.
    EXPECT_EQ(P.getBrushColor(), KColor(0x3800, 0x4000, 0xC700));
    EXPECT_EQ(P.getShownBrushColor(), KColor(0x3800, 0x4000, 0xC700));

    ASSERT_TRUE(P.loadColors(*referenceTo(saved)));
    EXPECT_EQ(swatchColors(), startColors());
    EXPECT_EQ(P.getSelectedSwatch().getID(), 7);
    EXPECT_EQ(P.getBrushColor(), startColor(7));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ColorPaletteFileTest, ADocumentWithSomeEntriesChangesOnlyTheirSwatches)
{
    ToolPalette& P = openPalette();
    // Every entry that should take effect uses the same colour, so the check needs only the list
    // of changed IDs. An unknown name and an entry of the wrong class are skipped without a
    // message, provided another entry is usable.
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<int32_t> changed;
    } cases[] = {
        { "swatch 5 only", { colorEntry(5, 0x1100, 0x2200, 0x3300) }, { 5 } },
        { "two, out of order, with a stranger", { colorEntry(16, 0x1100, 0x2200, 0x3300),
              { "Color 17", element("KColor", colorBlock(1, 2, 3)) }, colorEntry(2, 0x1100, 0x2200, 0x3300) }, { 2, 16 } },
        { "one entry of another class", { { "Color 3", element("KString", stringBlock("red")) },
              colorEntry(9, 0x1100, 0x2200, 0x3300) }, { 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string start = path("Start.TUC");
        // The palette shows its start colours at this point in every round, so this file can bring
        // them back at the end of the round.
        ASSERT_TRUE(P.saveColors(*referenceTo(start)));
        const std::string file = path("Some.TUC");
        put(file, documentBytes(kTUCP, 2, c.entries));
        ASSERT_TRUE(P.loadColors(*referenceTo(file)));
        for (int32_t id = 1; id <= 16; ++id) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
            EXPECT_EQ(ToolPalette::getSwatchColor(swatch(id)), changed ? KColor(0x1100, 0x2200, 0x3300) : startColor(id)) << id;
        }
        // Without this reload the swatches changed by one case would still differ from the start
        // colours in the next.
        ASSERT_TRUE(P.loadColors(*referenceTo(start)));
    }
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(errors.codes().empty());

    // An entry stored as an empty slot under its name is damage: the file
    // is refused with its message and no swatch changes.
    const std::string damaged = path("Damaged.TUC");
    // The entry for swatch 12 is sound, yet it must not be applied either; the loop below covers
    // that swatch too.
    put(damaged, documentBytes(kTUCP, 2, { { "Color 3", longBE(0) }, colorEntry(12, 0x1100, 0x2200, 0x3300) }));
    EXPECT_FALSE(P.loadColors(*referenceTo(damaged)));
    for (int32_t id = 1; id <= 16; ++id)
        EXPECT_EQ(ToolPalette::getSwatchColor(swatch(id)), startColor(id)) << id;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error while reading file");
    EXPECT_TRUE(errors.codes().empty());
}

TEST_F(ColorPaletteFileTest, OldColourFilesAreReadWhole)
{
    ToolPalette& P = openPalette();
    struct Case {
        const char* name;
        std::vector<std::array<uint16_t, 3>> colors;
        Bytes trailing;
    } cases[] = {
        { "sixteen colours", sixteen(0x2000), {} },
        { "all black", std::vector<std::array<uint16_t, 3>>(16, { 0, 0, 0 }), {} },
        { "more bytes after the records", sixteen(0x8000), { 1, 2, 3, 4, 5 } },
    };
    // No restore is needed between rounds, because an old file sets all sixteen swatches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = cat({ oldFile(c.colors), c.trailing });
        // 4 + 16 * 14 = 228 bytes, or 233 with the five trailing ones, which the loader has to
        // ignore.
        ASSERT_EQ(bytes.size(), 228u + c.trailing.size());
        const std::string file = path("Old.TUC");
        put(file, bytes);
        ASSERT_TRUE(P.loadColors(*referenceTo(file)));
        for (int32_t id = 1; id <= 16; ++id) {
            const auto& k = c.colors[size_t(id - 1)];
            EXPECT_EQ(ToolPalette::getSwatchColor(swatch(id)), shownColor(k[0], k[1], k[2])) << id;
        }
        // Swatch 1 is the selected one in a freshly opened palette, so the brush must take the
        // first record's colour.
        EXPECT_EQ(P.getBrushColor(), ToolPalette::getSwatchColor(swatch(1)));
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ColorPaletteFileTest, AFileOfNeitherFormShowsTheAlertAndLeavesThePaletteAsItWas)
{
    ToolPalette& P = openPalette();
    Bytes halfDocument;
    {
        std::vector<Entry> entries;
        for (int32_t id = 1; id <= 16; ++id)
            entries.push_back(colorEntry(id, 0x1100, 0x2200, 0x3300));
        const Bytes whole = documentBytes(kTUCP, 2, entries);
        // The cut keeps the valid type code and version, so the file is recognisable as a palette
        // document and fails only further in.
        halfDocument.assign(whole.begin(), whole.begin() + long(whole.size() / 2));
    }
    const Bytes old = oldFile(sixteen(0x2000));
    Bytes wrongRecord = old;
    // Six records of 14 bytes follow the type code, so the seventh begins at byte 4 + 84 = 88. The
    // six before it stay valid, which would expose a loader that changes swatches while it is
    // still reading.
    wrongRecord[4 + 6 * 14] ^= 0x40; // the seventh record's class
    // The old file cut at 150 bytes ends inside its eleventh record: 4 + 10 * 14 = 144, plus 6. At
    // 227 bytes only the very last byte is missing. The huge length claims about two gigabytes,
    // while just four bytes follow it.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "empty", {} },
        { "three bytes", text("TUC") },
        { "the type code alone", longBE(kTUCP) },
        { "an old file cut short", Bytes(old.begin(), old.begin() + 150) },
        { "an old file 227 bytes long", Bytes(old.begin(), old.end() - 1) },
        { "an old record of another class", wrongRecord },
        { "old records of the current colour class", oldFile(sixteen(0x2000), idOf("KColor")) },
        { "a project document", documentBytes(kTUDF, 3, { { "DocumentW", element("KString", stringBlock("640")) } }) },
        { "a palette document with none of the names", documentBytes(kTUCP, 2, { colorEntry(0, 1, 2, 3), colorEntry(17, 1, 2, 3) }) },
        { "a palette document cut in half", halfDocument },
        { "a palette document whose one entry is stored empty", documentBytes(kTUCP, 2, { { "Color 1", longBE(0) } }) },
        { "a palette document with a huge length", cat({ longBE(kTUCP), longBE(2), longBE(idOf("KNamedBag")), longBE(1), longBE(0x7FFFFFF0), longBE(1) }) },
        { "text", text("These are not colours at all, only words in a file.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes pile up across cases, so they are cleared to let each case count exactly one of
        // its own.
        boxes.clear();
        const std::string file = path("Bad.TUC");
        put(file, c.bytes);
        EXPECT_FALSE(P.loadColors(*referenceTo(file)));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Error while reading file");
        EXPECT_EQ(boxes.boxes()[0].text, "This file is not a Tessuma Colors File!");
        EXPECT_EQ(swatchColors(), startColors());
        EXPECT_EQ(P.getSelectedSwatch().getID(), 1);
    }
    EXPECT_TRUE(errors.codes().empty());
}

TEST_F(ColorPaletteFileTest, AMissingFileChangesNothingAndSaysNothing)
{
    ToolPalette& P = openPalette();
    // Unlike a malformed file, a missing one fails through the return value alone.
    EXPECT_FALSE(P.loadColors(*referenceTo(path("Nowhere.TUC"))));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(swatchColors(), startColors());
}

TEST_F(ColorPaletteFileTest, TheFileMenuCommandsAskForTheFileAndHandItToThePalette)
{
    ToolPalette& P = openPalette();
    const std::string file = path("Chosen.TUC");
    // Where the application's documents folder would start the dialogs.
    KPath start;
    start.setFromNativeString(KString((folder.string() + "/").c_str()));
    // The handler is fetched by reference on the next line, so its existence must be certain
    // first.
    ASSERT_TRUE(KDialogHandler::hasDialogHandler());
    KDialogHandler::getDialogHandler().setDirectory(KDirectory(start));
    {
        // The answerer accepts the dialog with the chosen file. Its block ends before the next one
        // is made, so each request count starts from zero.
        DialogAnswerer dialogs({ true, file, 0, 0 });
        TumbalActions::saveColors();
        ASSERT_EQ(dialogs.requests().size(), 1u);
        EXPECT_EQ(dialogs.requests()[0].kind, platform::StandardDialogKind::SaveFile);
        EXPECT_EQ(dialogs.requests()[0].title, "Save Colors");
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the proposed name begins with this text.
        EXPECT_EQ(dialogs.requests()[0].fileName.rfind("Color Palette", 0), 0u);
    }
    ASSERT_TRUE(std::filesystem::exists(file));

    // Swatch 1 is changed first; otherwise the comparison after the menu's load would pass even if
    // the command did nothing.
    put(path("Other.TUC"), documentBytes(kTUCP, 2, { colorEntry(1, 0x1100, 0x2200, 0x3300) }));
    ASSERT_TRUE(P.loadColors(*referenceTo(path("Other.TUC"))));
    {
        DialogAnswerer dialogs({ true, file, 0, 0 });
        TumbalActions::loadColors();
        ASSERT_EQ(dialogs.requests().size(), 1u);
        EXPECT_EQ(dialogs.requests()[0].kind, platform::StandardDialogKind::OpenFile);
        EXPECT_EQ(dialogs.requests()[0].title, "Load Colors");
    }
    EXPECT_EQ(swatchColors(), startColors());

    // Cancelled, nothing is read or written.
    std::filesystem::remove(file);
    {
        // An answerer made without a reply cancels. The count of two proves that both commands did
        // ask, and the file removed above would reappear if the save went ahead.
        DialogAnswerer cancelling;
        TumbalActions::saveColors();
        TumbalActions::loadColors();
        EXPECT_EQ(cancelling.requests().size(), 2u);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ColorPaletteFileTest, TheDefaultPalettesRelativePathIsTakenAgainstTheProgramsFolder)
{
    ASSERT_TRUE(KFileSystem::hasFileSystem());
    const KString programFolder = KFileSystem::getFileSystem().getApplicationDirectory().getPath().getAsNativeString(0);
    // The expected paths are joined without a separator, so the folder's text must already end in
    // one.
    const std::string folderText(programFolder.getText(), size_t(programFolder.getLength()));
    struct Case {
        const char* preference;
        std::string expected;
    } cases[] = {
        { "Color Palettes/Varnel Colors.TUC", folderText + "Color Palettes/Varnel Colors.TUC" },
        { "/srv/palettes/Mine.TUC", "/srv/palettes/Mine.TUC" },
    };
    // Only the resulting path is compared; the test creates neither file. An absolute preference
    // must come through unchanged, while the empty one below gives no file at all.
    for (const Case& c : cases) {
        KFileReferencePtr file = ToolPalette::defaultColorPaletteFile(KString(c.preference));
        ASSERT_TRUE(file.hasObject()) << c.preference;
        const KString shownPath = file->getPath().getAsNativeString(0);
        EXPECT_EQ(std::string(shownPath.getText(), size_t(shownPath.getLength())), c.expected) << c.preference;
    }
    EXPECT_FALSE(ToolPalette::defaultColorPaletteFile(KString("")).hasObject());
}

TEST_F(ColorPaletteFileTest, ReadColoursAreOpaqueWhateverTransparencyWasStored)
{
    // Half, full, out of range and not a number: none of them may make the read fail or alter the
    // colour.
    const double stored[] = { 0.5, 1.0, -3.0, std::numeric_limits<double>::quiet_NaN() };
    for (double transparency : stored) {
        SCOPED_TRACE(transparency);
        // The block is built by hand because colorBlock always stores 0.0 as the transparency.
        const Bytes entry = block("KColor",
            { section(1, cat({ shortBE(0x1200), shortBE(0x3400), shortBE(0x5600), doubleBE(transparency) })) });
        const std::string file = path("Transparent.TUC");
        put(file, documentBytes(kTUCP, 2, { { "Color 4", element("KColor", entry) } }));
        ColorPaletteFile::Colors colors;
        // The reader is called directly, since its result shows which swatches the file named,
        // something the palette's colours alone would not tell.
        ASSERT_EQ(ColorPaletteFile::read(*referenceTo(file), colors), ColorPaletteFile::ReadResult::Read);
        ASSERT_TRUE(colors[3].has_value());
        EXPECT_EQ(*colors[3], KColor(0x1200, 0x3400, 0x5600));
        // Index is ID minus 1, so "Color 4" fills slot 3 and the other slots must stay without a
        // value.
        for (size_t i = 0; i < colors.size(); ++i)
            EXPECT_EQ(colors[i].has_value(), i == 3) << i;
    }
}
