/*
 * Checks how the keyboard manager passes focus changes and key presses along, and how native key
 * messages become key events. The fixture installs fake windows, a layer and two elements behind
 * an input routing whose calls end up in one shared log. A test acts on the manager or sends an
 * event, then compares the log with the expected order, so the log has to be cleared after any
 * setup that moves the focus. The second fixture adds a platform window and feeds hand-made
 * message records to the key event maker.
 */
#include "FakeInputRouting.h"

#include "kernel/KEventQueue.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

using fakeinput::FakeLayer;
using fakeinput::FakeObject;
using fakeinput::FakeWindow;
using fakeinput::log;
using Log = std::vector<std::string>;

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        createKeyboardManager();
        front = make<FakeWindow>("front");
        back = make<FakeWindow>("back");
        layer = make<FakeLayer>("layer");
        layer->window = front;
        a = element("a");
        b = element("b");
        // The order matters: an unhandled key is offered to the front window first and then to the
        // back one.
        fixture.routing.windows = { front, back };
    }
    void TearDown() override
    {
        // Releasing a manager that still has a focus element sends focus-loss events, so this runs
        // while the routing and the fakes exist. Members are destroyed after TearDown, the held
        // fakes before the fixture that was declared ahead of them.
        releaseKeyboardManager();
        // The dialog test outlives a single test case; left in place, it would make later key
        // presses count as handled.
        setNativeDialogTest(nullptr);
    }

    template <class T> T* make(const char* name)
    {
        // The list holds the object through a KThingPtr, so the raw pointer returned is borrowed
        // and stays good until the fixture goes.
        T* object = new T(name);
        held.emplace_back(object);
        return object;
    }
    FakeLayer* element(const char* name)
    {
        FakeLayer* e = make<FakeLayer>(name);
        // Turned into a plain element inside the shared layer, which is why the log shows "layer:"
        // entries and not the element's own name.
        e->isLayer = false;
        e->layer = layer;
        return e;
    }
    KEventReturn press(int32_t code, uint32_t modifiers = 0)
    {
        // The type is left as constructed, which the tests rely on being a key press. Nothing here
        // deletes the event; its lifetime is left to sendEvent.
        auto* event = new KKeyEvent();
        event->setKeyCode(code);
        event->getModifiers().setFlags(modifiers);
        return sendEvent(*event);
    }

    fakeinput::Fixture fixture;
    std::vector<KThingPtr> held;
    FakeWindow* front = nullptr;
    FakeWindow* back = nullptr;
    FakeLayer* layer = nullptr;
    FakeLayer* a = nullptr;
    FakeLayer* b = nullptr;
};

TEST_F(KeyboardTest, MovingTheFocusTellsTheOldElementAfterItLostTheFocusThenTheNewOne)
{
    KKeyboardManager& manager = getKeyboardManager();
    // Starts as true so that the check below also fails if no loss event ever reaches the watcher.
    bool stillFocusedWhenToldOfLoss = true;
    // An answer of false lets the loss event travel on from the layer to the window and the
    // application.
    layer->keyAnswers[KKeyEvent::FocusLost] = false;
    manager.setFocusElement(*a);
    EXPECT_EQ(log(), (Log { "layer:focusIn", "front:setFocusElement", "front:focusIn", "app:focusIn" }));
    EXPECT_EQ(front->focusElement.getObjectPointer(), a);

    log().clear();
    // Setting the element that already has the focus answers 0 and sends no events.
    EXPECT_EQ(manager.setFocusElement(*a), 0);
    EXPECT_TRUE(log().empty());

    // Looks at the manager at the moment the loss event is offered, then hands the event to the
    // normal routing so that the log is written as usual.
    struct LossWatcher : fakeinput::Routing {
        bool* seen;
        bool offerKey(KThing& target, KKeyEvent& event) override
        {
            if (event.getType() == KKeyEvent::FocusLost)
                *seen = getKeyboardManager().hasFocusElement();
            return Routing::offerKey(target, event);
        }
    } watcher;
    watcher.seen = &stillFocusedWhenToldOfLoss;
    // The watcher is a routing of its own with its own window list; without this copy the front
    // and back windows would be missing from it.
    watcher.windows = fixture.routing.windows;
    setInputRouting(&watcher);
    manager.setFocusElement(*b);
    // The watcher is a local, so the fixture's routing has to be back before it goes out of scope:
    // TearDown still routes a focus loss.
    setInputRouting(&fixture.routing);
    EXPECT_FALSE(stillFocusedWhenToldOfLoss);
    EXPECT_EQ(log(),
        (Log { "layer:focusOut", "front:focusOut", "app:focusOut", "layer:focusIn", "front:setFocusElement",
            "front:focusIn", "app:focusIn" }));
    EXPECT_EQ(&manager.getFocusElement(), b);
}

TEST_F(KeyboardTest, AFocusEventTheLayerHandlesReachesNoWindowHookAndAnElementWithoutLayerOnlyTheApplication)
{
    // With the gain handled by the layer, the call answers 1 and the focusIn hooks of window and
    // application stay silent. The window is still told its new focus element.
    layer->keyAnswers[KKeyEvent::FocusGained] = true;
    EXPECT_EQ(getKeyboardManager().setFocusElement(*a), 1);
    EXPECT_EQ(log(), (Log { "layer:focusIn", "front:setFocusElement" }));

    // No layer is set on this element, so its gain skips layer and window. The loss before it
    // still takes the full path of the old element.
    FakeLayer* loose = make<FakeLayer>("loose");
    loose->isLayer = false;
    log().clear();
    getKeyboardManager().setFocusElement(*loose);
    EXPECT_EQ(log(), (Log { "layer:focusOut", "front:focusOut", "app:focusOut", "app:focusIn" }));
}

TEST_F(KeyboardTest, TabMovesTheFocusInTheLayersWindowAndStillGoesOnToTheWindowsAndTheApplication)
{
    // Without a focus, Tab is an ordinary key. With one, the layer sees it first, then its window
    // moves the focus forward, or backward with Shift. The answer is 0 in the three cases, so the
    // key still goes on to both windows and the application.
    struct Case {
        bool focused;
        uint32_t modifiers;
        Log expected;
    } cases[] = {
        { false, 0, { "front:key", "back:key", "app:key" } },
        { true, 0, { "layer:key", "front:focusNext", "front:key", "back:key", "app:key" } },
        { true, KKeyEvent::ShiftDown,
            { "layer:key", "front:focusPrevious", "front:key", "back:key", "app:key" } },
    };
    for (const Case& c : cases) {
        if (c.focused)
            getKeyboardManager().setFocusElement(*a);
        else
            getKeyboardManager().clearFocus();
        // Cleared after the focus change, so that focus entries do not mix with those of the key.
        log().clear();
        EXPECT_EQ(press(kKeyTab, c.modifiers), 0);
        EXPECT_EQ(log(), c.expected) << c.focused << " " << c.modifiers;
    }
}

TEST_F(KeyboardTest, ReturnAndEscapePressADialogsButtonsAndReachNoWindow)
{
    FakeObject* ok = make<FakeObject>("ok");
    FakeObject* cancel = make<FakeObject>("cancel");
    front->dialog = true;
    // Return looks for the default button and Escape for the cancel button. If the one it needs is
    // null, the other is not used instead: Escape with just "ok" set goes to the windows like a
    // normal key.
    struct Case {
        int32_t code;
        FakeObject* defaultButton;
        FakeObject* cancelButton;
        KEventReturn answer;
        Log expected;
    } cases[] = {
        { kKeyReturn, ok, cancel, 1, { "ok:pressed" } },
        { kKeyEscape, ok, cancel, 1, { "cancel:pressed" } },
        { kKeyReturn, nullptr, cancel, 0, { "front:key", "back:key", "app:key" } },
        { kKeyEscape, ok, nullptr, 0, { "front:key", "back:key", "app:key" } },
    };
    for (const Case& c : cases) {
        front->defaultButton = c.defaultButton;
        front->cancelButton = c.cancelButton;
        log().clear();
        EXPECT_EQ(press(c.code), c.answer);
        EXPECT_EQ(log(), c.expected) << c.code;
    }
}

TEST_F(KeyboardTest, AKeyPressStopsAtTheFirstWindowThatTakesIt)
{
    // The back window is second in line, so layer and front window are asked before it, and the
    // missing "app:key" shows that the key went no further.
    back->keyAnswers[KKeyEvent::KeyPressed] = true;
    getKeyboardManager().setFocusElement(*a);
    log().clear();
    EXPECT_EQ(press('x'), 1);
    EXPECT_EQ(log(), (Log { "layer:key", "front:key", "back:key" }));
}

TEST_F(KeyboardTest, AFilterSeesKeysBeforeEveryoneElse)
{
    struct Filter : KThing {
        bool handleEvent(KEvent&) override
        {
            log().emplace_back("filter");
            return true;
        }
    };
    KThingPtr filter(new Filter());
    // The answer tells whether the filter was there already: false for the first add, true for the
    // repeat. The repeat adds no second entry, since one removal is enough and the next one
    // answers false.
    EXPECT_FALSE(getKeyboardManager().addKeyFilter(filter.getObject()));
    EXPECT_TRUE(getKeyboardManager().addKeyFilter(filter.getObject()));
    EXPECT_EQ(press('x'), 1);
    EXPECT_EQ(log(), (Log { "filter" }));
    EXPECT_TRUE(getKeyboardManager().removeKeyFilter(filter.getObject()));
    EXPECT_FALSE(getKeyboardManager().removeKeyFilter(filter.getObject()));
}

TEST_F(KeyboardTest, WhileASystemDialogIsOpenEveryKeyEventCountsAsHandledAndReachesNobody)
{
    setNativeDialogTest([] { return true; });
    EXPECT_EQ(press('x'), 1);
    EXPECT_TRUE(log().empty());
}

TEST_F(KeyboardTest, ReleasingTheManagerClearsTheFocusWhileItCanStillBeRouted)
{
    getKeyboardManager().setFocusElement(*a);
    // The manager holds a reference to its focus element, so the count has to be lower once the
    // manager is gone.
    const int32_t countWhileFocused = a->getReferenceCount();
    log().clear();
    releaseKeyboardManager();
    EXPECT_EQ(log(), (Log { "layer:focusOut", "front:focusOut", "app:focusOut" }));
    EXPECT_LT(a->getReferenceCount(), countWhileFocused);
    EXPECT_FALSE(hasKeyboardManager());

    ErrorRecorder errors;
    // Asking for a released manager is reported as error 18 by the pointer that held it.
    getKeyboardManager();
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" } }));
    auto* event = new KKeyEvent();
    EXPECT_EQ(sendEvent(*event), 0);
    // TearDown releases the manager once more, so there has to be one again.
    createKeyboardManager();
}

TEST_F(KeyboardTest, AskingForAMissingFocusOrElementReportsError18)
{
    ErrorRecorder errors;
    EXPECT_FALSE(getKeyboardManager().hasFocusElement());
    KThingPtr out(new KThing());
    // The asking form reports no error and empties the pointer passed in, although it held an
    // object before.
    EXPECT_FALSE(getKeyboardManager().getFocusElement(out));
    EXPECT_FALSE(out.hasObject());
    KKeyEvent event;
    EXPECT_FALSE(event.hasElement());
    EXPECT_TRUE(errors.empty());
    getKeyboardManager().getClass();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18 }));
}

// Key messages of a window, as the platform queues them.
class KeyMessageTest : public KeyboardTest {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the manager and its fakes are there
        // for the window's whole life.
        KeyboardTest::SetUp();
        platform::WindowClassInfo info;
        info.name = "KeyMessageTestClass";
        info.proc = &platform::defaultWindowProc;
        platform::registerWindowClass(info);
        platform::WindowCreation creation;
        creation.className = info.name;
        creation.style = platform::WS_OVERLAPPED | platform::WS_VISIBLE;
        creation.width = 50;
        creation.height = 50;
        window = platform::createWindow(creation);
        platform::setFocus(window);
    }
    void TearDown() override
    {
        platform::destroyWindow(window);
        KeyboardTest::TearDown();
    }
    platform::WindowHandle window = nullptr;
};

KNativeMessageRecord keyMessage(uint32_t message, uint32_t key)
{
    KNativeMessageRecord record;
    record.message = message;
    record.wParam = key;
    // An arbitrary time, which the tests look for again in the event.
    record.time = 1234;
    return record;
}

TEST_F(KeyMessageTest, KeyMessagesMakeKeyEventsWithTheFrameworksCodes)
{
    // Printable characters come from WM_CHAR, and character 31 gives none. A key-down message
    // gives events for function keys, Return and 'W' (87), but not for 'A', whose event comes from
    // its character message.
    struct Case {
        uint32_t message;
        uint32_t key;
        int32_t code; // 0: no event
    } cases[] = {
        { platform::WM_CHAR, 'a', 'a' },
        { platform::WM_CHAR, 0xE9, 0xE9 },
        { platform::WM_CHAR, 31, 0 },
        { platform::WM_KEYDOWN, platform::VK_F1, kKeyF1 },
        { platform::WM_KEYDOWN, platform::VK_F15, kKeyF15 },
        { platform::WM_KEYDOWN, platform::VK_RETURN, kKeyReturn },
        { platform::WM_KEYDOWN, 'W', 87 },
        { platform::WM_KEYDOWN, 'A', 0 },
        { platform::WM_KEYDOWN, platform::VK_SNAPSHOT, 0 },
        { platform::WM_KEYUP, platform::VK_F1, 0 },
    };
    for (const Case& c : cases) {
        KKeyEventPtr event(makeKeyEventWin32(keyMessage(c.message, c.key)));
        if (c.code == 0) {
            EXPECT_FALSE(event.hasObject()) << c.message << " " << c.key;
            continue;
        }
        ASSERT_TRUE(event.hasObject()) << c.message << " " << c.key;
        EXPECT_EQ(event->getType(), KKeyEvent::KeyPressed);
        EXPECT_EQ(event->getKeyCode(), c.code);
        EXPECT_EQ(event->getTime(), 1234);
    }
}

TEST_F(KeyMessageTest, ModifiersComeFromTheKeysHeldAndTheFocusedElementIsTheEventsElement)
{
    getKeyboardManager().setFocusElement(*a);
    platform::synthetic::sendKey(window, true, platform::VK_SHIFT, {}, platform::synthetic::ModShift);
    platform::synthetic::sendKey(window, true, platform::VK_CONTROL, {},
        platform::synthetic::ModShift | platform::synthetic::ModControl);
    KKeyEventPtr event(makeKeyEventWin32(keyMessage(platform::WM_CHAR, 'x')));
    ASSERT_TRUE(event.hasObject());
    // The mask keeps the Shift and Control bits, so lock keys held on the test machine do not
    // matter.
    EXPECT_EQ(event->getModifiers().getFlags() & 3u, KKeyEvent::ShiftDown | KKeyEvent::ControlDown);
    EXPECT_EQ(&event->getElement(), a);
    platform::synthetic::sendKey(window, false, platform::VK_CONTROL, {}, platform::synthetic::ModShift);
    platform::synthetic::sendKey(window, false, platform::VK_SHIFT);
    // The same record now gives no modifiers, which shows that they are read from the key state
    // and not from the message.
    KKeyEventPtr later(makeKeyEventWin32(keyMessage(platform::WM_CHAR, 'x')));
    EXPECT_EQ(later->getModifiers().getFlags() & 3u, 0u);
}

}
