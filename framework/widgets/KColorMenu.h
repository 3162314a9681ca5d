#pragma once

#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "graphics/KColor.h"
#include "ui/KCustomMenu.h"

#include <cstdint>

class KColorMenuItem;
class KMenuEvent;

// A pop-up grid of colour cells. buildPalette lays out one of three
// palettes, optionally ending in an invisible cell and an other-colour cell
// that opens the colour chooser. The menu keeps the current colour and
// checks every cell that shows it.
class KColorMenu : public KCustomMenu {
    K_DECLARE_CLASS(KColorMenu)
public:
    enum Option : uint32_t { InvisibleCell = 1, OtherColorCell = 2 };
    enum Palette : int32_t { BasicPalette = 0, StandardPalette = 1, ExtendedPalette = 2 };

    // Titled "ColorMenu", no cells, black.
    KColorMenu();
    KColorMenu(const KColorMenu&) = delete;
    KColorMenu& operator=(const KColorMenu&) = delete;
    ~KColorMenu() override;

    // Appends the palette's cells after any already there; an unknown
    // palette appends none.
    void buildPalette(int32_t Palette, int32_t Options);
    const KFlagSet& getOptions() const { return options; }

    // Checks every cell of that colour, unchecks the others.
    void selectColor(const KColor& C);
    KColor getColor() const { return color; }
    // Ignored outside the cells (0-based).
    void selectIndex(int32_t Index);
    // The first cell of the current colour; -1 when none shows it.
    int32_t getSelectedIndex() const;
    // 0-based; null outside the cells or for an item that is no colour cell.
    KColorMenuItem* getCell(int32_t Index) const;

    // Takes the chosen cell's colour, through the chooser for the
    // other-colour cell. False (go on to the parents) once a colour was
    // taken; true when the chooser was cancelled, which ends the event.
    bool doMenuItem(KMenuEvent& event) override;

    // The colour of one cell of a palette as the tables give it; false for
    // a palette or index outside them. Palette 1's grey ramp and special
    // cells depend on the options and are not in its table.
    static bool tableColor(int32_t Palette, int32_t Index, KColor& Out);

protected:
    // The event's item when it is one of this menu's colour cells, else
    // null; the event holds it.
    KColorMenuItem* chosenCell(const KMenuEvent& event) const;
    // The text-format colour menus' pick: the chosen cell's colour sent as a
    // format value of that name; false, so the menu event goes on.
    bool sendChosenColor(KMenuEvent& event, const char* Name);

private:
    void appendCell(const KColor& C, int32_t Kind = 0);
    void appendTable(int32_t Palette, int32_t Count);
    void markSpecialCells();

    KColor color;
    KFlagSet options;
};

K_DECLARE_PTR(KColorMenu, KCustomMenuPtr);
