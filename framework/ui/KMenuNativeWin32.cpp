/*
 * Ties the menus to the native accelerator table, to each bar's native record and to the one menu
 * host. Before a key is translated, the accelerator table is brought up to date and the host names
 * the window that gets the command. Redraw requests climb from an item or submenu to the bar at
 * the top, and the host draws only when that bar is the installed one. Without a host, translation
 * and redraws do nothing.
 */
#include "ui/KMenuNativeWin32.h"

#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"

namespace {

KMenuHost* menuHost = nullptr;

bool translateMenuAccelerator(const KAcceleratorMessage& message)
{
    // Runs before the test below, because it may be the call that makes the table. A false return
    // leaves the message to normal handling.
    KMenuBar::generateAcceleratorTable();
    KMenuHost* host = menuHost;
    if (!host || !hasAcceleratorTableWin32())
        return false;
    platform::WindowHandle target = host->getAcceleratorTarget();
    if (!target)
        return false;
    platform::NativeMessage m;
    m.window = reinterpret_cast<platform::WindowHandle>(message.window);
    m.message = message.message;
    m.wParam = message.wParam;
    m.lParam = message.lParam;
    return platform::translateAccelerator(target, getAcceleratorTableWin32(), m);
}

}

void installMenuAcceleratorsWin32() { setAcceleratorTranslatorWin32(&translateMenuAccelerator); }

KMenu* findMenuWithNativeMenuWin32(const KMenuBar& MB, platform::MenuHandle menu)
{
    KMenu* found = nullptr;
    KBag* all = MB.getAllMenus();
    for (int32_t i = 0; i < all->getSize(); ++i) {
        // The search does not stop at a hit, so a later match replaces an earlier one.
        auto& M = static_cast<KMenu&>(all->getAt(i));
        if (M.getNativeMenu() == menu)
            found = &M;
    }
    // The caller owns the bag getAllMenus returns; the menu found is used after the bag is gone.
    delete all;
    return found;
}

void setMenuHost(KMenuHost* host) { menuHost = host; }
KMenuHost* getMenuHost() { return menuHost; }

// The two bags run in parallel: entry n of Commands is the command for entry n of Keys, so both
// are always appended together.
void collectAcceleratorsWin32(KMenu& M, KBag& Keys, KBag& Commands)
{
    const KBag& items = M.getItems();
    for (int32_t i = 0; i < items.getSize(); ++i) {
        auto& item = static_cast<KMenuItem&>(items.getAt(i));
        if (item.getType() == kSubMenuItem) {
            if (item.hasSubMenu())
                collectAcceleratorsWin32(item.getSubMenu(), Keys, Commands);
        } else if (item.getType() == kTextMenuItem && item.hasShortcut()) {
            // Greyed items too: the menus are brought up to date before a
            // key acts, and the item's state then decides.
            // The character widened with its sign, as the key code.
            const intptr_t key = static_cast<signed char>(item.getShortcut());
            // A shortcut byte of 0xE9 is stored as -23, not 233.
            Keys.appendDirectData(reinterpret_cast<void*>(key));
            Commands.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(item.getNativeID())));
        }
    }
}

platform::MenuHandle getHMENUWin32(const KMenuBar& MB)
{
    KNativeMenuBarWin32* record = MB.getNativeMenuBar();
    return record ? record->menuBar : nullptr;
}

void createHelpMenuWin32(KMenuBar& MB)
{
    if (KNativeMenuBarWin32* record = MB.getNativeMenuBar())
        record->helpMenu.setObject(new KMenu());
}

KMenu* getHelpMenuWin32(const KMenuBar& MB)
{
    KNativeMenuBarWin32* record = MB.getNativeMenuBar();
    return record ? static_cast<KMenu*>(record->helpMenu.getObjectPointer()) : nullptr;
}

void destroyHelpMenuWin32(KMenuBar& MB)
{
    if (KNativeMenuBarWin32* record = MB.getNativeMenuBar())
        record->helpMenu.releaseObject();
}

void redrawMenuItemWin32(KMenuItem& MI)
{
    if (MI.hasParentMenu())
        redrawMenuWin32(MI.getParentMenu());
}

void redrawMenuWin32(KMenu& M)
{
    // A menu in no bar and under no parent item ends the climb without drawing.
    if (M.hasParentMenuBar())
        redrawMenuBarWin32(M.getParentMenuBar());
    else if (M.hasParentMenuItem() && M.getParentMenuItem().hasParentMenu())
        redrawMenuWin32(M.getParentMenuItem().getParentMenu());
}

void redrawMenuBarWin32(KMenuBar& MB)
{
    KMenuHost* host = getMenuHost();
    if (host && host->getInstalledMenuBar() == &MB)
        host->drawInstalledMenuBar();
}
