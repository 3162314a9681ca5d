/*
 * Checks how button and move messages sent to a window become mouse events, and how the mouse
 * event object copies, assigns and dispatches itself. The tracking tests send messages through the
 * window procedure to fake windows and compare what the fake application recorded with an expected
 * list. Which buttons count as pressed is kept in two flags shared by all windows, so a press seen
 * by one window can be released over another. Tests that depend on these flags must start with
 * both cleared, which the fixture does. The event object tests need no window procedure; they set
 * fields directly and look at what a copy, an assignment or a dispatch does with them.
 */
#include "FakeWindowServices.h"

#include "core/KFlagSet.h"
#include "kernel/KMouseEvent.h"
#include "kernel/win32/KMouseTrackingWin32.h"
#include "kernel/win32/KWindowProcWin32.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace fakewin;

namespace {

// One message to send. The held buttons travel in wParam and describe the state after the message,
// so the up message of the only pressed button has 0 here.
struct Step {
    uint32_t message;
    uint32_t held; // MK_ bits
    int16_t x;
    int16_t y;
};

// The part of a recorded event that the tables compare. In them type 2 is a press, 3 a move and 5
// a release; button 1 is the left one, 2 the right one and 0 none.
struct Expected {
    int32_t type;
    int32_t button;
    bool buttonDown;
    int16_t x;
    int16_t y;
};

class MouseTrackingTest : public ::testing::Test, public WindowFixture {
protected:
    // The pressed-button flags outlive a test. A press left over from one test would make the
    // first move of the next one produce a release that nobody expects.
    void SetUp() override { setCapturedButtonsWin32(false, false); }
    void TearDown() override { setCapturedButtonsWin32(false, false); }

    void send(WindowHandle window, const Step& s)
    {
        windowProcWin32(window, s.message, s.held, makeLParam(s.x, s.y));
    }

    // Reduces the recorded events to the compared fields, in the order they arrived. The cast is
    // there because this method is const while app() is reached through a non-const fixture; the
    // record is only read.
    std::vector<Expected> seen() const
    {
        std::vector<Expected> out;
        for (const SeenMouse& m : const_cast<MouseTrackingTest*>(this)->app().mouse)
            out.push_back(
                { m.type, m.button, m.buttonDown, static_cast<int16_t>(m.x), static_cast<int16_t>(m.y) });
        return out;
    }
};

// Lets the test library compare whole vectors of events, so a missing, extra or reordered event
// fails as well as a wrong field.
bool operator==(const Expected& a, const Expected& b)
{
    return a.type == b.type && a.button == b.button && a.buttonDown == b.buttonDown && a.x == b.x
        && a.y == b.y;
}

// Used by the test library to print both lists when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Expected& e)
{
    return os << "{type " << e.type << " button " << e.button << (e.buttonDown ? " down" : "") << " at "
              << e.x << "," << e.y << "}";
}

constexpr uint32_t L = MK_LBUTTON;
constexpr uint32_t R = MK_RBUTTON;

}

TEST_F(MouseTrackingTest, ButtonSequencesGiveTheirEvents)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Expected> events;
    };
    // Only one button is tracked at a time: while the left one is down, the press and release of
    // the right one give nothing, so four messages yield two events. A message that no longer
    // reports the tracked button as held stands in for the lost up message. In the second case the
    // move with held 0 first gives a release at 30,40 and then the move itself with button 0. In
    // the last case the left press first releases the right button at 3,4 and then counts as a new
    // press.
    const std::vector<Case> cases = {
        { "drag with the left button",
            { { WM_LBUTTONDOWN, L, 10, 10 }, { WM_MOUSEMOVE, L, 12, 14 }, { WM_LBUTTONUP, 0, 12, 14 } },
            { { 2, 1, true, 10, 10 }, { 3, 1, true, 12, 14 }, { 5, 1, false, 12, 14 } } },
        { "released outside, then moved back in",
            { { WM_LBUTTONDOWN, L, 10, 10 }, { WM_MOUSEMOVE, 0, 30, 40 } },
            { { 2, 1, true, 10, 10 }, { 5, 1, false, 30, 40 }, { 3, 0, false, 30, 40 } } },
        { "right button while the left is held",
            { { WM_LBUTTONDOWN, L, 5, 5 }, { WM_RBUTTONDOWN, L | R, 6, 6 }, { WM_RBUTTONUP, L, 6, 6 },
                { WM_LBUTTONUP, 0, 7, 7 } },
            { { 2, 1, true, 5, 5 }, { 5, 1, false, 7, 7 } } },
        { "left button while the right is held",
            { { WM_RBUTTONDOWN, R, 5, 5 }, { WM_LBUTTONDOWN, L | R, 6, 6 }, { WM_LBUTTONUP, R, 6, 6 },
                { WM_MOUSEMOVE, R, 8, 8 }, { WM_RBUTTONUP, 0, 9, 9 } },
            { { 2, 2, true, 5, 5 }, { 3, 2, true, 8, 8 }, { 5, 2, false, 9, 9 } } },
        { "an up without a down seen", { { WM_LBUTTONUP, 0, 1, 1 }, { WM_RBUTTONUP, 0, 1, 1 } }, {} },
        { "a move with no button", { { WM_MOUSEMOVE, 0, -3, 70 } }, { { 3, 0, false, -3, 70 } } },
        { "right released outside, then a left press",
            { { WM_RBUTTONDOWN, R, 1, 2 }, { WM_LBUTTONDOWN, L, 3, 4 } },
            { { 2, 2, true, 1, 2 }, { 5, 2, false, 3, 4 }, { 2, 1, true, 3, 4 } } },
    };
    FakeWindow& window = addWindow();
    for (const Case& c : cases) {
        // The cases share one window, one record and the flags, so each starts with no button
        // pressed and an empty record.
        setCapturedButtonsWin32(false, false);
        app().mouse.clear();
        for (const Step& s : c.steps)
            send(window.native, s);
        EXPECT_EQ(seen(), c.events) << c.name;
    }
}

TEST_F(MouseTrackingTest, EventsCarryWindowGlobalPositionAndModifiers)
{
    FakeWindow& window = addWindow("KWindowClass", 100, 50);
    // The window lies at 100,50, so the local point -5,20 becomes 95,70 globally. The negative x
    // also shows that the 16-bit coordinate keeps its sign on the way through lParam.
    windowProcWin32(window.native, WM_LBUTTONDOWN, L | MK_SHIFT | MK_CONTROL, makeLParam(-5, 20));
    ASSERT_EQ(app().mouse.size(), 1u);
    const SeenMouse& m = app().mouse[0];
    EXPECT_EQ(m.window, &window);
    EXPECT_EQ(m.x, -5);
    EXPECT_EQ(m.globalX, 95);
    EXPECT_EQ(m.globalY, 70);
    // Shift counts 1 and Control 2, giving 3 together; the held left button adds nothing. The up
    // message below has only Shift and gives 1.
    EXPECT_EQ(m.modifiers, 3u);
    windowProcWin32(window.native, WM_LBUTTONUP, MK_SHIFT, makeLParam(0, 0));
    EXPECT_EQ(app().mouse.back().modifiers, 1u);
}

TEST_F(MouseTrackingTest, APressInAWindowNotOpenStillCountsForTheUp)
{
    FakeWindow& closed = addWindow();
    closed.open = false;
    FakeWindow& open = addWindow();
    // The flag is set even though the closed window produces no event. Without that, the up
    // message over the open window would count as an up without a press and be dropped.
    windowProcWin32(closed.native, WM_LBUTTONDOWN, L, makeLParam(1, 1));
    EXPECT_TRUE(app().mouse.empty());
    EXPECT_TRUE(isLeftButtonCapturedWin32());
    windowProcWin32(open.native, WM_LBUTTONUP, 0, makeLParam(2, 2));
    ASSERT_EQ(seen(), (std::vector<Expected> { { 5, 1, false, 2, 2 } }));
    EXPECT_EQ(app().mouse[0].window, &open);
}

TEST_F(MouseTrackingTest, APressOnANativeControlIsReleasedOverTheWindow)
{
    FakeWindow& window = addWindow();
    // The control's own processing reports its press.
    setCapturedButtonsWin32(true, false);
    // The flag says the left button is down but the move reports none held, so the release comes
    // first and the move follows with button 0.
    windowProcWin32(window.native, WM_MOUSEMOVE, 0, makeLParam(4, 4));
    EXPECT_EQ(seen(), (std::vector<Expected> { { 5, 1, false, 4, 4 }, { 3, 0, false, 4, 4 } }));

    app().mouse.clear();
    setCapturedButtonsWin32(false, true);
    // A real up message uses the flag up itself: one release results, not a made-up one followed
    // by a second.
    windowProcWin32(window.native, WM_RBUTTONUP, 0, makeLParam(6, 6));
    EXPECT_EQ(seen(), (std::vector<Expected> { { 5, 2, false, 6, 6 } }));
}

TEST_F(MouseTrackingTest, WithBothButtonsDueTheRightOneIsReleased)
{
    FakeWindow& window = addWindow();
    setCapturedButtonsWin32(true, true);
    // Calls the release step directly, with a move record and no button held, so that no ordinary
    // move event follows. One call gives one event, for the right button, yet clears both flags;
    // the left button gets no release of its own.
    releaseCapturedButtonWin32(
        KNativeMessageRecord { handleOf(window.native), WM_MOUSEMOVE, 0, 0, 0, 0, 0 }, false, false);
    EXPECT_EQ(seen(), (std::vector<Expected> { { 5, 2, false, 0, 0 } }));
    EXPECT_FALSE(isLeftButtonCapturedWin32());
    EXPECT_FALSE(isRightButtonCapturedWin32());
}

TEST_F(MouseTrackingTest, AMissingUpWaitsForAFrameworkWindow)
{
    FakeWindow& stranger = addWindow();
    stranger.listed = false;
    setCapturedButtonsWin32(true, false);
    // A window that is not listed as a framework window cannot take the release, so the flag has
    // to stay set for a later message over one that can.
    windowProcWin32(stranger.native, WM_MOUSEMOVE, 0, makeLParam(1, 1));
    EXPECT_TRUE(app().mouse.empty());
    EXPECT_TRUE(isLeftButtonCapturedWin32());
    // An up message is no occasion for the made-up release.
    FakeWindow& window = addWindow();
    // The left flag is still set from above, so the empty record comes from the kind of message
    // and not from a missing press. The up message gives its own release in the window procedure;
    // a made-up one here would double it.
    releaseCapturedButtonWin32(
        KNativeMessageRecord { handleOf(window.native), WM_LBUTTONUP, 0, 0, 0, 0, 0 }, false, false);
    EXPECT_TRUE(app().mouse.empty());
}

// --- the mouse event itself ---

TEST(MouseEventTest, ANewEventHasTheDefaults)
{
    // A new event already names button 1, the left one, although no button is down and the type is
    // still 0. Code that cares whether a button is involved has to look at more than the button
    // number.
    KMouseEventPtr event(new KMouseEvent());
    EXPECT_EQ(event->getType(), 0);
    EXPECT_EQ(event->getButton(), 1);
    EXPECT_EQ(event->getModifiers().getFlags(), 0u);
    EXPECT_FALSE(event->isButtonDown());
    EXPECT_FALSE(event->isDoubleClick());
    EXPECT_FALSE(event->isTripleClick());
    EXPECT_FALSE(event->hasWindow());
    EXPECT_FALSE(event->hasLayer());
    EXPECT_FALSE(event->hasTargetElement());
}

// Gives every field of the source a value that differs from the default, so a field that a copy or
// an assignment leaves out shows up. The fourth object never goes into the source; it marks what a
// target held before.
class MouseEventCopyTest : public ::testing::Test {
protected:
    MouseEventCopyTest()
        : window(new FakeObject("w"))
        , layer(new FakeObject("l"))
        , element(new FakeObject("e"))
        , other(new FakeObject("o"))
    {
        source.setType(KMouseEvent::ButtonDown);
        source.setTime(1234);
        source.setWindow(*window);
        source.setLayer(*layer);
        source.setTargetElement(*element);
        source.setPosition(KWidePoint(3, 4));
        source.setGlobalPosition(KWidePoint(103, 54));
        source.getModifiers().set(1);
        source.setButtonDown(true);
        source.setDoubleClick(true);
        source.setTripleClick(true);
        source.setButton(2);
    }
    // Declared before the source, so the source is destroyed first, while these pointers still
    // hold the objects it refers to.
    KThingPtr window, layer, element, other;
    KMouseEvent source;
};

TEST_F(MouseEventCopyTest, ACopyKeepsPositionsWindowFlagsModifiersAndButton)
{
    // The copy constructor leaves out type, time, layer, target element and triple click. A copy
    // therefore has type 0 and needs its type set before it can be dispatched as a mouse event.
    KMouseEvent copy(source);
    EXPECT_EQ(copy.getType(), 0);
    EXPECT_EQ(copy.getTime(), 0);
    EXPECT_FALSE(copy.hasLayer());
    EXPECT_FALSE(copy.hasTargetElement());
    EXPECT_FALSE(copy.isTripleClick());
    EXPECT_EQ(&copy.getWindow(), &window.getObject());
    EXPECT_EQ(copy.getPosition(), KWidePoint(3, 4));
    EXPECT_EQ(copy.getGlobalPosition(), KWidePoint(103, 54));
    EXPECT_TRUE(copy.isButtonDown());
    EXPECT_TRUE(copy.isDoubleClick());
    EXPECT_EQ(copy.getModifiers().getFlags(), 1u);
    EXPECT_EQ(copy.getButton(), 2);
}

TEST_F(MouseEventCopyTest, AssignmentAddsModifiersAndKeepsLayerElementTripleClickAndButton)
{
    KMouseEvent target;
    target.setLayer(*other);
    target.setTargetElement(*other);
    target.getModifiers().set(2);
    target.setButton(1);
    // Assignment differs from the copy constructor: it takes type and time but leaves the button
    // alone, so the target stays at 1 although the source has 2. Modifiers are merged rather than
    // replaced: 2 in the target and 1 in the source give 3.
    target = source;
    EXPECT_EQ(target.getType(), KMouseEvent::ButtonDown);
    EXPECT_EQ(target.getTime(), 1234);
    EXPECT_EQ(target.getModifiers().getFlags(), 3u);
    EXPECT_EQ(&target.getLayer(), &other.getObject());
    EXPECT_EQ(&target.getTargetElement(), &other.getObject());
    EXPECT_FALSE(target.isTripleClick());
    EXPECT_EQ(target.getButton(), 1);
    EXPECT_EQ(&target.getWindow(), &window.getObject());
    EXPECT_TRUE(target.isButtonDown());
    EXPECT_EQ(target.getPosition(), KWidePoint(3, 4));
}

TEST_F(MouseEventCopyTest, SmartPointerGettersAreEmptiedWhenThereIsNothing)
{
    KThingPtr p(*other);
    EXPECT_TRUE(source.getLayer(p));
    EXPECT_EQ(&p.getObject(), &layer.getObject());
    source.resetLayer();
    source.resetTargetElement();
    source.resetWindow();
    // The pointer still holds the layer from the call above, so this shows that a getter with
    // nothing to give also empties the caller's pointer. A caller that ignores the return value
    // does not go on with an old object.
    EXPECT_FALSE(source.getLayer(p));
    EXPECT_FALSE(p.hasObject());
    EXPECT_FALSE(source.getTargetElement(p));
    EXPECT_FALSE(source.getWindow(p));
}

TEST(MouseEventDispatchTest, WithoutAWindowOrWithAnUnknownTypeNoHookIsAsked)
{
    KClass::unregisterAll();
    // Released at the end through KApplication and not deleted here. The inner block ends before
    // that, so the events and the window are gone while the application still exists.
    auto* application = new MouseApplication();
    {
        KMouseEventPtr windowless(new KMouseEvent());
        windowless->setType(KMouseEvent::ButtonDown);
        EXPECT_EQ(windowless->dispatch(), 0);

        KThingPtr window(new FakeObject("w"));
        KMouseEventPtr unknown(new KMouseEvent());
        // One past the release type, 5. The event has a window, so only the type can be the cause
        // of the 0.
        unknown->setType(6);
        unknown->setWindow(*window);
        EXPECT_EQ(unknown->dispatch(), 0);

        KMouseEventPtr down(new KMouseEvent());
        down->setType(KMouseEvent::ButtonDown);
        down->setWindow(*window);
        EXPECT_EQ(down->dispatch(), 1);

        // While a system dialog is open every mouse event counts as
        // handled and reaches nobody.
        setNativeDialogTest([] { return true; });
        // Goes through the whole range of types. The answer 1 alone would not tell a swallowed
        // event from a delivered one; the count after the block does.
        for (int32_t type = KMouseEvent::Entered; type <= KMouseEvent::ButtonUp; ++type) {
            down->setType(type);
            EXPECT_EQ(down->dispatch(), 1) << type;
        }
        // The dialog test is global, so it has to be taken out again or later tests would find
        // their mouse events swallowed.
        setNativeDialogTest(nullptr);
    }
    // Only the ordinary press arrived: neither the event without a window, nor the one of unknown
    // type, nor those sent while the dialog was open were recorded.
    EXPECT_EQ(application->mouse.size(), 1u);
    KApplication::releaseApplication();
}
