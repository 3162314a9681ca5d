/*
 * Runs the process's menu manager, which holds the installed menu bar, places its native menu,
 * gives out menu IDs, tracks pop-up menus and sends menu events. Three things decide where the bar
 * appears: whether one is installed, the shown flag, and the mode, which puts it into the
 * application's windows or into a window of its own. Installing, removing, showing, hiding and
 * switching the mode keep the native side in step with these. createMenuManager has to run before
 * the menus can reach the manager. The KWindowServices functions at the end answer the native
 * window layer from the same state.
 */
#include "ui/KMenuManager.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "core/KWidePoint.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "kernel/KMouseEvent.h"
#include "kernel/win32/KMacStyleMenuBarWin32.h"
#include "kernel/win32/KMenusWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Menus.h"
#include "platform/Window.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KWindow.h"
#include "ui/KWindowInputRouting.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(KMenuManager)

namespace {

KMenuManagerPtr theManager;

constexpr int32_t kLastMenuID = 255;

intptr_t valueAt(const KBag& bag, int32_t i) { return reinterpret_cast<intptr_t>(bag.getDirectDataAt(i)); }

}

// Direct mode makes the bag hold plain values instead of things, as the IDs need; it is set before
// the first ID goes in.
KMenuManager::KMenuManager() { usedMenuIDs.setIsDirect(true); }

KMenuManager::~KMenuManager()
{
    // The bar is detached first, while mode still says where its native menu is and the separate
    // window still exists.
    removeMenuBar();
    // The separate bar window belongs to the manager's mode; it goes with it.
    if (mode == SeparateWindowMode)
        destroyMacStyleMenuBarWin32();
    popupMenu.setObject(nullptr);
    // Only its own registration is cleared, so another manager that has since become the host
    // stays registered.
    if (getMenuHost() == this)
        setMenuHost(nullptr);
}

void KMenuManager::createMenuManager()
{
    theManager.setObject(new KMenuManager());
    // The menus ask the real manager, never a stand-in.
    setMenuHost(&theManager.getObject());
    installMenuAcceleratorsWin32();
}

void KMenuManager::destroyMenuManager() { theManager.setObject(nullptr); }

KMenuManager& KMenuManager::getMenuManager() { return memberOrPlaceholder<KMenuManager>(theManager); }

KMenuBar* KMenuManager::findInstalledMenuBar()
{
    return hasMenuManager() ? getMenuManager().getInstalledMenuBar() : nullptr;
}

bool KMenuManager::hasMenuManager() { return theManager.hasObject(); }

// --- menu IDs --------------------------------------------------------------------

int32_t KMenuManager::getNewUniqueMenuID()
{
    // Finds the lowest free ID from 0 to 255. The bag is in no fixed order, so each match raises
    // the candidate and restarts the scan. With 0, 1 and 3 in use the candidate goes from 0 to 1
    // to 2, the next full pass finds no match, and 2 is recorded and returned.
    int32_t candidate = 0;
    for (int32_t i = 0; i < usedMenuIDs.getSize();) {
        if (valueAt(usedMenuIDs, i) == candidate) {
            if (++candidate > kLastMenuID) {
                reportError(88, "long KMenuManager::getNewUniqueMenuID()");
                return 0;
            }
            i = 0;
        } else {
            ++i;
        }
    }
    usedMenuIDs.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(candidate)));
    return candidate;
}

void KMenuManager::releaseID(int32_t id)
{
    // A released ID can be handed out again by a later request; an ID that is not in the bag
    // reports error 89 and changes nothing.
    for (int32_t i = 0; i < usedMenuIDs.getSize(); ++i) {
        if (valueAt(usedMenuIDs, i) == id) {
            usedMenuIDs.removeAt(i);
            return;
        }
    }
    reportError(89, "void KMenuManager::releaseID(long ID)");
}

// --- the bar -----------------------------------------------------------------------

void KMenuManager::putBarIntoWindows(platform::MenuHandle bar)
{
    if (!KWindowManager::hasWindowManager())
        return;
    // A copy of the list, so the loop is not disturbed if changing a window's menu alters the
    // window manager's own list.
    KBag windows(KWindowManager::getWindowManager().getWindowList());
    for (int32_t i = 0; i < windows.getSize(); ++i) {
        auto& W = static_cast<KWindow&>(windows.getAt(i));
        if (W.showsMenuBar())
            W.setNativeMenuBar(bar);
    }
}

void KMenuManager::installMenuBar(KMenuBar& B)
{
    if (menuBar.getObjectPointer() == &B)
        return;
    // Keeps the new bar alive while the old one is released, in case the old one held the last
    // other reference to it.
    KMenuBarPtr hold(B);
    removeMenuBar();
    menuBar.setObject(B);
    if (B.isEnabled())
        flags.set(EnabledFlag);
    else
        flags.reset(EnabledFlag);
    // Whether shortcuts apply depends on the bar and its shown state, and the window that receives
    // them on the mode. The table is therefore marked stale here, as it is when the bar is
    // removed, shown, hidden or moved to the other mode.
    invalidateAcceleratorTableWin32();
    if (mode == SeparateWindowMode) {
        setMacStyleMenuBarMenuWin32(getHMENUWin32(B));
        if (flags.isSet(ShownFlag))
            showMacStyleMenuBarWin32();
        else
            hideMacStyleMenuBarWin32();
    } else if (mode == InWindowsMode && flags.isSet(ShownFlag)) {
        // A hidden bar stays out of the windows until it is shown.
        putBarIntoWindows(getHMENUWin32(B));
    }
}

void KMenuManager::removeMenuBar()
{
    if (!menuBar.hasObject())
        return;
    invalidateAcceleratorTableWin32();
    if (mode == SeparateWindowMode)
        setMacStyleMenuBarMenuWin32(nullptr);
    else if (mode == InWindowsMode)
        putBarIntoWindows(nullptr);
    // The native menu is detached before the reference goes, since dropping it may destroy the
    // bar.
    menuBar.setObject(nullptr);
}

KMenuBar& KMenuManager::getMenuBar() const { return memberOrPlaceholder<KMenuBar>(menuBar); }

bool KMenuManager::getMenuBar(KMenuBarPtr& Out) const
{
    Out.setObject(menuBar.getObjectPointer());
    return menuBar.hasObject();
}

void KMenuManager::showMenuBar(bool B)
{
    if (!B) {
        hideMenuBar();
        return;
    }
    invalidateAcceleratorTableWin32();
    if (mode == SeparateWindowMode) {
        // Without a bar only the flag is set; installing one shows it.
        if (menuBar.hasObject())
            setMacStyleMenuBarMenuWin32(getHMENUWin32(menuBar.getObject()));
        showMacStyleMenuBarWin32();
    } else if (mode == InWindowsMode && menuBar.hasObject() && getHMENUWin32(menuBar.getObject())) {
        putBarIntoWindows(getHMENUWin32(menuBar.getObject()));
    }
    flags.set(ShownFlag);
}

void KMenuManager::hideMenuBar()
{
    invalidateAcceleratorTableWin32();
    if (mode == SeparateWindowMode)
        hideMacStyleMenuBarWin32();
    else if (mode == InWindowsMode && menuBar.hasObject())
        putBarIntoWindows(nullptr);
    flags.reset(ShownFlag);
}

void KMenuManager::enableMenuBar(bool B)
{
    if (!B) {
        disableMenuBar();
        return;
    }
    if (menuBar.hasObject())
        menuBar->enable();
    // The flag is stored even without a bar, but installing one later replaces it with that bar's
    // own state.
    flags.set(EnabledFlag);
}

void KMenuManager::disableMenuBar()
{
    if (menuBar.hasObject())
        menuBar->disable();
    flags.reset(EnabledFlag);
}

void KMenuManager::setMenuBarActive(bool B)
{
    if (!B) {
        deactivateMenuBar();
        return;
    }
    // Deactivating leaves EnabledFlag alone, so a bar switched off through disableMenuBar stays
    // off when it is made active again.
    if (menuBar.hasObject() && flags.isSet(EnabledFlag))
        menuBar->enable();
    if (mode == SeparateWindowMode)
        enableMacStyleMenuBarWin32();
}

void KMenuManager::deactivateMenuBar()
{
    if (menuBar.hasObject())
        menuBar->disable();
    if (mode == SeparateWindowMode)
        disableMacStyleMenuBarWin32();
}

void KMenuManager::setMenuBarMode(int32_t Mode)
{
    // Only a change between these two modes moves the bar, which leaves its old place before it
    // gets the new one; any other value is just stored.
    if (mode == InWindowsMode && Mode == SeparateWindowMode) {
        invalidateAcceleratorTableWin32();
        if (menuBar.hasObject() && flags.isSet(ShownFlag))
            putBarIntoWindows(nullptr);
        createMacStyleMenuBarWin32(
            flags.isSet(ShownFlag), menuBar.hasObject() ? getHMENUWin32(menuBar.getObject()) : nullptr);
    } else if (mode == SeparateWindowMode && Mode == InWindowsMode) {
        invalidateAcceleratorTableWin32();
        destroyMacStyleMenuBarWin32();
        // A hidden bar stays out of the windows, as it was out of the bar window.
        if (menuBar.hasObject() && flags.isSet(ShownFlag))
            putBarIntoWindows(getHMENUWin32(menuBar.getObject()));
    }
    mode = Mode;
}

platform::MenuHandle KMenuManager::getMenuForNewWindow() const
{
    // These are the conditions under which putBarIntoWindows is given a bar, so a new window
    // matches those already open.
    if (mode != InWindowsMode || !menuBar.hasObject() || !flags.isSet(ShownFlag))
        return nullptr;
    return getHMENUWin32(menuBar.getObject());
}

// --- pop-ups -----------------------------------------------------------------------

void KMenuManager::setPopupMenu(KMenu& M) { popupMenu.setObject(M); }
void KMenuManager::resetPopupMenu() { popupMenu.setObject(nullptr); }

KMenu& KMenuManager::getPopupMenu() const { return memberOrPlaceholder<KMenu>(popupMenu); }

bool KMenuManager::getPopupMenu(KMenuPtr& Out) const
{
    Out.setObject(popupMenu.getObjectPointer());
    return popupMenu.hasObject();
}

bool KMenuManager::doPopupMenu(KMenu& M, const KWindow& W, const KGraphicPoint& P, int32_t& Selected)
{
    // Only a menu that is not attached can pop up. Selected is left untouched whenever the answer
    // is false.
    if (M.isAttached()) {
        reportError(75,
            "bool KMenuManager::doPopupMenu(KMenu& M, const KWindow& W, const KGraphicPoint& P, "
            "long& Selected)");
        return false;
    }
    KMenuPtr holdMenu(M);
    // From here until the method returns, KWindowServices::getPopupMenu answers this menu, which
    // covers the time of the native tracking.
    setPopupMenu(M);
    M.setType(KMenu::PopUpKind);
    const KGraphicRectangle& frame = W.getFrameRectangle();
    // The frame's position is added to P: with P at 10, 20 and the frame at 100, 50 the menu opens
    // at 110, 70.
    const int32_t x = P.getX() + frame.getX();
    const int32_t y = P.getY() + frame.getY();
    const uint32_t picked = platform::trackPopupMenu(M.getNativeMenu(), W.getNativeWindow(), x, y, true);
    M.setType(KMenu::PlainKind);
    if (picked == 0) {
        resetPopupMenu();
        return false;
    }

    KGraphicPoint global(P);
    W.localToGlobal(global);
    // A button release is sent to the window before the choice is reported, carrying P both as
    // given and in global coordinates.
    KMouseEventPtr release(new KMouseEvent());
    release->setType(5);
    release->setWindow(const_cast<KWindow&>(W));
    release->setPosition(KWidePoint(P.getX(), P.getY()));
    release->setGlobalPosition(KWidePoint(global.getX(), global.getY()));
    release->setButton(1);
    release->setButtonDown(false);
    sendEvent(*release);

    // Looked up after the release event, whose handlers may have changed the menu; by now the item
    // can be gone or have left its menu.
    auto* item = static_cast<KMenuItem*>(getMenuItemWithIDWin32(static_cast<int32_t>(picked)));
    if (!item || !item->hasParentMenu()) {
        resetPopupMenu();
        return false;
    }
    KMenuItemPtr holdItem(*item);
    // The position is counted in the menu that directly holds the item, which can be a submenu,
    // while the event names the popped-up menu M.
    Selected = item->getParentMenu().getItemPosition(*item);
    KMenuEventPtr chosen(new KMenuEvent());
    chosen->setType(KMenuEvent::ItemChosen);
    chosen->setMenu(M);
    chosen->setMenuItem(*item);
    sendEvent(*chosen);
    resetPopupMenu();
    return true;
}

// --- what the menus ask ----------------------------------------------------------

void KMenuManager::drawInstalledMenuBar()
{
    if (!menuBar.hasObject())
        return;
    if (mode == SeparateWindowMode) {
        if (platform::WindowHandle window = getMacStyleMenuBarWindowWin32())
            platform::drawMenuBar(window);
        return;
    }
    if (!KWindowManager::hasWindowManager() || mode != InWindowsMode)
        return;
    const KBag& windows = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = 0; i < windows.getSize(); ++i) {
        auto& W = static_cast<KWindow&>(windows.getAt(i));
        if (W.showsMenuBar() && W.hasNativeWindow())
            platform::drawMenuBar(W.getNativeWindow());
    }
}

bool KMenuManager::acceleratorsApply()
{
    // Shortcuts work only while a bar is installed, enabled and shown and no dialog is counted; a
    // single dialog is enough to stop them.
    return menuBar.hasObject() && flags.isSet(EnabledFlag) && flags.isSet(ShownFlag)
        && KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().getDialogCount() < 1;
}

void KMenuManager::sendMenuInit(KMenu& menu)
{
    KMenuEventPtr event(new KMenuEvent());
    event->setType(KMenuEvent::Init);
    event->setMenu(menu);
    sendEvent(*event);
}

platform::WindowHandle KMenuManager::getAcceleratorTarget()
{
    // Commands go where the bar is while it lives in its own window.
    if (mode == SeparateWindowMode && isMenuBarEnabled() && isMenuBarShown())
        if (platform::WindowHandle window = getMacStyleMenuBarWindowWin32())
            return window;
    // Also reached in separate mode when the bar is disabled, hidden or has no window.
    return findMainNativeWindowWin32();
}

// --- the native window layer's menu questions --------------------------------------

KThing* KWindowServices::getMenuItemWithID(uint16_t id) { return getMenuItemWithIDWin32(id); }

// The native layer passes menus and items as KThing, so these functions cast first; an object of
// another class gives false, null or 0 instead of an error.
bool KWindowServices::isMenuItemEnabled(KThing& item)
{
    auto* MI = dynamic_cast<KMenuItem*>(&item);
    return MI && MI->isEnabled();
}

KThing* KWindowServices::getParentMenu(KThing& item)
{
    auto* MI = dynamic_cast<KMenuItem*>(&item);
    return MI && MI->hasParentMenu() ? &static_cast<KThing&>(MI->getParentMenu()) : nullptr;
}

bool KWindowServices::isMenuEnabled(KThing& menu)
{
    auto* M = dynamic_cast<KMenu*>(&menu);
    return M && M->isEnabled();
}

bool KWindowServices::hasMenuBar() { return KMenuManager::findInstalledMenuBar() != nullptr; }

KThing* KWindowServices::getHelpMenu()
{
    KMenuBar* bar = KMenuManager::findInstalledMenuBar();
    return bar ? getHelpMenuWin32(*bar) : nullptr;
}

bool KWindowServices::hasAboutItem()
{
    KMenuBar* bar = KMenuManager::findInstalledMenuBar();
    return bar && bar->hasAbout();
}

KThing* KWindowServices::getExitItem()
{
    KMenuBar* bar = KMenuManager::findInstalledMenuBar();
    // The test comes first because getExitItem reports error 18 and answers a placeholder when
    // there is none.
    return bar && bar->hasExitItem() ? &static_cast<KThing&>(bar->getExitItem()) : nullptr;
}

int32_t KWindowServices::getItemPosition(KThing& menu, KThing& item)
{
    auto* M = dynamic_cast<KMenu*>(&menu);
    auto* MI = dynamic_cast<KMenuItem*>(&item);
    int32_t position = 0;
    // Positions count from 1, so 0 can stand for an item that is not in the menu.
    return M && MI && M->hasItem(*MI, &position) ? position : 0;
}

int32_t KWindowServices::getItemCount(KThing& menu)
{
    auto* M = dynamic_cast<KMenu*>(&menu);
    return M ? M->getNumberOfItems() : 0;
}

KThing* KWindowServices::getPopupMenu()
{
    if (!KMenuManager::hasMenuManager() || !KMenuManager::getMenuManager().hasPopupMenu())
        return nullptr;
    return &KMenuManager::getMenuManager().getPopupMenu();
}

KThing* KWindowServices::findMenuWithNativeHandle(uintptr_t handle)
{
    KMenuBar* bar = KMenuManager::findInstalledMenuBar();
    return bar ? findMenuWithNativeMenuWin32(*bar, reinterpret_cast<platform::MenuHandle>(handle)) : nullptr;
}

KEvent* KWindowServices::makeMenuEvent(int32_t type, KThing* menu, KThing* item)
{
    // The event is returned with no pointer holding it here, so the caller takes it over. A null
    // menu or item, or one of another class, is left unset.
    auto* event = new KMenuEvent();
    event->setType(type);
    if (auto* M = dynamic_cast<KMenu*>(menu))
        event->setMenu(*M);
    if (auto* MI = dynamic_cast<KMenuItem*>(item))
        event->setMenuItem(*MI);
    return event;
}
