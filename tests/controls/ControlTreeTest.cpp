/*
 * Builds small trees of controls and checks what follows from their shape: where native windows
 * lie and how long they live, how enabling and hiding spread, which control a point hits, the
 * focus order and who owns what. Trees start in a window's layer and grow by adding children, and
 * a test then changes them and compares the control objects with their native windows. Controls
 * are counted by reference, so a control that is to outlive its removal is first held by a pointer
 * of the test's own. Recorders of errors and message boxes must be alive before the call that
 * raises them.
 */
#include "ControlsFixture.h"

#include "controls/KPushButtonControl.h"
#include "core/KVariable.h"
#include "platform/NativeControls.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace controlstest;

namespace {

class ControlTreeTest : public ::testing::Test, public ControlsFixture { };

// Adds a new control below another one. The local pointer owns it until the parent does, and frame
// and ID are set first, so a native window made by the add is right from the start. The reference
// returned relies on the parent keeping the child.
KControl& add(KControl& parent, KControl* child, const KGraphicRectangle& frame, int32_t ID = 0)
{
    KControlPtr hold(*child);
    child->setFrame(frame);
    child->setID(ID);
    parent.addChild(*child);
    return *child;
}

// Does the same for a control directly in the window's layer, so its frame is in window
// coordinates. As a free function it has to name the fixture class to reach layerOf.
KControl& addTop(KWindow& W, KControl* control, const KGraphicRectangle& frame, int32_t ID = 0)
{
    KControlPtr hold(*control);
    control->setFrame(frame);
    control->setID(ID);
    ControlsFixture::layerOf(W).addControl(*control);
    return *control;
}

}

TEST_F(ControlTreeTest, NativeWindowsLieAtTheFrameInTheNearestNativeAncestor)
{
    ActionWindow& W = openWindow();
    KControl& button = addTop(W, new KPushButtonControl(), { 30, 40, 80, 20 });
    ASSERT_TRUE(button.hasNativeControl());
    platform::WindowHandle h = getControlHWNDWin32(button);
    EXPECT_EQ(platform::getClassName(h), "button");
    EXPECT_EQ(platform::getParent(h), W.getNativeWindow());
    // A native rectangle holds edges, not a size: 30 + 80 = 110 on the right and 40 + 20 = 60 at
    // the bottom.
    EXPECT_EQ(placeInParent(h), (platform::NativeRect { 30, 40, 110, 60 }));

    // Two windowless parents at (10, 20) and (5, 5): the canvas lands in
    // the window, shifted by both.
    KControl& outer = addTop(W, new WindowlessControl(), { 10, 20, 200, 150 });
    KControl& inner = add(outer, new WindowlessControl(), { 5, 5, 150, 100 });
    KControl& canvas = add(inner, new KControl(), { 1, 2, 30, 40 });
    platform::WindowHandle c = getControlHWNDWin32(canvas);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(platform::getParent(c), W.getNativeWindow());
    // The canvas adds its own (1, 2) to the shift of its parents: 10 + 5 + 1 = 16 and 20 + 5 + 2 =
    // 27. With its size of 30 by 40 the far edges are 46 and 67.
    EXPECT_EQ(placeInParent(c), (platform::NativeRect { 16, 27, 46, 67 }));
    EXPECT_EQ(canvas.getWindowFrame(), KGraphicRectangle(16, 27, 30, 40));

    // A child of a control with a window of its own lives in that window.
    KControl& nested = add(button, new KControl(), { 2, 3, 10, 10 });
    EXPECT_EQ(platform::getParent(getControlHWNDWin32(nested)), h);
    // The place is relative to the button's window, so the button's own (30, 40) does not appear
    // in it.
    EXPECT_EQ(placeInParent(getControlHWNDWin32(nested)), (platform::NativeRect { 2, 3, 12, 13 }));

    // Moving follows the frame, through the windowless parents too.
    canvas.setPosition(KGraphicPoint(4, 4));
    // Now 10 + 5 + 4 = 19 and 20 + 5 + 4 = 29, with the size unchanged.
    EXPECT_EQ(placeInParent(c), (platform::NativeRect { 19, 29, 49, 69 }));
}

TEST_F(ControlTreeTest, NativeWindowsExistExactlyWhileTheTreeIsInAnOpenWindow)
{
    auto* W = new ActionWindow();
    KWindowPtr hold(*W);
    W->setFrame(KGraphicRectangle(50, 50, 300, 200));
    KControl& top = addTop(*W, new KControl(), { 10, 10, 100, 100 });
    KControl& child = add(top, new KControl(), { 5, 5, 20, 20 });
    KControl& grandchild = add(child, new KControl(), { 2, 2, 5, 5 });
    // Being in a window's layer is not enough; the native windows are made when the window opens.
    EXPECT_FALSE(top.hasNativeControl());
    EXPECT_FALSE(child.hasNativeControl());

    W->open(OpenHidden);
    ASSERT_TRUE(top.hasNativeControl());
    ASSERT_TRUE(child.hasNativeControl());
    platform::WindowHandle childWindow = getControlHWNDWin32(child);
    EXPECT_EQ(findControlWin32(childWindow), &child);

    // Taken out of its parent the child loses its window, and gets a new
    // one in another window.
    KControlPtr keep(child);
    // keep is needed here because the parent gives up its reference to the child.
    top.removeChild(child);
    EXPECT_FALSE(child.hasNativeControl());
    EXPECT_FALSE(grandchild.hasNativeControl());
    EXPECT_FALSE(platform::isWindow(childWindow));
    // A window opened hidden is enough for its controls to get native windows.
    ActionWindow& other = openWindow(OpenHidden);
    layerOf(other).addControl(child);
    ASSERT_TRUE(child.hasNativeControl());
    EXPECT_EQ(platform::getParent(getControlHWNDWin32(child)), other.getNativeWindow());
    ASSERT_TRUE(grandchild.hasNativeControl());
    // The grandchild was never moved itself. It lost its window with the child's and now has a new
    // one inside the child's new window.
    EXPECT_EQ(platform::getParent(getControlHWNDWin32(grandchild)), getControlHWNDWin32(child));

    // The handle is read before closing, because the control no longer has one afterwards.
    platform::WindowHandle topWindow = getControlHWNDWin32(top);
    W->close();
    EXPECT_FALSE(top.hasNativeControl());
    EXPECT_FALSE(platform::isWindow(topWindow));
    // The child belongs to the other window by now, so closing W left it alone and it can still be
    // found and removed here.
    EXPECT_TRUE(layerOf(other).removeControl(child));
    EXPECT_FALSE(child.hasNativeControl());
}

TEST_F(ControlTreeTest, EnablingAndShowingReachEveryDescendantAndItsWidget)
{
    ActionWindow& W = openWindow();
    KControl& parent = addTop(W, new KPushButtonControl(), { 10, 10, 120, 60 });
    KControl& child = add(parent, new KPushButtonControl(), { 5, 5, 40, 20 });
    platform::WindowHandle p = getControlHWNDWin32(parent);
    platform::WindowHandle c = getControlHWNDWin32(child);

    parent.disable();
    EXPECT_FALSE(child.isEnabled());
    EXPECT_FALSE(platform::nativeControlWidgetEnabled(p));
    EXPECT_FALSE(platform::nativeControlWidgetEnabled(c));

    // A child added to a disabled, hidden parent takes both over.
    parent.hide();
    KControl& late = add(parent, new KPushButtonControl(), { 50, 5, 40, 20 });
    EXPECT_FALSE(late.isEnabled());
    EXPECT_FALSE(late.isVisible());
    EXPECT_FALSE(platform::nativeControlWidgetEnabled(getControlHWNDWin32(late)));

    parent.enable(true);
    parent.show(true);
    // late is in the list too: it was never disabled or hidden by a call of its own, yet it has to
    // come back with its parent.
    for (KControl* C : { &parent, &child, &late }) {
        EXPECT_TRUE(C->isEnabled());
        EXPECT_TRUE(C->isVisible());
        EXPECT_TRUE(platform::nativeControlWidgetEnabled(getControlHWNDWin32(*C)));
        EXPECT_TRUE(platform::isWindowVisible(getControlHWNDWin32(*C)));
    }

    // A control made while disabled starts with its window disabled.
    KControl& off = *new KPushButtonControl();
    KControlPtr holdOff(off);
    off.disable();
    layerOf(W).addControl(off);
    // The enabled state of the native window and that of the widget it shows are separate, so both
    // are checked.
    EXPECT_FALSE(platform::isWindowEnabled(getControlHWNDWin32(off)));
    EXPECT_FALSE(platform::nativeControlWidgetEnabled(getControlHWNDWin32(off)));
}

TEST_F(ControlTreeTest, HitTestsFindTheTopmostVisibleDeepestControl)
{
    ActionWindow& W = openWindow(OpenHidden);
    KControlsLayer& L = layerOf(W);
    KControl& low = addTop(W, new KControl(), { 0, 0, 100, 100 }, 1);
    KControl& high = addTop(W, new KControl(), { 50, 50, 100, 100 }, 2);
    // Frames are relative to the parent, so inner covers 60 to 79 in the window both ways. The
    // point (65, 65) thus lies in low, high and inner at once.
    KControl& inner = add(high, new KControl(), { 10, 10, 20, 20 }, 3);
    // Added last and larger than the others, this one would win at every point tested if hiding
    // did not rule it out.
    KControl& hidden = addTop(W, new KControl(), { 0, 0, 300, 200 }, 4);
    hidden.hide();

    struct Case {
        KGraphicPoint point;
        KControl* expected;
    } cases[] = {
        { { 10, 10 }, &low }, { { 55, 55 }, &high }, // the one added last wins
        { { 65, 65 }, &inner }, // the deepest descendant
        { { 140, 140 }, &high }, { { 250, 190 }, nullptr }, // only the hidden one is there
    };
    for (const Case& c : cases) {
        // A fresh pointer for each case, so that a miss is seen as null and not as the control
        // found before.
        KControlPtr found;
        EXPECT_EQ(L.findControlAt(c.point, found), c.expected != nullptr);
        EXPECT_EQ(found.getObjectPointer(), c.expected);
        EXPECT_EQ(L.hitTest(c.point), c.expected != nullptr);
    }

    // The point (55, 55) lies in both low and high and went to high before, so the new answer
    // comes from the changed order alone.
    L.bringControlToFront(low);
    KControlPtr found;
    ASSERT_TRUE(L.findControlAt(KGraphicPoint(55, 55), found));
    EXPECT_EQ(found.getObjectPointer(), &low);

    // The search by ID goes down into the tree: inner is a child of high and not in the layer
    // itself.
    EXPECT_EQ(&L.getControl(3), &inner);
    EXPECT_TRUE(L.containsControl(inner));
    {
        ErrorRecorder errors;
        // These calls return references and so cannot answer a miss with null. They report error
        // 18 instead, and the test ignores what they return.
        L.getControl(KGraphicPoint(250, 190));
        L.getControl(99);
        EXPECT_EQ(errors.reports(),
            (std::vector<ErrorRecorder::Report> {
                { 18, "KControl& KControlsLayer::getControl(KGraphicPoint& P) const" },
                { 18, "KControl& KControlsLayer::getControl(long ID) const" } }));
    }
}

TEST_F(ControlTreeTest, FocusOrderIsParentsBeforeChildrenOfVisibleEnabledFocusableControls)
{
    ActionWindow& W = openWindow(OpenHidden);
    KControl& a = addTop(W, new KControl(), { 0, 0, 50, 50 });
    KControl& a1 = add(a, new KControl(), { 0, 0, 10, 10 });
    KControl& hiddenParent = addTop(W, new KControl(), { 60, 0, 50, 50 });
    KControl& underHidden = add(hiddenParent, new KControl(), { 0, 0, 10, 10 });
    KControl& b = addTop(W, new KControl(), { 120, 0, 50, 50 });
    KControl& notFocusable = add(b, new KControl(), { 0, 0, 10, 10 });
    KControl& b2 = add(notFocusable, new KControl(), { 0, 0, 5, 5 });
    // Only this control loses the flag; its child b2 keeps its own and must still be collected.
    notFocusable.getFlags().reset(KInteractiveElement::FocusableFlag);
    KControl& disabled = add(b, new KControl(), { 20, 0, 10, 10 });
    disabled.disable();
    hiddenParent.hide();
    // This has to come after hiding the parent, which hides the child as well. It leaves a visible
    // control below a hidden one.
    underHidden.show(true);

    KBag order;
    layerOf(W).collectFocusable(order);
    std::vector<KThing*> got;
    for (int32_t i = 0; i < order.getSize(); ++i)
        got.push_back(&order.getAt(i));
    // A control that is passed over does not cut off its children: underHidden and b2 are listed
    // although their parents are not. Addresses are compared, so both identity and order count.
    EXPECT_EQ(got, (std::vector<KThing*> { &a, &a1, &underHidden, &b, &b2 }));
}

TEST_F(ControlTreeTest, PlacementNextToAnotherControl)
{
    KControlPtr other(*new KControl());
    KControlPtr me(*new KControl());
    static_cast<KControl&>(other.getObject()).setFrame({ 100, 100, 40, 20 });
    KControl& C = static_cast<KControl&>(me.getObject());
    C.setSize(KGraphicSize(10, 6));
    // The other control spans 100 to 140 across and 100 to 120 down, this one is 10 by 6 and the
    // gap is 5. On the left x is 100 - 10 - 5 = 85, on the right 140 + 5 = 145; above, y is 100 -
    // 6 - 5 = 89, below 120 + 5 = 125. The middle positions centre it: 100 + (20 - 6) / 2 = 107
    // and 100 + (40 - 10) / 2 = 115.
    struct Case {
        int32_t placement;
        int16_t x, y;
    } cases[] = {
        { 0, 85, 100 },
        { 1, 85, 107 },
        { 2, 85, 114 },
        { 3, 145, 100 },
        { 4, 145, 107 },
        { 5, 145, 114 },
        { 6, 100, 89 },
        { 7, 115, 89 },
        { 8, 130, 89 },
        { 9, 100, 125 },
        { 10, 115, 125 },
        { 11, 130, 125 },
        { 12, 0, 0 },
        { -1, 0, 0 },
    };
    for (const Case& c : cases) {
        // The control keeps its position from one case to the next. Placement 12 follows one that
        // ended at (130, 125), so its (0, 0) is really set and not left over.
        C.placeRelativeTo(static_cast<KControl&>(other.getObject()), c.placement, 5);
        EXPECT_EQ(C.getPosition(), KGraphicPoint(c.x, c.y)) << c.placement;
    }
}

TEST_F(ControlTreeTest, AWindowLetGoTakesItsControlsWithIt)
{
    struct Tracked : KControl {
        bool* gone = nullptr;
        // Writes through the pointer unconditionally, so gone must be set before the control can
        // be destroyed and its target must outlive the block below.
        ~Tracked() override { *gone = true; }
    };
    bool gone = false;
    {
        KWindowPtr W(*new ActionWindow());
        W->open(OpenHidden);
        auto* C = new Tracked();
        C->gone = &gone;
        // Destroyed before W at the end of the block, as it was declared later. The layer's
        // reference is then the last one, and the control can go only with the window.
        KControlPtr hold(*C);
        layerOf(W.getObject()).addControl(*C);
        EXPECT_TRUE(&C->getParentWindow() == W.getObjectPointer());
        W->close();
    }
    EXPECT_TRUE(gone);
}

TEST_F(ControlTreeTest, StandardSizesAndTheLargestOfThem)
{
    KControlPtr hold(*new KControl());
    auto& C = static_cast<KControl&>(hold.getObject());
    C.setStandardSize(1, KGraphicSize(80, 20));
    C.setStandardSize(2, KGraphicSize(16, 40));
    C.setStandardSize(3, KGraphicSize(30, 10));
    // Size 0 is the largest width and the largest height taken separately: 80 from the first and
    // 40 from the second, a size none of the three has.
    EXPECT_EQ(C.getStandardSize(0), KGraphicSize(80, 40));
    EXPECT_EQ(C.getStandardSize(2), KGraphicSize(16, 40));
    // A size never set is empty.
    EXPECT_EQ(C.getStandardSize(4), KGraphicSize(0, 0));
    // Setting standard sizes leaves the frame as it was.
    EXPECT_EQ(C.getFrame(), KGraphicRectangle(5, 5, 16, 16));
}

TEST_F(ControlTreeTest, ActionEventsWithoutAControlAndCopies)
{
    KControlActionEventPtr lone(*new KControlActionEvent());
    auto& E = static_cast<KControlActionEvent&>(lone.getObject());
    EXPECT_EQ(E.getType(), 4);
    EXPECT_FALSE(E.hasControl());
    EXPECT_EQ(E.dispatch(), 0);
    {
        ErrorRecorder errors;
        E.getControl();
        EXPECT_TRUE(errors.hasCode(18));
    }
    {
        ErrorRecorder errors;
        KWindowPtr notAControl(*new KWindow());
        E.setTarget(notAControl.getObject());
        // A target that is no control counts as having none, so asking for the control reports the
        // same error as with no target.
        EXPECT_FALSE(E.hasControl());
        E.getControl();
        EXPECT_TRUE(errors.hasCode(18));
        E.resetControl();
    }

    KControlPtr holdControl(*new KControl());
    E.setControl(static_cast<KControl&>(holdControl.getObject()));
    // Type 2 differs from the 4 a new event starts with, so a 2 in the copy must come from E.
    E.setType(2);
    KVariable value;
    E.addParameter(KString("Part"), value);
    KControlActionEventPtr copy(*new KControlActionEvent(E));
    auto& C = static_cast<KControlActionEvent&>(copy.getObject());
    EXPECT_EQ(C.getType(), 2);
    // The copy takes the type but neither the control nor the parameters.
    EXPECT_FALSE(C.hasControl());
    EXPECT_FALSE(C.hasParameter(KString("Part")));
}

TEST_F(ControlTreeTest, ControlsCannotBeDeactivated)
{
    KControlPtr hold(*new KControl());
    auto& C = static_cast<KControl&>(hold.getObject());
    MessageBoxAnswerer boxes;
    C.deactivate();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "void KControl::deactivate()");
    EXPECT_EQ(boxes.boxes()[0].text, "Controls cannot be deactivated");
    EXPECT_TRUE(C.isActive());
}

TEST_F(ControlTreeTest, AWindowGoesWithItsControlsWithoutACountingError)
{
    // Declared outside the block so that it still records while the pointers and the window are
    // released.
    ErrorRecorder errors;
    {
        KWindowPtr W(new KWindow());
        KControlPtr parent(new KControl());
        KControlPtr child(new KPushButtonControl());
        parent->addChild(*child);
        layerOf(*W).addControl(*parent);
        W->open(OpenHidden);
        W->close();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ControlTreeTest, AControlHasOnePlaceAndATreeNoLoop)
{
    ActionWindow& W = openWindow();
    KControlsLayer& L = layerOf(W);
    KControl& first = addTop(W, new WindowlessControl(), { 0, 0, 100, 100 });
    KControl& second = addTop(W, new WindowlessControl(), { 150, 0, 100, 100 });
    KControl& moved = add(first, new KPushButtonControl(), { 10, 10, 50, 20 });

    // To another parent: the former one lets it go.
    second.addChild(moved);
    EXPECT_FALSE(first.getChildren().has(moved));
    EXPECT_TRUE(&moved.getParentControl() == &second);
    // The former parent must have forgotten the control entirely, or clearing its children would
    // detach it from the new one.
    first.removeAllChildren();
    EXPECT_TRUE(&moved.getParentControl() == &second);
    EXPECT_TRUE(moved.hasNativeControl());
    // The frame (10, 10) stays as it was and now counts from the second parent at (150, 0), which
    // gives (160, 10).
    EXPECT_EQ(moved.getWindowFrame(), KGraphicRectangle(160, 10, 50, 20));

    // Into the layer: it leaves its parent ...
    L.addControl(moved);
    EXPECT_FALSE(second.getChildren().has(moved));
    EXPECT_FALSE(moved.hasParentControl());
    EXPECT_TRUE(moved.hasNativeControl());
    // ... and back into a parent: it leaves the layer, whose removal
    // later must not take it apart.
    first.addChild(moved);
    // getControls lists what lies directly in the layer, while containsControl also finds controls
    // further down.
    EXPECT_FALSE(L.getControls().has(moved));
    EXPECT_TRUE(L.containsControl(moved));
    EXPECT_TRUE(moved.hasNativeControl());

    // An ancestor never becomes its descendant's child.
    KControl& grandchild = add(moved, new WindowlessControl(), { 1, 1, 5, 5 });
    // first holds moved, which holds grandchild, so this would close a loop. The call is refused
    // without changing the tree.
    grandchild.addChild(first);
    moved.addChild(moved);
    EXPECT_FALSE(grandchild.hasChildren());
    EXPECT_FALSE(moved.containsDescendant(moved));
    // The refusal has to come before first is taken from its old place, or it would now be missing
    // from the layer.
    EXPECT_TRUE(L.getControls().has(first));
}
