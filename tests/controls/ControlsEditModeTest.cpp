/*
 * Exercises the mode in which a window's controls are arranged with the mouse instead of used.
 * Beginning it gives visible controls in the layer drag objects, through which presses select,
 * move and resize; ending it removes these and the buttons click again. The fixture opens a window
 * with two buttons that share one action log with it, so an empty log shows that no click got
 * through. Frames are compared as text, both in the control and in its native window, to show that
 * the two stay in step.
 */
#include "ControlsFixture.h"

#include "controls/KPushButtonControl.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "ui/KDragObject.h"
#include "ui/KDragObjectsLayer.h"

#include <gtest/gtest.h>

#include <string>

using namespace controlstest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

std::string rectText(const KGraphicRectangle& R)
{
    return "(" + std::to_string(R.getX()) + ", " + std::to_string(R.getY()) + ", "
        + std::to_string(R.getWidth()) + ", " + std::to_string(R.getHeight()) + ")";
}

// Turns edges into position and size so that both kinds of rectangle compare as the same text:
// edges 32, 28, 112, 52 give "(32, 28, 80, 24)".
std::string rectText(const platform::NativeRect& R)
{
    return rectText(KGraphicRectangle(static_cast<int16_t>(R.left), static_cast<int16_t>(R.top),
        static_cast<int16_t>(R.width()), static_cast<int16_t>(R.height())));
}

// The layer owns the buttons; a and b merely point at them and are good while they stay in it.
class ControlsEditModeTest : public ::testing::Test, public ControlsFixture {
protected:
    ControlsEditModeTest()
        : W(openWindow())
    {
        W.log = &log;
        a = &button("a", { 20, 20, 80, 24 });
        b = &button("b", { 120, 20, 80, 24 });
        pump();
    }
    ~ControlsEditModeTest() override
    {
        // A Shift left down by a test would make presses in a later one add to the selection.
        if (platform::isKeyDown(platform::VK_SHIFT))
            platform::synthetic::sendKey(W.getNativeWindow(), false, platform::VK_SHIFT);
    }

    Recording<KPushButtonControl>& button(const char* name, const KGraphicRectangle& frame)
    {
        auto* C = new Recording<KPushButtonControl>(&log, name);
        KControlPtr hold(*C);
        C->setFrame(frame);
        layerOf(W).addControl(*C);
        return *C;
    }
    KDragObjectsLayer& dragLayer() { return static_cast<KDragObjectsLayer&>(W.getDragObjectsLayer()); }
    // The cast is unchecked, so the control must have a drag object when this is called.
    static KDragObject& holderOf(KControl& C) { return static_cast<KDragObject&>(C.getDragObject()); }

    // A press at (x, y) of the control's native window, moves through
    // (x + dx, y + dy) and a release there, as a user's drag arrives.
    void dragOn(KControl& C, int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t modifiers = 0)
    {
        // Positions count from the control's own corner, not the window's. A failed assertion
        // leaves only this helper, and the calling test goes on.
        platform::WindowHandle h = getControlHWNDWin32(C);
        ASSERT_NE(h, nullptr);
        platform::synthetic::sendMouse(
            h, MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON, modifiers);
        pump();
        // The first move goes halfway in whole numbers: (13, 9) from (10, 10) passes (16, 14).
        // Moves name no button but carry the flag that the left one is held; the release clears
        // it.
        platform::synthetic::sendMouse(
            h, MouseAction::Move, MouseButton::None, x + dx / 2, y + dy / 2, platform::MK_LBUTTON);
        pump();
        platform::synthetic::sendMouse(
            h, MouseAction::Move, MouseButton::None, x + dx, y + dy, platform::MK_LBUTTON);
        pump();
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, x + dx, y + dy, 0);
        pump();
    }
    static void click(KControl& C)
    {
        platform::WindowHandle h = getControlHWNDWin32(C);
        // The point is fixed, so the control has to reach beyond (10, 10).
        platform::synthetic::sendMouse(
            h, MouseAction::Press, MouseButton::Left, 10, 10, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, 10, 10, 0);
        pump();
    }
    static std::string nativePlace(KControl& C) { return rectText(placeInParent(getControlHWNDWin32(C))); }

    ActionLog log;
    ActionWindow& W;
    Recording<KPushButtonControl>* a = nullptr;
    Recording<KPushButtonControl>* b = nullptr;
};

}

TEST_F(ControlsEditModeTest, EditModeWrapsTheVisibleControlsOnceAndUnwrapsThem)
{
    Recording<KPushButtonControl>& hidden = button("hidden", { 20, 100, 80, 24 });
    hidden.hide();
    W.beginControlsEditMode();
    // A second begin must not wrap the controls again, or the count below would be 4.
    W.beginControlsEditMode();
    EXPECT_TRUE(W.isInControlsEditMode());
    ASSERT_EQ(dragLayer().countDragObjects(), 2);
    ASSERT_TRUE(a->hasDragObject());
    EXPECT_FALSE(hidden.hasDragObject());
    EXPECT_EQ(&holderOf(*a).getTarget(), a);
    EXPECT_EQ(rectText(holderOf(*a).getBounds()), "(20, 20, 80, 24)");
    EXPECT_EQ(holderOf(*b).getWindowPointer(), &W);

    W.endControlsEditMode();
    W.endControlsEditMode();
    EXPECT_FALSE(W.isInControlsEditMode());
    EXPECT_EQ(dragLayer().countDragObjects(), 0);
    EXPECT_FALSE(a->hasDragObject());
    EXPECT_FALSE(b->hasDragObject());
}

TEST_F(ControlsEditModeTest, TheMouseSelectsMovesAndResizesControlsOnTheGrid)
{
    W.setControlsEditMode(true);

    // A press on a button selects its drag object and takes no click.
    dragOn(*a, 10, 10, 13, 9);
    EXPECT_TRUE(holderOf(*a).isSelected());
    EXPECT_FALSE(holderOf(*b).isSelected());
    EXPECT_FALSE(dragLayer().isTracking());
    EXPECT_TRUE(log.empty());
    // Moved by (13, 9), its edges snapped to 4: the native button follows.
    EXPECT_EQ(rectText(a->getFrame()), "(32, 28, 80, 24)");
    EXPECT_EQ(nativePlace(*a), "(32, 28, 80, 24)");

    // The bottom-right handle (window 104..111, 44..51) resizes it.
    dragOn(*a, 75, 20, 10, 7);
    // The right edge goes from 112 to 122 and snaps to 120, the bottom from 52 to 59 and snaps to
    // 56. From (32, 28) that leaves 88 by 28.
    EXPECT_EQ(rectText(a->getFrame()), "(32, 28, 88, 28)");
    EXPECT_EQ(nativePlace(*a), "(32, 28, 88, 28)");

    // The left handle dragged past the right edge leaves the minimum width.
    dragOn(*a, 2, 12, 120, 0);
    // The left edge lands at 32 + 120 = 152, past the right edge at 120. The width stops at 16, so
    // the right edge is pushed on to 168.
    EXPECT_EQ(rectText(a->getFrame()), "(152, 28, 16, 28)");
    EXPECT_EQ(nativePlace(*a), "(152, 28, 16, 28)");
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlsEditModeTest, ShiftAddsToTheSelectionWhichMovesAsAWhole)
{
    W.setControlsEditMode(true);
    // A drag by (0, 0) is a plain click that selects without moving.
    dragOn(*a, 40, 12, 0, 0);
    dragOn(*b, 40, 12, 0, 0, platform::synthetic::ModShift);
    EXPECT_EQ(dragLayer().countSelected(), 2);

    // Dragging either one moves both by the mouse's displacement, unsnapped.
    dragOn(*b, 40, 12, 5, 7);
    // 20 + 5 = 25 and 20 + 7 = 27 are kept as they are, though neither is a multiple of 4.
    EXPECT_EQ(rectText(a->getFrame()), "(25, 27, 80, 24)");
    EXPECT_EQ(rectText(b->getFrame()), "(125, 27, 80, 24)");
    EXPECT_EQ(nativePlace(*a), "(25, 27, 80, 24)");
    EXPECT_EQ(nativePlace(*b), "(125, 27, 80, 24)");

    // A click on one of them alone, without Shift, leaves the other.
    dragOn(*a, 40, 12, 0, 0);
    // Pressing a selected control must keep the selection, or a group could never be dragged by
    // one of its members.
    EXPECT_EQ(dragLayer().countSelected(), 2);
}

TEST_F(ControlsEditModeTest, AfterEditModeTheButtonsWorkAgainWhereTheyWereLeft)
{
    W.setControlsEditMode(true);
    // 8 and 4 are multiples of 4, so snapping changes nothing here.
    dragOn(*a, 40, 12, 8, 4);
    W.setControlsEditMode(false);
    EXPECT_EQ(dragLayer().countDragObjects(), 0);
    EXPECT_EQ(rectText(a->getFrame()), "(28, 24, 80, 24)");

    click(*a);
    EXPECT_EQ(log, (ActionLog { "a:4", "window:4" }));
    // A press on the window's background no longer reaches a drag layer.
    EXPECT_FALSE(dragLayer().hasDragObjectAt(KGraphicPoint(40, 30)));
}

TEST_F(ControlsEditModeTest, ADragObjectLetGoWithoutTheLayerUnlinksItsControl)
{
    {
        // D holds the only reference, so the drag object is destroyed at the end of the block and
        // has to clear the control's link itself.
        KDragObjectPtr D(new KDragObject());
        D->setTarget(*a);
        ASSERT_TRUE(a->hasDragObject());
    }
    EXPECT_FALSE(a->hasDragObject());
    // A control that now paints has no decoration to draw.
    platform::invalidateRect(getControlHWNDWin32(*a), nullptr, true);
    // The paint happens here, when the queue is pumped, and would follow a link left behind.
    pump();
}

TEST_F(ControlsEditModeTest, ASelectedParentControlIsDisabledUntilDeselected)
{
    auto* group = new Recording<WindowlessControl>(&log, "group");
    KControlPtr hold(*group);
    group->setFrame({ 20, 100, 200, 80 });
    layerOf(W).addControl(*group);
    auto* inner = new Recording<KPushButtonControl>(&log, "inner");
    KControlPtr holdInner(*inner);
    inner->setFrame({ 10, 10, 80, 24 });
    group->addChild(*inner);

    W.beginControlsEditMode();
    ASSERT_TRUE(group->hasDragObject());
    // Controls inside another one get no drag object; they move with their parent.
    EXPECT_FALSE(inner->hasDragObject());
    // Not to be used after edit mode ends, which takes the drag objects away.
    KDragObject& D = holderOf(*group);
    D.select(true);
    EXPECT_FALSE(group->isEnabled());
    // A childless control stays enabled.
    holderOf(*a).select(true);
    EXPECT_TRUE(a->isEnabled());

    W.endControlsEditMode();
    // The group was still selected when the mode ended, so ending it has to undo the disabling as
    // deselecting does.
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(group->isVisible());
    click(*inner);
    EXPECT_EQ(log, (ActionLog { "inner:4", "group:4", "window:4" }));
}
