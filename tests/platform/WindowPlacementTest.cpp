// A held window's size as the desktop is told it: fixed while held in its
// normal state, free while released or presented, and held again where a
// presentation puts it back.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/DisplayModes.h"
#include "platform/WindowPlacement.h"

using namespace platform;
using namespace windowtest;

namespace {

class WindowPlacementTest : public WindowFixture {
protected:
    void TearDown() override
    {
        clearPresentedDisplayMode();
        WindowFixture::TearDown();
    }
};

}

TEST_F(WindowPlacementTest, AHeldSizeIsFixedForTheDesktopOnlyInTheNormalState)
{
    // With a sizing border: only a hold fixes its size.
    WindowHandle w = make(100, 100, 320, 240, true, nullptr, WS_THICKFRAME);
    pump();
    EXPECT_FALSE(isWindowSizeFixedForDesktop(w));
    struct Step {
        const char* what;
        bool position, size;
        bool fixed;
    };
    const Step steps[] = {
        { "the size held", false, true, true },
        { "released", false, false, false },
        { "only the place held", true, false, false },
        { "both held", true, true, true },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(holdWindowPlacement(w, s.position, s.size));
        EXPECT_EQ(isWindowSizeFixedForDesktop(w), s.fixed);
    }

    // Presented, it fills the screen; put back, it is held where it is.
    const DisplayMode real = getRealDisplayMode();
    const DisplayMode mode { 640, 480, real.depth };
    if (real.width <= mode.width || real.height <= mode.height)
        GTEST_SKIP() << "no smaller mode to present";
    ASSERT_TRUE(holdWindowPlacement(w, false, false));
    ASSERT_TRUE(setPresentedDisplayMode(mode));
    ASSERT_TRUE(moveWindow(w, 0, 0, mode.width, mode.height, true));
    ASSERT_TRUE(holdWindowPlacement(w, false, true));
    pump();
    NativeRect area;
    ASSERT_TRUE(getPresentedArea(w, area));
    EXPECT_FALSE(isWindowSizeFixedForDesktop(w));
    clearPresentedDisplayMode();
    pump();
    EXPECT_FALSE(getPresentedArea(w, area));
    EXPECT_TRUE(isWindowSizeFixedForDesktop(w));
    EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, mode.width, mode.height }));
}

// Without a sizing border the desktop offers none either: the size is fixed
// from the first showing on (the desktop decides on a handle as it maps the
// window), and a resize by the program moves it to the new size.
TEST_F(WindowPlacementTest, WithoutASizingBorderTheSizeIsFixedFromTheFirstShowing)
{
    WindowHandle w = make(100, 100, 320, 240, false);
    showWindow(w, SW_SHOW);
    pump();
    EXPECT_TRUE(isWindowSizeFixedForDesktop(w));
    ASSERT_TRUE(moveWindow(w, 100, 100, 400, 200, true));
    pump();
    EXPECT_TRUE(isWindowSizeFixedForDesktop(w));
    EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, 400, 200 }));
    ASSERT_TRUE(moveWindow(w, 100, 100, 300, 100, true));
    pump();
    EXPECT_TRUE(isWindowSizeFixedForDesktop(w));
    EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, 300, 100 }));
    // A child window is its parent's business.
    WindowHandle child = make(10, 10, 50, 50, true, w);
    EXPECT_FALSE(isWindowSizeFixedForDesktop(child));
}
