/*
 * Checks how mouse, keyboard and paint events pass between a window's procedure and the widget
 * behind it. Synthetic input goes to a control whose procedure was swapped after creation; the new
 * procedure either keeps a message or hands it to the one it replaced, and the shared log and the
 * widget's counters show how far it came. One fixture uses a counting widget and a subclass
 * steered by global flags, the other native controls whose old procedures sit in a map. Both
 * fixtures reset this state around their tests, since it is shared by the whole process.
 */
#include "WindowTestSupport.h"

#include "platform/Input.h"
#include "platform/NativeControls.h"
#include "platform/WindowTesting.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace platform;
using windowtest::log;
using windowtest::loggedMessages;
using windowtest::pump;
namespace s = platform::synthetic;

namespace {

// The widget's own class procedure: everything to default processing,
// which leaves it to the widget.
LResult widgetClassProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    // Once the subclass is in place, only what claimingProc passes on gets here, so a message it
    // keeps does not show in the log.
    log().push_back({w, m, wp, lp});
    return defaultWindowProc(w, m, wp, lp);
}

// A subclass that keeps Return and left presses, and paints by itself
// while told to.
WindowProc classProc = nullptr;
bool paintsItself = false;

bool destroyOnRightPress = false;

LResult claimingProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    // Returns without calling classProc, since the window no longer exists by then.
    if (m == WM_RBUTTONDOWN && destroyOnRightPress) {
        // As a dialog's button does when it ends the dialog, with the loop
        // kept running meanwhile.
        destroyWindow(w);
        pump();
        return 0;
    }
    if (m == WM_KEYDOWN && wp == VK_RETURN)
        return 0;
    if (m == WM_LBUTTONDOWN)
        return 0;
    if (m == WM_PAINT && paintsItself) {
        PaintInfo info;
        // The begin and end pair empties the update area even though nothing is drawn; without it
        // getUpdateRect would still report an area to paint.
        beginPaint(w, info);
        endPaint(w, info);
        return 0;
    }
    return callWindowProc(classProc, w, m, wp, lp);
}

// The control covers 50 by 20 pixels at (10, 10) inside a window at (100, 100), so the screen
// point (115, 115) is (5, 5) in the control. The control is not on the base fixture's list of
// windows to destroy; it goes as a child of top_.
class WindowWidgetClassTest : public windowtest::WindowFixture {
protected:
    void SetUp() override
    {
        // Must come first: it registers the class that make() needs.
        WindowFixture::SetUp();
        if (!isWindowClassRegistered("CountingWidget")) {
            WindowClassInfo info;
            info.name = "CountingWidget";
            info.proc = widgetClassProc;
            ASSERT_TRUE(synthetic::registerCountingWidgetClass(info));
        }
        top_ = make();
        WindowCreation c;
        c.className = "CountingWidget";
        c.style = WS_CHILD | WS_VISIBLE;
        c.x = 10;
        c.y = 10;
        c.width = 50;
        c.height = 20;
        c.parent = top_;
        control_ = createWindow(c);
        ASSERT_NE(control_, nullptr);
        // Swapped only after creation, so the creation messages went to widgetClassProc. The
        // procedure returned here is the one claimingProc calls for all it does not keep.
        classProc = setWindowProc(control_, claimingProc);
        paintsItself = false;
        destroyOnRightPress = false;
        // make() cleared the log before the control existed, so the control's own creation
        // messages are cleared here.
        pump();
        log().clear();
    }

    WindowHandle top_ = nullptr;
    WindowHandle control_ = nullptr;
};

// Nothing is pumped between sending and checking, so the checks also prove that delivery happens
// inside the send call. The press stops in claimingProc and leaves log and count alone; the move
// passes through and raises the count by one.
TEST_F(WindowWidgetClassTest, InputGoesToTheProcedureAtOnceAndOnToTheWidgetWhenLeftToIt)
{
    EXPECT_EQ(windowFromPoint({115, 115}), control_);
    int before = synthetic::widgetInputCount(control_);
    s::sendMouse(control_, s::MouseAction::Press, s::MouseButton::Left, 4, 5, MK_LBUTTON);
    EXPECT_EQ(loggedMessages(control_), (std::vector<uint32_t>{})) << "kept by the subclass";
    EXPECT_EQ(synthetic::widgetInputCount(control_), before);

    s::sendMouse(control_, s::MouseAction::Move, s::MouseButton::None, 6, 7, MK_LBUTTON);
    ASSERT_EQ(loggedMessages(control_), (std::vector<uint32_t>{WM_MOUSEMOVE}));
    EXPECT_EQ(pointX(log().back().lParam), 6);
    EXPECT_EQ(pointY(log().back().lParam), 7);
    EXPECT_EQ(synthetic::widgetInputCount(control_), before + 1);
    EXPECT_FALSE([] {
        NativeMessage m;
        return peekMessage(m);
    }()) << "nothing is queued for a widget of its own kind";
}

// Return is kept at its WM_KEYDOWN, and its character then does not arrive either, although its
// text was sent along. For A both messages pass, yet the widget counts one input, not two.
TEST_F(WindowWidgetClassTest, KeysAndTheirCharactersPassThroughTheProcedure)
{
    int before = synthetic::widgetInputCount(control_);
    s::sendKey(control_, true, VK_RETURN, "\r");
    EXPECT_EQ(synthetic::widgetInputCount(control_), before);
    EXPECT_EQ(loggedMessages(control_), (std::vector<uint32_t>{}));

    s::sendKey(control_, true, 'A', "a");
    EXPECT_EQ(loggedMessages(control_), (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR}));
    EXPECT_EQ(log().back().wParam, static_cast<WParam>('a'));
    EXPECT_EQ(synthetic::widgetInputCount(control_), before + 1);
    s::sendKey(control_, false, 'A');
    s::sendKey(control_, false, VK_RETURN);
}

// The move to (1, 2) in the control must arrive at top_ as (11, 12), because the control sits at
// (10, 10) there.
TEST_F(WindowWidgetClassTest, CaptureElsewhereTakesTheMouseAway)
{
    setCapture(top_);
    int before = synthetic::widgetInputCount(control_);
    s::sendMouse(control_, s::MouseAction::Move, s::MouseButton::None, 1, 2, 0);
    pump();
    EXPECT_EQ(synthetic::widgetInputCount(control_), before);
    const windowtest::Logged* move = windowtest::lastLogged(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->window, top_);
    EXPECT_EQ(pointX(move->lParam), 11);
    EXPECT_EQ(pointY(move->lParam), 12);
    // SetUp does not reset the capture, so the test gives it back itself.
    releaseCapture();
}

TEST_F(WindowWidgetClassTest, PaintingIsTheWidgetsUnlessTheProcedurePaints)
{
    int before = synthetic::widgetPaintCount(control_);
    // Invalidating alone puts no message in the loop's queue; the paint comes from the
    // updateWindow call below.
    invalidateRect(control_, nullptr, true);
    NativeMessage m;
    EXPECT_FALSE(peekMessage(m));
    updateWindow(control_);
    EXPECT_EQ(synthetic::widgetPaintCount(control_), before + 1);
    // Looked up with lastLogged, because loggedMessages leaves out WM_PAINT as housekeeping.
    EXPECT_NE(windowtest::lastLogged(WM_PAINT), nullptr);
    NativeRect update;
    EXPECT_FALSE(getUpdateRect(control_, update));

    // From here the procedure paints: the widget's count stays at before + 1, and the update area
    // must still end up empty.
    paintsItself = true;
    invalidateRect(control_, nullptr, false);
    updateWindow(control_);
    EXPECT_EQ(synthetic::widgetPaintCount(control_), before + 1);
    EXPECT_FALSE(getUpdateRect(control_, update));
}

}

namespace {

// The control is destroyed while the send call is still delivering to it, and the nested pump runs
// before that call returns. Afterwards the point it covered belongs to top_.
TEST_F(WindowWidgetClassTest, AWindowDestroyedInsideItsOwnInputGoesSafely)
{
    destroyOnRightPress = true;
    s::sendMouse(control_, s::MouseAction::Press, s::MouseButton::Right, 2, 2, MK_RBUTTON);
    EXPECT_FALSE(isWindow(control_));
    pump();
    EXPECT_EQ(windowFromPoint({115, 115}), top_);
}

}

TEST_F(WindowWidgetClassTest, InputReachingAProcedureDuringTheWaitEndsTheWait)
{
    // The input arrives while the program waits, and nothing is queued
    // after it: the wait still ends, so the program sees what its procedure
    // did (a later message would be taken first otherwise).
    s::postMouse(control_, s::MouseAction::Move, s::MouseButton::None, 6, 7, 0);
    std::atomic<bool> done { false };
    // A fallback so that getMessage does not block for good: after at most 300 sleeps of 10 ms,
    // about 3 seconds, WM_APP is posted. Were that the message to end the wait, the WM_NULL check
    // would fail.
    std::thread late([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        postThreadMessage(WM_APP, 0, 0);
    });
    NativeMessage m;
    getMessage(m);
    // Set before join, which would otherwise sit out the rest of the 3 seconds.
    done = true;
    late.join();
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_NULL));
    EXPECT_EQ(loggedMessages(control_), (std::vector<uint32_t> { WM_MOUSEMOVE }));
    // Takes the WM_APP off the queue, which the thread posts even when the wait ended early; after
    // join it has been posted.
    pump();
}

namespace {

// Native controls whose widgets ignore what they have no use for (a label
// every key, a button a right press), each subclassed to record what its
// procedure is told.
std::map<WindowHandle, WindowProc>& oldProcs()
{
    // One entry per window, because controls of different classes have different procedures to go
    // back to.
    static std::map<WindowHandle, WindowProc> procs;
    return procs;
}

LResult recordingSubclass(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    log().push_back({w, m, wp, lp});
    // The window needs its entry by now: for an unknown one the index operator would add a null
    // procedure.
    return callWindowProc(oldProcs()[w], w, m, wp, lp);
}

class NativeControlInputTest : public windowtest::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(registerNativeControlClasses());
        top_ = make();
    }
    void TearDown() override
    {
        // Last made goes first, so a radio button goes before the group box that holds it. The map
        // is cleared only afterwards, because messages sent during destruction still pass through
        // recordingSubclass, which looks up the old procedure there.
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
            destroyWindow(*it);
        controls_.clear();
        oldProcs().clear();
        WindowFixture::TearDown();
    }

    // Makes an 80 by 60 child, placed relative to its parent, and subclasses it. Unlike make(), it
    // leaves the log as it is, so a test that needs an empty one clears it.
    WindowHandle control(const char* className, uint32_t style, WindowHandle parent, int x, int y)
    {
        WindowCreation c;
        c.className = className;
        c.style = WS_CHILD | WS_VISIBLE | style;
        c.x = x;
        c.y = y;
        c.width = 80;
        c.height = 60;
        c.parent = parent;
        WindowHandle h = createWindow(c);
        // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and this
        // method has to return a handle.
        EXPECT_NE(h, nullptr);
        oldProcs()[h] = setWindowProc(h, recordingSubclass);
        controls_.push_back(h);
        pump();
        return h;
    }
    // What reached a window, without the focus changes on the way.
    static std::vector<uint32_t> input(WindowHandle w)
    {
        // Capture changes and WM_COMMAND are dropped as well: a clicked push button notifies its
        // parent with WM_COMMAND, which is not input passed on to that parent.
        std::vector<uint32_t> out;
        for (uint32_t m : loggedMessages(w))
            if (m != WM_SETFOCUS && m != WM_KILLFOCUS && m != WM_CAPTURECHANGED && m != WM_COMMAND)
                out.push_back(m);
        return out;
    }

    WindowHandle top_ = nullptr;
    std::vector<WindowHandle> controls_;
};

// Runs seven keys on each of two focused controls. The radio button sits in the group box and that
// in top_, so a key handed up the chain of parents would show in one of their lists.
TEST_F(NativeControlInputTest, AKeyReachesTheFocusedControlOnceAndNoWindowAboveIt)
{
    WindowHandle label = control("STATIC", 0, top_, 10, 10);
    WindowHandle group = control("button", BS_GROUPBOX, top_, 100, 10);
    WindowHandle radio = control("button", BS_RADIOBUTTON, group, 5, 15);
    struct Case {
        uint32_t virtualKey;
        const char* text;
    } cases[] = {
        { VK_DOWN, "" }, { VK_UP, "" }, { VK_NEXT, "" }, { VK_PRIOR, "" }, { VK_HOME, "" }, { VK_END, "" },
        { 'A', "a" },
    };
    for (WindowHandle focused : { label, radio }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.virtualKey);
            setFocus(focused);
            pump();
            log().clear();
            s::sendKey(focused, true, c.virtualKey, c.text);
            s::sendKey(focused, false, c.virtualKey);
            pump();
            // A key with text gets its WM_CHAR between down and up: A expects three messages,
            // VK_DOWN two.
            std::vector<uint32_t> expected { WM_KEYDOWN, WM_KEYUP };
            if (*c.text)
                expected.insert(expected.begin() + 1, WM_CHAR);
            EXPECT_EQ(input(focused), expected);
            EXPECT_TRUE(input(group).empty());
            EXPECT_TRUE(input(top_).empty());
        }
    }
}

TEST_F(NativeControlInputTest, AKeyNoOneTookStillReachesTheLoopForNoWindow)
{
    WindowHandle label = control("STATIC", 0, top_, 10, 10);
    setFocus(label);
    pump();
    log().clear();
    // Control with N gives the character 0x0e, which is 14, N being the fourteenth letter; so a
    // WM_CHAR is expected here too.
    s::sendKey(label, true, 'N', "\x0e", s::ModControl);
    EXPECT_EQ(input(label), (std::vector<uint32_t> { WM_KEYDOWN, WM_CHAR }));
    // Offered to accelerators, as every key is; told to no window again.
    NativeMessage m;
    ASSERT_TRUE(peekMessage(m, nullptr, true));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, static_cast<WParam>('N'));
    EXPECT_EQ(m.window, nullptr);
    // Takes the message through the loop's usual steps. The log is not cleared, so a second
    // WM_KEYDOWN or WM_CHAR would show in the list checked below.
    translateMessage(m);
    dispatchMessage(m);
    pump();
    s::sendKey(label, false, 'N', {}, s::ModControl);
    pump();
    EXPECT_EQ(input(label), (std::vector<uint32_t> { WM_KEYDOWN, WM_CHAR, WM_KEYUP }));
    EXPECT_TRUE(input(top_).empty());
}

// Sends five events to each of two controls, each press followed by its release. The held value
// names the buttons down after the event, so a press carries its own flag and a release carries 0.
TEST_F(NativeControlInputTest, AClickOnAControlReachesItOnceAndNotTheWindowBehind)
{
    WindowHandle label = control("STATIC", 0, top_, 10, 10);
    WindowHandle button = control("button", BS_PUSHBUTTON, top_, 100, 10);
    struct Case {
        s::MouseAction action;
        s::MouseButton button;
        uint32_t held;
        uint32_t message;
    } cases[] = {
        { s::MouseAction::Move, s::MouseButton::None, 0, WM_MOUSEMOVE },
        { s::MouseAction::Press, s::MouseButton::Right, MK_RBUTTON, WM_RBUTTONDOWN },
        { s::MouseAction::Release, s::MouseButton::Right, 0, WM_RBUTTONUP },
        { s::MouseAction::Press, s::MouseButton::Left, MK_LBUTTON, WM_LBUTTONDOWN },
        { s::MouseAction::Release, s::MouseButton::Left, 0, WM_LBUTTONUP },
    };
    for (WindowHandle target : { label, button }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            // Cleared for each event, so the list must hold exactly the one message just sent.
            log().clear();
            s::sendMouse(target, c.action, c.button, 7, 8, c.held);
            pump();
            EXPECT_EQ(input(target), (std::vector<uint32_t> { c.message }));
            EXPECT_TRUE(input(top_).empty());
        }
    }
}

// Both events are checked in one list, so a message delivered twice, by the text area and again by
// the edit, would make it longer than two.
TEST_F(NativeControlInputTest, AClickIntoAnEditsTextAreaReachesTheEditOnce)
{
    WindowHandle edit = control("RichEdit20A", 0, top_, 10, 10);
    // The right button the edit's text has no use for.
    s::sendMouseInside(edit, s::MouseAction::Press, s::MouseButton::Right, 20, 20, MK_RBUTTON);
    s::sendMouseInside(edit, s::MouseAction::Release, s::MouseButton::Right, 20, 20, 0);
    pump();
    EXPECT_EQ(input(edit), (std::vector<uint32_t> { WM_RBUTTONDOWN, WM_RBUTTONUP }));
    EXPECT_TRUE(input(top_).empty());
}

}

namespace {

// Only top_ is disabled, yet the label in it and the button two levels down must hear nothing. The
// button gets the focus beforehand, so the space key is sent to a control that had been ready for
// it.
TEST_F(NativeControlInputTest, ControlsInsideADisabledWindowHearNoInput)
{
    WindowHandle group = control("button", BS_GROUPBOX, top_, 100, 10);
    WindowHandle button = control("button", BS_PUSHBUTTON, group, 5, 15);
    WindowHandle label = control("STATIC", 0, top_, 10, 10);
    setFocus(button);
    pump();
    enableWindow(top_, false);
    pump();
    log().clear();
    for (WindowHandle target : { button, label }) {
        s::sendMouseInside(target, s::MouseAction::Press, s::MouseButton::Left, 7, 8, MK_LBUTTON);
        s::sendMouseInside(target, s::MouseAction::Release, s::MouseButton::Left, 7, 8, 0);
    }
    s::sendKey(button, true, VK_SPACE, " ");
    s::sendKey(button, false, VK_SPACE);
    pump();
    for (WindowHandle w : { button, label, group, top_ })
        EXPECT_TRUE(input(w).empty()) << input(w).size();
    // Enabled again, the same click arrives.
    enableWindow(top_, true);
    pump();
    log().clear();
    s::sendMouseInside(label, s::MouseAction::Press, s::MouseButton::Left, 7, 8, MK_LBUTTON);
    pump();
    // Shows that the silence above came from the disabled window and not from clicks that miss the
    // label.
    EXPECT_EQ(input(label), (std::vector<uint32_t> { WM_LBUTTONDOWN }));
}

}
