#include "kernel/win32/KMacStyleMenuBarWin32.h"

#include "core/KString.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"

#include <string>

namespace {

platform::WindowHandle menuBarWindow = nullptr;
platform::MenuHandle menuBarMenu = nullptr;
bool menuBarShown = false;

bool isWindows95Family() { return knsGetOSVersion() < kFirstNTVersionWin32; }

// The window dies with its owner, the main window; its handle then names
// nothing and the window counts as never made.
void forgetDeadWindow()
{
    if (menuBarWindow && !platform::isWindow(menuBarWindow)) {
        menuBarWindow = nullptr;
        menuBarShown = false;
    }
}

// What a reader knows the bar by (a window list shows it): the program's
// own name in the interface language, never the internal application name.
std::string barTitle()
{
    const KString name = KApplication::translate("Tessuma");
    return std::string(name.getText() ? name.getText() : "", name.getLength());
}

// Puts the bar into the existing window: a window meant to be shown with a
// bar shows it; otherwise it is hidden before the (possibly null) bar goes in.
void installMenu(bool show, platform::MenuHandle menu)
{
    platform::setWindowText(menuBarWindow, barTitle());
    if (show && menu) {
        platform::setWindowMenu(menuBarWindow, menu);
        platform::drawMenuBar(menuBarWindow);
        platform::showWindow(menuBarWindow, platform::SW_SHOW);
    } else {
        platform::showWindow(menuBarWindow, platform::SW_HIDE);
        platform::setWindowMenu(menuBarWindow, menu);
        platform::drawMenuBar(menuBarWindow);
    }
}

platform::WindowHandle createWindow(bool show, platform::MenuHandle menu)
{
    platform::WindowCreation c;
    // A tool window: kept above the main window that owns it by the
    // desktop too, however that window is activated or stacked, and left out
    // of the taskbar.
    c.exStyle = platform::WS_EX_TOOLWINDOW | (isWindows95Family() ? platform::WS_EX_TOPMOST : 0);
    c.className = kMacStyleMenuWindowClassName;
    c.title = barTitle();
    // Shown only with a bar, as when the window is given one later.
    c.style = platform::WS_POPUP | (show && menu ? platform::WS_VISIBLE : 0);
    c.x = 0;
    c.y = 0;
    c.width = knsGetScreenWidth();
    c.height = platform::getMenuBarHeight();
    c.parent = findMainNativeWindowWin32();
    platform::WindowHandle window = platform::createWindow(c);
    // The platform takes the bar once the window exists, as its creation
    // menu would have been.
    if (window && menu) {
        platform::setWindowMenu(window, menu);
        platform::drawMenuBar(window);
    }
    return window;
}

}

bool createMacStyleMenuBarWin32(bool show, platform::MenuHandle menu)
{
    forgetDeadWindow();
    if (menuBarWindow) {
        installMenu(show, menu);
    } else {
        menuBarWindow = createWindow(show, menu);
        if (!menuBarWindow)
            knsFatalError("Could Not Open Mac Style MenuBar Window", "createMacStyleMenuBarWin32");
    }
    menuBarShown = show;
    menuBarMenu = menu;
    return menuBarWindow != nullptr;
}

void destroyMacStyleMenuBarWin32()
{
    forgetDeadWindow();
    if (!menuBarWindow)
        return;
    // The bar outlives the window: it goes back into the windows.
    platform::setWindowMenu(menuBarWindow, nullptr);
    platform::destroyWindow(menuBarWindow);
    menuBarWindow = nullptr;
    menuBarMenu = nullptr;
    menuBarShown = false;
}

void setMacStyleMenuBarMenuWin32(platform::MenuHandle menu)
{
    forgetDeadWindow();
    if (menuBarWindow)
        installMenu(menuBarShown, menu);
    menuBarMenu = menu;
}

void showMacStyleMenuBarWin32()
{
    forgetDeadWindow();
    if (!menuBarShown && menuBarWindow && menuBarMenu) {
        platform::showWindow(menuBarWindow, platform::SW_SHOW);
        if (isWindows95Family())
            platform::bringWindowToTop(menuBarWindow);
    }
    menuBarShown = true;
}

void hideMacStyleMenuBarWin32()
{
    forgetDeadWindow();
    if (menuBarShown && menuBarWindow)
        platform::showWindow(menuBarWindow, platform::SW_HIDE);
    menuBarShown = false;
}

bool isMacStyleMenuBarShownWin32()
{
    forgetDeadWindow();
    return menuBarShown;
}

platform::WindowHandle getMacStyleMenuBarWindowWin32()
{
    forgetDeadWindow();
    return menuBarWindow;
}

platform::MenuHandle getMacStyleMenuBarMenuWin32() { return menuBarMenu; }

void enableMacStyleMenuBarWin32()
{
    forgetDeadWindow();
    if (menuBarWindow)
        platform::enableWindow(menuBarWindow, true);
}

void disableMacStyleMenuBarWin32()
{
    forgetDeadWindow();
    if (menuBarWindow)
        platform::enableWindow(menuBarWindow, false);
}
