/*
 * Keeps the windows in one list ordered from back to front and draws its answers about front,
 * neighbouring and hit windows from that order. Adding or removing a window also updates what
 * depends on the list: which windows dialogs block, whether the menu bar is active, and, on
 * removal, the mouse capture, tracking and keyboard focus. bringToFront() changes the order of the
 * list and restackWindows() carries it over to the native windows. dialogCount counts open dialogs
 * plus a native modal run, and the menu bar comes back when it reaches 0. createWindowManager()
 * must come before any use of getWindowManager().
 */
#include "ui/KWindowManager.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KMacStyleMenuBarWin32.h"
#include "kernel/win32/KNativeEventsWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/ModalRunScope.h"
#include "platform/Window.h"
#include "ui/KDialog.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"
#include "ui/KWindowInputRouting.h"

#include <climits>
#include <vector>

K_DEFINE_CLASS(KWindowManager)

namespace {

// The one manager, empty before createWindowManager() and after destroyWindowManager();
// hasWindowManager() tests just this.
KWindowManagerPtr theManager;

bool sameWindow(const KThingPtr& P, const KWindow& W) { return P.getObjectPointer() == &W; }

}

KWindowManager::KWindowManager() = default;

KWindowManager::~KWindowManager()
{
    windows.removeAll();
    activeWindow.setObject(nullptr);
}

void KWindowManager::createWindowManager()
{
    // The routing goes in before the manager exists, so the kernel's questions about windows have
    // answers from the manager's first moment.
    installWindowRouting();
    theManager.setObject(new KWindowManager());
    // The observer looks the manager up at each call instead of capturing it, so a modal run
    // reported without a manager is ignored.
    platform::setModalRunObserver([](bool begins) {
        if (!hasWindowManager())
            return;
        if (begins)
            getWindowManager().beginModalRun();
        else
            getWindowManager().endModalRun();
    });
}

void KWindowManager::destroyWindowManager()
{
    // The observer goes first, so no modal run is reported to the manager while it is being
    // released.
    platform::setModalRunObserver({});
    theManager.setObject(nullptr);
}

KWindowManager& KWindowManager::getWindowManager()
{
    if (!theManager.hasObject()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return placeholderOf<KWindowManager>();
    }
    return theManager.getObject();
}

bool KWindowManager::hasWindowManager() { return theManager.hasObject(); }

// A window counts as a dialog by its class or merely by its layer. addWindow() and removeWindow()
// both ask this, so the answer must not change while a window is listed, or dialogCount would not
// return to 0.
bool KWindowManager::isDialog(const KWindow& W)
{
    return dynamic_cast<const KDialog*>(&W) || W.getWindowLayer() == KWindow::DialogLayer;
}

// False for every window when there is no application or it has no main window; closeAllButMain()
// then spares none.
bool KWindowManager::isMainWindow(const KWindow& W)
{
    KApplication* app = KApplication::getApplication();
    return app && app->hasMainWindow() && &app->getMainWindow() == static_cast<const KThing*>(&W);
}

// --- the list ----------------------------------------------------------------

KWindow& KWindowManager::windowAt(int32_t Position) const
{
    return static_cast<KWindow&>(windows.getAt(Position));
}

// Gives -1 for a window that is not listed, which callers must tell apart from position 0, the
// back.
int32_t KWindowManager::positionOf(const KWindow& W) const
{
    int32_t position = -1;
    return windows.has(static_cast<const KThing&>(W), &position) ? position : -1;
}

bool KWindowManager::containsWindow(const KWindow& W) const { return positionOf(W) >= 0; }

// Only records the window; native activation is requested in bringToFront().
void KWindowManager::setActiveWindow(KWindow& W) { activeWindow.setObject(static_cast<KThing&>(W)); }
void KWindowManager::resetActiveWindow() { activeWindow.setObject(nullptr); }

KWindow& KWindowManager::getActiveWindow() const
{
    if (!activeWindow.hasObject()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return placeholderOf<KWindow>();
    }
    return static_cast<KWindow&>(activeWindow.getObject());
}

bool KWindowManager::getActiveWindow(KWindowPtr& Out) const
{
    Out.setObject(static_cast<KWindow*>(activeWindow.getObjectPointer()));
    return activeWindow.hasObject();
}

void KWindowManager::addWindow(KWindow& W)
{
    // Activation in bringToFront() can run handlers that close W, so it is held for the whole
    // call.
    KWindowPtr hold(W);
    // Below, ++dialogCount stands before the menu manager test, so a dialog is counted even when
    // there is no menu manager and the decrement in removeWindow() stays balanced.
    const bool dialog = isDialog(W);
    // The menu bar is off while any dialog is open.
    if (dialog && ++dialogCount == 1 && KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().deactivateMenuBar();
    windows.append(static_cast<KThing&>(W));
    if (W.getNativeWindow())
        platform::dragAcceptFiles(W.getNativeWindow(), true);
    bringToFront(W);
    // A new dialog blocks all other listed windows, earlier dialogs included; recomputeBlocking()
    // lifts this when a window is removed.
    if (dialog)
        for (int32_t i = 0; i < windows.getSize(); ++i)
            if (&windowAt(i) != &W)
                windowAt(i).block();
    // bringToFront() returns at once when it is already under way for W, so the native order is
    // brought into line here in any case.
    restackWindows();
}

// A native modal run counts as one more dialog. With one dialog open the count goes from 1 to 2
// and back to 1, so the menu bar stays off until that dialog is removed too.
void KWindowManager::beginModalRun()
{
    if (modalRunOpen)
        return;
    modalRunOpen = true;
    if (++dialogCount == 1 && KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().deactivateMenuBar();
}

void KWindowManager::endModalRun()
{
    // An end without an open run is ignored, so dialogCount is not lowered twice for the same run.
    if (!modalRunOpen)
        return;
    modalRunOpen = false;
    if (--dialogCount == 0 && KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().setMenuBarActive(true);
}

// Walks from front to back and blocks everything behind the frontmost dialog, other dialogs
// included. With main, A and B from back to front, A and B being dialogs, only B is unblocked;
// once B is gone, A is unblocked and main stays blocked.
void KWindowManager::recomputeBlocking()
{
    bool behindDialog = false;
    for (int32_t i = windows.getSize() - 1; i >= 0; --i) {
        KWindow& W = windowAt(i);
        if (behindDialog)
            W.block();
        else
            W.unblock();
        if (isDialog(W))
            behindDialog = true;
    }
}

void KWindowManager::removeWindow(KWindow& W)
{
    // The list may have held the last reference, and W is still needed by all the steps below.
    KWindowPtr hold(W);
    // Also remembers whether W was listed at all, which decides further down whether dialogCount
    // may be lowered.
    const int32_t position = positionOf(W);
    if (position >= 0)
        windows.removeAt(position);
    recomputeBlocking();
    restackWindows();
    if (sameWindow(activeWindow, W))
        resetActiveWindow();
    // The cursor manager must not go on naming W. Capture may be held by the window itself or by
    // one of its layers, so both are compared, and W's layer list must still be intact here.
    if (KCursorManager::hasCursorManager()) {
        KCursorManager& cursor = KCursorManager::getCursorManager();
        KThing* captureLayer = cursor.hasCaptureLayer() ? &cursor.getCaptureLayer() : nullptr;
        if (cursor.hasCaptureWindow() && &cursor.getCaptureWindow() == &W)
            cursor.releaseCaptureWindow();
        else if (captureLayer && W.getLayers().has(*captureLayer))
            cursor.releaseCaptureLayer();
        if (cursor.hasTrackedWindow() && &cursor.getTrackedWindow() == &W)
            cursor.clearTrackedWindow();
    }
    // The focus names an element, not a window, so its owner is found through the routing, from
    // element to layer to window. The focus is cleared only if that leads to W.
    if (hasKeyboardManager() && getKeyboardManager().hasFocusElement()) {
        KThing& focus = getKeyboardManager().getFocusElement();
        KThing* layer = getInputRouting().getLayerOf(focus);
        if (layer && getInputRouting().getWindowOf(*layer) == &W)
            getKeyboardManager().clearFocus();
    }
    // The position test comes first, so removing an unlisted dialog leaves the count alone.
    if (position >= 0 && isDialog(W) && --dialogCount == 0 && KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().setMenuBarActive(true);
    if (KCursorManager::hasCursorManager()) {
        // The window and element under the mouse are found anew at the
        // same place; tracking skips a position it has seen, so it is
        // forgotten first. Other windows keep their capture.
        KCursorManager& cursor = KCursorManager::getCursorManager();
        // A copy, taken before the stored position is overwritten. This step comes last, when W
        // has left the list and given up its capture, so the search under the mouse can't find it
        // in the list again.
        const KWidePoint last = cursor.getMousePosition();
        cursor.getMousePosition() = KWidePoint(INT32_MIN, INT32_MIN);
        cursor.trackMouse(last);
    }
}

// --- questions ----------------------------------------------------------------

bool KWindowManager::findWindowAt(const KGraphicPoint& P, KWindowPtr& Out) const
{
    Out.setObject(nullptr);
    // Starts at the front, so where windows at positions 1 and 3 overlap at P, the one at 3 is
    // found. Hidden windows are passed over, and Out stays empty when nothing matches.
    for (int32_t i = windows.getSize() - 1; i >= 0; --i) {
        KWindow& W = windowAt(i);
        if (W.isVisible() && W.computeNativeFrame().contains(P)) {
            Out.setObject(W);
            return true;
        }
    }
    return false;
}

bool KWindowManager::hasWindowAt(const KGraphicPoint& P) const
{
    KWindowPtr found;
    return findWindowAt(P, found);
}

// Takes the last visible window of the list whatever its stacking group; the overload with a layer
// narrows the search to one group.
bool KWindowManager::findFrontWindow(KWindowPtr& Out) const
{
    Out.setObject(nullptr);
    for (int32_t i = windows.getSize() - 1; i >= 0; --i)
        if (windowAt(i).isVisible()) {
            Out.setObject(windowAt(i));
            return true;
        }
    return false;
}

bool KWindowManager::hasFrontWindow() const
{
    KWindowPtr found;
    return findFrontWindow(found);
}

KWindow& KWindowManager::getFrontWindow() const
{
    KWindowPtr found;
    // Error 91 is reported when no window is visible; callers that expect this case should use
    // findFrontWindow() or hasFrontWindow().
    if (!findFrontWindow(found)) {
        reportError(91, "KWindow& KWindowManager::getFrontWindow() const");
        return placeholderOf<KWindow>();
    }
    return found.getObject();
}

// The layer must match exactly, so the window found may still lie behind windows of other groups.
bool KWindowManager::findFrontWindow(int32_t Layer, KWindowPtr& Out) const
{
    Out.setObject(nullptr);
    for (int32_t i = windows.getSize() - 1; i >= 0; --i) {
        KWindow& W = windowAt(i);
        if (W.isVisible() && W.getWindowLayer() == Layer) {
            Out.setObject(W);
            return true;
        }
    }
    return false;
}

bool KWindowManager::hasFrontWindow(int32_t Layer) const
{
    KWindowPtr found;
    return findFrontWindow(Layer, found);
}

KWindow& KWindowManager::getFrontWindow(int32_t Layer) const
{
    KWindowPtr found;
    if (!findFrontWindow(Layer, found)) {
        reportError(91, "KWindow& KWindowManager::getFrontWindow(long Layer) const");
        return placeholderOf<KWindow>();
    }
    return found.getObject();
}

bool KWindowManager::findWindowBelow(const KWindow& W, KWindowPtr& Out) const
{
    Out.setObject(nullptr);
    // An unlisted window has position -1, so the walk would start at -2 and ends at once with
    // false.
    for (int32_t i = positionOf(W) - 1; i >= 0; --i)
        if (windowAt(i).isVisible()) {
            Out.setObject(windowAt(i));
            return true;
        }
    return false;
}

bool KWindowManager::hasWindowBelow(const KWindow& W) const
{
    KWindowPtr found;
    return findWindowBelow(W, found);
}

KWindow& KWindowManager::getWindowBelow(const KWindow& W) const
{
    KWindowPtr found;
    if (!findWindowBelow(W, found)) {
        reportError(91, "KWindow& KWindowManager::getWindowBelow(KWindow& W) const");
        return placeholderOf<KWindow>();
    }
    return found.getObject();
}

bool KWindowManager::findWindowAbove(const KWindow& W, KWindowPtr& Out) const
{
    Out.setObject(nullptr);
    const int32_t position = positionOf(W);
    // Unlike the walk downwards, this one needs the test: -1 + 1 is 0, so an unlisted window would
    // otherwise yield the backmost visible window.
    if (position < 0)
        return false;
    for (int32_t i = position + 1; i < windows.getSize(); ++i)
        if (windowAt(i).isVisible()) {
            Out.setObject(windowAt(i));
            return true;
        }
    return false;
}

bool KWindowManager::hasWindowAbove(const KWindow& W) const
{
    KWindowPtr found;
    return findWindowAbove(W, found);
}

KWindow& KWindowManager::getWindowAbove(const KWindow& W) const
{
    KWindowPtr found;
    if (!findWindowAbove(W, found)) {
        reportError(91, "KWindow& KWindowManager::getWindowAbove(KWindow&) const");
        return placeholderOf<KWindow>();
    }
    return found.getObject();
}

// --- stacking ----------------------------------------------------------------

void KWindowManager::bringToFront(KWindow& W)
{
    // Activating W below tells its activation at once, which brings W to
    // the front again: one pass per call is all it gets.
    static const KWindow* inProgress = nullptr;
    if (inProgress == &W)
        return;
    // A call for another window may come in during this one; it runs its own pass and then puts
    // back the mark of the window that was under way.
    const KWindow* outer = inProgress;
    inProgress = &W;
    // One pass of a sort by stacking group, in which W counts as greater
    // than the other windows of its group.
    for (int32_t i = 0; i + 1 < windows.getSize(); ++i) {
        // With W at the back of layers 1, 1, 1, 2, W is swapped past its two equals and stops
        // before the 2, so it ends in front of its own group and behind the higher one.
        KWindow& a = windowAt(i);
        KWindow& b = windowAt(i + 1);
        if (a.getWindowLayer() > b.getWindowLayer() || (&a == &W && a.getWindowLayer() >= b.getWindowLayer()))
            windows.swap(i, i + 1);
    }
    // Asking again for an activation under way would answer each late
    // activation of the desktop with another request, without end.
    if (W.getNativeWindow() && platform::getActiveWindow() != W.getNativeWindow())
        platform::setActiveWindow(W.getNativeWindow());
    // Native activation can raise a window above ones that belong in front of it, so the order is
    // set after it, from the list as it stands by then.
    restackWindows();
    inProgress = outer;
}

void KWindowManager::restackWindows()
{
    if (!isWindowLayeringWin32())
        return;
    // Gathered from front to back, the reverse of the list, because the native windows are placed
    // from the top down.
    std::vector<KWindow*> visible;
    for (int32_t i = windows.getSize() - 1; i >= 0; --i)
        if (windowAt(i).isVisible() && windowAt(i).getNativeWindow())
            visible.push_back(&windowAt(i));
    KWindowServicesWin32& services = getWindowServicesWin32();
    platform::WindowHandle dialog = services.getStandardDialogWindow();
    // The separate menu-bar window takes part while the bar is shown there;
    // on the Windows 95 family it is kept on top below instead.
    const bool win95Family = knsGetOSVersion() < kFirstNTVersionWin32;
    platform::WindowHandle menuBar = win95Family ? nullptr : services.getShownMenuBarWindow();
    const size_t n = visible.size() + (dialog ? 1 : 0) + (menuBar ? 1 : 0);
    // A single window has nothing to be ordered against. One visible window plus a standard dialog
    // makes 2 and goes on.
    if (n < 2)
        return;
    const platform::WindowHandle nativeActive = platform::getActiveWindow();
    platform::WindowHandle after = platform::HWND_TOP;
    bool placed = false;
    // The first window goes to the top and each later one directly behind the one before: a dialog
    // D, then B, then A gives D, B, A from top to bottom. Only the active window is placed without
    // SWP_NOACTIVATE, so restacking does not activate any other.
    auto place = [&](platform::WindowHandle native, bool active) {
        uint32_t flags = platform::SWP_NOSIZE | platform::SWP_NOMOVE;
        if (!active)
            flags |= platform::SWP_NOACTIVATE;
        platform::setWindowPos(native, placed ? after : platform::HWND_TOP, 0, 0, 0, 0, flags);
        after = native;
        placed = true;
    };
    // The calls to place() fix the order: the standard dialog on top, then the menu bar, then the
    // windows.
    if (dialog)
        place(dialog, dialog == nativeActive);
    if (menuBar)
        place(menuBar, menuBar == nativeActive);
    for (KWindow* W : visible)
        place(W->getNativeWindow(), sameWindow(activeWindow, *W));
    keepMenuBarWindowOnTop(win95Family);
}

void KWindowManager::keepMenuBarWindowOnTop(bool win95Family)
{
    // On the NT family the bar has already been placed among the others, so nothing is left to do
    // here.
    platform::WindowHandle menuBar = getMacStyleMenuBarWindowWin32();
    if (!win95Family || !menuBar || !isMacStyleMenuBarShownWin32())
        return;
    const uint32_t flags = platform::SWP_NOSIZE | platform::SWP_NOMOVE | platform::SWP_NOACTIVATE;
    platform::setWindowPos(menuBar, platform::HWND_TOP, 0, 0, 0, 0, flags);
    // A topmost window stays above ordinary ones even when they are activated later; size,
    // position and activation are left as they are.
    platform::setWindowPos(menuBar, platform::HWND_TOPMOST, 0, 0, 0, 0, flags);
}

// --- every window ----------------------------------------------------------------

void KWindowManager::closeAllButMain()
{
    // Closing takes the window out of the list; a copy keeps the walk sound.
    KBag all(windows);
    // Goes from front to back, so a dialog is closed before the windows behind it.
    for (int32_t i = all.getSize() - 1; i >= 0; --i) {
        KWindow& W = static_cast<KWindow&>(all.getAt(i));
        if (!isMainWindow(W))
            W.close();
    }
}

namespace {

// Walks a copy because a step may close windows or, through activation, reorder the list, and a
// live walk could then skip or repeat one. Windows added during the walk are not visited, while
// hidden ones are.
template <class Step> void forEachWindow(const KBag& windows, Step step)
{
    KBag all(windows);
    for (int32_t i = 0; i < all.getSize(); ++i)
        step(static_cast<KWindow&>(all.getAt(i)));
}

}

void KWindowManager::minimizeAll()
{
    forEachWindow(windows, [](KWindow& W) { W.minimize(); });
}
void KWindowManager::maximizeAll()
{
    forEachWindow(windows, [](KWindow& W) { W.maximize(); });
}
void KWindowManager::restoreAll()
{
    forEachWindow(windows, [](KWindow& W) { W.restore(); });
}
// Unlike closeAllButMain(), this takes in the main window.
void KWindowManager::hideAll()
{
    forEachWindow(windows, [](KWindow& W) { W.hide(); });
}
// The walk runs from back to front, so the window that was frontmost at the start is shown last.
void KWindowManager::showAll()
{
    forEachWindow(windows, [](KWindow& W) { W.show(true); });
}
