/*
 * Checks the translation of platform messages into framework events, where one message gives one
 * event or none. Fake services supply the windows, menus, items and controls that the translator
 * asks for, and a test sets them up, sends a message and looks at the event's type and contents.
 * Messages come in two ways: translate() builds a record by hand, while drain() pumps real queued
 * input from a platform window. The activation state, the hooks and the layering switch outlast a
 * single call, so tests that change them put them back.
 */
#include "FakeWindowServices.h"
#include "TestMainWindow.h"

#include "core/KDiskObjectReference.h"
#include "core/KPath.h"
#include "core/KVariable.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "kernel/win32/KNativeEventsWin32.h"
#include "platform/EventLoop.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace fakewin;

namespace {

class MessageTranslationTest : public ::testing::Test, public WindowFixture {
protected:
    // Builds a record with the fixed time 4321, which tests look for in the event. The translator
    // hands back a raw pointer, which goes straight into a KEventPtr; a null result becomes an
    // empty pointer, since it must not be dereferenced.
    KEventPtr translate(uint32_t message, WParam wParam = 0, LParam lParam = 0, WindowHandle window = nullptr)
    {
        KNativeMessageRecord record { handleOf(window), message, wParam, lParam, 4321, 0, 0 };
        KEvent* event = translateNativeMessageWin32(record);
        return event ? KEventPtr(*event) : KEventPtr();
    }

    // The events the queued input of a window gives, characters included.
    std::vector<KEventPtr> drain()
    {
        // Input may arrive late, so up to 50 passes are made with a short wait after an empty one.
        // Both loops are bounded, so a test that expects no event ends after the last pass and
        // does not hang. The first pass that gives events ends the search.
        std::vector<KEventPtr> events;
        NativeMessage m;
        for (int pass = 0; pass < 50; ++pass) {
            for (int taken = 0; taken < 200 && peekMessage(m, nullptr, true); ++taken) {
                // A paint stays due until something validates the window.
                if (m.message == WM_PAINT) {
                    validateRect(m.window, nullptr);
                    continue;
                }
                // For a key press this queues the matching character message, which a later round
                // of the same loop picks up. Without it, "a" would give no event.
                platform::translateMessage(m);
                KNativeMessageRecord record { handleOf(m.window), m.message, m.wParam, m.lParam, m.time, m.x,
                    m.y };
                if (KEvent* event = translateNativeMessageWin32(record))
                    events.emplace_back(*event);
            }
            if (!events.empty())
                break;
            waitMessage(2);
        }
        return events;
    }

    std::optional<int32_t> typeOf(const KEventPtr& event) const
    {
        // Kept apart from type 0, which is a real type: paint and menu initialisation events have
        // it.
        if (!event.hasObject())
            return std::nullopt;
        return event->getType();
    }
};

// The activation rule flips module state: put it back to "active".
void reactivate()
{
    KNativeMessageRecord record { 0, WM_ACTIVATEAPP, 1, 0, 0, 0, 0 };
    // An event comes back only if the state was inactive; the pointer takes it over and lets it go
    // at the end of the statement.
    if (KEvent* event = translateNativeMessageWin32(record))
        KEventPtr hold(*event);
}

}

TEST_F(MessageTranslationTest, NothingIsMadeWithoutAnApplicationOrAfterItsRun)
{
    FakeWindow& window = addWindow();
    EXPECT_TRUE(translate(WM_CLOSE, 0, 0, window.native).hasObject());
    // Once the application has ended, even WM_ERASEBKGND gives nothing, though it otherwise
    // travels as a native event.
    app().setState(KApplication::Ended);
    EXPECT_FALSE(translate(WM_CLOSE, 0, 0, window.native).hasObject());
    EXPECT_FALSE(translate(WM_ERASEBKGND, 0, 0, window.native).hasObject());
    // Put back to running so that the fixture's clean-up meets the state it started with.
    app().setState(KApplication::Running);
}

TEST_F(MessageTranslationTest, ApplicationActivationGivesOneEventPerChange)
{
    // Another test may have left the state inactive, and then the first step would give no event.
    reactivate();
    // A repeated value gives nothing: 0, 0, 1 gives Deactivated, none, Activated. The last step
    // activates, so the state is left active for the tests that follow.
    const std::vector<std::pair<WParam, std::optional<int32_t>>> steps
        = { { 0, KApplicationEvent::Deactivated }, { 0, std::nullopt }, { 1, KApplicationEvent::Activated },
              { 1, std::nullopt }, { 0, KApplicationEvent::Deactivated },
              { 1, KApplicationEvent::Activated } };
    for (size_t i = 0; i < steps.size(); ++i) {
        KEventPtr event = translate(WM_ACTIVATEAPP, steps[i].first);
        EXPECT_EQ(typeOf(event), steps[i].second) << "step " << i;
        if (event.hasObject()) {
            EXPECT_NE(dynamic_cast<KApplicationEvent*>(&event.getObject()), nullptr);
            EXPECT_EQ(event->getTime(), 4321);
        }
    }
}

TEST_F(MessageTranslationTest, WindowActivationTellsOnlyChangesOfTheActiveWindow)
{
    struct Case {
        bool manager;
        int active; // 0 none, 1 this window, 2 another
        bool activating;
        std::optional<int32_t> type;
    };
    // An event needs a change: the active window losing activation gives 6, and a window that is
    // not yet active gaining it gives 5. Losing activation while another window or none is active
    // says nothing new.
    const Case cases[] = {
        { true, 1, true, std::nullopt },
        { true, 1, false, 6 },
        { true, 2, true, 5 },
        { true, 2, false, std::nullopt },
        { true, 0, true, 5 },
        { true, 0, false, std::nullopt },
    };
    FakeWindow& window = addWindow();
    FakeWindow& another = addWindow();
    // Activation is told also to a window that is not open.
    window.open = false;
    for (const Case& c : cases) {
        // Set anew for each case, because the translator compares the message's window with the
        // one the services call active.
        services.active = c.active == 0 ? nullptr : c.active == 1 ? &window : &another;
        KEventPtr event
            = translate(WM_ACTIVATE, c.activating ? WA_CLICKACTIVE : WA_INACTIVE, 0, window.native);
        EXPECT_EQ(typeOf(event), c.type) << c.active << " " << c.activating;
    }
}

TEST_F(MessageTranslationTest, WindowEventsNeedAListedOpenWindow)
{
    struct Case {
        uint32_t message;
        int32_t type;
    };
    const Case cases[] = { { WM_MOVE, 2 }, { WM_SIZE, 3 }, { WM_PAINT, 0 }, { WM_CLOSE, 4 } };
    FakeWindow& window = addWindow();
    for (const Case& c : cases) {
        // Both flags are set again for each message, so that the two checks below each fail on one
        // missing condition alone.
        window.open = true;
        window.listed = true;
        KEventPtr event = translate(c.message, 0, 0, window.native);
        ASSERT_EQ(typeOf(event), c.type) << c.message;
        // The cast relies on the type check above and on the fake services, which make the window
        // events here.
        EXPECT_EQ(&static_cast<FakeWindowEvent&>(event.getObject()).window.getObject(), &window);
        window.open = false;
        EXPECT_FALSE(translate(c.message, 0, 0, window.native).hasObject()) << c.message;
        window.open = true;
        window.listed = false;
        EXPECT_FALSE(translate(c.message, 0, 0, window.native).hasObject()) << c.message;
    }
    // The loop ends with the window open but not listed. Listing it again leaves the missing
    // manager as the sole reason for no event.
    window.listed = true;
    services.manager = false;
    EXPECT_FALSE(translate(WM_CLOSE, 0, 0, window.native).hasObject());
}

TEST_F(MessageTranslationTest, MessagesWithoutAFrameworkMeaningTravelAsNativeEvents)
{
    // Draw and measure messages carry a pointer to this structure in lParam. Its control type
    // decides: menu items travel as native events, other controls do not. The structures have to
    // outlive the translate calls.
    DrawItemInfoWin32 menuItem;
    menuItem.controlType = ODT_MENU;
    DrawItemInfoWin32 button;
    button.controlType = 4;
    const auto menuL = reinterpret_cast<LParam>(&menuItem);
    const auto buttonL = reinterpret_cast<LParam>(&button);
    struct Case {
        uint32_t message;
        WParam wParam;
        LParam lParam;
        bool native;
    };
    const Case cases[] = {
        { WM_ERASEBKGND, 0, 0, true },
        { WM_NOTIFY, 0, 0, true },
        { WM_DISPLAYCHANGE, 0, 0, true },
        { WM_HSCROLL, 0, 0, true },
        { WM_VSCROLL, 0, 0, true },
        { WM_SIZING, 0, 0, true },
        { WM_MOVING, 0, 0, true },
        { WM_SYSKEYDOWN, VK_F4, 0, true },
        { WM_SYSKEYDOWN, VK_F4 + 1, 0, false },
        { WM_DRAWITEM, 0, menuL, true },
        { WM_DRAWITEM, 0, buttonL, false },
        { WM_MEASUREITEM, 0, menuL, true },
        { WM_MEASUREITEM, 0, buttonL, false },
        { WM_WINDOWPOSCHANGING, 0, 0, true },
        { WM_SETFOCUS, 0, 0, false },
        { WM_KEYUP, 'A', 0, false },
    };
    for (const Case& c : cases) {
        KEventPtr event = translate(c.message, c.wParam, c.lParam);
        auto* native = event.hasObject() ? dynamic_cast<KNativeEvent*>(&event.getObject()) : nullptr;
        // A false case rules out a native event, not an event of another kind.
        EXPECT_EQ(native != nullptr, c.native) << std::hex << c.message << " " << c.wParam;
        if (native) {
            EXPECT_EQ(native->getType(), 2);
            ASSERT_NE(native->getNativeEvent(), nullptr);
            // The native event carries a record of the message, so a receiver can still read the
            // message and its lParam.
            EXPECT_EQ(native->getNativeEvent()->message, c.message);
            EXPECT_EQ(native->getNativeEvent()->lParam, c.lParam);
            EXPECT_EQ(native->getTime(), 4321);
        }
    }
    // With layering switched off, a coming change of window position is not reported. The switch
    // is shared by the tests, so it is turned on again afterwards.
    setWindowLayeringWin32(false);
    EXPECT_FALSE(translate(WM_WINDOWPOSCHANGING).hasObject());
    setWindowLayeringWin32(true);
}

TEST_F(MessageTranslationTest, KeysGiveTheirKeyEvents)
{
    struct Case {
        const char* name;
        uint32_t key;
        const char* text;
        uint32_t modifiers;
        std::vector<std::pair<int32_t, uint32_t>> events; // code, modifiers
    };
    // A key can give an event for the key press, for its character, or for both. "W" gives both,
    // 87 and then 119, while "a" gives just the character 97. Control+W has character 23, a
    // control character that makes no event, so 87 remains with modifier 2. Return and Escape also
    // carry control characters and give one event each. The function keys run on from 256, so F15
    // is 256 + 14 = 270.
    const Case cases[] = {
        { "Shift+A", 'A', "A", synthetic::ModShift, { { 65, 1 } } },
        { "W", 'W', "w", 0, { { 87, 0 }, { 119, 0 } } },
        { "Control+W", 'W', "\x17", synthetic::ModControl, { { 87, 2 } } },
        { "F1", VK_F1, "", 0, { { 256, 0 } } },
        { "F15", VK_F15, "", 0, { { 270, 0 } } },
        { "Return", VK_RETURN, "\r", 0, { { 283, 0 } } },
        { "Escape", VK_ESCAPE, "\x1b", 0, { { 284, 0 } } },
        { "a", 'A', "a", 0, { { 97, 0 } } },
    };
    FakeWindow& window = addWindow();
    // The window is shown first, as the keys are sent to it as real input.
    showWindow(window.native, SW_SHOW);
    for (const Case& c : cases) {
        synthetic::sendKey(window.native, true, c.key, c.text, c.modifiers);
        std::vector<std::pair<int32_t, uint32_t>> seen;
        for (const KEventPtr& event : drain()) {
            auto* key = dynamic_cast<KKeyEvent*>(&event.getObject());
            ASSERT_NE(key, nullptr) << c.name;
            EXPECT_EQ(key->getType(), KKeyEvent::KeyPressed);
            // Caps Lock and Num Lock held do not concern these cases.
            seen.emplace_back(key->getKeyCode(), key->getModifiers().getFlags() & 3);
        }
        EXPECT_EQ(seen, c.events) << c.name;
        // The release must make no event. Draining it also empties the queue, so that nothing left
        // over is counted in the next case.
        synthetic::sendKey(window.native, false, c.key, {}, c.modifiers);
        EXPECT_TRUE(drain().empty()) << c.name;
    }
}

TEST_F(MessageTranslationTest, ADropOfThreeFilesOpensTheFirstOnly)
{
    FakeWindow& window = addWindow();
    // A window has to accept dropped files before a drop message can reach it.
    dragAcceptFiles(window.native, true);
    showWindow(window.native, SW_SHOW);
    synthetic::sendDrop(window.native, { "/tmp/first.kel", "/tmp/second.kel", "/tmp/third.kel" }, 10, 10);
    std::vector<KEventPtr> events = drain();
    // Three paths in one drop still make one event, and the document it carries is the first path.
    ASSERT_EQ(events.size(), 1u);
    auto* event = dynamic_cast<KApplicationEvent*>(&events[0].getObject());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getType(), KApplicationEvent::OpenDocuments);
    ASSERT_TRUE(event->hasDocument());
    EXPECT_EQ(textOf(event->getDocument().getPath().getAsNativeString(0)), "/tmp/first.kel");
    ASSERT_NE(event->getNativeEvent(), nullptr);
    EXPECT_EQ(event->getNativeEvent()->message, WM_DROPFILES);

    // A path longer than a fixed name field arrives whole.
    const std::string deep = "/tmp/" + std::string(300, 'd') + "/long.kel";
    // 5 + 300 + 9 characters make a path of 314.
    synthetic::sendDrop(window.native, { deep }, 10, 10);
    events = drain();
    ASSERT_EQ(events.size(), 1u);
    // Fetched again, because the assignment above let go of the first event and the old pointer
    // with it.
    event = dynamic_cast<KApplicationEvent*>(&events[0].getObject());
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(event->hasDocument());
    EXPECT_EQ(textOf(event->getDocument().getPath().getAsNativeString(0)), deep);
}

TEST_F(MessageTranslationTest, CharactersEndedByZeroBecomeOneReceivedData)
{
    // A zero with nothing collected before it makes no event, so an empty text is not reported.
    EXPECT_FALSE(translate(WM_APP, 0).hasObject());
    // The characters are collected from one call to the next and come out when the zero arrives:
    // 0x61, 0x62, 0 gives "ab".
    EXPECT_FALSE(translate(WM_APP, 0x61).hasObject());
    EXPECT_FALSE(translate(WM_APP, 0x62).hasObject());
    KEventPtr event = translate(WM_APP, 0);
    ASSERT_EQ(typeOf(event), KApplicationEvent::DataReceived);
    EXPECT_EQ(textOf(event->getParameter(KString("Received Data")).getString()), "ab");
    // The text starts again after its end.
    EXPECT_FALSE(translate(WM_APP, 0).hasObject());
    translate(WM_APP, 0x7A);
    EXPECT_EQ(textOf(translate(WM_APP, 0)->getParameter(KString("Received Data")).getString()), "z");
}

TEST_F(MessageTranslationTest, MenuCommandsFollowTheBar)
{
    FakeMenu& file = hold(new FakeMenu("File"));
    FakeMenu& help = hold(new FakeMenu("Help"));
    FakeMenu& popup = hold(new FakeMenu("Popup"));
    // Adds the item to its menu, where the order settles which one is last, and to the services'
    // list. The item points back to its menu, and the event is checked for both.
    auto item = [&](const char* name, FakeMenu& menu, uint16_t id) -> FakeItem& {
        FakeItem& it = hold(new FakeItem(name));
        it.menu = &menu;
        it.id = id;
        menu.items.push_back(&it);
        services.items.push_back(&it);
        return it;
    };
    FakeItem& open = item("Open", file, 10);
    FakeItem& quit = item("Exit", file, 11);
    FakeItem& disabled = item("Disabled", file, 12);
    disabled.enabled = false;
    FakeItem& topics = item("Topics", help, 20);
    // Added after "Topics", so this is the last item of the Help menu, the place where the About
    // command is expected.
    FakeItem& about = item("About", help, 21);
    FakeItem& cut = item("Cut", popup, 30);
    services.helpMenu = &help;
    services.exitItem = &quit;

    struct Case {
        const char* name;
        WParam wParam;
        bool withAbout;
        bool popupShown;
        bool fileEnabled;
        std::optional<int32_t> type;
        KThing* menu;
        KThing* item;
    };
    // The low word of wParam is the item id; the high word is 0 for a menu pick and 1 for an
    // accelerator, and 2 gives no event. An item is passed over if it or its menu is disabled. The
    // last Help item gives type 3 without menu or item when there is an About command, otherwise
    // type 4 like other Help items. While a pop-up is shown, its items are found and those of the
    // bar are not, so id 30 works and id 10 does not.
    const Case cases[] = {
        { "menu pick", makeWParam(10, 0), false, false, true, 1, &file, &open },
        { "accelerator", makeWParam(10, 1), false, false, true, 1, &file, &open },
        { "other notification", makeWParam(10, 2), false, false, true, std::nullopt, nullptr, nullptr },
        { "unknown id", makeWParam(99, 0), false, false, true, std::nullopt, nullptr, nullptr },
        { "disabled item", makeWParam(12, 0), false, false, true, std::nullopt, nullptr, nullptr },
        { "disabled menu", makeWParam(10, 0), false, false, false, std::nullopt, nullptr, nullptr },
        { "last Help item with About", makeWParam(21, 0), true, false, true, 3, nullptr, nullptr },
        { "last Help item without About", makeWParam(21, 0), false, false, true, 4, &help, &about },
        { "other Help item", makeWParam(20, 0), true, false, true, 4, &help, &topics },
        { "bar item while a pop-up is shown", makeWParam(10, 1), false, true, true, std::nullopt, nullptr,
            nullptr },
        { "pop-up item while it is shown", makeWParam(30, 0), false, true, true, 1, &popup, &cut },
    };
    for (const Case& c : cases) {
        // The three settings are written for each case, so no case depends on the one before it.
        services.about = c.withAbout;
        services.popup = c.popupShown ? &popup : nullptr;
        file.enabled = c.fileEnabled;
        KEventPtr event = translate(WM_COMMAND, c.wParam);
        // A mismatch ends the test here, before an event of the wrong kind could be cast below.
        ASSERT_EQ(typeOf(event), c.type) << c.name;
        if (event.hasObject()) {
            auto& menuEvent = static_cast<FakeMenuEvent&>(event.getObject());
            EXPECT_EQ(menuEvent.menu, c.menu) << c.name;
            EXPECT_EQ(menuEvent.item, c.item) << c.name;
        }
        // The same for the other command message.
        EXPECT_EQ(typeOf(translate(WM_MENUCOMMAND, c.wParam)), c.type) << c.name;
    }

    // The last case leaves the pop-up shown, which would hide the items of the bar, Exit among
    // them.
    services.about = false;
    services.popup = nullptr;
    file.enabled = true;
    // Compared as a difference, since other events may be pending already.
    const int32_t before = getPendingEventCount();
    // The Exit item gives no menu event. It queues a quit request instead, which is found in the
    // event queue.
    EXPECT_FALSE(translate(WM_COMMAND, makeWParam(11, 0)).hasObject());
    EXPECT_EQ(getPendingEventCount(), before + 1);
    EXPECT_TRUE(isEventPending(*KApplicationEvent::getStaticClass(), KApplicationEvent::QuitRequested));
}

TEST_F(MessageTranslationTest, ACommandFromAControlIsANativeEventOnlyForAKnownControl)
{
    FakeControl& control = hold(new FakeControl("button"));
    // A made-up handle that belongs to no real window; the translator has to find the control by
    // comparing it.
    control.native = reinterpret_cast<WindowHandle>(intptr_t(0x1234));
    services.controls.push_back(&control);
    // A handle in lParam marks the command as coming from a control, so the menu rules do not
    // apply, although the id is 0.
    KEventPtr event = translate(WM_COMMAND, 0, reinterpret_cast<LParam>(control.native));
    ASSERT_TRUE(event.hasObject());
    EXPECT_NE(dynamic_cast<KNativeEvent*>(&event.getObject()), nullptr);
    EXPECT_FALSE(translate(WM_COMMAND, 0, 0x999).hasObject());
}

TEST_F(MessageTranslationTest, MenuInitialisationFindsTheLastMenuOfThatHandle)
{
    FakeMenu& first = hold(new FakeMenu("first"));
    FakeMenu& second = hold(new FakeMenu("second"));
    // Both menus share one handle on purpose: the later one in the list has to win.
    first.nativeHandle = second.nativeHandle = 0x50;
    services.menus = { &first, &second };
    for (uint32_t message : { WM_INITMENU, WM_INITMENUPOPUP }) {
        KEventPtr event = translate(message, 0x50);
        ASSERT_EQ(typeOf(event), 0);
        EXPECT_EQ(static_cast<FakeMenuEvent&>(event.getObject()).menu, &second);
        // A handle that belongs to no menu gives no event.
        EXPECT_FALSE(translate(message, 0x51).hasObject());
    }
    // Without a menu bar the same message that worked above gives nothing.
    services.menuBar = false;
    EXPECT_FALSE(translate(WM_INITMENU, 0x50).hasObject());
}

namespace {

// Kept outside the test because the hooks below capture nothing and so cannot reach its locals.
std::vector<std::string> hookCalls;

}

TEST_F(MessageTranslationTest, HooksAreCalledWithoutAnEvent)
{
    hookCalls.clear();
    // Each hook notes the value it was given, so the final list shows the order of the calls and
    // also which parameter arrived: lParam for media and tray, wParam for the hot key.
    setMediaNotifyHookWin32(
        [](const KNativeMessageRecord& r) { hookCalls.push_back("media " + std::to_string(r.lParam)); });
    setDeviceChangeHookWin32([] { hookCalls.push_back("device"); });
    setHotKeyHookWin32([](WParam w, LParam) { hookCalls.push_back("hotkey " + std::to_string(w)); });
    setTrayIconHookWin32([](WParam, LParam l) { hookCalls.push_back("tray " + std::to_string(l)); });
    EXPECT_FALSE(translate(WM_APP + 1, 0, 77).hasObject());
    // Four codes are sent but "device" is expected three times: the bare number 0x8001 is passed
    // over.
    for (WParam code : { DBT_DEVNODES_CHANGED, DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE, WParam(0x8001) })
        EXPECT_FALSE(translate(WM_DEVICECHANGE, code).hasObject());
    EXPECT_FALSE(translate(WM_HOTKEY, 5).hasObject());
    EXPECT_FALSE(translate(kTrayIconMessageWin32, 0, 9).hasObject());
    // The hooks are shared by the whole program and would otherwise still be called in later
    // tests.
    resetHotKeyHookWin32();
    setMediaNotifyHookWin32(nullptr);
    setDeviceChangeHookWin32(nullptr);
    setTrayIconHookWin32(nullptr);
    // Missing hooks are skipped.
    translate(WM_HOTKEY, 6);
    translate(WM_APP + 1);
    translate(WM_DEVICECHANGE, DBT_DEVICEARRIVAL);
    translate(kTrayIconMessageWin32);
    // The second round of messages adds nothing here; a hook still in place would show up as an
    // extra entry such as "hotkey 6".
    EXPECT_EQ(hookCalls,
        (std::vector<std::string> { "media 77", "device", "device", "device", "hotkey 5", "tray 9" }));
}

namespace {

// One list for both viewer windows, so it counts messages without telling which window got them.
std::vector<uint32_t> viewerMessages;

LResult viewerProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // Other messages, such as those of window creation, are left out so that the counts below stay
    // exact.
    if (message == WM_DRAWCLIPBOARD || message == WM_CHANGECBCHAIN)
        viewerMessages.push_back(message);
    return defaultWindowProc(window, message, wParam, lParam);
}

}

TEST_F(MessageTranslationTest, TheClipboardChainIsFollowedAndAChangeIsTold)
{
    // With neither a main window nor a clipboard manager there is nobody to tell, and the message
    // must still be harmless.
    EXPECT_FALSE(translate(WM_DRAWCLIPBOARD).hasObject());
    app().createMainWindow(testMainWindowClass());
    KClipboardManager::createClipboardManager();
    WindowClassInfo info;
    info.name = "TranslationViewerTestClass";
    info.proc = &viewerProc;
    registerWindowClass(info);
    WindowCreation creation;
    creation.className = info.name;
    WindowHandle next = createWindow(creation);
    WindowHandle later = createWindow(creation);
    // Stands for the chain the system would build: the program comes first, then this viewer.
    KClipboardManager::getClipboardManager().setNextViewer(next);
    // Makes the count start here, whatever the windows received while they were set up.
    viewerMessages.clear();

    // A change does two things: it gives the program its event and is passed on once to the next
    // viewer, so the chain behind it stays informed.
    KEventPtr event = translate(WM_DRAWCLIPBOARD);
    EXPECT_EQ(typeOf(event), KApplicationEvent::ClipboardChanged);
    EXPECT_EQ(viewerMessages, (std::vector<uint32_t> { WM_DRAWCLIPBOARD }));
    // Another viewer leaving is passed on; the next one leaving is replaced.
    EXPECT_FALSE(translate(WM_CHANGECBCHAIN, reinterpret_cast<WParam>(later), 0).hasObject());
    EXPECT_EQ(viewerMessages.size(), 2u);
    // wParam is the viewer that leaves and lParam the one after it. As the program's own next
    // viewer is leaving, the manager has to store the one after it, or later changes would go to a
    // window that has gone.
    translate(WM_CHANGECBCHAIN, reinterpret_cast<WParam>(next), reinterpret_cast<LParam>(later));
    EXPECT_EQ(KClipboardManager::getClipboardManager().getNextViewer(), later);

    // The viewer is taken out before the manager goes and the windows are destroyed last, so no
    // destroyed window is left in the chain.
    KClipboardManager::getClipboardManager().setNextViewer(nullptr);
    KClipboardManager::destroyClipboardManager();
    destroyWindow(next);
    destroyWindow(later);
}

TEST_F(MessageTranslationTest, ATimerMessageWakesTheMainWindow)
{
    app().createMainWindow(testMainWindowClass());
    WindowHandle main = reinterpret_cast<WindowHandle>(app().getMainNativeWindow());
    NativeMessage m;
    // Empties the queue first, so that the message found below can only come from the timer
    // message.
    while (peekMessage(m, main, true)) { }
    EXPECT_FALSE(translate(WM_TIMER, 1, 0, main).hasObject());
    // The timer gives no event itself. It posts an empty message to the main window, which is
    // enough to wake a loop that waits for messages.
    ASSERT_TRUE(peekMessage(m, main, true));
    EXPECT_EQ(m.message, WM_NULL);
}
