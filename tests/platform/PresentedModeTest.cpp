#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/DisplayModes.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/WindowTesting.h"

using namespace platform;
using namespace windowtest;
namespace t = platform::synthetic;

namespace {

class PresentedModeTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        real = getRealDisplayMode();
        ASSERT_GE(real.width, 640);
        ASSERT_GE(real.height, 480);
    }
    void TearDown() override
    {
        clearPresentedDisplayMode();
        WindowFixture::TearDown();
    }

    // Listed modes smaller than the screen, so that presenting one scales.
    std::vector<DisplayMode> smallerModes() const
    {
        std::vector<DisplayMode> out;
        for (const DisplayMode& m : listDisplayModes())
            if (m.width < real.width && m.height < real.height)
                out.push_back(m);
        return out;
    }

    DisplayMode mode(int32_t w, int32_t h) const { return { w, h, real.depth }; }

    // The client point a click reaches. A presented window's widget fills
    // the real screen from 0,0, so the synthetic input's widget points are
    // real-screen points there.
    NativePoint clickAt(WindowHandle w, int32_t x, int32_t y)
    {
        log().clear();
        t::sendMouse(w, t::MouseAction::Press, t::MouseButton::Left, x, y, MK_LBUTTON);
        t::sendMouse(w, t::MouseAction::Release, t::MouseButton::Left, x, y, 0);
        pump();
        const Logged* down = lastLogged(WM_LBUTTONDOWN);
        if (!down)
            return { -1000, -1000 };
        return { pointX(down->lParam), pointY(down->lParam) };
    }

    // Any WM_SIZE since the log was cleared that is not the given size.
    bool resizedOtherThan(WindowHandle w, int32_t width, int32_t height)
    {
        for (const Logged& l : log())
            if (l.window == w && l.message == WM_SIZE && l.lParam != makeLParam(width, height))
                return true;
        return false;
    }

    DisplayMode real;
};

TEST_F(PresentedModeTest, ScreenSizeIsThePresentedModeUntilCleared)
{
    const DisplayMode m = mode(640, 480);
    ASSERT_TRUE(setPresentedDisplayMode(m));
    EXPECT_EQ(getScreenWidth(), 640);
    EXPECT_EQ(getScreenHeight(), 480);
    EXPECT_EQ(getRealScreenWidth(), real.width);
    EXPECT_EQ(getRealScreenHeight(), real.height);
    EXPECT_EQ(getRealDisplayMode(), real);
    // What the screen offers does not shrink to the presented mode.
    const std::vector<DisplayMode> listed = listDisplayModes();
    EXPECT_NE(std::find(listed.begin(), listed.end(), real), listed.end());

    clearPresentedDisplayMode();
    EXPECT_EQ(getScreenWidth(), real.width);
    EXPECT_EQ(getScreenHeight(), real.height);
}

TEST_F(PresentedModeTest, ModeNotListedChangesNothing)
{
    WindowHandle w = make(0, 0, 123, 77);
    for (const DisplayMode& bad : { mode(123, 77), mode(640, 480 + 1),
             DisplayMode { 640, 480, real.depth + 8 }, mode(real.width * 2, real.height * 2) }) {
        SCOPED_TRACE(testing::Message() << bad.width << "x" << bad.height << "x" << bad.depth);
        EXPECT_FALSE(setPresentedDisplayMode(bad));
        DisplayMode presented;
        EXPECT_FALSE(getPresentedDisplayMode(presented));
        EXPECT_EQ(getScreenWidth(), real.width);
        EXPECT_EQ(getScreenHeight(), real.height);
        NativeRect area;
        EXPECT_FALSE(getPresentedArea(w, area));
    }
}

TEST_F(PresentedModeTest, CoveringWindowIsScaledToTheRealScreenAndKeepsItsOwnSize)
{
    const std::vector<DisplayMode> modes = smallerModes();
    ASSERT_FALSE(modes.empty());
    for (const DisplayMode& m : modes) {
        SCOPED_TRACE(testing::Message() << m.width << "x" << m.height);
        ASSERT_TRUE(setPresentedDisplayMode(m));
        WindowHandle w = make(0, 0, m.width, m.height);
        pump();

        NativeRect area;
        ASSERT_TRUE(getPresentedArea(w, area));
        // The largest shape of the mode's proportions that fits, centred.
        const double scale = std::min(double(real.width) / m.width, double(real.height) / m.height);
        EXPECT_NEAR(area.width(), m.width * scale, 1.0);
        EXPECT_NEAR(area.height(), m.height * scale, 1.0);
        EXPECT_NEAR(area.left, (real.width - area.width()) / 2, 1);
        EXPECT_NEAR(area.top, (real.height - area.height()) / 2, 1);
        EXPECT_TRUE(area.width() == real.width || area.height() == real.height);

        // The program's view of its window is the mode's, not the real screen's.
        EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, m.width, m.height }));
        EXPECT_EQ(getWindowRect(w), (NativeRect { 0, 0, m.width, m.height }));
        EXPECT_FALSE(resizedOtherThan(w, m.width, m.height));
        EXPECT_TRUE(isWindowVisible(w));
        NativePoint p { 5, 7 };
        ASSERT_TRUE(clientToScreen(w, p));
        EXPECT_EQ(p, (NativePoint { 5, 7 }));

        struct Case {
            int32_t realX, realY;
            int32_t wantX, wantY;
        };
        const Case cases[] = {
            { area.left, area.top, 0, 0 },
            { area.right - 1, area.bottom - 1, m.width - 1, m.height - 1 },
            // Points in the bars belong to the nearest edge of the presented screen.
            { 0, 0, 0, 0 },
            { real.width - 1, real.height - 1, m.width - 1, m.height - 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "real " << c.realX << "," << c.realY);
            EXPECT_EQ(clickAt(w, c.realX, c.realY), (NativePoint { c.wantX, c.wantY }));
        }
        const NativePoint middle = clickAt(w, (area.left + area.right) / 2, (area.top + area.bottom) / 2);
        EXPECT_LE(std::abs(middle.x - m.width / 2), 1);
        EXPECT_LE(std::abs(middle.y - m.height / 2), 1);
        // The cursor and the message point are in the presented screen too.
        EXPECT_EQ(getCursorPos(), middle);
        EXPECT_EQ(getMessagePos(), middle);
        EXPECT_EQ(windowFromPoint(NativePoint { m.width - 1, m.height - 1 }), w);

        // Restoring gives the window back its own place on the real screen.
        log().clear();
        clearPresentedDisplayMode();
        pump();
        EXPECT_FALSE(getPresentedArea(w, area));
        EXPECT_EQ(getWindowRect(w), (NativeRect { 0, 0, m.width, m.height }));
        EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, m.width, m.height }));
        EXPECT_FALSE(resizedOtherThan(w, m.width, m.height));
        EXPECT_EQ(clickAt(w, 30, 20), (NativePoint { 30, 20 }));
        destroyWindow(w);
    }
}

TEST_F(PresentedModeTest, OnlyAWindowCoveringThePresentedScreenIsPresented)
{
    const DisplayMode m = mode(640, 480);
    ASSERT_TRUE(setPresentedDisplayMode(m));
    WindowHandle small = make(0, 0, 320, 240);
    WindowHandle shifted = make(10, 0, 640, 480);
    WindowHandle hidden = make(0, 0, 640, 480, false);
    NativeRect area;
    EXPECT_FALSE(getPresentedArea(small, area));
    EXPECT_FALSE(getPresentedArea(shifted, area));
    EXPECT_FALSE(getPresentedArea(hidden, area));
    EXPECT_EQ(getWindowRect(small), (NativeRect { 0, 0, 320, 240 }));

    // Made to cover the screen, as a program does for full-screen play.
    ASSERT_TRUE(moveWindow(shifted, 0, 0, 640, 480, true));
    pump();
    EXPECT_TRUE(getPresentedArea(shifted, area));
    // A second covering window does not take the screen from the first.
    showWindow(hidden, SW_SHOW);
    pump();
    EXPECT_FALSE(getPresentedArea(hidden, area));
    destroyWindow(hidden);

    // Moving it off the presented screen's shape ends its presentation there.
    log().clear();
    ASSERT_TRUE(setWindowPos(shifted, nullptr, 20, 30, 300, 200, SWP_NOZORDER));
    pump();
    EXPECT_FALSE(getPresentedArea(shifted, area));
    EXPECT_EQ(getWindowRect(shifted), (NativeRect { 20, 30, 320, 230 }));
    EXPECT_EQ(lastLogged(WM_SIZE) ? lastLogged(WM_SIZE)->lParam : 0, makeLParam(300, 200));

    // Hiding ends it as well, and showing again starts it.
    ASSERT_TRUE(moveWindow(shifted, 0, 0, 640, 480, true));
    pump();
    ASSERT_TRUE(getPresentedArea(shifted, area));
    showWindow(shifted, SW_HIDE);
    pump();
    EXPECT_FALSE(getPresentedArea(shifted, area));
    showWindow(shifted, SW_SHOW);
    pump();
    EXPECT_TRUE(getPresentedArea(shifted, area));
    EXPECT_EQ(getClientRect(shifted), (NativeRect { 0, 0, 640, 480 }));
}

// A full-screen window is placed by its client area, whatever lies around
// it (decorations, a bar inside the window) off the screen.
TEST_F(PresentedModeTest, AWindowWhoseClientAreaIsThePresentedScreenIsPresented)
{
    const DisplayMode m = mode(640, 480);
    ASSERT_TRUE(setPresentedDisplayMode(m));
    const int32_t rows = getMenuBarHeight();
    WindowHandle w = make(100, 100, 400, 300);
    MenuHandle bar = createMenu();
    MenuHandle file = createPopupMenu();
    appendMenuString(file, 1, "Open");
    appendMenuPopup(bar, file, "File");
    ASSERT_TRUE(setWindowMenu(w, bar));
    pump();
    ASSERT_TRUE(moveWindow(w, 0, -rows, m.width, m.height + rows, true));
    pump();
    NativeRect area;
    ASSERT_TRUE(getPresentedArea(w, area));
    EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, m.width, m.height }));
    EXPECT_TRUE(area.width() == real.width || area.height() == real.height);
    // Placed the same again, it stays presented.
    ASSERT_TRUE(moveWindow(w, 0, -rows, m.width, m.height + rows, true));
    pump();
    EXPECT_TRUE(getPresentedArea(w, area));
    destroyWindow(w);
    destroyMenu(bar);
}

TEST_F(PresentedModeTest, PresentedWindowStillPaints)
{
    ASSERT_TRUE(setPresentedDisplayMode(mode(640, 480)));
    WindowHandle w = make(0, 0, 640, 480);
    pump();
    NativeRect area;
    ASSERT_TRUE(getPresentedArea(w, area));
    log().clear();
    NativeRect part { 600, 400, 640, 480 };
    invalidateRect(w, &part, true);
    NativeRect update;
    ASSERT_TRUE(getUpdateRect(w, update));
    EXPECT_EQ(update, part);
    pump();
    EXPECT_TRUE(lastLogged(WM_PAINT));
    EXPECT_FALSE(getUpdateRect(w, update));
}

TEST_F(PresentedModeTest, MaximizedWindowFillsThePresentedScreen)
{
    const DisplayMode m = mode(640, 480);
    ASSERT_TRUE(setPresentedDisplayMode(m));
    WindowHandle w = make(100, 100, 200, 150);
    showWindow(w, SW_MAXIMIZE);
    pump();
    NativeRect area;
    ASSERT_TRUE(getPresentedArea(w, area));
    EXPECT_TRUE(isZoomed(w));
    EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, 640, 480 }));
    ASSERT_TRUE(lastLogged(WM_SIZE));
    EXPECT_EQ(lastLogged(WM_SIZE)->lParam, makeLParam(640, 480));

    // Restored to the real screen, it is maximized there, and told so.
    clearPresentedDisplayMode();
    pump();
    EXPECT_FALSE(getPresentedArea(w, area));
    EXPECT_TRUE(isZoomed(w));
    const NativeRect client = getClientRect(w);
    EXPECT_GT(client.width(), 640);
    EXPECT_EQ(lastLogged(WM_SIZE)->lParam, makeLParam(client.width(), client.height()));
}

}
