/*
 * Sends simulated mouse and keyboard events to windows and checks the messages that come out. A
 * test sends events, pump() delivers the queued messages, and the log is then filtered by window
 * and compared. Capture and focus are shared by all windows and decide which one a message
 * reaches, whatever window the event was addressed to. Key state is shared too, but it changes as
 * soon as an event is sent, before the pump.
 */
#include "WindowTestSupport.h"

#include "platform/Input.h"
#include "platform/WindowTesting.h"

using namespace platform;
using windowtest::log;
using windowtest::loggedMessages;
using windowtest::pump;
namespace t = platform::synthetic;

namespace {

class WindowInputTest : public windowtest::WindowFixture {
protected:
    void TearDown() override
    {
        // A capture left over from a test would draw the next test's mouse events to the wrong
        // window.
        releaseCapture();
        WindowFixture::TearDown();
    }

    // Leaves out housekeeping messages and capture notices, so a test can demand an exact number
    // of input messages.
    std::vector<windowtest::Logged> inputOf(WindowHandle w)
    {
        std::vector<windowtest::Logged> out;
        for (const auto& l : log())
            if (l.window == w && !windowtest::isHousekeeping(l.message) && l.message != WM_CAPTURECHANGED)
                out.push_back(l);
        return out;
    }
};

TEST_F(WindowInputTest, MouseMessagesCarryButtonsModifiersAndClientPosition)
{
    WindowHandle w = make();
    struct Case {
        t::MouseAction action;
        t::MouseButton button;
        // The buttons down after the event: a press includes its own button, a release no longer
        // does. The expected wParam joins this set with the modifiers.
        uint32_t held;
        uint32_t modifiers;
        uint32_t message;
        WParam wParam;
    } cases[] = {
        {t::MouseAction::Move, t::MouseButton::None, 0, 0, WM_MOUSEMOVE, 0},
        {t::MouseAction::Press, t::MouseButton::Left, MK_LBUTTON, t::ModShift, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
        {t::MouseAction::Move, t::MouseButton::None, MK_LBUTTON, t::ModControl, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL},
        {t::MouseAction::Release, t::MouseButton::Left, 0, 0, WM_LBUTTONUP, 0},
        {t::MouseAction::Press, t::MouseButton::Right, MK_RBUTTON, 0, WM_RBUTTONDOWN, MK_RBUTTON},
        {t::MouseAction::Release, t::MouseButton::Right, 0, 0, WM_RBUTTONUP, 0},
    };
    int x = 3;
    for (const Case& c : cases) {
        log().clear();
        // The position moves with each case, (3, 37), then (10, 30) and so on, so stale or swapped
        // coordinates show up.
        t::sendMouse(w, c.action, c.button, x, 40 - x, c.held, c.modifiers);
        pump();
        auto got = inputOf(w);
        ASSERT_EQ(got.size(), 1u) << std::hex << c.message;
        EXPECT_EQ(got[0].message, c.message);
        EXPECT_EQ(got[0].wParam, c.wParam) << std::hex << c.message;
        EXPECT_EQ(pointX(got[0].lParam), x);
        EXPECT_EQ(pointY(got[0].lParam), 40 - x);
        x += 7;
    }
}

TEST_F(WindowInputTest, TheMessageRecordHasTheTimeAndScreenPosition)
{
    WindowHandle w = make(100, 50);
    t::sendMouse(w, t::MouseAction::Move, t::MouseButton::None, 10, 20, 0);
    NativeMessage m;
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.message, WM_MOUSEMOVE);
    // The record holds screen coordinates: client (10, 20) in a window at (100, 50) is (110, 70).
    EXPECT_EQ(m.x, 110);
    EXPECT_EQ(m.y, 70);
    // Taking the message from the queue is enough to set these two values; nothing has been
    // dispatched yet.
    EXPECT_EQ(getMessagePos(), (NativePoint{110, 70}));
    EXPECT_EQ(getMessageTime(), m.time);
}

TEST_F(WindowInputTest, ThePointerCanBeMoved)
{
    setCursorPos({321, 123});
    EXPECT_EQ(getCursorPos(), (NativePoint{321, 123}));
}

TEST_F(WindowInputTest, CaptureSendsMouseToTheCapturingWindowInItsCoordinates)
{
    WindowHandle a = make(100, 100, 50, 50);
    WindowHandle b = make(300, 100, 50, 50);
    EXPECT_EQ(setCapture(a), nullptr);
    EXPECT_EQ(getCapture(), a);
    t::sendMouse(b, t::MouseAction::Move, t::MouseButton::None, 5, 5, 0);
    pump();
    EXPECT_TRUE(inputOf(b).empty());
    auto got = inputOf(a);
    ASSERT_EQ(got.size(), 1u);
    // Point (5, 5) in b is (305, 105) on the screen, which is (205, 5) seen from a at (100, 100).
    EXPECT_EQ(pointX(got[0].lParam), 205);
    EXPECT_EQ(pointY(got[0].lParam), 5);

    log().clear();
    t::sendMouse(a, t::MouseAction::Move, t::MouseButton::None, -20, -3, 0);
    pump();
    got = inputOf(a);
    ASSERT_EQ(got.size(), 1u);
    // The halves of lParam must be read as signed: taken as unsigned 16-bit values, -20 would come
    // out as 65516.
    EXPECT_EQ(pointX(got[0].lParam), -20);
    EXPECT_EQ(pointY(got[0].lParam), -3);

    log().clear();
    EXPECT_EQ(setCapture(b), a);
    // The window that loses the capture is told during the call itself, without a pump, and
    // releaseCapture() below does the same for b.
    EXPECT_EQ(loggedMessages(a), (std::vector<uint32_t>{WM_CAPTURECHANGED}));
    releaseCapture();
    EXPECT_EQ(getCapture(), nullptr);
    EXPECT_EQ(loggedMessages(b), (std::vector<uint32_t>{WM_CAPTURECHANGED}));
}

TEST_F(WindowInputTest, DestroyingTheCapturingWindowReleasesTheCapture)
{
    WindowHandle a = make();
    setCapture(a);
    destroyWindow(a);
    EXPECT_EQ(getCapture(), nullptr);
}

TEST_F(WindowInputTest, ShiftAGivesKeyDownsAndOneCapitalCharacterBeforeTheKeyUp)
{
    WindowHandle w = make();
    t::sendKey(w, true, VK_SHIFT, {}, t::ModShift);
    // True before a single message has been delivered, since the state follows the event and not
    // its message.
    EXPECT_TRUE(isKeyDown(VK_SHIFT));
    t::sendKey(w, true, 'A', "A", t::ModShift);
    t::sendKey(w, false, 'A', {}, t::ModShift);
    t::sendKey(w, false, VK_SHIFT, {}, 0);
    EXPECT_FALSE(isKeyDown(VK_SHIFT));
    pump();
    std::vector<std::pair<uint32_t, WParam>> seen;
    for (const auto& l : inputOf(w))
        seen.push_back({l.message, l.wParam});
    // The key-up of A was sent before anything was pumped, so the character has to stand right
    // behind its own key-down and not at the end of the queue. Shift alone gives no character.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, WParam>>{
                        {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYUP, VK_SHIFT}}));
}

TEST_F(WindowInputTest, CharactersArriveAsCp1252)
{
    WindowHandle w = make();
    // Text comes in as UTF-8 and leaves as one Windows-1252 code: C3 A9 becomes 0xE9, the euro
    // sign becomes 0x80, and a snowman, which that code page lacks, becomes a question mark.
    struct Case {
        const char* utf8;
        WParam expected;
    } cases[] = {{"\xC3\xA9", 0xE9}, {"\xE2\x82\xAC", 0x80}, {"\xE2\x98\x83", '?'}};
    for (const Case& c : cases) {
        log().clear();
        // The key is the same in all cases; the character follows from the text sent along.
        t::sendKey(w, true, 'E', c.utf8);
        pump();
        const windowtest::Logged* ch = windowtest::lastLogged(WM_CHAR);
        ASSERT_NE(ch, nullptr) << c.utf8;
        EXPECT_EQ(ch->wParam, c.expected);
        // Delivered by the next round's pump. It is a key-up, so the search for WM_CHAR is not
        // disturbed.
        t::sendKey(w, false, 'E');
    }
}

TEST_F(WindowInputTest, KeysWithoutCharactersAndSystemKeys)
{
    WindowHandle w = make();
    struct Case {
        uint32_t vk;
        uint32_t modifiers;
        uint32_t message;
    } cases[] = {
        {VK_F1, 0, WM_KEYDOWN},      {VK_F15, 0, WM_KEYDOWN},     {VK_RETURN, 0, WM_KEYDOWN},
        {VK_DELETE, 0, WM_KEYDOWN},  {VK_PRIOR, 0, WM_KEYDOWN},   {VK_NUMPAD0 + 5, 0, WM_KEYDOWN},
        {VK_OEM_2, 0, WM_KEYDOWN},   {'W', t::ModControl, WM_KEYDOWN}, {'X', t::ModAlt, WM_SYSKEYDOWN},
    };
    for (const Case& c : cases) {
        log().clear();
        t::sendKey(w, true, c.vk, {}, c.modifiers);
        pump();
        auto got = inputOf(w);
        // No text was sent, so a WM_CHAR here would be one message too many.
        ASSERT_EQ(got.size(), 1u) << std::hex << c.vk;
        EXPECT_EQ(got[0].message, c.message) << std::hex << c.vk;
        EXPECT_EQ(got[0].wParam, c.vk);
        t::sendKey(w, false, c.vk, {}, c.modifiers);
        // The release has to be delivered now; left in the queue, it would be counted in the next
        // case.
        pump();
    }
}

TEST_F(WindowInputTest, KeyStateKnowsTheSidesAndTheLockKeys)
{
    WindowHandle w = make();
    t::sendKey(w, true, VK_RSHIFT, {}, t::ModShift);
    EXPECT_TRUE(isKeyDown(VK_SHIFT));
    // The right key sets its own state and the general shift state, but not that of the left key.
    EXPECT_TRUE(isKeyDown(VK_RSHIFT));
    EXPECT_FALSE(isKeyDown(VK_LSHIFT));
    t::sendKey(w, false, VK_RSHIFT, {}, 0);
    EXPECT_FALSE(isKeyDown(VK_SHIFT));

    // For the lock keys the state means held down, not switched on: it is gone after the release.
    for (uint32_t vk : {VK_CAPITAL, VK_NUMLOCK, VK_CONTROL}) {
        t::sendKey(w, true, vk, {}, vk == VK_CONTROL ? t::ModControl : 0);
        EXPECT_TRUE(isKeyDown(vk)) << vk;
        t::sendKey(w, false, vk, {}, 0);
        EXPECT_FALSE(isKeyDown(vk)) << vk;
    }
    pump();
}

TEST_F(WindowInputTest, KeysGoToTheFocusWindow)
{
    WindowHandle top = make();
    WindowHandle child = make(1, 1, 20, 20, true, top);
    setFocus(child);
    log().clear();
    // Addressed to the top window, yet the child receives it because it has the focus.
    t::sendKey(top, true, VK_F1 + 1);
    t::sendKey(top, false, VK_F1 + 1);
    pump();
    EXPECT_EQ(loggedMessages(child), (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_TRUE(loggedMessages(top).empty());
}

TEST_F(WindowInputTest, DisabledWindowsGetNoInput)
{
    WindowHandle w = make();
    enableWindow(w, false);
    // Disabling a window is itself announced by a message, so the log starts afresh here.
    log().clear();
    t::sendMouse(w, t::MouseAction::Press, t::MouseButton::Left, 1, 1, MK_LBUTTON);
    t::sendMouse(w, t::MouseAction::Release, t::MouseButton::Left, 1, 1, 0);
    t::sendKey(w, true, 'A', "a");
    t::sendKey(w, false, 'A');
    pump();
    EXPECT_TRUE(inputOf(w).empty());
}

}
