#pragma once

#include "core/KClass.h"
#include "graphics/KImage.h"
#include "ui/KCustomMenu.h"

#include <cstdint>

class KMenuEvent;

// A pop-up menu whose items are the equal cells of one picture, a grid of
// columns by rows; three more pictures of the same layout may give the
// highlighted, checked, and checked-and-highlighted looks. Items are known
// by their position, column by column.
class KImageMenu : public KCustomMenu {
    K_DECLARE_CLASS(KImageMenu)
public:
    // Titled "ImageMenu", no items.
    KImageMenu();
    ~KImageMenu() override;

    // The pictures are shared, not copied.
    virtual void setItemsImage(KImage& Image);
    virtual void resetItemsImage();
    virtual void setHighlightedItemsImage(KImage& Image);
    virtual void resetHighlightedItemsImage();
    virtual void setCheckedItemsImage(KImage& Image);
    virtual void resetCheckedItemsImage();
    virtual void setCheckedHighlightedItemsImage(KImage& Image);
    virtual void resetCheckedHighlightedItemsImage();
    // Cells of (picture width / Columns, picture height / Rows); appends a
    // whole grid of items each time. Nothing without a picture or with no
    // columns or rows.
    virtual void createItemsFromImage(int16_t Columns, int16_t Rows);

    // Error 18 when the picture is not set.
    KImage& getItemsImage() const { return itemsImage.getObject(); }
    KImage& getHighlightedItemsImage() const { return highlightedItemsImage.getObject(); }
    KImage& getCheckedItemsImage() const { return checkedItemsImage.getObject(); }
    KImage& getCheckedHighlightedItemsImage() const { return checkedHighlightedItemsImage.getObject(); }
    bool hasItemsImage() const { return itemsImage.hasObject(); }
    bool hasHighlightedItemsImage() const { return highlightedItemsImage.hasObject(); }
    bool hasCheckedItemsImage() const { return checkedItemsImage.hasObject(); }
    bool hasCheckedHighlightedItemsImage() const { return checkedHighlightedItemsImage.hasObject(); }
    // Empty Image, fill it when the picture is set, and tell whether it is.
    bool getItemsImage(KImagePtr& Image) const;
    bool getHighlightedItemsImage(KImagePtr& Image) const;
    bool getCheckedItemsImage(KImagePtr& Image) const;
    bool getCheckedHighlightedItemsImage(KImagePtr& Image) const;

    // Draws the item's cell of the picture its state calls for; false when
    // none applies or there is nothing to draw on.
    bool doDrawItem(KMenuEvent& event) override;

    // The cell of the item at a 1-based position: column (P - 1) / rows,
    // row (P - 1) % rows, from the top left; false outside the grid.
    bool getCellOfPosition(int32_t Position, int16_t& Column, int16_t& Row) const;

private:
    KImagePtr itemsImage;
    KImagePtr highlightedItemsImage;
    KImagePtr checkedItemsImage;
    KImagePtr checkedHighlightedItemsImage;
};

K_DECLARE_PTR(KImageMenu, KCustomMenuPtr);
