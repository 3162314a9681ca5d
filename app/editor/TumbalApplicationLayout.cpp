#include "app/editor/TumbalApplication.h"

#include "app/document/TumbalActions.h"
#include "app/editor/NavigationPalette.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalWindow.h"
#include "graphics/KGraphicSize.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "platform/DisplayModes.h"
#include "platform/Screen.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"

// The editing window modes: 0 a window of the page's size, 1 the page
// centred on the whole screen, 2 the same after the display mode closest
// to the page was asked for. The window's client area always has the
// page's size in the window layout.

namespace {

constexpr int16_t kEdgeMargin = 10;
constexpr int16_t kLowestOrigin = 30;
constexpr int32_t kFallbackDepth = 16;

// The refused mode is told once for each choice of the window mode, not at
// every project opened after it.
bool modeRefusalTold = false;

KGraphicRectangle screenRectangle()
{
    return KGraphicRectangle(0, 0, static_cast<int16_t>(platform::getScreenWidth()),
        static_cast<int16_t>(platform::getScreenHeight()));
}

bool projectPage(KGraphicSize& Out)
{
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject()
        || !TumbalActions::getTumbalActions().getProject().hasTape())
        return false;
    Out = TumbalActions::getTumbalActions().getProject().getTape().getPageSize();
    return true;
}

// Restores the display mode the editor changed; a screen that became
// smaller takes the other windows back onto it.
void restoreDisplayMode(TumbalApplication& Application)
{
    const int32_t width = platform::getScreenWidth();
    const int32_t height = platform::getScreenHeight();
    knsRestoreScreenSettings();
    if (platform::getScreenWidth() < width || platform::getScreenHeight() < height)
        Application.keepWindowsOnScreen();
}

// The page rectangle becomes the page image's size and is shown at Place.
void placePage(TumbalWindow& Window, const KGraphicRectangle& Page, const KGraphicRectangle& Place)
{
    if (!Window.hasSpriteSystem())
        return;
    KSpriteSystem& system = Window.getSpriteSystem().getSpriteSystem();
    if (!(system.getSceneRectangle() == Page))
        system.setSceneRectangle(Page);
    system.setRectangle(Place);
    Window.refreshCurrentElement(true);
}

}

void TumbalApplication::setEditingWindowMode(int32_t Mode)
{
    editingWindowMode = Mode;
    modeRefusalTold = false;
    shareWithCommands();
    applyEditingWindowMode();
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().invalidate();
}

void TumbalApplication::applyEditingWindowMode()
{
    KGraphicSize page;
    const bool hasPage = projectPage(page);
    const KGraphicRectangle screen = screenRectangle();
    switch (editingWindowMode) {
    case 1:
        restoreDisplayMode(*this);
        layoutWindows(true);
        return;
    case 2:
        if (hasPage && (page.getWidth() != screen.getWidth() || page.getHeight() != screen.getHeight())) {
            int32_t depth = knsGetScreenDepth();
            KGraphicSize size = knsFindDisplayMode(page.getWidth(), page.getHeight(), depth);
            if (size.getWidth() == 0 || size.getHeight() == 0) {
                depth = kFallbackDepth;
                size = knsFindDisplayMode(page.getWidth(), page.getHeight(), depth);
            }
            // No mode holds the page even at 16 bits: nothing is asked, so
            // no failure box stands for a change nobody could make.
            const bool fits = size.getWidth() != 0 && size.getHeight() != 0;
            if (fits && !platform::switchesRealDisplayMode()) {
                // A presented mode would leave the palette and the menu bar
                // laid out on a screen that is not there: the layout of the
                // real screen stays, and the user is told.
                restoreDisplayMode(*this);
                if (!modeRefusalTold)
                    knsAlert(translate("Warning!"),
                        translate("The display mode could not be changed: the page is shown on the whole screen "
                                  "at its own resolution."));
                modeRefusalTold = true;
            } else if (fits) {
                knsChangeScreenSettings(size.getWidth(), size.getHeight(), depth);
                keepWindowsOnScreen();
            }
        }
        layoutWindows(true);
        return;
    default:
        restoreDisplayMode(*this);
        {
            const KGraphicRectangle now = screenRectangle();
            layoutWindows(
                hasPage && (page.getWidth() >= now.getWidth() || page.getHeight() >= now.getHeight()));
        }
        return;
    }
}

void TumbalApplication::layoutWindows(int32_t Layout)
{
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    TumbalWindowPtr hold(window);
    const KGraphicRectangle screen = screenRectangle();
    const bool hasMenus = KMenuManager::hasMenuManager();

    if (Layout) {
        if (!fullScreenLayout)
            window.rememberFrame();
        if (hasMenus) {
            KMenuManager::getMenuManager().setMenuBarMode(0);
            if (menuBarHidden)
                KMenuManager::getMenuManager().hideMenuBar();
        }
        window.setFrame(screen);
        KGraphicRectangle page(0, 0, Tape::kDefaultPageWidth, Tape::kDefaultPageHeight);
        if (window.hasTape())
            page = KGraphicRectangle(
                0, 0, window.getTape().getPageSize().getWidth(), window.getTape().getPageSize().getHeight());
        KGraphicRectangle centred(page);
        centred.centerIn(screen);
        placePage(window, page, centred);
        fullScreenLayout = true;
        return;
    }

    const bool wasFullScreen = fullScreenLayout;
    if (hasMenus) {
        KMenuManager::getMenuManager().setMenuBarMode(1);
        KMenuManager::getMenuManager().showMenuBar(true);
    }
    KGraphicRectangle page(0, 0, Tape::kDefaultPageWidth, Tape::kDefaultPageHeight);
    if (window.hasTape())
        page = KGraphicRectangle(
            0, 0, window.getTape().getPageSize().getWidth(), window.getTape().getPageSize().getHeight());
    placePage(window, page, page);

    KGraphicRectangle frame(page);
    if (wasFullScreen) {
        const KGraphicRectangle& remembered = window.getSavedFrame();
        if (remembered.getWidth() == page.getWidth() && remembered.getHeight() == page.getHeight())
            frame = remembered;
        else
            frame.centerIn(screen);
    } else {
        const KGraphicRectangle current = window.getFrameRectangle();
        frame.centerIn(current);
        int32_t x = frame.getX(), y = frame.getY();
        if (x + frame.getWidth() > screen.getWidth())
            x = screen.getWidth() - kEdgeMargin - frame.getWidth();
        if (y + frame.getHeight() > screen.getHeight())
            y = screen.getHeight() - kEdgeMargin - frame.getHeight();
        if (x < kLowestOrigin)
            x = current.getX();
        if (y < kLowestOrigin)
            y = current.getY();
        frame = KGraphicRectangle(
            static_cast<int16_t>(x), static_cast<int16_t>(y), frame.getWidth(), frame.getHeight());
    }
    window.setFrame(frame);
    fullScreenLayout = false;
    // The full-screen layout left the palette over where the page now is.
    if (wasFullScreen && ToolPalette::existsToolPalette() && ToolPalette::getToolPalette().isOpen())
        ToolPalette::getToolPalette().placeBelowMainWindow();
}

void TumbalApplication::keepWindowsOnScreen()
{
    if (!KWindowManager::hasWindowManager())
        return;
    const KGraphicRectangle screen = screenRectangle();
    const KWindow* main = TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr;
    const KWindow* palette = ToolPalette::existsToolPalette() ? &ToolPalette::getToolPalette() : nullptr;
    // Moving a window may reorder the list: the windows are taken first.
    KBag windows;
    const KBag& list = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = 0; i < list.getSize(); ++i)
        windows.append(list.getAt(i));
    for (int32_t i = 0; i < windows.getSize(); ++i) {
        auto& window = static_cast<KWindow&>(windows.getAt(i));
        if (&window == main)
            continue;
        const KGraphicRectangle native = window.computeNativeFrame();
        const int32_t left = native.getX(), top = native.getY();
        const int32_t right = left + native.getWidth(), bottom = top + native.getHeight();
        if (&window == palette) {
            KGraphicRectangle r = window.getFrameRectangle();
            const int32_t leftBorder = left - r.getX();
            const int32_t bottomBorder = bottom - (r.getY() + r.getHeight());
            r.centerIn(screen);
            window.moveTo(KGraphicPoint(static_cast<int16_t>(r.getX() - leftBorder / 2),
                static_cast<int16_t>(screen.getHeight() - r.getHeight() - bottomBorder)));
            continue;
        }
        // The navigation palette goes back to its corner; every other window
        // is centred.
        const bool off = left < 0 || top < 0 || right > screen.getWidth() || bottom > screen.getHeight();
        if (off && NavigationPalette::existsNavigationPalette() && &window == &NavigationPalette::getNavigationPalette())
            window.moveTo(KGraphicPoint(20, 20));
        else if (off)
            window.centerOnScreen();
    }
}

void TumbalApplication::hideMenuBar()
{
    menuBarHidden = true;
    if (KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().hideMenuBar();
}

void TumbalApplication::showMenuBar()
{
    menuBarHidden = false;
    if (KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().showMenuBar(true);
}
