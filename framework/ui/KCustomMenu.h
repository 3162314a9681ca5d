#pragma once

#include "core/KClass.h"
#include "graphics/KGraphicSize.h"
#include "ui/KMenu.h"

#include <cstdint>

class KCustomMenuItem;
class KMenuEvent;

// A menu of equal cells that the program draws itself, such as a palette
// of colours: its custom items are owner-drawn native entries, laid out in
// columns of `rows` items each, every cell of the item size. Subclasses
// draw the cells and act on the chosen one (doMenuItem).
class KCustomMenu : public KMenu {
    K_DECLARE_CLASS(KCustomMenu)
public:
    // Cells of 12 x 12; no grid yet, so nothing can be appended.
    KCustomMenu();
    KCustomMenu(const KCustomMenu&) = delete;
    KCustomMenu& operator=(const KCustomMenu&) = delete;
    ~KCustomMenu() override;

    // Sets the grid and appends Columns x Rows new items (item ID -1).
    virtual void createItems(int16_t Columns, int16_t Rows);
    virtual void createItems(const KGraphicSize& Size, int16_t Columns, int16_t Rows);
    // Hook for a draw event of one of its cells the item did not draw.
    virtual bool doDrawItem(KMenuEvent& event);

    void setItemSize(const KGraphicSize& Size) { itemSize = Size; }
    const KGraphicSize& getItemSize() const { return itemSize; }
    void setGrid(int16_t Columns, int16_t Rows)
    {
        columns = Columns;
        rows = Rows;
    }
    int16_t getColumns() const { return columns; }
    int16_t getRows() const { return rows; }

    // Error 70 for an item in a menu, 73 without a native menu; nothing
    // while the grid has no columns or rows.
    void appendCustomItem(KCustomMenuItem& Item);

private:
    KGraphicSize itemSize { 12, 12 };
    int16_t columns = 0;
    int16_t rows = 0;
};

K_DECLARE_PTR(KCustomMenu, KMenuPtr);
