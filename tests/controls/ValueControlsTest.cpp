/*
 * Tests scroll bar, slider, small arrows and progress bar against their native counterparts. Input
 * comes in two ways: synthetic mouse events on the native control, or the notification messages
 * that such a control sends to its parent. The resulting actions are kept as short strings, either
 * by subclasses that override the action handler or by the fixture's recording wrapper. Several
 * actions are posted rather than sent, so tests pump messages before reading the list. Removing a
 * control from its layer and adding it again is used to show which settings survive a new native
 * window.
 */
#include "ControlsFixture.h"

#include "controls/KProgressBarControl.h"
#include "controls/KScrollBarControl.h"
#include "controls/KSliderControl.h"
#include "controls/KSmallArrowsControl.h"
#include "core/KVariable.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"
#include "platform/WindowTesting.h"

#include <gtest/gtest.h>

using namespace controlstest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

// Each action as "<kind>@<value>", the value as the handler sees it.
class SeeingScrollBar : public KScrollBarControl {
public:
    // Reads the value while the action is being handled, which proves that the control was updated
    // before it told anyone.
    bool doControlAction(KControlActionEvent& E) override
    {
        seen.push_back(std::to_string(E.getType()) + "@" + std::to_string(getValue()));
        return true;
    }
    ActionLog seen;
};

// Records actions as "<kind>:<part>". A "?" would mean that the action came without naming a part.
class SeeingArrows : public KSmallArrowsControl {
public:
    bool doControlAction(KControlActionEvent& E) override
    {
        std::string part = "?";
        if (E.hasParameter(KString("ControlPart")))
            part = E.getParameter(KString("ControlPart")).getString().getBytes();
        seen.push_back(std::to_string(E.getType()) + ":" + part);
        return true;
    }
    ActionLog seen;
};

class ValueControlsTest : public ::testing::Test, public ControlsFixture {
protected:
    // Puts a new control of any type into the window and returns it by its own type, so tests can
    // reach the members of the recording subclasses. After the return the layer keeps it alive.
    template <class T> T& place(KWindow& W, T* control, const KGraphicRectangle& frame)
    {
        KControlPtr hold(*control);
        control->setFrame(frame);
        layerOf(W).addControl(*control);
        return *control;
    }

    static platform::NativePoint centre(const platform::NativeRect& r)
    {
        return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    static void press(platform::WindowHandle h, platform::NativePoint p)
    {
        // The press reports the left button as down, while the release below reports no button, as
        // native messages do.
        platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, p.x, p.y, platform::MK_LBUTTON);
    }
    static void release(platform::WindowHandle h, platform::NativePoint p)
    {
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, p.x, p.y, 0);
    }
    // Imitates a native scroll bar, which reports to its parent with the scroll code in the low
    // word and its own handle in the last argument. The high word, where a thumb position would
    // travel, stays 0.
    static void scroll(KControl& C, uint16_t code)
    {
        platform::WindowHandle h = getControlHWNDWin32(C);
        platform::sendMessage(platform::getParent(h), platform::WM_HSCROLL, code, reinterpret_cast<platform::LParam>(h));
    }
};

}

// Pins the starting values and sizes of the four controls before any native window exists.
TEST_F(ValueControlsTest, DefaultsHoldWithoutANativeWindow)
{
    KScrollBarControlPtr bar(*new KScrollBarControl());
    EXPECT_EQ(bar->getMinimum(), 0);
    EXPECT_EQ(bar->getMaximum(), 100);
    EXPECT_EQ(bar->getPageSize(), 10);
    EXPECT_EQ(bar->getLineStep(), 1);
    EXPECT_EQ(bar->getSize(), KGraphicSize(16, 16));
    // The scroll bar pulls a value into its range even now: -5 becomes 0.
    bar->setValue(-5);
    EXPECT_EQ(bar->getValue(), 0);

    KSliderControlPtr slider(*new KSliderControl());
    EXPECT_EQ(slider->getSize(), KGraphicSize(16, 16));
    EXPECT_EQ(slider->getStandardSize(1), KGraphicSize(16, 30));
    // The slider, unlike the scroll bar, keeps the value it is given.
    slider->setValue(500);
    EXPECT_EQ(slider->getValue(), 500);

    KSmallArrowsControlPtr arrows(*new KSmallArrowsControl());
    EXPECT_EQ(arrows->getSize(), KGraphicSize(15, 23));
    EXPECT_EQ(arrows->getStandardSize(1), KGraphicSize(13, 23));
    EXPECT_EQ(arrows->getMaximum(), 128);
    EXPECT_FALSE(arrows->isFocusable());

    KProgressBarControlPtr progress(*new KProgressBarControl());
    EXPECT_EQ(progress->getSize(), KGraphicSize(100, 20));
    EXPECT_FLOAT_EQ(progress->getValue(), 0.0f);
    EXPECT_FALSE(progress->isFocusable());
}

// Drags the thumb past the right end and checks the order of actions: kind 2 while moving, kind 4
// at the end.
TEST_F(ValueControlsTest, AScrollBarThumbDragsToTheMaximumWithTrackedActions)
{
    ActionWindow& W = openWindow();
    auto& bar = place(W, new SeeingScrollBar(), { 10, 10, 200, 16 });
    platform::WindowHandle h = getControlHWNDWin32(bar);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(bar.isFocusable());

    // Part 0 is the thumb, so the drag starts in its middle.
    const platform::NativePoint from = centre(platform::nativeValueControlPart(h, 0));
    press(h, from);
    // The bar is 200 wide, so 260 lies beyond its end and the value has to stop at 100.
    for (int32_t x = from.x; x <= 260; x += 20)
        platform::synthetic::sendMouse(h, MouseAction::Move, MouseButton::None, x, from.y, platform::MK_LBUTTON);
    release(h, { 260, from.y });
    pump();
    EXPECT_EQ(bar.getValue(), 100);
    // Stops if there are fewer than three entries, since the indexes below count back from the
    // end.
    ASSERT_GE(bar.seen.size(), 3u);
    EXPECT_EQ(bar.seen[0].substr(0, 2), "2@");
    EXPECT_EQ(bar.seen[bar.seen.size() - 3], "2@100");
    // The release tells the end position, then the end of the scroll.
    EXPECT_EQ(bar.seen[bar.seen.size() - 2], "4@100");
    EXPECT_EQ(bar.seen.back(), "4@100");
}

TEST_F(ValueControlsTest, ArrowAndGrooveClicksStepByLineAndPage)
{
    ActionWindow& W = openWindow();
    auto& bar = place(W, new SeeingScrollBar(), { 10, 10, 200, 16 });
    bar.setLineStep(3);
    platform::WindowHandle h = getControlHWNDWin32(bar);

    // Part 2 is the arrow at the far end; one click adds the line step of 3 to the starting value
    // 0.
    const platform::NativePoint after = centre(platform::nativeValueControlPart(h, 2));
    press(h, after);
    release(h, after);
    pump();
    EXPECT_EQ(bar.getValue(), 3);
    EXPECT_EQ(bar.seen, (ActionLog { "4@3", "4@3" }));  // line down, end of scroll

    bar.seen.clear();
    const platform::NativeRect groove = platform::nativeValueControlPart(h, 3);
    // Four pixels from the end of the groove is past the thumb, which stands near the start, so
    // the click moves one page: 3 and 10 make 13.
    const platform::NativePoint nearEnd { groove.right - 4, (groove.top + groove.bottom) / 2 };
    press(h, nearEnd);
    release(h, nearEnd);
    pump();
    EXPECT_EQ(bar.getValue(), 13);
    EXPECT_EQ(bar.seen.front(), "4@13");
}

// Sends the scroll codes directly, which reaches cases that are hard to hit with the mouse.
TEST_F(ValueControlsTest, EveryScrollCodeMovesAndTells)
{
    struct Case {
        uint16_t code;
        int32_t expected;
    };
    // From 50, the line step of 2 gives 48 and 52 and the default page of 10 gives 40 and 60. The
    // last two codes tell an action without moving. The thumb position message carries 0, yet 50
    // stays, so the value isn't taken from the message.
    const Case cases[] = {
        { platform::SB_LINEUP, 48 }, { platform::SB_LINEDOWN, 52 }, { platform::SB_PAGEUP, 40 },
        { platform::SB_PAGEDOWN, 60 }, { platform::SB_TOP, 0 }, { platform::SB_BOTTOM, 100 },
        { platform::SB_ENDSCROLL, 50 }, { platform::SB_THUMBPOSITION, 50 },
    };
    ActionWindow& W = openWindow();
    auto& bar = place(W, new SeeingScrollBar(), { 10, 10, 200, 16 });
    bar.setLineStep(2);
    for (const Case& c : cases) {
        // Starts each case from the same value, so that one case can't shift the next.
        bar.setValue(50);
        bar.seen.clear();
        scroll(bar, c.code);
        EXPECT_EQ(bar.getValue(), c.expected) << "code " << c.code;
        EXPECT_EQ(bar.seen, (ActionLog { "4@" + std::to_string(c.expected) })) << "code " << c.code;
    }
    bar.seen.clear();
    // The last case left the value at 50. Tracking is told as kind 2, where the codes above gave
    // kind 4.
    scroll(bar, platform::SB_THUMBTRACK);
    EXPECT_EQ(bar.seen, (ActionLog { "2@50" }));
    // Setting the value tells nothing.
    bar.seen.clear();
    bar.setValue(20);
    pump();
    EXPECT_TRUE(bar.seen.empty());
}

TEST_F(ValueControlsTest, SetValueIsLimitedAndMovesTheThumbOnlyWhenAsked)
{
    ActionWindow& W = openWindow();
    auto& bar = place(W, new KScrollBarControl(), { 10, 10, 200, 16 });
    platform::WindowHandle h = getControlHWNDWin32(bar);
    bar.setValue(250);
    EXPECT_EQ(bar.getValue(), 100);
    platform::ScrollInfo info;
    // The mask says which fields to fill, so it has to be set before the call.
    info.fMask = platform::SIF_POS;
    ASSERT_TRUE(platform::getScrollInfo(h, platform::SB_CTL, info));
    EXPECT_EQ(info.nPos, 100);
    // With false the control takes the value and its native thumb stays behind: 30 in the one, 100
    // in the other.
    bar.setValue(30, false);
    EXPECT_EQ(bar.getValue(), 30);
    platform::getScrollInfo(h, platform::SB_CTL, info);
    EXPECT_EQ(info.nPos, 100);

    // A wrong structure size is refused and nothing is filled.
    platform::ScrollInfo wrong;
    wrong.cbSize = 24;
    wrong.fMask = platform::SIF_ALL;
    // A mark that any filling in would overwrite.
    wrong.nPos = -7;
    EXPECT_FALSE(platform::getScrollInfo(h, platform::SB_CTL, wrong));
    EXPECT_EQ(wrong.nPos, -7);
    wrong.nPos = 3;
    // The refused call answers 0 and leaves the native position at 100, as the next read shows.
    EXPECT_EQ(platform::setScrollInfo(h, platform::SB_CTL, wrong, true), 0);
    platform::getScrollInfo(h, platform::SB_CTL, info);
    EXPECT_EQ(info.nPos, 100);
}

// The native bar is enabled only while the range is larger than the page. Page and range are
// changed in turn, with the bar brought back to a scrollable state in between.
TEST_F(ValueControlsTest, NothingToScrollDisablesTheNativeBar)
{
    ActionWindow& W = openWindow();
    auto& bar = place(W, new KScrollBarControl(), { 10, 10, 200, 16 });
    platform::WindowHandle h = getControlHWNDWin32(bar);
    EXPECT_TRUE(platform::isWindowEnabled(h));
    // A page of 100 covers the whole span from 0 to 100.
    bar.setPageSize(100);
    EXPECT_FALSE(platform::isWindowEnabled(h));
    bar.setPageSize(10);
    EXPECT_TRUE(platform::isWindowEnabled(h));
    // Now the span shrinks instead: 5 is less than the page of 10.
    bar.setMaximum(5);
    EXPECT_FALSE(platform::isWindowEnabled(h));
    // Restores the maximum before raising the minimum, so that the small span of 100 - 95 is what
    // disables the bar.
    bar.setMaximum(100);
    bar.setMinimum(95);
    EXPECT_FALSE(platform::isWindowEnabled(h));
    bar.setMinimum(0);
    EXPECT_TRUE(platform::isWindowEnabled(h));

    // A disabled control stays natively disabled whatever the range.
    bar.disable();
    // A page of 5 leaves plenty to scroll and would enable the bar if the control itself were not
    // disabled.
    bar.setPageSize(5);
    EXPECT_FALSE(platform::isWindowEnabled(h));

    // Re-created, the bar is disabled from the start when the page covers it.
    auto& full = place(W, new KScrollBarControl(), { 10, 40, 16, 100 });
    full.setPageSize(200);
    // Holds the control while no layer does; without it, removing the control could destroy it
    // before it is added again.
    KControlPtr keep(full);
    layerOf(W).removeControl(full);
    layerOf(W).addControl(full);
    EXPECT_FALSE(platform::isWindowEnabled(getControlHWNDWin32(full)));
}

// Follows a slider through a press, a drag without tracking and a drag with it. The set of action
// kinds decides whether kind 2 is told during the drag.
TEST_F(ValueControlsTest, SliderActionsFollowItsActionSet)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    auto& slider = place(W, new Recording<KSliderControl>(&log, "slider"), { 10, 10, 200, 30 });
    slider.answer = true;
    platform::WindowHandle h = getControlHWNDWin32(slider);
    ASSERT_NE(h, nullptr);

    // A press sends kind 1 at once and posts another through the base.
    const platform::NativePoint thumb = centre(platform::nativeValueControlPart(h, 0));
    press(h, thumb);
    EXPECT_EQ(log, (ActionLog { "slider:1" }));
    pump();
    EXPECT_EQ(log, (ActionLog { "slider:1", "slider:1" }));

    // Without kind 2 a drag tells nothing until its end.
    log.clear();
    // The set is changed while the button is still down, so it takes effect in the middle of a
    // drag.
    slider.getActionKinds().remove(2);
    for (int32_t x = thumb.x; x <= thumb.x + 60; x += 15)
        platform::synthetic::sendMouse(h, MouseAction::Move, MouseButton::None, x, thumb.y, platform::MK_LBUTTON);
    EXPECT_TRUE(log.empty());
    release(h, { thumb.x + 60, thumb.y });
    pump();
    // Without this an empty log would pass the loop below.
    ASSERT_FALSE(log.empty());
    for (const std::string& entry : log)
        EXPECT_EQ(entry, "slider:4");
    // Its value follows the native slider only when asked.
    EXPECT_GT(slider.getValue(), 0);
    EXPECT_EQ(platform::nativeSliderShownPosition(h), slider.getValue());

    // With kind 2 the drag is tracked.
    log.clear();
    slider.getActionKinds().add(2);
    // The first drag moved the thumb, so its place is asked for again.
    const platform::NativePoint moved = centre(platform::nativeValueControlPart(h, 0));
    press(h, moved);
    platform::synthetic::sendMouse(h, MouseAction::Move, MouseButton::None, moved.x + 30, moved.y, platform::MK_LBUTTON);
    release(h, { moved.x + 30, moved.y });
    pump();
    // Asks for at least one tracked action, since their number isn't what matters here.
    EXPECT_NE(std::find(log.begin(), log.end(), "slider:2"), log.end());

    // A value outside the range is stored as given; the native one is bound.
    slider.setValue(500, false);
    log.clear();
    slider.setValue(40);
    EXPECT_EQ(slider.getValue(), 40);
    EXPECT_TRUE(log.empty());
    slider.setValue(500);
    // The native slider stops at its own end of 100 although 500 was asked for.
    EXPECT_EQ(platform::sendMessage(h, platform::TBM_GETPOS, 0, 0), 100);
}

// Sets range, page and value, replaces the native window and reads the settings back from the new
// one.
TEST_F(ValueControlsTest, SliderKeepsRangeAndPageOverANewNativeWindow)
{
    ActionWindow& W = openWindow();
    auto& slider = place(W, new KSliderControl(), { 10, 10, 30, 150 });
    slider.setRange(10, 60);
    slider.setPageSize(5);
    slider.setValue(25);
    KControlPtr keep(slider);
    layerOf(W).removeControl(slider);
    layerOf(W).addControl(slider);
    // Taken after the slider is added again, because the earlier window went with the removal.
    platform::WindowHandle h = getControlHWNDWin32(slider);
    EXPECT_EQ(platform::sendMessage(h, platform::TBM_GETRANGEMIN, 0, 0), 10);
    EXPECT_EQ(platform::sendMessage(h, platform::TBM_GETRANGEMAX, 0, 0), 60);
    EXPECT_EQ(platform::sendMessage(h, platform::TBM_GETPAGESIZE, 0, 0), 5);
    EXPECT_EQ(slider.getValue(), 25);
}

// Checks that an action says which arrow was pressed, first with the mouse and then with
// notifications made by hand.
TEST_F(ValueControlsTest, SmallArrowsNameThePartPressed)
{
    ActionWindow& W = openWindow();
    auto& arrows = place(W, new SeeingArrows(), { 10, 10, 15, 23 });
    // With the set of kinds empty, the presses below still tell kind 4.
    arrows.getActionKinds().removeAll();
    platform::WindowHandle h = getControlHWNDWin32(arrows);
    ASSERT_NE(h, nullptr);

    // The control is 23 high, so y 4 falls on the upper arrow and y 19 on the lower.
    press(h, { 7, 4 });
    release(h, { 7, 4 });
    press(h, { 7, 19 });
    release(h, { 7, 19 });
    pump();
    EXPECT_EQ(arrows.seen, (ActionLog { "4:UpButton", "4:DownButton" }));

    // A zero change, or another notification, names the whole control.
    arrows.seen.clear();
    platform::UpDownNotify notice;
    notice.hdr.hwndFrom = h;
    notice.hdr.code = platform::UDN_DELTAPOS;
    platform::sendMessage(platform::getParent(h), platform::WM_NOTIFY, 0, reinterpret_cast<platform::LParam>(&notice));
    // This time the change isn't zero but the code is unknown, so the sign of the change must not
    // pick a part.
    notice.hdr.code = 12345;
    notice.iDelta = -3;
    platform::sendMessage(platform::getParent(h), platform::WM_NOTIFY, 0, reinterpret_cast<platform::LParam>(&notice));
    EXPECT_EQ(arrows.seen, (ActionLog { "4:EntireControl", "4:EntireControl" }));

    // The numbers are the owner's: nothing of them reaches the arrows.
    arrows.setValue(7);
    arrows.setIncrement(2);
    EXPECT_EQ(arrows.getValue(), 7);
    EXPECT_EQ(arrows.getIncrement(), 2);
}

// Holding an arrow keeps telling actions, and letting go stops them.
TEST_F(ValueControlsTest, SmallArrowsRepeatWhileHeld)
{
    ActionWindow& W = openWindow();
    auto& arrows = place(W, new SeeingArrows(), { 10, 10, 15, 23 });
    platform::WindowHandle h = getControlHWNDWin32(arrows);
    press(h, { 7, 19 });
    // Qt's repeat timer, not the test, decides when the next one comes.
    for (int i = 0; i < 200 && arrows.seen.size() < 3; ++i)
        platform::synthetic::runForeignLoop(10);
    release(h, { 7, 19 });
    pump();
    const size_t held = arrows.seen.size();
    EXPECT_GE(held, 3u);
    for (const std::string& entry : arrows.seen)
        EXPECT_EQ(entry, "4:DownButton");
    // Lets more time pass after the release; an unchanged count shows that the repeat has stopped.
    platform::synthetic::runForeignLoop(150);
    pump();
    EXPECT_EQ(arrows.seen.size(), held);
}

// Checks that the native bar gets ten times the percentage, as a whole number held between 0 and
// 1000.
TEST_F(ValueControlsTest, ProgressShowsTenthsOfAPercent)
{
    ActionWindow& W = openWindow();
    auto& progress = place(W, new KProgressBarControl(), { 10, 10, 102, 20 });
    progress.setValue(30.0f);
    KControlPtr keep(progress);
    layerOf(W).removeControl(progress);
    layerOf(W).addControl(progress);
    platform::WindowHandle h = getControlHWNDWin32(progress);
    // A new native bar starts empty.
    EXPECT_EQ(platform::sendMessage(h, platform::PBM_GETPOS, 0, 0), 0);

    struct Case {
        float percent;
        int32_t tenths;
    };
    // Fractions of a tenth are cut and not rounded: 99.99 gives 999.9 and so 999, and 0.05 gives
    // 0.5 and so 0. Values past either end stop at 1000 and 0.
    for (const Case& c : { Case { 50.0f, 500 }, Case { 99.99f, 999 }, Case { 0.05f, 0 }, Case { 250.0f, 1000 },
                           Case { -4.0f, 0 } }) {
        progress.setValue(c.percent);
        EXPECT_EQ(platform::sendMessage(h, platform::PBM_GETPOS, 0, 0), c.tenths) << c.percent;
    }

    // Half way fills the left half of the inside, by pixels.
    progress.setValue(50.0f);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = platform::nativeControlPixels(h, width, height);
    // The pixels lie row after row, so the indexes below, y * width + x, depend on this width.
    ASSERT_EQ(width, 102);
    const uint32_t filled = pixels[10 * width + 10];
    const uint32_t empty = pixels[10 * width + 90];
    EXPECT_NE(filled, empty);
    // A border of one pixel on both sides leaves 100 pixels inside, from 1 to 100. Half of them
    // are filled, so 50 is the last filled column and 51 the first empty one.
    EXPECT_EQ(pixels[10 * width + 50], filled);
    EXPECT_EQ(pixels[10 * width + 51], empty);
}
