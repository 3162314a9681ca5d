/*
 * Checks a colour menu from its palettes through selection and drawing to a choice made in the
 * popped-up menu. Expected cells are built from the two tables here, and the menu's real cells are
 * read back in the same shape, so a whole palette can be compared at once. Drawing is checked by
 * painting single items into a memory bitmap and probing pixels. Choosing is checked by answering
 * the pop-up with an item's native ID and pumping the loop. Cells are counted from 0 but menu
 * items from 1, so the tests add one when they go from a cell to its item.
 */
#include "FormatWidgetsFixture.h"

#include "graphics/KGraphicDevice.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "support/DialogAnswerer.h"
#include "ui/KMenuEvent.h"

#include <memory>

using namespace formattest;

namespace {

// The basic palette, column by column.
const uint16_t kBasic[16][3] = {
    { 0xFFFF, 0xFFFF, 0xFFFF }, { 0xBD00, 0xBD00, 0xBD00 }, { 0x5900, 0x5900, 0x5900 }, { 0x0000, 0x0000, 0x0000 },
    { 0xFFFF, 0xFFFF, 0x0000 }, { 0xFFFF, 0x6600, 0x0000 }, { 0xFFFF, 0x0000, 0x0000 }, { 0x0000, 0xE300, 0xFFFF },
    { 0x3300, 0xFFFF, 0x3300 }, { 0xE600, 0x8C00, 0x0000 }, { 0xFFFF, 0xBF00, 0x0000 }, { 0xFFFF, 0x0000, 0x7300 },
    { 0x9900, 0x0000, 0x7300 }, { 0x0000, 0x0000, 0xFFFF }, { 0x0000, 0xB300, 0x0000 }, { 0x9900, 0x3300, 0x0000 },
};

// The standard palette's colours as stored, RRGGBB, eight to a column.
const uint32_t kStandard[72] = {
    0x440000, 0x800000, 0xAA0000, 0xFF0000, 0xFF3333, 0xFF6666, 0xFF9999, 0xFFCCCC, 0x663300, 0x993300, 0xCC3300,
    0xFF3300, 0xFF6600, 0xFF6633, 0xFF9966, 0xFFCC99, 0x808000, 0xCC9900, 0xFFCC00, 0xFFFF00, 0xFFFF33, 0xFFFF66,
    0xFFFF99, 0xFFFFCC, 0x002200, 0x004400, 0x006600, 0x008000, 0x00FF00, 0x66FF66, 0x99FF99, 0xCCFFCC, 0x003333,
    0x336666, 0x008080, 0x009999, 0x00CCCC, 0x66CCCC, 0x66FFCC, 0x99FFCC, 0x003399, 0x0033FF, 0x0066FF, 0x0099FF,
    0x00FFFF, 0x66FFFF, 0x99FFFF, 0xCCFFFF, 0x000055, 0x000080, 0x0000AA, 0x0000FF, 0x3366FF, 0x3399FF, 0x66CCFF,
    0x99CCFF, 0x330066, 0x660099, 0x663399, 0x9900CC, 0x9933FF, 0x9966FF, 0x9999FF, 0xCCCCFF, 0x800080, 0x990066,
    0xCC0099, 0xFF0099, 0xFF00FF, 0xFF66FF, 0xFF99FF, 0xFFCCFF,
};

// A plain copy of one menu cell with 16-bit colour components. Kind is 0 for a swatch, 1 for the
// other-colour cell and 2 for the invisible cell; cellsOf uses -1 where the menu gives no colour
// item.
struct Cell {
    uint16_t r, g, b;
    int32_t kind;
    // Kind takes part in equality, so a white swatch differs from a white special cell although
    // their colours match.
    bool operator==(const Cell& o) const { return r == o.r && g == o.g && b == o.b && kind == o.kind; }
};

// GoogleTest picks this operator up to print cells when a comparison fails. The components go out
// in hex like the tables, and the stream is set back to decimal so that the kind and later numbers
// read normally.
std::ostream& operator<<(std::ostream& os, const Cell& c)
{
    return os << std::hex << c.r << " " << c.g << " " << c.b << std::dec << " kind " << c.kind;
}

std::vector<Cell> cellsOf(const KColorMenu& menu)
{
    std::vector<Cell> cells;
    for (int32_t i = 0; i < menu.getNumberOfItems(); ++i) {
        const KColorMenuItem* item = menu.getCell(i);
        // A position without a colour item keeps kind -1. No expected cell has that kind, so a gap
        // shows up as a difference and cannot pass for a black swatch.
        Cell c { 0, 0, 0, -1 };
        if (item) {
            item->getColor().getRGB(c.r, c.g, c.b);
            c.kind = item->getKind();
        }
        cells.push_back(c);
    }
    return cells;
}

// The cells a palette and options word must give, written from the tables.
std::vector<Cell> expectedCells(int32_t palette, int32_t options)
{
    std::vector<Cell> cells;
    // Bit 0 asks for the invisible cell and bit 1 for the other-colour cell, so an options word of
    // 3 asks for both.
    const bool invisible = options & 1;
    const bool other = options & 2;
    if (palette == 0) {
        for (const auto& c : kBasic)
            cells.push_back({ c[0], c[1], c[2], 0 });
    } else if (palette == 1) {
        // Each stored byte becomes the high byte of a component and the low byte stays zero:
        // 0x993300 gives 9900, 3300, 0000. A stored FF therefore becomes FF00 and not FFFF.
        for (uint32_t v : kStandard)
            cells.push_back({ uint16_t(((v >> 16) & 0xFF) << 8), uint16_t(((v >> 8) & 0xFF) << 8),
                uint16_t((v & 0xFF) << 8), 0 });
        // 15, 14 or 13 greys from black by these steps.
        const int32_t greys = 15 - int32_t(invisible) - int32_t(other);
        // The step is 65535 divided by one less than the number of greys, rounded down: 65535 / 14
        // is 4681, 65535 / 13 is 5041 and 65535 / 12 is 5461.
        const uint16_t step = greys == 15 ? 4681 : (greys == 14 ? 5041 : 5461);
        for (int32_t i = 0; i < greys; ++i)
            cells.push_back({ uint16_t(i * step), uint16_t(i * step), uint16_t(i * step), 0 });
        // White is added by itself because the ramp stops just short of it: 14 * 4681 is 65534.
        // The total is 88 for each options word, as 72 + 15 + 1 with no special cell and 72 + 13 +
        // 1 + 2 with both.
        cells.push_back({ 0xFFFF, 0xFFFF, 0xFFFF, 0 });
        // The invisible cell comes before the other-colour cell. With both, white is at index 85,
        // invisible at 86 and other at 87.
        if (invisible)
            cells.push_back({ 0xFFFF, 0xFFFF, 0xFFFF, 2 });
        if (other)
            cells.push_back({ 0xFFFF, 0xFFFF, 0xFFFF, 1 });
        // Returns here because the special cells were appended above. The code at the end turns
        // existing swatches into special cells, which would change this palette a second time.
        return cells;
    } else {
        // Palettes without a table give no cells, and they have to leave before the code below,
        // since back() on an empty vector is undefined.
        return cells;
    }
    // The basic palette has no room to grow, so its last swatches change kind and keep their
    // colours. The other-colour cell takes the very last place.
    if (other)
        cells.back().kind = 1;
    // The invisible cell takes the last place when it is alone, index 15, and moves to index 14
    // when the other-colour cell already holds 15.
    if (invisible)
        cells[cells.size() - (other ? 2 : 1)].kind = 2;
    return cells;
}

class ColorMenuTest : public FormatWidgetsFixture { };

TEST_F(ColorMenuTest, EveryPaletteAndOptionsWordGivesItsCellsGridAndCellSize)
{
    struct Case {
        int32_t palette;
        int16_t size, columns, rows;
        size_t count;
    };
    // For the known palettes the count is columns times rows: 4 * 4, 11 * 8 and 16 * 16. The
    // numbers 3 and -1 lie on either side of the known range and must give an empty menu with a
    // cell size of 12.
    const Case cases[] = { { 0, 32, 4, 4, 16 }, { 1, 16, 11, 8, 88 }, { 2, 16, 16, 16, 256 }, { 3, 12, 0, 0, 0 },
        { -1, 12, 0, 0, 0 } };
    for (const Case& c : cases) {
        for (int32_t options = 0; options < 4; ++options) {
            SCOPED_TRACE("palette " + std::to_string(c.palette) + " options " + std::to_string(options));
            KColorMenuPtr menu(new KColorMenu());
            EXPECT_EQ(menu->getTitle(), KString("ColorMenu"));
            menu->buildPalette(c.palette, options);
            EXPECT_EQ(menu->getTitle(), KString("ColorMenu"));
            EXPECT_EQ(menu->getOptions().getFlags(), uint32_t(options));
            EXPECT_EQ(menu->getItemSize(), KGraphicSize(c.size, c.size));
            EXPECT_EQ(menu->getColumns(), c.columns);
            EXPECT_EQ(menu->getRows(), c.rows);
            const std::vector<Cell> cells = cellsOf(*menu);
            // This has to be an ASSERT, because the checks for palette 2 index up to 255 and would
            // read past the end of a shorter list.
            ASSERT_EQ(cells.size(), c.count);
            if (c.palette == 0 || c.palette == 1) {
                EXPECT_EQ(cells, expectedCells(c.palette, options));
            }
            if (c.palette == 2) {
                // The last one or two swatches become the special cells and
                // keep their colours.
                EXPECT_EQ(cells[255].kind, options & 2 ? 1 : (options & 1 ? 2 : 0));
                // Index 254 is special only when both bits are set. With one bit, the special cell
                // is at 255 and this one remains a swatch.
                EXPECT_EQ(cells[254].kind, (options & 3) == 3 ? 2 : 0);
                EXPECT_EQ(cells[253].kind, 0);
            }
        }
    }
}

TEST_F(ColorMenuTest, TheExtendedPaletteHoldsItsSamplesAndStepsEvenlyBetweenThem)
{
    KColorMenuPtr menu(new KColorMenu());
    menu->buildPalette(2, 0);
    const std::vector<Cell> cells = cellsOf(*menu);
    ASSERT_EQ(cells.size(), 256u);
    // Levels count from 1 and entries from 0, sixteen entries to a level. Level 8, entry 1 is
    // index 7 * 16 + 1, which is 113.
    auto at = [&](int32_t level, int32_t entry) { return cells[size_t((level - 1) * 16 + entry)]; };
    // The first entry of each level: a grey ramp from F000 down to 0.
    for (int32_t level = 1; level <= 16; ++level) {
        const uint16_t grey = uint16_t((16 - level) * 0x1000);
        EXPECT_EQ(at(level, 0), (Cell { grey, grey, grey, 0 })) << level;
    }
    struct Sample {
        int32_t level, entry;
        Cell cell;
    };
    // Fixed values tie the palette down at a few points, because the even steps checked below
    // would also hold for a palette with the wrong hues. Level 1 of red has C71C, 50972, in green
    // and blue, which is 7/9 of 65535.
    const Sample samples[] = {
        { 1, 1, { 0xFFFF, 0xC71C, 0xC71C, 0 } },
        { 8, 1, { 0xFFFF, 0x0000, 0x0000, 0 } },
        { 8, 2, { 0x0000, 0xFFFF, 0x0000, 0 } },
        { 8, 3, { 0x0000, 0x0000, 0xFFFF, 0 } },
        { 8, 4, { 0xFFFF, 0xFFFF, 0x0000, 0 } },
        { 8, 5, { 0xFFFF, 0x0000, 0xFFFF, 0 } },
        { 8, 6, { 0x0000, 0xFFFF, 0xFFFF, 0 } },
        { 8, 7, { 0xFFFF, 0x65B6, 0x0000, 0 } },
        { 8, 8, { 0xFFFF, 0x0000, 0xAEDB, 0 } },
        { 16, 1, { 0x6185, 0x0000, 0x0000, 0 } },
    };
    for (const Sample& s : samples)
        EXPECT_EQ(at(s.level, s.entry), s.cell) << s.level << "/" << s.entry;
    // Each family: levels 8 and 9 are its pure hue; from level 1 to 8 and
    // from 9 to 16 every step is the same, to a unit of rounding.
    for (int32_t entry = 1; entry < 16; ++entry) {
        SCOPED_TRACE(entry);
        // The pure hue appears twice, so the pale steps end at level 8 and the dark steps start
        // from level 9.
        EXPECT_EQ(at(8, entry), at(9, entry));
        auto component = [&](int32_t level, int32_t k) {
            const Cell c = at(level, entry);
            return int32_t(k == 0 ? c.r : (k == 1 ? c.g : c.b));
        };
        for (int32_t k = 0; k < 3; ++k) {
            // The pure component anchors both ramps. For red's green component it is 0, so level 4
            // should be 65535 * 4 / 9, about 29127.
            const int32_t pure = component(8, k);
            // Paler toward level 1, by ninths of the way to white.
            for (int32_t level = 1; level <= 7; ++level)
                EXPECT_NEAR(component(level, k), pure + (65535 - pure) * (8 - level) / 9.0, 1.0);
            // Darker toward level 16, which keeps 6185/FFFF of the hue.
            const double darkest = component(16, k);
            // 6185 is 24965, so a full component ends near 24965 and a zero component stays zero.
            // With red, level 10 is one seventh of the way down from 65535, about 59739.
            EXPECT_NEAR(darkest, pure * double(0x6185) / 65535.0, 1.0);
            for (int32_t level = 10; level <= 16; ++level)
                EXPECT_NEAR(component(level, k), pure + (darkest - pure) * (level - 9) / 7.0, 1.0);
        }
    }
}

TEST_F(ColorMenuTest, SelectingAColourChecksEveryCellOfItAndNoOther)
{
    KColorMenuPtr menu(new KColorMenu());
    EXPECT_EQ(menu->getColor(), KColor());
    // Options 3 puts both special cells in the menu, so that one colour occurs in several cells.
    menu->buildPalette(1, 3);
    auto checked = [&] {
        std::vector<int32_t> on;
        for (int32_t i = 0; i < menu->getNumberOfItems(); ++i)
            if (menu->getItemAt(i + 1).isChecked())
                on.push_back(i);
        return on;
    };
    // White is the white swatch and both special cells.
    menu->selectColor(KColor(kColorWhite));
    EXPECT_EQ(checked(), (std::vector<int32_t> { 85, 86, 87 }));
    // When several cells share the colour, the selected index is the first of them.
    EXPECT_EQ(menu->getSelectedIndex(), 85);
    // The standard table's red is FF00, so full red is in no cell.
    menu->selectColor(KColor(kColorRed));
    EXPECT_TRUE(checked().empty());
    EXPECT_EQ(menu->getSelectedIndex(), -1);
    // The menu keeps a colour that none of its cells holds; only the index and the check marks
    // show that there was no match.
    EXPECT_EQ(menu->getColor(), KColor(kColorRed));
    // Selecting by index takes the colour from the cell. Index 3 is the table's 0xFF0000, which is
    // stored as FF00, 0, 0.
    menu->selectIndex(3);
    EXPECT_EQ(checked(), (std::vector<int32_t> { 3 }));
    EXPECT_EQ(menu->getColor(), KColor(0xFF00, 0, 0));
    // One below the range, one past the last index of 87, and far outside. Each must leave the
    // earlier selection as it was.
    for (int32_t bad : { -1, 88, 1000 }) {
        menu->selectIndex(bad);
        EXPECT_EQ(checked(), (std::vector<int32_t> { 3 })) << bad;
        EXPECT_EQ(menu->getColor(), KColor(0xFF00, 0, 0)) << bad;
    }
    // A second palette appends a second set of cells.
    menu->buildPalette(0, 0);
    // The 88 cells of the standard palette stay and the 16 basic ones follow them.
    EXPECT_EQ(menu->getNumberOfItems(), 104);
}

// Draws a loose cell of 16 x 16 into a picture of its own and reads the
// pixels back.
class DrawnCell {
public:
    DrawnCell(KColorMenuItem& item, bool highlighted)
        : dc(platform::DeviceContext::createMemory())
        , bitmap(platform::Bitmap::createCompatible(16, 16))
    {
        // The bitmap must be selected before the item draws, since the pixels are later read back
        // through the same device context.
        dc->selectBitmap(bitmap.get());
        DrawItemInfoWin32 request;
        request.deviceContext = dc.get();
        request.itemRect = platform::NativeRect { 0, 0, 16, 16 };
        // The item draws from a pending request, so the request must be set before doDrawItem. The
        // request is a local that lives until the constructor ends, which is after the drawing is
        // done.
        item.setDrawRequest(request);
        item.setHighlighted(highlighted);
        KMenuEventPtr event(new KMenuEvent());
        drew = item.doDrawItem(*event);
        // Read after drawing, to show that the item has used up its request.
        pendingAfter = item.hasDrawRequest();
    }
    // Takes the bitmap out of the device context while both still exist. Members are destroyed in
    // reverse order, so the bitmap goes first and would otherwise still be selected.
    ~DrawnCell() { dc->selectBitmap(nullptr); }
    uint32_t at(int32_t x, int32_t y) const { return dc->getPixel(x, y); }
    // Both flags start at the value the tests reject, so neither can pass without being set by the
    // constructor.
    bool drew = false;
    bool pendingAfter = true;

private:
    std::unique_ptr<platform::DeviceContext> dc;
    std::unique_ptr<platform::Bitmap> bitmap;
};

// Pixels read from the device context are native colours, so expected colours are converted to
// that form before comparing.
uint32_t native(KStandardColor c) { return KColor(c).getNativeColor(); }

TEST_F(ColorMenuTest, CellsDrawTheirKindFramedInBlackAndTheMarkWhenHighlightedOrChecked)
{
    const KColor brown(0x9900, 0x3300, 0x0000);
    const uint32_t b = brown.getNativeColor();
    const uint32_t black = native(kColorBlack);
    const uint32_t white = native(kColorWhite);
    struct Probe {
        int32_t x, y;
        uint32_t pixel;
    };
    struct Case {
        const char* name;
        int32_t kind;
        bool highlighted, checked;
        std::vector<Probe> probes;
    };
    // The probes walk inward from the edge. Pixel 1 is the frame; the mark is a white ring at 2
    // and a black ring at 3, and the cell's own colour starts at 4. On the far side the same rings
    // are at 13 and 12, inside the frame at 14. Kind 1 shows four coloured quarters and kind 2 a
    // black and white check.
    const Case cases[] = {
        { "swatch", 0, false, false, { { 1, 6, black }, { 6, 1, black }, { 14, 9, black }, { 2, 6, b }, { 7, 7, b } } },
        { "swatch highlighted", 0, true, false,
            { { 1, 6, black }, { 2, 6, white }, { 3, 6, black }, { 4, 6, b }, { 12, 9, black }, { 13, 9, white } } },
        { "swatch checked", 0, false, true, { { 2, 6, white }, { 6, 3, black }, { 7, 7, b } } },
        { "other colour", 1, false, false,
            { { 1, 6, black }, { 4, 4, native(kColorRed) }, { 11, 4, native(kColorGreen) },
                { 11, 11, native(kColorBlue) }, { 4, 11, white } } },
        { "invisible", 2, false, false,
            { { 1, 6, black }, { 4, 4, white }, { 11, 4, black }, { 11, 11, white }, { 4, 11, black } } },
        { "invisible highlighted", 2, true, false, { { 2, 6, white }, { 3, 6, black }, { 4, 4, white } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KColorMenuItemPtr item(new KColorMenuItem());
        EXPECT_EQ(item->getColor(), KColor(kColorWhite));
        EXPECT_EQ(item->getKind(), 0);
        // Every kind gets brown, so the probes on kinds 1 and 2 also show that their patterns are
        // painted instead of the item's colour.
        item->setColor(brown);
        item->setKind(c.kind);
        item->setChecked(c.checked);
        DrawnCell drawn(*item, c.highlighted);
        EXPECT_TRUE(drawn.drew);
        EXPECT_FALSE(drawn.pendingAfter);
        for (const Probe& p : c.probes)
            EXPECT_EQ(drawn.at(p.x, p.y), p.pixel) << p.x << "," << p.y;
    }
    // Without a pending request nothing is drawn.
    KColorMenuItemPtr item(new KColorMenuItem());
    KMenuEventPtr event(new KMenuEvent());
    EXPECT_FALSE(item->doDrawItem(*event));
}

// A menu made for a choice, with what the menus beyond it were told.
class ChoosingTest : public FormatWidgetsFixture {
protected:
    // The base fixture is set up first, because the window is opened through it.
    void SetUp() override
    {
        FormatWidgetsFixture::SetUp();
        window = &openWindow();
    }
    // Pops the menu up and picks the cell at Index; whether something was
    // picked and which position came back.
    bool choose(KColorMenu& menu, int32_t Index, int32_t& position)
    {
        // The pop-up is answered with a native ID, so the cell's index is first turned into its
        // item and then into that item's ID.
        const uint32_t id = uint32_t(menu.getItemAt(Index + 1).getNativeID());
        answerPopups([id](platform::MenuHandle) { return id; });
        // Cleared so that a position left from an earlier choice cannot be taken for this one's.
        position = 0;
        const bool picked = KMenuManager::getMenuManager().doPopupMenu(menu, *window, KGraphicPoint(10, 10), position);
        // Lets queued events run, so the callers can check the log and the selection straight
        // away.
        pump();
        return picked;
    }
    KWindow* window = nullptr;
};

TEST_F(ChoosingTest, ASwatchBecomesTheColourAndTheEventGoesOnToTheApplication)
{
    KColorMenuPtr menu(new KColorMenu());
    menu->buildPalette(0, 2);
    int32_t position = 0;
    ASSERT_TRUE(choose(*menu, 6, position));
    // The position that comes back counts from 1, so the cell at index 6 is reported as 7.
    EXPECT_EQ(position, 7);
    EXPECT_EQ(menu->getColor(), KColor(0xFFFF, 0, 0));
    EXPECT_TRUE(menu->getItemAt(7).isChecked());
    EXPECT_EQ(app->log, (Log { "app:menu" }));
}

TEST_F(ChoosingTest, TheOtherColourCellAsksTheChooserStartingOnBlack)
{
    KColorMenuPtr menu(new KColorMenu());
    menu->buildPalette(0, 2);
    menu->selectIndex(4);
    int32_t position = 0;
    {
        // Cancelled: nothing changes and the event ends at the menu.
        DialogAnswerer cancel;
        // The pop-up still reports a pick when the colour chooser is cancelled, because an item
        // was chosen; only what follows from it is dropped.
        ASSERT_TRUE(choose(*menu, 15, position));
        ASSERT_EQ(cancel.requests().size(), 1u);
        // The chooser starts on 0, black, although the menu's colour is yellow and the cell itself
        // is brown.
        EXPECT_EQ(cancel.requests()[0].color, 0u);
    }
    EXPECT_EQ(menu->getColor(), KColor(0xFFFF, 0xFFFF, 0));
    EXPECT_TRUE(app->log.empty());
    EXPECT_EQ(menu->getCell(15)->getColor(), KColor(0x9900, 0x3300, 0x0000));

    // Confirmed: the cell carries the chosen colour and its check mark.
    DialogAnswerer confirm({ true, "", 0x00336699 });
    ASSERT_TRUE(choose(*menu, 15, position));
    // The expected colour goes through the same native conversion, so the test needs no assumption
    // about the order of the components in 0x00336699.
    KColor chosen;
    chosen.setNativeColor(0x00336699);
    EXPECT_EQ(menu->getCell(15)->getColor(), chosen);
    EXPECT_EQ(menu->getColor(), chosen);
    EXPECT_EQ(menu->getSelectedIndex(), 15);
    EXPECT_TRUE(menu->getItemAt(16).isChecked());
    // Item 5 is index 4, the yellow selected at the start, which must lose its check mark to the
    // chosen cell.
    EXPECT_FALSE(menu->getItemAt(5).isChecked());
    // One entry in all: the cancelled choice added none and the confirmed one was passed on.
    EXPECT_EQ(app->log, (Log { "app:menu" }));
}

}
