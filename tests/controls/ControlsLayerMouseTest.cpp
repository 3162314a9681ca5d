#include "ControlsFixture.h"

#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

using namespace controlstest;

namespace {

// Records enter, leave and down as "<name>:<what>"; answers down as told.
class MouseProbe : public WindowlessControl {
public:
    MouseProbe(ActionLog& Log, const char* Name, int32_t Down = -1)
        : log(Log)
        , name(Name)
        , downAnswer(Down)
    {
    }
    int32_t mouseEnter(KMouseEvent& E) override
    {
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
    ControlsLayerMouseTest()
        : W(openWindow(OpenHidden))
        , L(layerOf(W))
    {
    }
    MouseProbe& top(const char* name, const KGraphicRectangle& frame, int32_t down = -1)
    {
        auto* C = new MouseProbe(log, name, down);
        KControlPtr hold(*C);
        C->setFrame(frame);
        L.addControl(*C);
        return *C;
    }
    int32_t mouse(int32_t type, int32_t x, int32_t y)
    {
        KMouseEvent* E = new KMouseEvent();
        KEventPtr hold(*E);
        E->setType(type);
        E->setWindow(W);
        E->setLayer(L);
        E->setPosition(KWidePoint(x, y));
        switch (type) {
        case KMouseEvent::ButtonDown: return L.mouseDown(*E);
        case KMouseEvent::Moved: return L.mouseDrag(*E);
        case KMouseEvent::ButtonUp: return L.mouseUp(*E);
        default: return L.mouseStillDown(*E);
        }
    }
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
    EXPECT_EQ(log, (ActionLog { "a:enter", "a:down", "a:leave", "a:enter", "a:leave", "b:enter", "a:action1" }));
}

TEST_F(ControlsLayerMouseTest, AReleaseInsideReportsThePressAndTheRelease)
{
    top("a", { 0, 0, 50, 50 });
    mouse(KMouseEvent::Moved, 10, 10);
    mouse(KMouseEvent::ButtonDown, 10, 10);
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
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 15, 15), 4);
    EXPECT_TRUE(&L.getCaptureControl() == &parent);
    EXPECT_EQ(log, (ActionLog { "child:enter", "child:down", "parent:down" }));
}

TEST_F(ControlsLayerMouseTest, ADisabledOrHiddenControlStartsNoPress)
{
    MouseProbe& off = top("off", { 0, 0, 50, 50 });
    off.disable();
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 10, 10), 0);
    EXPECT_FALSE(L.hasCaptureControl());
    mouse(KMouseEvent::ButtonUp, 10, 10);
    pump();
    EXPECT_EQ(log, (ActionLog { "off:enter", "off:down" }));
    {
        ErrorRecorder errors;
        L.getCaptureControl();
        EXPECT_TRUE(errors.hasCode(18));
    }
}

TEST_F(ControlsLayerMouseTest, RemovingTheFocusedControlLeavesNoFocus)
{
    createKeyboardManager();
    MouseProbe& a = top("a", { 0, 0, 50, 50 });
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
