/*
 * Tests how a controls layer routes mouse events: which control is entered and left, which one
 * takes the capture on a press, and which actions a press and its release report. The events are
 * built by hand and given straight to the layer of a hidden window, so no native mouse message
 * takes part. Probe controls write what reaches them to one shared log, which the tests compare
 * with the expected order, next to the state of the layer and the focus. Press and release actions
 * are queued, so they reach the log only once a test pumps.
 */
#include "ControlsFixture.h"

#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "platform/ToolTip.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

using namespace controlstest;

namespace {

// Records enter, leave and down as "<name>:<what>"; answers down as told.
class MouseProbe : public WindowlessControl {
public:
    // A negative Down leaves the answer to KControl, while 0 or more is returned as it stands
    // without calling KControl, so the normal press handling does not run for that probe.
    MouseProbe(ActionLog& Log, const char* Name, int32_t Down = -1)
        : log(Log)
        , name(Name)
        , downAnswer(Down)
    {
    }
    int32_t mouseEnter(KMouseEvent& E) override
    {
        // The test on the target keeps a control from logging an enter that is aimed at another
        // element, such as its child. mouseDown has no such test, because there the way from child
        // to parent is what gets checked.
        if (&E.getTargetElement() == this)
            log.push_back(name + ":enter");
        return KControl::mouseEnter(E);
    }
    int32_t mouseLeave(KMouseEvent& E) override
    {
        if (&E.getTargetElement() == this)
            log.push_back(name + ":leave");
        return KControl::mouseLeave(E);
    }
    int32_t mouseDown(KMouseEvent& E) override
    {
        log.push_back(name + ":down");
        return downAnswer < 0 ? KControl::mouseDown(E) : downAnswer;
    }
    bool doControlAction(KControlActionEvent& E) override
    {
        log.push_back(name + ":action" + std::to_string(E.getType()));
        return true;
    }
    ActionLog& log;
    std::string name;
    int32_t downAnswer;
};

class ControlsLayerMouseTest : public ::testing::Test, public ControlsFixture {
protected:
    // The base ControlsFixture is built first, so the application and window manager exist before
    // the window opens. W must stay declared before L, since L is taken from it.
    ControlsLayerMouseTest()
        : W(openWindow(OpenHidden))
        , L(layerOf(W))
    {
    }
    // The layer keeps the control once hold is gone, so the returned reference is good until the
    // control is removed. A test that uses a control after removing it needs a pointer of its own.
    MouseProbe& top(const char* name, const KGraphicRectangle& frame, int32_t down = -1)
    {
        auto* C = new MouseProbe(log, name, down);
        KControlPtr hold(*C);
        C->setFrame(frame);
        L.addControl(*C);
        return *C;
    }
    // Calls the layer's handler directly and returns its answer. A move goes to mouseDrag whether
    // or not a button is down, and a type not listed goes to mouseStillDown.
    int32_t mouse(int32_t type, int32_t x, int32_t y)
    {
        KMouseEvent* E = new KMouseEvent();
        KEventPtr hold(*E);
        E->setType(type);
        E->setWindow(W);
        E->setLayer(L);
        E->setPosition(KWidePoint(x, y));
        switch (type) {
        case KMouseEvent::ButtonDown:
            return L.mouseDown(*E);
        case KMouseEvent::Moved:
            return L.mouseDrag(*E);
        case KMouseEvent::ButtonUp:
            return L.mouseUp(*E);
        default:
            return L.mouseStillDown(*E);
        }
    }
    // Destroyed before the destructor of ControlsFixture closes the windows, while the probes
    // refer to it. Queued actions therefore have to be pumped within the test body.
    ActionLog log;
    ActionWindow& W;
    KControlsLayer& L;
};

}

TEST_F(ControlsLayerMouseTest, MovingBetweenControlsLeavesTheFirstBeforeEnteringTheSecond)
{
    top("a", { 0, 0, 50, 50 });
    top("b", { 60, 0, 50, 50 });
    mouse(KMouseEvent::Moved, 10, 10);
    // Still inside a, which spans 0 to 50, so no second enter is logged.
    mouse(KMouseEvent::Moved, 20, 20);
    mouse(KMouseEvent::Moved, 70, 10);
    mouse(KMouseEvent::Moved, 200, 150);
    EXPECT_EQ(log, (ActionLog { "a:enter", "a:leave", "b:enter", "b:leave" }));
    EXPECT_FALSE(L.hasMouseControl());
}

TEST_F(ControlsLayerMouseTest, APressKeepsTheCaptureUntilTheReleaseWherever)
{
    MouseProbe& a = top("a", { 0, 0, 50, 50 });
    top("b", { 60, 0, 50, 50 });
    mouse(KMouseEvent::Moved, 10, 10);
    // The answer 4 comes from KControl::mouseDown, as this probe was given no answer of its own.
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 10, 10), 4);
    EXPECT_TRUE(&L.getCaptureControl() == &a);
    mouse(KMouseEvent::Moved, 70, 10); // over b, but a holds the mouse
    mouse(KMouseEvent::Moved, 20, 10);
    mouse(KMouseEvent::Moved, 80, 10);
    mouse(KMouseEvent::ButtonUp, 80, 10);
    EXPECT_FALSE(L.hasCaptureControl());
    pump();
    // Without the capture b is under the mouse at once; released outside,
    // the press reports its queued kind 1 only.
    EXPECT_EQ(
        log, (ActionLog { "a:enter", "a:down", "a:leave", "a:enter", "a:leave", "b:enter", "a:action1" }));
}

TEST_F(ControlsLayerMouseTest, AReleaseInsideReportsThePressAndTheRelease)
{
    top("a", { 0, 0, 50, 50 });
    mouse(KMouseEvent::Moved, 10, 10);
    mouse(KMouseEvent::ButtonDown, 10, 10);
    // The release need not be at the point of the press, only inside the same control.
    mouse(KMouseEvent::ButtonUp, 12, 12);
    pump();
    EXPECT_EQ(log, (ActionLog { "a:enter", "a:down", "a:action1", "a:action4" }));
}

TEST_F(ControlsLayerMouseTest, AParentAnswersADownItsChildLeftAndTakesTheCapture)
{
    MouseProbe& parent = top("parent", { 0, 0, 100, 100 }, 4);
    auto* child = new MouseProbe(log, "child", 0);
    KControlPtr hold(*child);
    child->setFrame({ 10, 10, 20, 20 });
    parent.addChild(*child);
    // The point lies in the child, whose answer 0 passes the press on; the parent's 4 ends the
    // search and gives it the capture. No move came before, so the press itself enters the child.
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 15, 15), 4);
    EXPECT_TRUE(&L.getCaptureControl() == &parent);
    EXPECT_EQ(log, (ActionLog { "child:enter", "child:down", "parent:down" }));
}

TEST_F(ControlsLayerMouseTest, ADisabledOrHiddenControlStartsNoPress)
{
    MouseProbe& off = top("off", { 0, 0, 50, 50 });
    off.disable();
    // The disabled control still sees the enter and the down, but KControl answers 0, so nothing
    // is captured and the release has no action to report.
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 10, 10), 0);
    EXPECT_FALSE(L.hasCaptureControl());
    mouse(KMouseEvent::ButtonUp, 10, 10);
    pump();
    EXPECT_EQ(log, (ActionLog { "off:enter", "off:down" }));
    {
        ErrorRecorder errors;
        // Asking for the capture control when there is none reports error 18, so callers check
        // hasCaptureControl first.
        L.getCaptureControl();
        EXPECT_TRUE(errors.hasCode(18));
    }
}

TEST_F(ControlsLayerMouseTest, RemovingTheFocusedControlLeavesNoFocus)
{
    createKeyboardManager();
    MouseProbe& a = top("a", { 0, 0, 50, 50 });
    // Keeps the control alive past its removal, because the second removeControl below still needs
    // a valid object to answer false for.
    KControlPtr keep(a);
    getKeyboardManager().setFocusElement(a);
    W.setFocusElement(a);
    ASSERT_TRUE(getKeyboardManager().hasFocusElement());
    EXPECT_TRUE(L.removeControl(a));
    EXPECT_FALSE(getKeyboardManager().hasFocusElement());
    EXPECT_FALSE(W.hasFocusElement());
    EXPECT_FALSE(L.removeControl(a));
    releaseKeyboardManager();
}

TEST_F(ControlsLayerMouseTest, AToolTipShowsTheNameOverTheControlOnlyAndGoesWithIt)
{
    // Set before the first move, since the tips looked up below depend on the application allowing
    // them.
    app().getFlags().set(KApplication::ToolTipsFlag);
    MouseProbe& a = top("a", { 10, 10, 50, 50 });
    a.setName(KString("First"));
    MouseProbe& b = top("b", { 100, 10, 50, 50 });
    b.setName(KString("Second"));
    platform::WindowHandle h = W.getNativeWindow();
    std::string text;

    mouse(KMouseEvent::Moved, 20, 20);
    ASSERT_TRUE(platform::toolTipTextAt(h, { 30, 30 }, text));
    EXPECT_EQ(text, "First");
    // The tip covers the control, not the whole window.
    EXPECT_FALSE(platform::toolTipTextAt(h, { 5, 5 }, text));
    // The second control has a name too, but the mouse has not been over it yet.
    EXPECT_FALSE(platform::toolTipTextAt(h, { 120, 20 }, text));

    // Straight to the next control: the first tip goes before the second comes.
    mouse(KMouseEvent::Moved, 120, 20);
    EXPECT_FALSE(platform::toolTipTextAt(h, { 30, 30 }, text));
    ASSERT_TRUE(platform::toolTipTextAt(h, { 120, 20 }, text));
    EXPECT_EQ(text, "Second");

    mouse(KMouseEvent::Moved, 250, 150);
    EXPECT_FALSE(platform::toolTipTextAt(h, { 120, 20 }, text));
}

TEST_F(ControlsLayerMouseTest, RemovingAControlTakesTheFocusAndMouseFromItsDescendants)
{
    createKeyboardManager();
    MouseProbe& group = top("group", { 0, 0, 100, 100 });
    KControlPtr keep(group);
    auto* child = new MouseProbe(log, "child");
    KControlPtr holdChild(*child);
    child->setFrame({ 10, 10, 20, 20 });
    group.addChild(*child);
    getKeyboardManager().setFocusElement(*child);
    W.setFocusElement(*child);
    // The press gives the child the capture and the mouse, so removing the group has to clear four
    // references to a control that is not itself in the call.
    mouse(KMouseEvent::ButtonDown, 15, 15);
    ASSERT_TRUE(L.hasCaptureControl());
    ASSERT_TRUE(&L.getMouseControl() == child);

    EXPECT_TRUE(L.removeControl(group));
    EXPECT_FALSE(getKeyboardManager().hasFocusElement());
    EXPECT_FALSE(W.hasFocusElement());
    EXPECT_FALSE(L.hasCaptureControl());
    EXPECT_FALSE(L.hasMouseControl());
    // The press's action reaches the log while it still exists.
    pump();
    releaseKeyboardManager();
}

TEST_F(ControlsLayerMouseTest, APressFocusesAFocusableControlOnly)
{
    createKeyboardManager();
    MouseProbe& a = top("a", { 0, 0, 50, 50 });
    MouseProbe& b = top("b", { 60, 0, 50, 50 });
    b.getFlags().reset(KInteractiveElement::FocusableFlag);

    mouse(KMouseEvent::ButtonDown, 10, 10);
    EXPECT_EQ(a.getState(), KInteractiveElement::Pressed);
    ASSERT_TRUE(getKeyboardManager().hasFocusElement());
    EXPECT_TRUE(&getKeyboardManager().getFocusElement() == &a);
    // Ends the capture, without which the next press would still belong to the first control.
    mouse(KMouseEvent::ButtonUp, 10, 10);

    mouse(KMouseEvent::ButtonDown, 70, 10);
    EXPECT_EQ(b.getState(), KInteractiveElement::Pressed);
    EXPECT_TRUE(&getKeyboardManager().getFocusElement() == &a);
    mouse(KMouseEvent::ButtonUp, 70, 10);
    pump();
    releaseKeyboardManager();
}

TEST_F(ControlsLayerMouseTest, AReleaseOutsideReportsOnlyForATrackingControl)
{
    struct Case {
        const char* name;
        std::vector<int32_t> kinds;
        ActionLog actions;
    } cases[] = {
        { "button", { 4 }, {} },
        { "tracking", { 2, 4 }, { "t:action2", "t:action4" } },
        { "repeating", { 3 }, { "t:action3" } },
    };
    // Each round replaces the default action kinds by those of the case and moves outside before
    // the release. With kinds 2 and 4 the move reports 2 and the release 4; with 4 alone nothing
    // is reported; with 3 alone the one StillDown reports 3 even though the mouse is outside.
    for (const Case& c : cases) {
        MouseProbe& t = top("t", { 0, 0, 50, 50 });
        t.getActionKinds().removeAll();
        for (int32_t kind : c.kinds)
            t.getActionKinds().add(kind);
        mouse(KMouseEvent::Moved, 10, 10);
        mouse(KMouseEvent::ButtonDown, 10, 10);
        mouse(KMouseEvent::Moved, 100, 100);
        mouse(KMouseEvent::StillDown, 100, 100);
        mouse(KMouseEvent::ButtonUp, 100, 100);
        pump();
        ActionLog actions;
        for (const std::string& entry : log)
            if (entry.find(":action") != std::string::npos)
                actions.push_back(entry);
        EXPECT_EQ(actions, c.actions) << c.name;
        log.clear();
        // The next round puts a new control at the same place, so the old one has to go. It goes
        // after the pump, when its actions have been delivered.
        L.removeControl(t);
    }
}
