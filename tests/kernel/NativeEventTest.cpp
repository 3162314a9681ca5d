/*
 * Checks what becomes of native window messages once they are wrapped in an event and dispatched.
 * A message is put into a record, the record into a native event, and the dispatch answers 1 when
 * the message is dealt with or vetoed and 0 when the default processing should go on. Besides that
 * answer, the tests look at the effects: queued events, fills and invalid areas of the fake
 * window, calls to the fake services, or a structure passed through lParam and changed in place.
 * Framework windows are told from others by the list the fixture keeps, so each test first adds
 * the windows it needs. A few tests use the event object alone, without any window.
 */
#include "FakeWindowServices.h"

#include "kernel/KApplicationEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeEvent.h"
#include "kernel/win32/KNativeEventsWin32.h"
#include "kernel/win32/KWindowProcWin32.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace fakewin;

namespace {

class NativeEventTest : public ::testing::Test, public WindowFixture {
protected:
    // Sends one message the way the window procedure would, but returns the event's own answer,
    // which the procedure turns into a different result. The event lives only for this call, so
    // anything lParam points to has to last just as long.
    KEventReturn process(WindowHandle window, uint32_t message, WParam wParam = 0, LParam lParam = 0)
    {
        KNativeEventPtr event(makeNativeEventWin32(
            KNativeMessageRecord { handleOf(window), message, wParam, lParam, 0, 0, 0 }));
        return event->dispatch();
    }
};

}

TEST(NativeEventObjectTest, ANewEventHasTypeTwoResultZeroAndNoRecord)
{
    KNativeEventPtr event(new KNativeEvent());
    EXPECT_EQ(event->getType(), 2);
    EXPECT_EQ(event->getResult(), 0);
    EXPECT_EQ(event->getNativeEvent(), nullptr);
    event->setResult(1);
    EXPECT_EQ(event->getResult(), 1);
}

TEST(NativeEventObjectTest, CopyingShowsTheNoticeAndCopiesNothing)
{
    ::MessageBoxAnswerer answerer;
    KNativeMessageRecord record { 0, WM_NOTIFY, 1, 2, 3, 4, 5 };
    KNativeEventPtr source(makeNativeEventWin32(record));
    source->setResult(1);
    // The copy constructor leaves even the type at 0, while the assignment below leaves the target
    // as its default constructor made it, with type 2. Both leave the record null, and each shows
    // one box, hence the two boxes in the end.
    KNativeEvent copy(*source);
    EXPECT_EQ(copy.getType(), 0);
    EXPECT_EQ(copy.getResult(), 0);
    EXPECT_EQ(copy.getNativeEvent(), nullptr);
    KNativeEvent target;
    target = *source;
    EXPECT_EQ(target.getType(), 2);
    EXPECT_EQ(target.getNativeEvent(), nullptr);
    ASSERT_EQ(answerer.boxes().size(), 2u);
    EXPECT_EQ(answerer.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(answerer.boxes()[0].text, "void KNativeEvent::KNativeEvent(const KNativeEvent& Event)");
    EXPECT_EQ(answerer.boxes()[1].text, "void KNativeEvent::operator=(const KNativeEvent& Event)");
}

TEST(NativeEventObjectTest, AnotherEventClassIsRefused)
{
    ErrorRecorder errors;
    KEventPtr plain(new KEvent());
    // The processing function takes any event and checks the class itself. A plain event is
    // reported with code 100 and the function's signature, and the answer 0 means nothing was done
    // with it.
    EXPECT_EQ(kksProcessNativeEvent(*plain), 0);
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0],
        (ErrorRecorder::Report { 100, "KEventReturn kksProcessNativeEvent(KNativeEvent& Event)" }));
}

TEST_F(NativeEventTest, NothingHappensOutsideFrameworkWindows)
{
    FakeWindow& stranger = addWindow();
    stranger.listed = false;
    // Both messages would be answered with 1 for a framework window, so the two zeros come from
    // the window not being listed. The empty queue shows that no quit request was left behind
    // either.
    EXPECT_EQ(process(stranger.native, WM_SYSKEYDOWN, VK_F4), 0);
    EXPECT_EQ(process(stranger.native, WM_ERASEBKGND), 0);
    EXPECT_FALSE(hasPendingEvents());
}

TEST_F(NativeEventTest, AltF4AsksTheApplicationToQuit)
{
    FakeWindow& window = addWindow("KDialogClass");
    // The key only queues a request to quit; the window itself still exists afterwards, so the
    // application can decide what to do. Other system keys, such as Alt+F1 below, are left to the
    // default processing.
    EXPECT_EQ(process(window.native, WM_SYSKEYDOWN, VK_F4), 1);
    EXPECT_TRUE(isEventPending(*KApplicationEvent::getStaticClass(), KApplicationEvent::QuitRequested));
    EXPECT_TRUE(isWindow(window.native));
    EXPECT_EQ(process(window.native, WM_SYSKEYDOWN, VK_F1), 0);

    // Through the procedure: the default processing, which would ask the
    // window to close, does not run.
    processEvents();
    // The first request has been worked off by now and the record is emptied, so the checks below
    // see only what the second key press causes.
    dispatched().clear();
    // The procedure returns 0 here although the event answers 1: the answer decides whether the
    // default processing runs and is not passed on as the message's result.
    EXPECT_EQ(windowProcWin32(window.native, WM_SYSKEYDOWN, VK_F4, 0), 0);
    EXPECT_TRUE(isEventPending(*KApplicationEvent::getStaticClass(), KApplicationEvent::QuitRequested));
    EXPECT_TRUE(dispatched().empty());
}

TEST_F(NativeEventTest, ErasingFollowsTheWindowsAttributeAndTheApplicationsActivity)
{
    struct Case {
        uint32_t flags;
        bool active;
        int fills;
        bool invalidated;
    };
    // A window that erases its background is filled once, whether the application is active or
    // not. One that does not is left alone while the application is active; in an inactive
    // application it is marked invalid instead, so that it gets painted later. The answer is 1 in
    // all four cases, which keeps the default erasing away.
    const Case cases[] = {
        { kWindowErasesBackground, true, 1, false },
        { kWindowErasesBackground, false, 1, false },
        { 0, true, 0, false },
        { 0, false, 0, true },
    };
    FakeWindow& window = addWindow();
    defaultWindowProc(window.native, WM_PAINT, 0, 0);
    for (const Case& c : cases) {
        window.flags = c.flags;
        window.backgroundFills = 0;
        // Makes the whole window valid, so that an update area found after the message can only
        // come from this case.
        validateRect(window.native, nullptr);
        app().setActive(c.active);
        EXPECT_EQ(process(window.native, WM_ERASEBKGND), 1);
        EXPECT_EQ(window.backgroundFills, c.fills);
        NativeRect r;
        EXPECT_EQ(getUpdateRect(window.native, r), c.invalidated) << c.flags << " " << c.active;
    }
    // A child window of a framework window is not erased here.
    WindowCreation creation;
    // The class name is that of a framework window, so it is the child style and the parent that
    // make the difference here.
    creation.className = "KWindowClass";
    creation.style = WS_CHILD;
    creation.parent = window.native;
    creation.width = 10;
    creation.height = 10;
    WindowHandle child = createWindow(creation);
    EXPECT_EQ(process(child, WM_ERASEBKGND), 0);
}

TEST_F(NativeEventTest, MovingAndSizingAreVetoedWhereTheWindowDoesNotAllowThem)
{
    struct Case {
        uint32_t message;
        uint32_t flags;
        KEventReturn result;
    };
    // An answer of 1 is the veto. The two permissions are independent: a window that may only be
    // moved still refuses sizing, and the other way round.
    const Case cases[] = {
        { WM_SIZING, 0, 1 },
        { WM_SIZING, kWindowMayResize, 0 },
        { WM_SIZING, kWindowMayMove, 1 },
        { WM_MOVING, 0, 1 },
        { WM_MOVING, kWindowMayMove, 0 },
        { WM_MOVING, kWindowMayResize, 1 },
    };
    FakeWindow& window = addWindow();
    for (const Case& c : cases) {
        window.flags = c.flags;
        EXPECT_EQ(process(window.native, c.message), c.result) << c.message << " " << c.flags;
    }
}

TEST_F(NativeEventTest, AnOwnerDrawnMenuItemIsHighlightedOnlyWhenSelected)
{
    struct Case {
        uint32_t action;
        uint32_t state;
        bool highlighted;
    };
    // The highlight needs both the select action and the selected state. The item is drawn once in
    // every case, and only the highlight differs.
    const Case cases[] = {
        { ODA_SELECT, ODS_SELECTED, true },
        { ODA_SELECT, 0, false },
        { ODA_DRAWENTIRE, ODS_SELECTED, false },
        { ODA_FOCUS, ODS_SELECTED, false },
    };
    FakeWindow& window = addWindow();
    for (const Case& c : cases) {
        services.draws.clear();
        DrawItemInfoWin32 request;
        request.controlType = ODT_MENU;
        request.itemAction = c.action;
        request.itemState = c.state;
        request.itemData = 0xABC;
        // The request is passed by address and read during the dispatch, so a local variable is
        // enough. Its item data has to reach the drawing service unchanged, as it tells which item
        // is meant.
        EXPECT_EQ(process(window.native, WM_DRAWITEM, 0, reinterpret_cast<LParam>(&request)), 1);
        ASSERT_EQ(services.draws.size(), 1u);
        EXPECT_EQ(services.draws[0].itemData, 0xABCu);
        EXPECT_EQ(services.draws[0].highlighted, c.highlighted) << c.action << " " << c.state;
    }
}

TEST_F(NativeEventTest, NotificationsAndCommandsGoToTheirControl)
{
    FakeWindow& window = addWindow();
    FakeControl& control = hold(new FakeControl("slider"));
    // Just a number that serves as the control's handle. The processing finds the control by
    // comparing handles, so no real window is needed.
    control.native = reinterpret_cast<WindowHandle>(intptr_t(0x4242));
    services.controls.push_back(&control);
    NotifyHeaderWin32 header;
    header.from = control.native;
    // Runs with both answers, because a constant result would pass with only one of them.
    for (KEventReturn answer : { 0, 1 }) {
        control.answer = answer;
        control.messages.clear();
        EXPECT_EQ(process(window.native, WM_NOTIFY, 0, reinterpret_cast<LParam>(&header)), answer);
        // These messages carry the control's handle directly in lParam, while the notification
        // above carries the address of a header that contains it.
        for (uint32_t message : { WM_COMMAND, WM_HSCROLL, WM_VSCROLL })
            EXPECT_EQ(process(window.native, message, 0, reinterpret_cast<LParam>(control.native)), answer);
        EXPECT_EQ(
            control.messages, (std::vector<uint32_t> { WM_NOTIFY, WM_COMMAND, WM_HSCROLL, WM_VSCROLL }));
    }
    // A handle that belongs to no control gives 0 on both ways, leaving the message to the default
    // processing.
    header.from = reinterpret_cast<WindowHandle>(intptr_t(0x99));
    EXPECT_EQ(process(window.native, WM_NOTIFY, 0, reinterpret_cast<LParam>(&header)), 0);
    EXPECT_EQ(process(window.native, WM_COMMAND, 0, 0x99), 0);
}

TEST_F(NativeEventTest, StackingKeepsFrameworkWindowsBehindTheirFrontAndBelowDialogAndMenuBar)
{
    // Windows added later lie further in front: the last one is the front window and the first one
    // comes right behind the second.
    FakeWindow& back = addWindow();
    FakeWindow& front = addWindow();
    FakeWindow& dialogOwner = addWindow();
    // The dialog and the menu-bar window are pop-ups owned by a framework
    // window, which is how their stacking reaches this processing.
    auto ownedPopup = [&] {
        WindowCreation creation;
        creation.className = "KWindowClass";
        creation.style = WS_POPUP;
        creation.width = creation.height = 10;
        creation.parent = dialogOwner.native;
        return createWindow(creation);
    };
    WindowHandle dialog = ownedPopup();
    WindowHandle bar = ownedPopup();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(bar, nullptr);
    // A marker that matches none of the windows. If it is still there afterwards, the processing
    // left the order alone.
    WindowHandle unchanged = reinterpret_cast<WindowHandle>(intptr_t(0x55));
    struct Case {
        const char* name;
        WindowHandle window;
        bool dialogOpen;
        bool barShown;
        uint32_t flags;
        WindowHandle expected;
    };
    // From top to bottom the order is dialog, menu bar, front window, then the other framework
    // windows. The front window goes below the menu bar if one is shown, otherwise below the
    // dialog, and with neither it goes to the top. Any other framework window is put behind its
    // neighbour in front, whatever else is open.
    const Case cases[] = {
        { "behind the window in front", back.native, true, true, 0, front.native },
        { "front window below the menu bar", dialogOwner.native, true, true, 0, bar },
        { "front window below the dialog", dialogOwner.native, true, false, 0, dialog },
        { "front window on top", dialogOwner.native, false, false, 0, HWND_TOP },
        { "no change of order asked", back.native, true, true, SWP_NOZORDER, unchanged },
        { "the dialog on top", dialog, true, true, 0, HWND_TOP },
        { "the menu bar right below the dialog", bar, true, true, 0, dialog },
        { "the menu bar on top without a dialog", bar, false, true, 0, HWND_TOP },
        { "a hidden menu bar is not touched", bar, true, false, 0, unchanged },
    };
    for (const Case& c : cases) {
        services.standardDialog = c.dialogOpen ? dialog : nullptr;
        services.shownMenuBar = c.barShown ? bar : nullptr;
        WindowPos position;
        position.insertAfter = unchanged;
        position.flags = c.flags;
        // The new place is written into the structure and the answer stays 0, so the default
        // processing carries on with the changed position.
        EXPECT_EQ(process(c.window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&position)), 0);
        EXPECT_EQ(position.insertAfter, c.expected) << c.name;
    }
    destroyWindow(dialog);
    destroyWindow(bar);
    // Repeats the first case with layering switched off, and now the marker stays. The switch is
    // global, so it is turned on again at the end for the tests that follow.
    setWindowLayeringWin32(false);
    WindowPos position;
    position.insertAfter = unchanged;
    process(back.native, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&position));
    EXPECT_EQ(position.insertAfter, unchanged);
    setWindowLayeringWin32(true);
}
