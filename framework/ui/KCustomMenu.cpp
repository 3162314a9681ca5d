#include "ui/KCustomMenu.h"

#include "core/KError.h"
#include "kernel/KEventQueue.h"
#include "kernel/win32/KMenusWin32.h"
#include "platform/Menus.h"
#include "ui/KCustomMenuItem.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuNativeWin32.h"
#include "ui/KWindowInputRouting.h"

K_DEFINE_CLASS(KCustomMenu)

KCustomMenu::KCustomMenu() { setTitle(KString("CustomMenu")); }

KCustomMenu::~KCustomMenu() = default;

void KCustomMenu::createItems(int16_t Columns, int16_t Rows)
{
    setGrid(Columns, Rows);
    const int32_t count = int32_t(Columns) * int32_t(Rows);
    for (int32_t i = 0; i < count; ++i) {
        KCustomMenuItemPtr item(new KCustomMenuItem());
        appendCustomItem(*item);
    }
}

void KCustomMenu::createItems(const KGraphicSize& Size, int16_t Columns, int16_t Rows)
{
    setItemSize(Size);
    createItems(Columns, Rows);
}

bool KCustomMenu::doDrawItem(KMenuEvent&) { return false; }

void KCustomMenu::appendCustomItem(KCustomMenuItem& Item)
{
    static const char* const signature = "void KCustomMenu::appendCustomItem(KCustomMenuItem& Item)";
    if (Item.isAttached()) {
        reportError(70, signature);
        return;
    }
    if (!hasNativeMenu()) {
        reportError(73, signature);
        return;
    }
    if (columns == 0 || rows == 0)
        return;
    KCustomMenuItemPtr hold(Item);
    const int32_t id = assignUniqueIDWin32(Item);
    Item.setNativeID(id);

    // Every rows-th entry starts a new column.
    const int32_t k = getNumberOfItems();
    const bool newColumn = k > 0 && k % rows == 0;
    // The item's own address comes back in every measure and draw request.
    platform::appendMenuOwnerDraw(getNativeMenu(), id > 0 ? static_cast<uint32_t>(id) : 0,
        reinterpret_cast<uintptr_t>(static_cast<KThing*>(&Item)), newColumn);

    getItems().append(Item);
    Item.setParentMenu(*this);
    redrawMenuWin32(*this);
}

// --- the native window layer's owner-draw questions -------------------------------

namespace {

// The custom item an owner-drawn entry hands back. The address is trusted
// only when the native ID it carries still names that very item, so a late
// request for a removed entry finds nothing.
KCustomMenuItem* customItemOf(uintptr_t itemData, uint32_t nativeID)
{
    KThing* recorded = getMenuItemWithIDWin32(static_cast<int32_t>(nativeID));
    if (!recorded || reinterpret_cast<uintptr_t>(recorded) != itemData)
        return nullptr;
    return dynamic_cast<KCustomMenuItem*>(recorded);
}

}

void KWindowServices::drawCustomMenuItem(
    uintptr_t itemData, const DrawItemInfoWin32& request, bool highlighted)
{
    KCustomMenuItem* item = customItemOf(itemData, request.itemID);
    if (!item || !item->hasParentMenu())
        return;
    KCustomMenuItemPtr holdItem(*item);
    KMenuPtr holdMenu(item->getParentMenu());
    item->setDrawRequest(request);
    item->setHighlighted(highlighted);
    KMenuEventPtr event(new KMenuEvent());
    event->setType(KMenuEvent::DrawItem);
    event->setMenuItem(*item);
    event->setMenu(item->getParentMenu());
    sendEvent(*event);
    // The request ends with this call; a receiver that did not release its
    // device must not leave the item pointing at it.
    item->resetDrawRequest();
}

bool KWindowServices::getCustomMenuItemSize(
    uintptr_t itemData, uint32_t itemID, int32_t& width, int32_t& height)
{
    KCustomMenuItem* item = customItemOf(itemData, itemID);
    if (!item || !item->hasParentMenu())
        return false;
    auto* menu = dynamic_cast<KCustomMenu*>(&item->getParentMenu());
    if (!menu)
        return false;
    width = menu->getItemSize().getWidth();
    height = menu->getItemSize().getHeight();
    return true;
}
