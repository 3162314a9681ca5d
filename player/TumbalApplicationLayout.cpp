// The player's window modes: 0 a window of the page's size (full screen
// when the page is not smaller than the screen), 1 the page centred on the
// whole screen, 2 the same on the smallest display mode holding the page,
// presented scaled; the real resolution never changes.
#include "TumbalApplication.h"

#include "TumbalWindow.h"
#include "app/document/TumbalActions.h"
#include "graphics/KGraphicSize.h"
#include "kernel/KNativeDisplay.h"
#include "platform/Screen.h"
#include "ui/KMenuManager.h"

namespace {

// Pixels left free at the right or bottom screen edge when a window is moved back inside.
constexpr int16_t kEdgeMargin = 10;
// An origin below this, after the edge corrections, is given up for the window's current one.
constexpr int16_t kLowestOrigin = 30;
// Colour depth in bits for the second search, when no mode holds the page at the screen's own
// depth.
constexpr int32_t kFallbackDepth = 16;

KGraphicRectangle screenRectangle()
{
    return KGraphicRectangle(0, 0, static_cast<int16_t>(platform::getScreenWidth()),
        static_cast<int16_t>(platform::getScreenHeight()));
}

// Out is written only when the answer is true. Each test guards the call in the next one.
bool projectPage(KGraphicSize& Out)
{
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject()
        || !TumbalActions::getTumbalActions().getProject().hasTape())
        return false;
    Out = TumbalActions::getTumbalActions().getProject().getTape().getPageSize();
    return true;
}

// W and H serve as the page size only while the window has no tape.
KGraphicRectangle pageOf(const TumbalWindow& Window, int16_t W, int16_t H)
{
    if (!Window.hasTape())
        return KGraphicRectangle(0, 0, W, H);
    const KGraphicSize& size = Window.getTape().getPageSize();
    return KGraphicRectangle(0, 0, size.getWidth(), size.getHeight());
}

// The page rectangle becomes the page image's size and is shown at Place.
void placePage(TumbalWindow& Window, const KGraphicRectangle& Page, const KGraphicRectangle& Place)
{
    if (!Window.hasSpriteSystem())
        return;
    KSpriteSystem& system = Window.getSpriteSystem().getSpriteSystem();
    // Compared first, so that merely moving the page does not set the scene's size again.
    if (!(system.getSceneRectangle() == Page))
        system.setSceneRectangle(Page);
    system.setRectangle(Place);
    Window.refreshCurrentElement(true);
}

}

void TumbalApplication::setEditingWindowMode(int32_t Mode)
{
    editingWindowMode = Mode;
    // The actions object is told before the layout is applied, so both hold the same mode by then.
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().setEditingWindowMode(Mode);
    applyEditingWindowMode();
    if (TumbalWindow* window = TumbalWindow::getPlayerWindow())
        window->invalidate();
}

void TumbalApplication::applyEditingWindowMode()
{
    KGraphicSize page;
    const bool hasPage = projectPage(page);
    switch (editingWindowMode) {
    case 1:
        // Ends a display mode that mode 2 may have asked for. It comes before layoutWindows, which
        // reads the screen size.
        knsRestoreScreenSettings();
        layoutWindows(true);
        return;
    case 2:
        // A page of exactly the screen's size needs no other mode, and without a page there is no
        // size to search for.
        if (hasPage
            && (page.getWidth() != platform::getScreenWidth() || page.getHeight() != platform::getScreenHeight())) {
            int32_t depth = knsGetScreenDepth();
            KGraphicSize size = knsFindDisplayMode(page.getWidth(), page.getHeight(), depth);
            // A zero side means that no mode was found at this depth.
            if (size.getWidth() == 0 || size.getHeight() == 0) {
                depth = kFallbackDepth;
                size = knsFindDisplayMode(page.getWidth(), page.getHeight(), depth);
            }
            // No mode holds the page even at 16 bits: nothing is asked.
            if (size.getWidth() != 0 && size.getHeight() != 0)
                knsChangeScreenSettings(size.getWidth(), size.getHeight(), depth);
        }
        layoutWindows(true);
        return;
    default: {
        knsRestoreScreenSettings();
        const KGraphicRectangle screen = screenRectangle();
        // Both sides must be smaller than the screen to get a window. On 1920 x 1080 a page of 800
        // x 600 gets one, while 800 x 1200 goes full screen. Without a page it is a window.
        layoutWindows(hasPage && !(page.getWidth() < screen.getWidth() && page.getHeight() < screen.getHeight()));
        return;
    }
    }
}

void TumbalApplication::layoutWindows(bool FullScreen)
{
    TumbalWindow* found = TumbalWindow::getPlayerWindow();
    if (!found)
        return;
    TumbalWindow& window = *found;
    // Keeps a reference to the window while it is being laid out.
    TumbalWindowPtr hold(window);
    const KGraphicRectangle screen = screenRectangle();
    const bool hasMenus = KMenuManager::hasMenuManager();

    if (FullScreen) {
        // Saved only on the way in from a window; a repeated full-screen layout would otherwise
        // store the screen's frame as the windowed one.
        if (!fullScreenLayout)
            window.saveWindowedFrame();
        if (hasMenus)
            KMenuManager::getMenuManager().setMenuBarMode(0);
        window.setFrame(screen);
        const KGraphicRectangle page = pageOf(window, static_cast<int16_t>(newDocW), static_cast<int16_t>(newDocH));
        KGraphicRectangle centred(page);
        // A page of 800 x 600 on a 1024 x 768 screen lands at 112, 84. One 1200 wide gets x = -88,
        // the negative origin that PlayerTextSpeaking::textArea allows for.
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
    const KGraphicRectangle page = pageOf(window, 640, 480);
    // In a window the page sits at the origin, so its rectangle is also its place.
    placePage(window, page, page);

    KGraphicRectangle frame(page);
    if (wasFullScreen) {
        const KGraphicRectangle& kept = window.getWindowedFrame();
        // The kept frame fits only while the page still has its size; after a story with another
        // page size was opened, the window is centred on the screen instead.
        if (kept.getWidth() == page.getWidth() && kept.getHeight() == page.getHeight())
            frame = kept;
        else
            frame.centerIn(screen);
    } else {
        const KGraphicRectangle current = window.getFrameRectangle();
        // Centred on the present frame, so the window keeps its middle when the page size changes.
        frame.centerIn(current);
        int32_t x = frame.getX(), y = frame.getY();
        // With a screen 1024 wide, a page of 800 at x = 320 would end at 1120, so x becomes 1024 -
        // 800 - 10 = 214. A page of 1000 would get 14, which is under 30, and x falls back to the
        // current one.
        if (x + frame.getWidth() > screen.getWidth())
            x = screen.getWidth() - frame.getWidth() - kEdgeMargin;
        if (y + frame.getHeight() > screen.getHeight())
            y = screen.getHeight() - frame.getHeight() - kEdgeMargin;
        if (x < kLowestOrigin)
            x = current.getX();
        if (y < kLowestOrigin)
            y = current.getY();
        frame = KGraphicRectangle(static_cast<int16_t>(x), static_cast<int16_t>(y), frame.getWidth(), frame.getHeight());
    }
    window.setFrame(frame);
    fullScreenLayout = false;
}

void TumbalApplication::hideMenuBar()
{
    // Set even without a menu manager, so isMenuBarHidden tells what was last asked through these
    // two methods.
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
