/*
 * Registers four window classes with the framework, then fills two tables of callbacks and
 * installs them: one finds, makes and destroys the window manager, the other drives the main
 * window. The main-window callbacks receive a plain KThing, so each casts it first, and an object
 * that is no KWindow is left alone or answered with 0.
 */
#include "ui/KWindowClassBinding.h"

#include "kernel/KApplicationManagers.h"
#include "kernel/KFrameworkRegistration.h"
#include "ui/KPaletteWindow.h"
#include "ui/KWindow.h"
#include "ui/KWindowEvent.h"
#include "ui/KWindowManager.h"

namespace {

// The application's main window is whatever its class made; only a window
// is opened, closed and given a menu bar.
KWindow* windowOf(KThing& T) { return dynamic_cast<KWindow*>(&T); }

}

void bindWindowClasses()
{
    bindFrameworkClass("KWindow", &KWindow::registerClass);
    bindFrameworkClass("KPaletteWindow", &KPaletteWindow::registerClass);
    bindFrameworkClass("KWindowManager", &KWindowManager::registerClass);
    bindFrameworkClass("KWindowEvent", &KWindowEvent::registerClass);

    KWindowManagerHooks hooks;
    hooks.exists = &KWindowManager::hasWindowManager;
    hooks.create = &KWindowManager::createWindowManager;
    hooks.destroy = &KWindowManager::destroyWindowManager;
    hooks.closeAllButMain = [] { KWindowManager::getWindowManager().closeAllButMain(); };
    // With three windows in the list this answers the one at index 2; an empty list gives null.
    hooks.lastWindow = []() -> KThing* {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        return windows.getSize() > 0 ? &windows.getAt(windows.getSize() - 1) : nullptr;
    };
    setWindowManagerHooks(hooks);

    KMainWindowHooks main;
    main.showMenuBar = [](KThing& T, bool B) {
        if (KWindow* W = windowOf(T))
            W->showMenuBar(B);
    };
    main.open = [](KThing& T, int32_t Mode) {
        // Every number other than OpenHidden opens the window shown.
        if (KWindow* W = windowOf(T))
            W->open(Mode == OpenHidden ? OpenHidden : OpenAndShow);
    };
    main.close = [](KThing& T) {
        if (KWindow* W = windowOf(T))
            W->close();
    };
    // 0 means either no KWindow or a KWindow without a native window.
    main.nativeWindow = [](const KThing& T) -> uintptr_t {
        const KWindow* W = dynamic_cast<const KWindow*>(&T);
        return W ? reinterpret_cast<uintptr_t>(W->getNativeWindow()) : 0;
    };
    setMainWindowHooks(main);
}
