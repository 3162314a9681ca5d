/*
 * Draws menu items as cells cut out of one picture. createItemsFromImage derives the cell size
 * from the normal picture and adds the items; later doDrawItem takes a draw event, finds the
 * item's position in the menu, picks the picture for its state and copies the matching cell to the
 * item's device. One item size cuts all four pictures, so they must share the same layout. The
 * normal picture has to be set before items are created from it.
 */
#include "widgets/KImageMenu.h"

#include "core/KPlaceholder.h"
#include "graphics/KGraphicDevice.h"
#include "ui/KCustomMenuItem.h"
#include "ui/KMenuEvent.h"

K_DEFINE_CLASS(KImageMenu)

KImageMenu::KImageMenu() { setTitle(KString("ImageMenu")); }

KImageMenu::~KImageMenu()
{
    itemsImage.releaseObject();
    highlightedItemsImage.releaseObject();
    checkedItemsImage.releaseObject();
    checkedHighlightedItemsImage.releaseObject();
}

void KImageMenu::setItemsImage(KImage& Image) { itemsImage.setObject(Image); }
void KImageMenu::resetItemsImage() { itemsImage.releaseObject(); }
void KImageMenu::setHighlightedItemsImage(KImage& Image) { highlightedItemsImage.setObject(Image); }
void KImageMenu::resetHighlightedItemsImage() { highlightedItemsImage.releaseObject(); }
void KImageMenu::setCheckedItemsImage(KImage& Image) { checkedItemsImage.setObject(Image); }
void KImageMenu::resetCheckedItemsImage() { checkedItemsImage.releaseObject(); }
void KImageMenu::setCheckedHighlightedItemsImage(KImage& Image) { checkedHighlightedItemsImage.setObject(Image); }
void KImageMenu::resetCheckedHighlightedItemsImage() { checkedHighlightedItemsImage.releaseObject(); }

bool KImageMenu::getItemsImage(KImagePtr& Image) const { return fillFrom(itemsImage, Image); }
bool KImageMenu::getHighlightedItemsImage(KImagePtr& Image) const
{
    return fillFrom(highlightedItemsImage, Image);
}
bool KImageMenu::getCheckedItemsImage(KImagePtr& Image) const { return fillFrom(checkedItemsImage, Image); }
bool KImageMenu::getCheckedHighlightedItemsImage(KImagePtr& Image) const
{
    return fillFrom(checkedHighlightedItemsImage, Image);
}

void KImageMenu::createItemsFromImage(int16_t Columns, int16_t Rows)
{
    if (!itemsImage.hasObject() || Columns <= 0 || Rows <= 0)
        return;
    const KGraphicSize& picture = itemsImage->getSize();
    // Integer division drops any remainder: a picture 100 pixels wide in 3 columns gives cells of
    // 33, and its last pixel column is never shown.
    setItemSize(KGraphicSize(static_cast<int16_t>(picture.getWidth() / Columns),
        static_cast<int16_t>(picture.getHeight() / Rows)));
    createItems(Columns, Rows);
}

bool KImageMenu::getCellOfPosition(int32_t Position, int16_t& Column, int16_t& Row) const
{
    if (getRows() <= 0 || Position < 1)
        return false;
    // Positions run down a column first. With 3 rows, position 3 is column 2 / 3 = 0, row 2, and
    // position 5 is column 4 / 3 = 1, row 4 % 3 = 1.
    Column = static_cast<int16_t>((Position - 1) / getRows());
    Row = static_cast<int16_t>((Position - 1) % getRows());
    return true;
}

bool KImageMenu::doDrawItem(KMenuEvent& event)
{
    if (getColumns() <= 0 || getRows() <= 0)
        return false;
    KMenuItemPtr held;
    if (!event.getMenuItem(held))
        return false;
    // The cast gives null for an item of another kind. The test below also turns away an item this
    // menu does not hold, and fills in the position.
    auto* item = dynamic_cast<KCustomMenuItem*>(held.getObjectPointer());
    int32_t position = 0;
    if (!item || !hasItem(*item, &position))
        return false;
    // The normal picture is the fallback. An item both checked and highlighted falls back to the
    // highlighted picture, then to the normal one, never to the checked one.
    KImage* picture = itemsImage.hasObject() ? &itemsImage.getObject() : nullptr;
    if (item->isHighlighted()) {
        if (highlightedItemsImage.hasObject())
            picture = &highlightedItemsImage.getObject();
        if (item->isChecked() && checkedHighlightedItemsImage.hasObject())
            picture = &checkedHighlightedItemsImage.getObject();
    } else if (item->isChecked() && checkedItemsImage.hasObject()) {
        picture = &checkedItemsImage.getObject();
    }
    int16_t column = 0, row = 0;
    if (!picture || !getCellOfPosition(position, column, row))
        return false;
    const KGraphicSize& cell = getItemSize();
    // With cells of 20 x 10, column 1 and row 2 give a source that starts at (20, 20).
    const KGraphicRectangle source(static_cast<int16_t>(column * cell.getWidth()),
        static_cast<int16_t>(row * cell.getHeight()), cell.getWidth(), cell.getHeight());
    KGraphicDevicePtr device;
    KGraphicRectangle target;
    if (!item->createDrawDevice(device, target))
        return false;
    picture->draw(device.getObject(), source, target);
    // Pairs with the successful createDrawDevice above; keep any new early return from slipping in
    // between.
    item->releaseDrawDevice(device);
    return true;
}
