/*
 * Sends Win32 messages to the window procedures over a fake platform and checks where each ends
 * up: as a dispatched event, in the default processing, or in the structure its LParam points to.
 * A test fills in the answer for an event type, sends the message, then looks at the dispatched
 * list and the window. sendMessage goes by way of the registered class, while direct calls pick
 * one procedure. Layering and splash settings belong to no single window, so tests that change
 * them put them back.
 */
#include "FakeWindowServices.h"

#include "kernel/win32/KNativeEventsWin32.h"
#include "kernel/win32/KWindowProcWin32.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace fakewin;

namespace {

class WindowProcTest : public ::testing::Test, public WindowFixture { };

// The default processing of WM_PAINT validates the window, so an update area still pending after
// that message shows that the default did not run.
bool hasUpdateArea(WindowHandle window)
{
    NativeRect r;
    return getUpdateRect(window, r);
}

}

TEST_F(WindowProcTest, EveryClassIsRegisteredAndRegisteringAgainKeepsThem)
{
    registerDragObjectWindowClassWin32();
    for (const char* name : { "KWindowClass", "KPaletteClass", "KOverlayWindowClass", "KDialogClass",
             "SplashWindowClass", "MacStyleMenuWindowClass", "DragObjectWindowClass" })
        EXPECT_TRUE(isWindowClassRegistered(name)) << name;
    registerKWindowClassesWin32();
    registerSplashWindowClassWin32();
    EXPECT_TRUE(isWindowClassRegistered("KWindowClass"));
}

TEST_F(WindowProcTest, TheCloseBoxGivesACloseRequestAndTheWindowStaysOpen)
{
    for (const char* className : { "KWindowClass", "KPaletteClass", "KOverlayWindowClass", "KDialogClass" }) {
        // The list carries over from one class to the next. Clearing it before the window is made
        // lets the count of 1 also prove that creating the window dispatched nothing.
        dispatched().clear();
        FakeWindow& window = addWindow(className);
        // Even a handled close request leaves the closing to the framework.
        windowAnswers()[4] = 1;
        EXPECT_EQ(sendMessage(window.native, WM_CLOSE, 0, 0), 0) << className;
        ASSERT_EQ(dispatched().size(), 1u) << className;
        EXPECT_EQ(dispatched()[0].type, 4);
        EXPECT_EQ(dispatched()[0].window, &window);
        EXPECT_TRUE(isWindow(window.native)) << className;
    }
}

TEST_F(WindowProcTest, TheDesktopsCloseBoxReachesTheProcedureAsACloseRequest)
{
    FakeWindow& window = addWindow();
    synthetic::sendClose(window.native);
    NativeMessage m;
    // The close request comes through the message queue, so it is polled for up to 100 rounds. If
    // it never arrives, the assertion below fails instead of the test hanging.
    for (int i = 0; i < 100 && dispatched().empty(); ++i)
        while (peekMessage(m, nullptr, true))
            dispatchMessage(m);
    ASSERT_FALSE(dispatched().empty());
    EXPECT_EQ(dispatched().back().type, 4);
    EXPECT_TRUE(isWindow(window.native));
}

// Stands outside the fixture because it needs a process without a KApplication, and so registers
// the classes and destroys the window itself.
TEST(WindowProcWithoutApplicationTest, AWindowBeforeTheApplicationCannotBeClosedFromItsCloseBox)
{
    ASSERT_FALSE(KApplication::hasApplication());
    registerKWindowClassesWin32();
    WindowCreation creation;
    creation.className = "KWindowClass";
    creation.width = 50;
    creation.height = 50;
    WindowHandle window = createWindow(creation);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(sendMessage(window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(isWindow(window));
    // Other messages get the default processing.
    invalidateRect(window, nullptr, false);
    sendMessage(window, WM_PAINT, 0, 0);
    EXPECT_FALSE(hasUpdateArea(window));
    destroyWindow(window);
}

TEST_F(WindowProcTest, AHandledEventSkipsTheDefaultProcessing)
{
    struct Case {
        KEventReturn answer;
        bool validated; // the default paint processing ran
    };
    FakeWindow& window = addWindow();
    // The first paint of a new window makes its image, which asks for a
    // paint of its own.
    defaultWindowProc(window.native, WM_PAINT, 0, 0);
    // Only an answer of exactly 1 counts as handled and leaves the update area pending. The 2
    // tells that rule from a test for non-zero: it gets the default processing just as 0 does.
    for (const Case& c : { Case { 1, false }, Case { 0, true }, Case { 2, true } }) {
        windowAnswers()[0] = c.answer;
        invalidateRect(window.native, nullptr, false);
        EXPECT_EQ(windowProcWin32(window.native, WM_PAINT, 0, 0), 0);
        EXPECT_EQ(!hasUpdateArea(window.native), c.validated) << "answer " << c.answer;
    }
}

TEST_F(WindowProcTest, AHandledMenuItemMeasureAnswersTrue)
{
    FakeWindow& window = addWindow("KDialogClass");
    services.customWidth = 40;
    services.customHeight = 18;
    MeasureItemInfoWin32 menuItem;
    menuItem.controlType = ODT_MENU;
    EXPECT_EQ(
        dialogWindowProcWin32(window.native, WM_MEASUREITEM, 0, reinterpret_cast<LParam>(&menuItem)), 1);
    // Windows adds the check mark's width to an owner-drawn menu item by itself, so the procedure
    // takes it off the 40 asked for.
    EXPECT_EQ(menuItem.itemWidth, 40u - kMenuCheckWidthWin32);
    EXPECT_EQ(menuItem.itemHeight, 18u);
    // Not a menu item: no event, plain default processing.
    MeasureItemInfoWin32 other;
    other.controlType = 3;
    EXPECT_EQ(dialogWindowProcWin32(window.native, WM_MEASUREITEM, 0, reinterpret_cast<LParam>(&other)), 0);
    EXPECT_EQ(other.itemWidth, 0u);
}

TEST_F(WindowProcTest, TheMenuBarWindowTranslatesItsStackingOnlyWithTheLayeringSwitchOn)
{
    FakeWindow& bar = addWindow("MacStyleMenuWindowClass");
    // A marker that is no window made here, so an insertAfter left alone can be told from one set
    // to HWND_TOP.
    WindowHandle sentinel = reinterpret_cast<WindowHandle>(intptr_t(0x77));
    for (bool layering : { true, false }) {
        setWindowLayeringWin32(layering);
        WindowPos position;
        position.window = bar.native;
        position.insertAfter = sentinel;
        menuBarWindowProcWin32(bar.native, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&position));
        // A framework window with nothing in front goes to the top.
        EXPECT_EQ(position.insertAfter, layering ? HWND_TOP : sentinel) << layering;
    }
    // The loop ends with the switch off, and the switch is not tied to the bar, so it is turned on
    // again for later tests.
    setWindowLayeringWin32(true);
}

TEST_F(WindowProcTest, TheMenuBarWindowLeavesOtherMessagesToTheDefaultProcessing)
{
    FakeWindow& bar = addWindow("MacStyleMenuWindowClass");
    menuBarWindowProcWin32(bar.native, WM_PAINT, 0, 0);
    // Unlike a framework window, its close box closes it.
    menuBarWindowProcWin32(bar.native, WM_CLOSE, 0, 0);
    // A framework window would have dispatched the close as type 4. Here the default processing
    // takes it, and that destroys the window.
    EXPECT_TRUE(dispatched().empty());
    EXPECT_FALSE(isWindow(bar.native));
}

TEST_F(WindowProcTest, TheEndOfAMenuLoopGivesTheActivationBackToTheActiveWindow)
{
    FakeWindow& main = addWindow();
    FakeWindow& bar = addWindow("MacStyleMenuWindowClass");
    // The framework's active window is main while the platform's is the bar; leaving the menu loop
    // has to bring the two together again.
    services.active = &main;
    setActiveWindow(bar.native);
    menuBarWindowProcWin32(bar.native, WM_EXITMENULOOP, 0, 0);
    EXPECT_EQ(getActiveWindow(), main.native);
}

TEST_F(WindowProcTest, TheSplashTextDefaultsToTheLowerLeftOfThePicture)
{
    // Position 0, 0 means none was given, and creating the window then fills in the default.
    setSplashTextPositionWin32(0, 0);
    WindowCreation creation;
    creation.className = "SplashWindowClass";
    creation.style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    creation.x = 10;
    creation.y = 10;
    creation.width = 100;
    creation.height = 100;
    WindowHandle splash = createWindow(creation);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(getSplashTextXWin32(), 5);
    EXPECT_EQ(getSplashTextYWin32(), getSplashHeightWin32() - 20);
    // Clicking neither activates it nor passes the click on.
    EXPECT_EQ(sendMessage(splash, WM_MOUSEACTIVATE, 0, 0), static_cast<LResult>(MA_NOACTIVATEANDEAT));
    const char text[] = "Loading";
    setSplashTextWin32(text, 7);
    invalidateRect(splash, nullptr, true);
    updateWindow(splash);
    EXPECT_FALSE(hasUpdateArea(splash));
    setSplashTextWin32(nullptr, 0);
    destroyWindow(splash);

    // A position given before the window exists is kept.
    setSplashTextPositionWin32(30, 40);
    splash = createWindow(creation);
    EXPECT_EQ(getSplashTextXWin32(), 30);
    EXPECT_EQ(getSplashTextYWin32(), 40);
    destroyWindow(splash);
    // Back to none given, or the next splash window would keep 30, 40.
    setSplashTextPositionWin32(0, 0);
}
