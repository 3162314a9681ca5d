/*
 * Tests the menu bar that sits in a window of its own instead of inside the program's windows. The
 * first test calls the Win32 functions directly; most others go through the menu manager, which
 * moves one native menu between that window and the ordinary ones. The bar window is visible only
 * when it has been told to show and also has a menu, whichever comes first. Results are mostly
 * read back from the platform as menu handles, visibility and enabled state. The restacking test
 * also puts its own window procedure in front of the originals, which records into file-level
 * variables.
 */
#include "MenuFixture.h"

#include "kernel/win32/KDisplayModesWin32.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "support/ErrorRecorder.h"

#include <map>
#include <utility>

using namespace menutest;

namespace {

using MenuBarWindowTest = MenuFixture;

// Asked for anew at each use, since the window comes and goes with the menu bar mode; null while
// there is none.
platform::WindowHandle barWindow() { return getMacStyleMenuBarWindowWin32(); }

// The stacking requests the procedures saw, as (window, insert after).
std::vector<std::pair<platform::WindowHandle, platform::WindowHandle>> stacking;
// The original procedure of each watched window, keyed by handle because one stackingProc serves
// them all.
std::map<platform::WindowHandle, platform::WindowProc> previousProcs;

// Notes where a window is asked to go while the move is still a proposal, then passes the message
// on unchanged, so watching does not alter the outcome.
platform::LResult stackingProc(platform::WindowHandle w, uint32_t m, platform::WParam wp, platform::LParam lp)
{
    if (m == platform::WM_WINDOWPOSCHANGING && lp) {
        // For this message the long parameter points to the proposed position, which belongs to
        // the sender, so the needed handle is copied out.
        const auto* pos = reinterpret_cast<const platform::WindowPos*>(lp);
        stacking.emplace_back(w, pos->insertAfter);
    }
    return platform::callWindowProc(previousProcs[w], w, m, wp, lp);
}

// Call it once per window: a second call would store stackingProc as its own predecessor, and it
// would then call itself without end.
void watchStacking(platform::WindowHandle w) { previousProcs[w] = platform::setWindowProc(w, &stackingProc); }

TEST_F(MenuBarWindowTest, ShowingBeforeAnyMenuOnlySetsTheFlagAndAMenuLaterShowsTheWindow)
{
    platform::MenuHandle menu = getHMENUWin32(*bar);
    ASSERT_TRUE(createMacStyleMenuBarWin32(false, nullptr));
    platform::WindowHandle w = barWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(platform::getClassName(w), "MacStyleMenuWindowClass");
    // Masked, because other style bits may be set as well.
    EXPECT_EQ(platform::getWindowStyle(w) & platform::WS_POPUP, platform::WS_POPUP);
    // This platform is not of the Windows 95 family: the window is not topmost.
    EXPECT_EQ(platform::getWindowExStyle(w) & platform::WS_EX_TOPMOST, 0u);
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t depth = 0;
    getScreenSettingsWin32(screenWidth, screenHeight, depth);
    // The bar window starts at the top left corner, spans the screen and is one menu bar high.
    EXPECT_EQ(platform::getWindowRect(w),
        (platform::NativeRect { 0, 0, screenWidth, platform::getMenuBarHeight() }));

    showMacStyleMenuBarWin32();
    EXPECT_TRUE(isMacStyleMenuBarShownWin32());
    EXPECT_FALSE(platform::isWindowVisible(w));
    setMacStyleMenuBarMenuWin32(menu);
    EXPECT_TRUE(platform::isWindowVisible(w));
    EXPECT_EQ(platform::getWindowMenu(w), menu);

    // A null bar while shown hides the window; the flag stays.
    setMacStyleMenuBarMenuWin32(nullptr);
    EXPECT_FALSE(platform::isWindowVisible(w));
    EXPECT_TRUE(isMacStyleMenuBarShownWin32());
    // The menu is put back so that the window is visible again; otherwise the check after hiding
    // would pass without hideMacStyleMenuBarWin32 doing anything.
    setMacStyleMenuBarMenuWin32(menu);
    hideMacStyleMenuBarWin32();
    EXPECT_FALSE(platform::isWindowVisible(w));
    EXPECT_FALSE(isMacStyleMenuBarShownWin32());

    // Win32 destroys a menu along with the window it is attached to, so the menu has to be
    // detached first if its handle is to stay valid below.
    destroyMacStyleMenuBarWin32();
    EXPECT_FALSE(platform::isWindow(w));
    EXPECT_EQ(barWindow(), nullptr);
    // The bar itself survives for the windows.
    EXPECT_TRUE(platform::isMenu(menu));
    EXPECT_TRUE(platform::setWindowMenu(window->getNativeWindow(), menu));
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), menu);
}

TEST_F(MenuBarWindowTest, TheModeMovesTheBarBetweenTheWindowsAndItsOwnWindow)
{
    platform::MenuHandle menu = getHMENUWin32(*bar);
    manager().installMenuBar(*bar);
    // Taken while the bar is in the window. The later comparisons show that neither removing the
    // native menu nor putting it back changes the frame.
    const KGraphicRectangle frame(window->getFrameRectangle());
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), menu);
    EXPECT_EQ(barWindow(), nullptr);

    manager().setMenuBarMode(KMenuManager::SeparateWindowMode);
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), nullptr);
    EXPECT_EQ(window->getFrameRectangle(), frame);
    ASSERT_NE(barWindow(), nullptr);
    EXPECT_TRUE(platform::isWindowVisible(barWindow()));
    EXPECT_EQ(platform::getWindowMenu(barWindow()), menu);

    manager().hideMenuBar();
    EXPECT_FALSE(platform::isWindowVisible(barWindow()));
    manager().showMenuBar(true);
    EXPECT_TRUE(platform::isWindowVisible(barWindow()));

    // A window opened meanwhile does not carry the bar itself.
    KWindowPtr later(new KWindow());
    // Asked for in separate window mode, this has no effect on the native window yet, but the wish
    // is remembered and met once the mode goes back.
    later->showMenuBar(true);
    later->open(OpenAndShow);
    EXPECT_EQ(platform::getWindowMenu(later->getNativeWindow()), nullptr);

    // Kept because barWindow returns null after the switch, while the test still has to ask
    // whether the old window is gone.
    platform::WindowHandle separate = barWindow();
    manager().setMenuBarMode(KMenuManager::InWindowsMode);
    EXPECT_FALSE(platform::isWindow(separate));
    EXPECT_EQ(barWindow(), nullptr);
    EXPECT_TRUE(platform::isMenu(menu));
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), menu);
    EXPECT_EQ(platform::getWindowMenu(later->getNativeWindow()), menu);
    EXPECT_EQ(window->getFrameRectangle(), frame);
}

TEST_F(MenuBarWindowTest, TheSeparateWindowShowsOnlyWhileItHasABar)
{
    ErrorRecorder errors;
    manager().setMenuBarMode(KMenuManager::SeparateWindowMode);
    ASSERT_NE(barWindow(), nullptr);
    EXPECT_FALSE(platform::isWindowVisible(barWindow()));
    // With no bar installed this only records the wish; the window appears when installMenuBar
    // supplies the menu.
    manager().showMenuBar(true);
    EXPECT_FALSE(platform::isWindowVisible(barWindow()));
    manager().installMenuBar(*bar);
    EXPECT_TRUE(platform::isWindowVisible(barWindow()));
    manager().removeMenuBar();
    EXPECT_FALSE(platform::isWindowVisible(barWindow()));
    EXPECT_EQ(platform::getWindowMenu(barWindow()), nullptr);
    // Installed while hidden, it waits for showMenuBar.
    manager().hideMenuBar();
    manager().installMenuBar(*bar);
    EXPECT_FALSE(platform::isWindowVisible(barWindow()));
    manager().showMenuBar(true);
    EXPECT_TRUE(platform::isWindowVisible(barWindow()));
    // Covers the whole test: showing and hiding without a bar are ordinary states and must not be
    // reported as errors.
    EXPECT_TRUE(errors.empty());
}

TEST_F(MenuBarWindowTest, APickAndAnAcceleratorInTheSeparateBarBecomeMenuEvents)
{
    manager().setMenuBarMode(KMenuManager::SeparateWindowMode);
    manager().installMenuBar(*bar);
    ASSERT_TRUE(platform::pickMenuItemForTest(file->getNativeMenu(), 0));
    // The pick arrives as a message, so the log stays without it until the queue has been pumped.
    pump();
    // The event climbs from the item to the bar and on to the application, and each logs it once.
    EXPECT_EQ(menuLog(), (std::vector<std::string> { "item:Open", "bar:item", "app:item" }));

    // Accelerators go to the window that holds the bar, while it shows it.
    EXPECT_EQ(manager().getAcceleratorTarget(), barWindow());
    manager().hideMenuBar();
    EXPECT_NE(manager().getAcceleratorTarget(), barWindow());
    // Shown again first, so that only the disabling can explain why the target is no longer the
    // bar window.
    manager().showMenuBar(true);
    manager().disableMenuBar();
    EXPECT_NE(manager().getAcceleratorTarget(), barWindow());
}

TEST_F(MenuBarWindowTest, DialogsSwitchTheSeparateBarOffUntilTheLastOneCloses)
{
    manager().setMenuBarMode(KMenuManager::SeparateWindowMode);
    manager().installMenuBar(*bar);
    // Fixes the starting state, so that the disabling seen below is due to the windows opened
    // next.
    ASSERT_TRUE(platform::isWindowEnabled(barWindow()));
    KWindowPtr first(new KWindow());
    first->setWindowLayer(4);
    first->open(OpenAndShow);
    KWindowPtr second(new KWindow());
    second->setWindowLayer(4);
    second->open(OpenAndShow);
    EXPECT_FALSE(platform::isWindowEnabled(barWindow()));
    // The bar object and its native window are switched together, so both are checked.
    EXPECT_FALSE(bar->isEnabled());
    second->close();
    // One of the two is still open. An implementation that switched the bar back on at the first
    // close would fail here.
    EXPECT_FALSE(platform::isWindowEnabled(barWindow()));
    first->close();
    EXPECT_TRUE(platform::isWindowEnabled(barWindow()));
    EXPECT_TRUE(bar->isEnabled());
}

TEST_F(MenuBarWindowTest, AWindowOpenedAfterTheBarIsInstalledShowsIt)
{
    platform::MenuHandle menu = getHMENUWin32(*bar);
    manager().installMenuBar(*bar);
    KWindowPtr later(new KWindow());
    later->showMenuBar(true);
    later->open(OpenAndShow);
    EXPECT_EQ(platform::getWindowMenu(later->getNativeWindow()), menu);

    // Never asked for the bar, so opening it must leave it without a menu even though one is
    // installed.
    KWindowPtr plain(new KWindow());
    plain->open(OpenAndShow);
    EXPECT_EQ(platform::getWindowMenu(plain->getNativeWindow()), nullptr);
    // Asking for the bar once open puts it in, keeping the frame.
    const KGraphicRectangle frame(plain->getFrameRectangle());
    plain->showMenuBar(true);
    EXPECT_EQ(platform::getWindowMenu(plain->getNativeWindow()), menu);
    plain->showMenuBar(false);
    EXPECT_EQ(platform::getWindowMenu(plain->getNativeWindow()), nullptr);
    // Compared after the bar has gone in and out again, so a size change left behind by either
    // step would show.
    EXPECT_EQ(plain->getFrameRectangle(), frame);

    // A hidden bar stays out of new windows, and out of them all when it
    // is installed hidden.
    manager().hideMenuBar();
    KWindowPtr whileHidden(new KWindow());
    whileHidden->showMenuBar(true);
    whileHidden->open(OpenAndShow);
    EXPECT_EQ(platform::getWindowMenu(whileHidden->getNativeWindow()), nullptr);
    // The hidden state belongs to the manager, not to the bar: it outlasts the removal, so the new
    // install leaves the windows without a menu.
    manager().removeMenuBar();
    manager().installMenuBar(*bar);
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), nullptr);
    manager().showMenuBar(true);
    // This window asked for the bar before opening, so the later showMenuBar reaches it without
    // another request.
    EXPECT_EQ(platform::getWindowMenu(whileHidden->getNativeWindow()), menu);
}

TEST_F(MenuBarWindowTest, RestackingPutsTheShownBarWindowInFrontOfTheWindows)
{
    manager().setMenuBarMode(KMenuManager::SeparateWindowMode);
    manager().installMenuBar(*bar);
    watchStacking(barWindow());
    watchStacking(window->getNativeWindow());
    // Drops whatever was recorded during the setup, leaving only the requests made by
    // restackWindows.
    stacking.clear();
    KWindowManager::getWindowManager().restackWindows();
    using Placed = std::vector<std::pair<platform::WindowHandle, platform::WindowHandle>>;
    // The bar window asks for the top and the program's window then asks to go right behind it.
    // The list also fixes the order of the two requests.
    EXPECT_EQ(stacking,
        (Placed { { barWindow(), platform::HWND_TOP }, { window->getNativeWindow(), barWindow() } }));

    // Hidden, it takes no part; one window alone is not restacked.
    manager().hideMenuBar();
    // Cleared after hiding, since hiding a window can itself send position messages.
    stacking.clear();
    KWindowManager::getWindowManager().restackWindows();
    EXPECT_TRUE(stacking.empty());
    previousProcs.clear();
}

TEST_F(MenuBarWindowTest, ABarWindowThatCannotBeMadeEndsTheProgram)
{
    // The block runs in a child process, so unregistering the class there does not disturb later
    // tests. Without the class the window cannot be created, and the child must end with this text
    // in its error output.
    EXPECT_DEATH(
        {
            platform::unregisterWindowClass(kMacStyleMenuWindowClassName);
            createMacStyleMenuBarWin32(true, getHMENUWin32(*bar));
        },
        "Could Not Open Mac Style MenuBar Window: createMacStyleMenuBarWin32");
}

}
