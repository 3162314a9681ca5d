/*
 * Lets the application create, use and destroy its managers through plain functions. The
 * clipboard, cursor and keyboard managers are called directly, while menus, printing, dialogs and
 * windows are reached through function pointers that other code installs with the set...Hooks
 * functions. A create call made before its hook is installed does nothing and is not repeated
 * here, so installation has to come first.
 */
#include "kernel/KApplicationManagers.h"

#include "core/KError.h"
#include "core/KWidePoint.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyboardManager.h"

void applicationCreateClipboardManager() { KClipboardManager::createClipboardManager(); }

void applicationDestroyClipboardManager() { KClipboardManager::destroyClipboardManager(); }

// Reads the system clipboard before asking isChanged, so the answer describes the state after the
// read. It is also false when there is no clipboard manager.
bool applicationImportClipboard()
{
    if (!KClipboardManager::hasClipboardManager())
        return false;
    KClipboardManagerPtr manager(KClipboardManager::getClipboardManager());
    manager->getFromSystem();
    return manager->isChanged();
}

// Does nothing without a manager, so a deactivation arriving before its creation or after its
// destruction is harmless here.
void applicationExportClipboard()
{
    if (KClipboardManager::hasClipboardManager())
        KClipboardManager::getClipboardManager().putToSystem();
}

void applicationCreateCursorManager() { KCursorManager::createCursorManager(); }

void applicationDestroyCursorManager() { KCursorManager::destroyCursorManager(); }

void applicationSetArrowCursor()
{
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().setCursor(0);
}

void applicationTrackMouse(int16_t x, int16_t y)
{
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().trackMouse(KWidePoint(x, y));
}

void applicationCreateKeyboardManager() { createKeyboardManager(); }

void applicationReleaseKeyboardManager() { releaseKeyboardManager(); }

void applicationClearKeyboardFocus()
{
    // The focus element's window gives up its focus with the window layer.
    if (hasKeyboardManager())
        getKeyboardManager().clearFocus();
}

namespace {
void (*createMenuManagerHook)() = nullptr;
void (*destroyMenuManagerHook)() = nullptr;
}

// Replaces both pointers at once, and null turns the matching call into a no-op. The destroy
// pointer is looked up when the manager is destroyed, so changing the pair in between sends the
// destruction to the new function.
void setMenuManagerHooks(void (*create)(), void (*destroy)())
{
    createMenuManagerHook = create;
    destroyMenuManagerHook = destroy;
}

void applicationCreateMenuManager()
{
    if (createMenuManagerHook)
        createMenuManagerHook();
}

void applicationDestroyMenuManager()
{
    if (destroyMenuManagerHook)
        destroyMenuManagerHook();
}
namespace {
void (*createPrintingManagerHook)() = nullptr;
void (*destroyPrintingManagerHook)() = nullptr;
}

void setPrintingManagerHooks(void (*create)(), void (*destroy)())
{
    createPrintingManagerHook = create;
    destroyPrintingManagerHook = destroy;
}

void applicationCreatePrintingManager()
{
    if (createPrintingManagerHook)
        createPrintingManagerHook();
}

void applicationDestroyPrintingManager()
{
    if (destroyPrintingManagerHook)
        destroyPrintingManagerHook();
}
namespace {
void (*createDialogHandlerHook)() = nullptr;
void (*destroyDialogHandlerHook)() = nullptr;
}

void setDialogHandlerHooks(void (*create)(), void (*destroy)())
{
    createDialogHandlerHook = create;
    destroyDialogHandlerHook = destroy;
}

void applicationCreateDialogHandler()
{
    if (createDialogHandlerHook)
        createDialogHandlerHook();
}

void applicationDestroyDialogHandler()
{
    if (destroyDialogHandlerHook)
        destroyDialogHandlerHook();
}
namespace {
KWindowManagerHooks windowManagerHooks;
}

// Keeps its own copy of the set, so the caller's object may go away, but the functions it points
// to must stay callable.
void setWindowManagerHooks(const KWindowManagerHooks& hooks) { windowManagerHooks = hooks; }

void applicationCreateWindowManager()
{
    if (!windowManagerHooks.create)
        return;
    // A second window manager is refused with error 93 and create is not called. Without an exists
    // hook this check is skipped and create always runs.
    if (windowManagerHooks.exists && windowManagerHooks.exists()) {
        reportError(93, "void KApplication::createWindowManager(KClass& WindowManagerClass)");
        return;
    }
    windowManagerHooks.create();
}

void applicationDestroyWindowManager()
{
    // Here a missing exists hook counts as "there may be one": destroy runs if exists is absent or
    // answers true, and is skipped if it answers false.
    if (windowManagerHooks.destroy && (!windowManagerHooks.exists || windowManagerHooks.exists()))
        windowManagerHooks.destroy();
}

KThing* applicationGetLastWindow()
{
    // Unlike destruction, this needs the exists hook: if it is missing or answers false, the
    // result is null, which callers must expect.
    if (!windowManagerHooks.lastWindow || !windowManagerHooks.exists || !windowManagerHooks.exists())
        return nullptr;
    return windowManagerHooks.lastWindow();
}

void applicationCloseOtherWindows()
{
    if (windowManagerHooks.closeAllButMain && windowManagerHooks.exists && windowManagerHooks.exists())
        windowManagerHooks.closeAllButMain();
}

namespace {
KMainWindowHooks mainWindowHooks;
}

// Each function below tests only its own pointer, so a partly filled set works: with just open
// installed, windows open, while closing and the menu bar calls do nothing.
void setMainWindowHooks(const KMainWindowHooks& hooks) { mainWindowHooks = hooks; }

void applicationShowMenuBar(KThing& window, bool show)
{
    if (mainWindowHooks.showMenuBar)
        mainWindowHooks.showMenuBar(window, show);
}

void applicationOpenWindow(KThing& window, int32_t mode)
{
    if (mainWindowHooks.open)
        mainWindowHooks.open(window, mode);
}

void applicationCloseWindow(KThing& window)
{
    if (mainWindowHooks.close)
        mainWindowHooks.close(window);
}

uintptr_t applicationNativeWindowOf(const KThing& window)
{
    // 0 stands for no native window and is also the answer when the hook is not installed, so a
    // caller cannot tell these apart.
    return mainWindowHooks.nativeWindow ? mainWindowHooks.nativeWindow(window) : 0;
}
