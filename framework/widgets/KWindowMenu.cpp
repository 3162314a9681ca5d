/*
 * Keeps a bag of windows and one menu item for each, the item carrying its window inside a
 * KVariable. windowOf leads from an item back to its window, for removal and for a menu choice
 * alike.
 */
#include "widgets/KWindowMenu.h"

#include "core/KVariable.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(KWindowMenu)

KWindowMenu::KWindowMenu() { setTitle(KString("Window")); }

KWindowMenu::~KWindowMenu() { windows.removeAll(); }

KWindow* KWindowMenu::windowOf(const KMenuItem& Item) const
{
    if (!Item.hasData())
        return nullptr;
    auto* variable = dynamic_cast<KVariable*>(&Item.getData());
    KWindow* window = variable ? dynamic_cast<KWindow*>(variable->getObject()) : nullptr;
    // An item carrying some other object, or a window no longer in the bag, counts as none.
    return window && windows.has(*window) ? window : nullptr;
}

void KWindowMenu::addWindow(KWindow& Window)
{
    if (windows.has(Window) || Window.getWindowLayer() != KWindow::OrdinaryLayer)
        return;
    windows.append(Window);
    KMenuItemPtr item(new KMenuItem());
    item->setTitle(Window.getTitle());
    KVariablePtr data(new KVariable());
    data->setObject(Window);
    item->setData(*data);
    appendItem(*item);
}

void KWindowMenu::removeWindow(KWindow& Window)
{
    if (!windows.has(Window))
        return;
    for (int32_t position = 1; position <= getNumberOfItems(); ++position) {
        KMenuItem& item = getItemAt(position);
        if (windowOf(item) == &Window) {
            // Removal shifts the positions, so the loop stops here.
            removeItem(item);
            break;
        }
    }
    // Comes after the search, because windowOf recognises only windows still in the bag.
    windows.remove(Window);
}

bool KWindowMenu::doMenuItem(KMenuEvent& event)
{
    KMenuItemPtr item;
    if (!event.getMenuItem(item))
        return false;
    KWindow* window = windowOf(*item);
    if (!window || !KWindowManager::hasWindowManager())
        return false;
    KWindowManager::getWindowManager().bringToFront(*window);
    return true;
}
