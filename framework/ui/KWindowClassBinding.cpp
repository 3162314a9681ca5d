#include "ui/KWindowClassBinding.h"

#include "kernel/KApplicationManagers.h"
#include "kernel/KFrameworkRegistration.h"
#include "ui/KPaletteWindow.h"
#include "ui/KWindow.h"
#include "ui/KWindowEvent.h"
#include "ui/KWindowManager.h"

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
    hooks.lastWindow = []() -> KThing* {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        return windows.getSize() > 0 ? &windows.getAt(windows.getSize() - 1) : nullptr;
    };
    setWindowManagerHooks(hooks);
}
