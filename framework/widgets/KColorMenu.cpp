/*
 * Builds a grid of colour cells from constant tables or formulas and keeps one current colour in
 * step with the cells' check marks. Cells are appended in table order, and the special ones are
 * then marked from the end backwards. A pick first goes through doMenuItem, which makes the cell's
 * colour the current one; sendChosenColor sends that current colour rather than the cell's, so it
 * relies on the pick having been taken before.
 */
#include "widgets/KColorMenu.h"

#include "core/KString.h"
#include "graphics/KGraphicSize.h"
#include "ui/KDialogHandler.h"
#include "ui/KMenuEvent.h"
#include "widgets/KColorMenuItem.h"
#include "widgets/KFormatEvent.h"

K_DEFINE_CLASS(KColorMenu)

namespace {

struct Rgb16 {
    uint16_t r, g, b;
};

// Palette 0, column by column.
constexpr Rgb16 kBasicTable[16] = {
    { 0xFFFF, 0xFFFF, 0xFFFF }, { 0xBD00, 0xBD00, 0xBD00 }, { 0x5900, 0x5900, 0x5900 },
    { 0x0000, 0x0000, 0x0000 }, { 0xFFFF, 0xFFFF, 0x0000 }, { 0xFFFF, 0x6600, 0x0000 },
    { 0xFFFF, 0x0000, 0x0000 }, { 0x0000, 0xE300, 0xFFFF }, { 0x3300, 0xFFFF, 0x3300 },
    { 0xE600, 0x8C00, 0x0000 }, { 0xFFFF, 0xBF00, 0x0000 }, { 0xFFFF, 0x0000, 0x7300 },
    { 0x9900, 0x0000, 0x7300 }, { 0x0000, 0x0000, 0xFFFF }, { 0x0000, 0xB300, 0x0000 },
    { 0x9900, 0x3300, 0x0000 },
};

// Palette 1's 72 colours as 8-bit RRGGBB, one hue family per column,
// darkest first.
constexpr uint32_t kStandardTable[72] = {
    0x440000, 0x800000, 0xAA0000, 0xFF0000, 0xFF3333, 0xFF6666, 0xFF9999, 0xFFCCCC, //
    0x663300, 0x993300, 0xCC3300, 0xFF3300, 0xFF6600, 0xFF6633, 0xFF9966, 0xFFCC99, //
    0x808000, 0xCC9900, 0xFFCC00, 0xFFFF00, 0xFFFF33, 0xFFFF66, 0xFFFF99, 0xFFFFCC, //
    0x002200, 0x004400, 0x006600, 0x008000, 0x00FF00, 0x66FF66, 0x99FF99, 0xCCFFCC, //
    0x003333, 0x336666, 0x008080, 0x009999, 0x00CCCC, 0x66CCCC, 0x66FFCC, 0x99FFCC, //
    0x003399, 0x0033FF, 0x0066FF, 0x0099FF, 0x00FFFF, 0x66FFFF, 0x99FFFF, 0xCCFFFF, //
    0x000055, 0x000080, 0x0000AA, 0x0000FF, 0x3366FF, 0x3399FF, 0x66CCFF, 0x99CCFF, //
    0x330066, 0x660099, 0x663399, 0x9900CC, 0x9933FF, 0x9966FF, 0x9999FF, 0xCCCCFF, //
    0x800080, 0x990066, 0xCC0099, 0xFF0099, 0xFF00FF, 0xFF66FF, 0xFF99FF, 0xFFCCFF, //
};

// Palette 2's fifteen hue families at their pure levels (8 and 9), after
// the grey of each level: red, green, blue, yellow, magenta, cyan, orange,
// pink, brick red, yellow-green, spring green, soft green, violet, azure,
// indigo.
constexpr Rgb16 kExtendedHues[15] = {
    { 0xFFFF, 0x0000, 0x0000 }, { 0x0000, 0xFFFF, 0x0000 }, { 0x0000, 0x0000, 0xFFFF },
    { 0xFFFF, 0xFFFF, 0x0000 }, { 0xFFFF, 0x0000, 0xFFFF }, { 0x0000, 0xFFFF, 0xFFFF },
    { 0xFFFF, 0x65B6, 0x0000 }, { 0xFFFF, 0x0000, 0xAEDB }, { 0xFFFF, 0x3333, 0x0000 },
    { 0x9999, 0xFFFF, 0x0000 }, { 0x0000, 0xFFFF, 0x8000 }, { 0x4000, 0xFFFF, 0x4000 },
    { 0x8000, 0x0000, 0xFFFF }, { 0x0000, 0x8000, 0xFFFF }, { 0x4000, 0x0000, 0xFFFF },
};

// The darkest level keeps this much of the pure hue (red 6185 0000 0000).
constexpr uint32_t kDarkestShare = 0x6185;

// Levels 1-7 step toward white by ninths, level 1 keeping two ninths of the
// hue (red FFFF C71C C71C); levels 10-16 step evenly toward the darkest.
uint16_t extendedComponent(uint16_t hue, int32_t level)
{
    // Adding half the divisor rounds to nearest: (2x + 9) / 18 is x / 9 rounded, and (2x + 7) / 14
    // is x / 7. For hue 0 at level 7, x is 65535 and the result 7282 (1C72). For hue FFFF at level
    // 10, x is 65535 - 24965 = 40570, so 5796 comes off and leaves 59739 (E95B). A zero component
    // stays 0 on the dark side, and the products fit in 32 bits.
    const uint32_t h = hue;
    if (level <= 7) {
        const uint32_t toWhite = (0xFFFFu - h) * static_cast<uint32_t>(8 - level);
        return static_cast<uint16_t>(h + (2 * toWhite + 9) / 18);
    }
    if (level <= 9)
        return hue;
    const uint32_t darkest = h * kDarkestShare / 0xFFFFu;
    const uint32_t toDark = (h - darkest) * static_cast<uint32_t>(level - 9);
    return static_cast<uint16_t>(h - (2 * toDark + 7) / 14);
}

}

KColorMenu::KColorMenu() { setTitle(KString("ColorMenu")); }

KColorMenu::~KColorMenu() = default;

bool KColorMenu::tableColor(int32_t Palette, int32_t Index, KColor& Out)
{
    if (Index < 0)
        return false;
    switch (Palette) {
    case BasicPalette: {
        if (Index >= 16)
            return false;
        const Rgb16& c = kBasicTable[Index];
        Out = KColor(c.r, c.g, c.b);
        return true;
    }
    case StandardPalette: {
        if (Index >= 72)
            return false;
        const uint32_t v = kStandardTable[Index];
        // Each byte becomes the high byte of a 16-bit component with a zero low byte: 0xFF6600
        // gives FF00 6600 0000.
        Out = KColor(static_cast<uint16_t>(((v >> 16) & 0xFF) << 8), static_cast<uint16_t>(((v >> 8) & 0xFF) << 8),
            static_cast<uint16_t>((v & 0xFF) << 8));
        return true;
    }
    case ExtendedPalette: {
        if (Index >= 256)
            return false;
        // Each run of 16 cells is one level, its grey first. Index 113 is level 8, entry 1, pure
        // red; index 129 is the same red at level 9. The greys fall from F000 at index 0 to 0 at
        // index 240.
        const int32_t level = Index / 16 + 1;
        const int32_t entry = Index % 16;
        if (entry == 0) {
            const auto grey = static_cast<uint16_t>((16 - level) * 0x1000);
            Out = KColor(grey, grey, grey);
            return true;
        }
        const Rgb16& hue = kExtendedHues[entry - 1];
        Out = KColor(extendedComponent(hue.r, level), extendedComponent(hue.g, level),
            extendedComponent(hue.b, level));
        return true;
    }
    default:
        return false;
    }
}

void KColorMenu::appendCell(const KColor& C, int32_t Kind)
{
    KColorMenuItemPtr cell(new KColorMenuItem());
    cell->setColor(C);
    cell->setKind(Kind);
    appendCustomItem(*cell);
}

void KColorMenu::appendTable(int32_t Palette, int32_t Count)
{
    KColor c;
    for (int32_t i = 0; i < Count; ++i)
        if (tableColor(Palette, i, c))
            appendCell(c);
}

void KColorMenu::buildPalette(int32_t Palette, int32_t Options)
{
    options.setFlags(static_cast<uint32_t>(Options));
    switch (Palette) {
    case BasicPalette:
        setItemSize(KGraphicSize(32, 32));
        setGrid(4, 4);
        appendTable(BasicPalette, 16);
        break;
    case StandardPalette: {
        setItemSize(KGraphicSize(16, 16));
        setGrid(11, 8);
        appendTable(StandardPalette, 72);
        // n counts the closing cells: white plus the special ones asked for. The ramp fills the
        // other 16 - n places, so the total is always 72 + 16 = 88, the full 11 x 8 grid. With
        // both options n is 3 and step 65535 / 12 = 5461, giving 13 greys from 0 to 65532; the
        // white cell then lands at index 85.
        const int32_t n = 1 + (options.isSet(InvisibleCell) ? 1 : 0) + (options.isSet(OtherColorCell) ? 1 : 0);
        const int32_t step = 65535 / (15 - n);
        for (int32_t i = 72; i < 88 - n; ++i) {
            const auto grey = static_cast<uint16_t>((i - 72) * step);
            appendCell(KColor(grey, grey, grey));
        }
        appendCell(KColor(kColorWhite));
        // The invisible cell must come before the other-colour one, since markSpecialCells counts
        // back from the end in that order.
        if (options.isSet(InvisibleCell))
            appendCell(KColor(kColorWhite), KColorMenuItem::InvisibleKind);
        if (options.isSet(OtherColorCell))
            appendCell(KColor(kColorWhite), KColorMenuItem::OtherColorKind);
        break;
    }
    case ExtendedPalette:
        setItemSize(KGraphicSize(16, 16));
        setGrid(16, 16);
        appendTable(ExtendedPalette, 256);
        break;
    default:
        return;
    }
    markSpecialCells();
}

// From the last cell back: the other-colour cell, then the invisible one.
// In palettes 0 and 2 they take over the last swatches and keep their
// table colour.
void KColorMenu::markSpecialCells()
{
    // In palette 0 with both options, cell 15 becomes the other-colour cell and cell 14 the
    // invisible one. With only the invisible cell asked for, index is not stepped back and it
    // takes cell 15.
    int32_t index = getNumberOfItems() - 1;
    if (options.isSet(OtherColorCell)) {
        if (KColorMenuItem* cell = getCell(index))
            cell->setKind(KColorMenuItem::OtherColorKind);
        --index;
    }
    if (options.isSet(InvisibleCell))
        if (KColorMenuItem* cell = getCell(index))
            cell->setKind(KColorMenuItem::InvisibleKind);
}

KColorMenuItem* KColorMenu::getCell(int32_t Index) const
{
    if (Index < 0 || Index >= getNumberOfItems())
        return nullptr;
    // Items count from 1, cells from 0. The cast gives null for an item of another class.
    return dynamic_cast<KColorMenuItem*>(&getItemAt(Index + 1));
}

void KColorMenu::selectColor(const KColor& C)
{
    color = C;
    const int32_t count = getNumberOfItems();
    for (int32_t i = 0; i < count; ++i) {
        KMenuItem& item = getItemAt(i + 1);
        auto* cell = dynamic_cast<KColorMenuItem*>(&item);
        // Several cells can match. In palette 1 the white, invisible and other-colour cells all
        // start out white, so choosing white checks each of them, while getSelectedIndex reports
        // the first.
        item.setChecked(cell && cell->getColor() == C);
    }
}

void KColorMenu::selectIndex(int32_t Index)
{
    if (KColorMenuItem* cell = getCell(Index)) {
        const KColor c = cell->getColor();
        selectColor(c);
    }
}

int32_t KColorMenu::getSelectedIndex() const
{
    const int32_t count = getNumberOfItems();
    for (int32_t i = 0; i < count; ++i)
        if (KColorMenuItem* cell = getCell(i); cell && cell->getColor() == color)
            return i;
    return -1;
}

KColorMenuItem* KColorMenu::chosenCell(const KMenuEvent& event) const
{
    KMenuItemPtr item;
    if (!event.getMenuItem(item))
        return nullptr;
    auto* cell = dynamic_cast<KColorMenuItem*>(item.getObjectPointer());
    // The event may carry a colour cell from another menu, so the type alone is not enough.
    return cell && hasItem(*cell) ? cell : nullptr;
}

bool KColorMenu::doMenuItem(KMenuEvent& event)
{
    KColorMenuItem* cell = chosenCell(event);
    if (!cell)
        return false;
    // Keeps the cell alive while the chooser is open, as it is written to afterwards.
    KColorMenuItemPtr hold(*cell);
    if (cell->getKind() != KColorMenuItem::OtherColorKind) {
        const KColor c = cell->getColor();
        selectColor(c);
        return false;
    }
    KColor chosen(kColorBlack);
    // Having no dialog handler counts as a cancel: the cell and the current colour stay unchanged.
    if (!KDialogHandler::hasDialogHandler() || !KDialogHandler::getDialogHandler().doChooseColorDialog(chosen, KString()))
        return true;
    // The cell takes the colour before selectColor runs, because that compares cell colours to
    // decide the check marks. Its kind stays the same, so picking it again reopens the chooser.
    cell->setColor(chosen);
    selectColor(chosen);
    return false;
}

bool KColorMenu::sendChosenColor(KMenuEvent& event, const char* Name)
{
    KColorMenuItem* cell = chosenCell(event);
    if (!cell)
        return false;
    KColorMenuItemPtr hold(*cell);
    // The last argument is what tells an invisible cell from a swatch of the same colour.
    KFormatEvent::sendFormatColor(KString(Name), getColor(), cell->getKind() == KColorMenuItem::InvisibleKind);
    return false;
}
