/*
 * Tests windows from creation to destruction: message delivery, replaced procedures, painting,
 * geometry, activation, focus, file drops and stacking. The fixture's windows use a procedure that
 * records messages in a shared log; a test clears the log before the step it examines and compares
 * what has arrived since. Sent messages are recorded during the call, while posted ones have to be
 * pumped, or fetched and dispatched. The active window, the focus and the stacking order are
 * shared by all windows, so many tests first put them into a known state.
 */
#include "WindowTestSupport.h"

#include "platform/Input.h"
#include "platform/WindowTesting.h"

using namespace platform;
using windowtest::log;
using windowtest::loggedMessages;
using windowtest::pump;

namespace {

class WindowTest : public windowtest::WindowFixture {};

TEST_F(WindowTest, SentMessagesArriveAtOnceAndPostedOnesInOrder)
{
    WindowHandle w = make();
    postMessage(w, WM_USER + 1, 11, 12);
    postMessage(w, WM_USER + 2, 21, 22);
    sendMessage(w, WM_USER + 3, 31, 32);
    // The sent message overtakes the two posted earlier: sending calls the procedure directly, and
    // the queue is not touched until pump().
    ASSERT_EQ(loggedMessages(w), (std::vector<uint32_t>{WM_USER + 3}));

    pump();
    ASSERT_EQ(loggedMessages(w), (std::vector<uint32_t>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(log().back().wParam, 21u);
    EXPECT_EQ(log().back().lParam, 22);
}

TEST_F(WindowTest, MessagesForADestroyedWindowAreDropped)
{
    WindowHandle w = make();
    postMessage(w, WM_USER + 1, 0, 0);
    destroyWindow(w);
    log().clear();

    NativeMessage m;
    // Destroying the window does not clear its messages from the queue. The message still comes
    // out here, and it is the dispatch that drops it, returning 0 without calling the procedure.
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.message, WM_USER + 1u);
    EXPECT_EQ(dispatchMessage(m), 0);
    EXPECT_TRUE(log().empty());
    EXPECT_FALSE(isWindow(w));
    EXPECT_EQ(sendMessage(w, WM_USER, 0, 0), 0);
    // A destroyed window stores nothing: the 5 is not kept, and both calls answer 0, just as for a
    // window without user data.
    EXPECT_EQ(setUserData(w, 5), 0);
    EXPECT_EQ(getUserData(w), 0);
}

TEST_F(WindowTest, DestroyingTellsTheWindowAndItsChildrenAndInvalidatesBoth)
{
    WindowHandle parent = make();
    WindowHandle child = make(5, 5, 20, 20, true, parent);
    ASSERT_EQ(getParent(child), parent);
    destroyWindow(parent);
    // The log is filtered by handle value, so it can still be asked about windows that no longer
    // exist. Only the order within each window is checked, not whether parent or child comes
    // first.
    EXPECT_EQ(loggedMessages(parent), (std::vector<uint32_t>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(loggedMessages(child), (std::vector<uint32_t>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(isWindow(parent));
    EXPECT_FALSE(isWindow(child));
}

// Destroying the first of three generations takes the other two along,
// each told once, though the middle one takes the last with it.
TEST_F(WindowTest, DestroyingAWindowTakesItsOwnedWindowsAndTheirsOnce)
{
    WindowHandle first = make();
    WindowHandle second = make(5, 5, 20, 20, true, first);
    WindowHandle third = make(5, 5, 10, 10, true, second);
    destroyWindow(first);
    for (WindowHandle w : { first, second, third }) {
        EXPECT_EQ(loggedMessages(w), (std::vector<uint32_t>{WM_DESTROY, WM_NCDESTROY}));
        EXPECT_FALSE(isWindow(w));
    }
}

// An answer of -1 to WM_CREATE makes the creation fail. The other messages need default
// processing, since a window receives some before it is complete.
LResult answerCreate(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    if (m == WM_CREATE)
        return -1;
    return defaultWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, CreationFailsForUnknownClassAndRefusedCreate)
{
    WindowCreation c;
    c.className = "NoSuchClass";
    EXPECT_EQ(createWindow(c), nullptr);

    WindowClassInfo info;
    info.name = "RefusingClass";
    info.proc = answerCreate;
    ASSERT_TRUE(registerWindowClass(info));
    // A class name can be registered once; the second attempt fails.
    EXPECT_FALSE(registerWindowClass(info));
    c.className = "RefusingClass";
    // The class is known now, so the null handle comes from the refused WM_CREATE and not from a
    // failed lookup.
    EXPECT_EQ(createWindow(c), nullptr);
}

// A replacement procedure that counts and hands everything on.
WindowProc previousProc = nullptr;
int subclassCalls = 0;

// Adds 100 to the previous procedure's answer for WM_USER + 7. A result of 100 therefore shows
// that both procedures ran: 0 from the previous one and 100 from here. previousProc must be set
// before the first message arrives, because each message is passed on through it.
LResult countingProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    if (m == WM_USER + 7) {
        ++subclassCalls;
        return callWindowProc(previousProc, w, m, wp, lp) + 100;
    }
    return callWindowProc(previousProc, w, m, wp, lp);
}

TEST_F(WindowTest, ASubclassSeesMessagesFirstAndCallsThePreviousProcedure)
{
    WindowHandle w = make();
    previousProc = setWindowProc(w, countingProc);
    ASSERT_EQ(previousProc, windowtest::recordingProc);
    EXPECT_EQ(getWindowProc(w), countingProc);

    EXPECT_EQ(sendMessage(w, WM_USER + 7, 0, 0), 100);
    EXPECT_EQ(subclassCalls, 1);
    EXPECT_EQ(loggedMessages(w), (std::vector<uint32_t>{WM_USER + 7}));

    // With the original procedure back in place, the next message bypasses countingProc and the
    // count stays at 1.
    EXPECT_EQ(setWindowProc(w, previousProc), countingProc);
    sendMessage(w, WM_USER + 7, 0, 0);
    EXPECT_EQ(subclassCalls, 1);
}

TEST_F(WindowTest, UserDataAndProperties)
{
    WindowHandle w = make();
    EXPECT_EQ(getUserData(w), 0);
    EXPECT_EQ(setUserData(w, 1234), 0);
    // Each call returns the value it replaces: 0 the first time, 1234 now.
    EXPECT_EQ(setUserData(w, 99), 1234);
    EXPECT_EQ(getUserData(w), 99);

    EXPECT_EQ(getProperty(w, "KControlPtr"), 0);
    EXPECT_TRUE(setProperty(w, "KControlPtr", 42));
    EXPECT_TRUE(setProperty(w, "OldWndProc", 43));
    EXPECT_EQ(getProperty(w, "KControlPtr"), 42);
    // Property names are case-sensitive. A name that is not found gives 0, so a stored 0 could not
    // be told from a missing property.
    EXPECT_EQ(getProperty(w, "kcontrolptr"), 0);
    // Removing returns the stored value and leaves the window's other properties alone.
    EXPECT_EQ(removeProperty(w, "KControlPtr"), 42);
    EXPECT_EQ(getProperty(w, "KControlPtr"), 0);
    EXPECT_EQ(getProperty(w, "OldWndProc"), 43);
    EXPECT_FALSE(setProperty(w, "", 1));
}

// Counts the paints since the log was last cleared, so a repeated paint shows up as 2.
int paintsSeen(WindowHandle w)
{
    int n = 0;
    for (const auto& l : log())
        if (l.window == w && l.message == WM_PAINT)
            ++n;
    return n;
}

TEST_F(WindowTest, AnInvalidAreaGivesOnePaintOnceTheQueueIsEmpty)
{
    WindowHandle w = make();
    postMessage(w, WM_USER + 1, 0, 0);
    NativeRect r{10, 10, 30, 40};
    invalidateRect(w, &r, false);
    NativeRect r2{50, 5, 60, 15};
    invalidateRect(w, &r2, false);

    NativeMessage m;
    ASSERT_TRUE(peekMessage(m));
    // The posted message comes out first; the paint follows once the queue is empty, and the two
    // invalidations share a single WM_PAINT.
    EXPECT_EQ(m.message, WM_USER + 1u);
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.message, WM_PAINT);
    EXPECT_EQ(m.window, w);
    NativeRect update;
    ASSERT_TRUE(getUpdateRect(w, update));
    // The two areas merge into the rectangle around both: left min(10, 50) = 10, top min(10, 5) =
    // 5, right max(30, 60) = 60, bottom max(40, 15) = 40.
    EXPECT_EQ(update, (NativeRect{10, 5, 60, 40}));
    dispatchMessage(m);  // the default processing validates
    // Had the area stayed invalid, another WM_PAINT would come out here, and a message loop would
    // never run dry.
    EXPECT_FALSE(peekMessage(m));
    EXPECT_EQ(paintsSeen(w), 1);
}

TEST_F(WindowTest, ValidatingRemovesThePaint)
{
    WindowHandle w = make();
    invalidateRect(w, nullptr, true);
    NativeRect part{0, 0, 10, 10};
    validateRect(w, &part);
    NativeRect update;
    // Only a corner has been validated, so the rest of the window still waits for a paint. A null
    // rectangle then validates everything.
    EXPECT_TRUE(getUpdateRect(w, update));
    validateRect(w, nullptr);
    EXPECT_FALSE(getUpdateRect(w, update));
    NativeMessage m;
    // A paint exists only as long as there is an invalid area, so no WM_PAINT is left to fetch.
    EXPECT_FALSE(peekMessage(m));
}

TEST_F(WindowTest, HiddenWindowsGetNoPaintUntilShown)
{
    WindowHandle w = make(0, 0, 50, 50, false);
    invalidateRect(w, nullptr, false);
    NativeMessage m;
    // The window has an invalid area, but while it is hidden this does not turn into a message.
    EXPECT_FALSE(peekMessage(m));
    showWindow(w, SW_SHOWNA);
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.message, WM_PAINT);
    dispatchMessage(m);
}

TEST_F(WindowTest, BeginPaintErasesThroughTheProcedureAndValidates)
{
    WindowHandle w = make();
    NativeRect r{0, 0, 20, 20};
    invalidateRect(w, &r, true);
    PaintInfo info;
    // The area was invalidated with a request to erase, so beginPaint sends WM_ERASEBKGND through
    // the window's procedure. A true erase flag afterwards would leave the background to the
    // painting code.
    ASSERT_TRUE(beginPaint(w, info));
    EXPECT_EQ(info.paint, r);
    EXPECT_FALSE(info.erase);  // the default processing erased it
    // loggedMessages leaves the erase message out, which is why the list is empty here while
    // lastLogged still finds it.
    EXPECT_EQ(loggedMessages(w), (std::vector<uint32_t>{}));
    ASSERT_NE(windowtest::lastLogged(WM_ERASEBKGND), nullptr);
    endPaint(w, info);
    NativeRect update;
    EXPECT_FALSE(getUpdateRect(w, update));
}

TEST_F(WindowTest, UpdateWindowPaintsAtOnce)
{
    WindowHandle w = make();
    invalidateRect(w, nullptr, false);
    updateWindow(w);
    // The paint is already in the log without a pump: updateWindow does not wait for the queue.
    EXPECT_EQ(paintsSeen(w), 1);
    // The first call left nothing invalid, so this one has no reason to paint.
    updateWindow(w);
    EXPECT_EQ(paintsSeen(w), 1);
}

TEST_F(WindowTest, GeometryAndSizeMessages)
{
    WindowHandle w = make(100, 80, 200, 150);
    EXPECT_EQ(getClientRect(w), (NativeRect{0, 0, 200, 150}));
    NativePoint p{5, 6};
    ASSERT_TRUE(clientToScreen(w, p));
    EXPECT_EQ(p, (NativePoint{105, 86}));
    ASSERT_TRUE(screenToClient(w, p));
    EXPECT_EQ(p, (NativePoint{5, 6}));

    moveWindow(w, 120, 90, 300, 100, false);
    const windowtest::Logged* size = windowtest::lastLogged(WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(loWord(size->lParam), 300);
    EXPECT_EQ(hiWord(size->lParam), 100);
    const windowtest::Logged* move = windowtest::lastLogged(WM_MOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(pointX(move->lParam), 120);
    EXPECT_EQ(pointY(move->lParam), 90);
    // moveWindow takes a position and a size, the rectangle holds edges: 120 + 300 = 420 and 90 +
    // 100 = 190.
    EXPECT_EQ(getWindowRect(w), (NativeRect{120, 90, 420, 190}));

    WindowHandle child = make(10, 20, 30, 40, true, w);
    NativePoint c{0, 0};
    clientToScreen(child, c);
    // A child's position counts from its parent's client area: 120 + 10 = 130 and 90 + 20 = 110.
    EXPECT_EQ(c, (NativePoint{130, 110}));
    // The child covers 130 to 160 across and 110 to 150 down. This point lies inside it, the next
    // one only in the parent.
    EXPECT_EQ(windowFromPoint({135, 115}), child);
    EXPECT_EQ(windowFromPoint({125, 95}), w);
}

TEST_F(WindowTest, TitleVisibilityAndEnabling)
{
    WindowHandle w = make(0, 0, 50, 50, false);
    EXPECT_EQ(getWindowText(w), "test");
    setWindowText(w, "caf\xE9");
    EXPECT_EQ(getWindowText(w), "caf\xE9");
    char buffer[4];
    // The buffer size includes the terminating zero: four bytes hold three characters, so the text
    // is cut to "caf" and the result is 3.
    EXPECT_EQ(sendMessage(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LParam>(buffer)), 3);
    EXPECT_STREQ(buffer, "caf");
    log().clear();

    EXPECT_FALSE(isWindowVisible(w));
    // The result tells whether the window was visible before the call, not whether the call
    // worked: false when it is first shown, true when it is hidden again.
    EXPECT_FALSE(showWindow(w, SW_SHOW));
    EXPECT_TRUE(isWindowVisible(w));
    EXPECT_TRUE(showWindow(w, SW_HIDE));
    EXPECT_FALSE(isWindowVisible(w));

    showWindow(w, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(isIconic(w));
    const windowtest::Logged* size = windowtest::lastLogged(WM_SIZE);
    ASSERT_NE(size, nullptr);
    // Minimizing is reported as a size message whose wParam names the new state.
    EXPECT_EQ(size->wParam, SIZE_MINIMIZED);
    showWindow(w, SW_RESTORE);
    EXPECT_FALSE(isIconic(w));
    showWindow(w, SW_HIDE);
    log().clear();

    // The result tells whether the window was disabled before: false for this call, true for the
    // one that enables it again.
    EXPECT_FALSE(enableWindow(w, false));
    EXPECT_FALSE(isWindowEnabled(w));
    EXPECT_TRUE(enableWindow(w, true));
    EXPECT_EQ(loggedMessages(w), (std::vector<uint32_t>{WM_ENABLE, WM_ENABLE}));
}

TEST_F(WindowTest, OwnedWindowsFollowTheirOwner)
{
    WindowHandle owner = make();
    // Made without a parent, so it has no owner and has to stay visible while the owner's popups
    // are hidden.
    WindowHandle owned = make(10, 10, 30, 30, true);
    WindowCreation c;
    c.className = kClass;
    c.style = WS_POPUP | WS_VISIBLE;
    c.width = c.height = 20;
    // For a WS_POPUP window the parent acts as owner: the popup is a top-level window, yet
    // getParent returns the owner, and the popup is destroyed along with it.
    c.parent = owner;
    WindowHandle popup = createWindow(c);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(getParent(popup), owner);
    showOwnedPopups(owner, false);
    EXPECT_FALSE(isWindowVisible(popup));
    EXPECT_TRUE(isWindowVisible(owned));
    showOwnedPopups(owner, true);
    EXPECT_TRUE(isWindowVisible(popup));
    destroyWindow(owner);
    EXPECT_FALSE(isWindow(popup));
}

TEST_F(WindowTest, ActivationTellsBothWindows)
{
    WindowHandle a = make(0, 0, 50, 50);
    WindowHandle b = make(60, 0, 50, 50);
    setActiveWindow(a);
    log().clear();
    // Returns the window that was active before.
    EXPECT_EQ(setActiveWindow(b), a);
    EXPECT_EQ(getActiveWindow(), b);
    ASSERT_GE(log().size(), 2u);
    std::vector<std::pair<WindowHandle, WParam>> seen;
    for (const auto& l : log())
        if (l.message == WM_ACTIVATE)
            seen.push_back({l.window, loWord(l.wParam)});
    // The window losing activation is told before the one gaining it. The state is in the low word
    // of wParam, so the collecting loop strips the rest.
    EXPECT_EQ(seen, (std::vector<std::pair<WindowHandle, WParam>>{{a, WA_INACTIVE}, {b, WA_ACTIVE}}));
}

// Showing a window activates it only when it comes up; one already shown,
// neither minimized nor maximized, is left as it is and takes no keys.
TEST_F(WindowTest, ShowingAWindowAlreadyShownLeavesTheActiveWindowAlone)
{
    struct Case {
        const char* name;
        int32_t command;
        bool shownBefore;
        bool activates;
    };
    const Case cases[] = {
        { "show, shown", SW_SHOW, true, false },
        { "show normal, shown", SW_SHOWNORMAL, true, false },
        { "restore, shown", SW_RESTORE, true, false },
        { "show, hidden", SW_SHOW, false, true },
        { "show normal, hidden", SW_SHOWNORMAL, false, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WindowHandle a = make(0, 0, 50, 50);
        WindowHandle b = make(60, 0, 50, 50, k.shownBefore);
        // Puts a in front whatever creating b did to the activation, so each case starts from the
        // same state.
        setActiveWindow(a);
        log().clear();
        showWindow(b, k.command);
        EXPECT_TRUE(isWindowVisible(b));
        EXPECT_EQ(getActiveWindow(), k.activates ? b : a);
        // Where b was already shown, neither window gets a WM_ACTIVATE, not even one that is
        // undone again.
        EXPECT_EQ(windowtest::lastLogged(WM_ACTIVATE) != nullptr, k.activates);
        destroyWindow(b);
        destroyWindow(a);
    }
}

// A click on a window its dialog blocks activates the dialog: the keys
// then reach the dialog, not a window that takes none.
TEST_F(WindowTest, ActivatingABlockedOwnerActivatesItsFrontDialog)
{
    struct Case {
        const char* name;
        bool ownerEnabled;
        bool dialogShown;
        bool dialogWins;
    };
    const Case cases[] = {
        { "blocked owner, dialog shown", false, true, true },
        { "enabled owner", true, true, false },
        { "blocked owner, dialog hidden", false, false, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WindowHandle owner = make(0, 0, 80, 80);
        WindowCreation c;
        c.className = kClass;
        c.style = WS_POPUP | (k.dialogShown ? WS_VISIBLE : 0);
        c.width = c.height = 30;
        c.parent = owner;
        WindowHandle dialog = createWindow(c);
        ASSERT_NE(dialog, nullptr);
        WindowHandle other = make(100, 0, 40, 40);
        // With a third window active, activating the owner is a real change in each case.
        setActiveWindow(other);
        enableWindow(owner, k.ownerEnabled);
        log().clear();
        synthetic::sendActivate(owner);
        EXPECT_EQ(getActiveWindow(), k.dialogWins ? dialog : owner);
        // WA_INACTIVE notices do not count here; the question is whether the owner was ever made
        // active, even briefly on the way to the dialog.
        bool ownerTold = false;
        for (const auto& l : log())
            ownerTold = ownerTold || (l.window == owner && l.message == WM_ACTIVATE && loWord(l.wParam) != WA_INACTIVE);
        EXPECT_EQ(ownerTold, !k.dialogWins);
        destroyWindow(other);
        // The dialog is owned by this window and goes with it, so it needs no call of its own.
        destroyWindow(owner);
    }
}

TEST_F(WindowTest, ApplicationActivationIsAnnouncedOncePerChange)
{
    WindowHandle w = make();
    synthetic::sendApplicationActive(false);
    synthetic::sendApplicationActive(false);
    synthetic::sendApplicationActive(true);
    std::vector<WParam> seen;
    for (const auto& l : log())
        if (l.window == w && l.message == WM_ACTIVATEAPP)
            seen.push_back(l.wParam);
    // Three calls give two announcements: the second false changes nothing and is not passed on.
    EXPECT_EQ(seen, (std::vector<WParam>{0, 1}));
}

// Answers WM_CLOSE itself, so the default processing that would destroy the window is not reached.
// It writes to the log on its own because it replaces the recording procedure instead of calling
// it.
LResult keepOpenProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    windowtest::log().push_back({w, m, wp, lp});
    if (m == WM_CLOSE)
        return 0;
    return defaultWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, TheCloseBoxAsksTheProcedure)
{
    WindowHandle kept = make();
    setWindowProc(kept, keepOpenProc);
    synthetic::sendClose(kept);
    EXPECT_EQ(loggedMessages(kept), (std::vector<uint32_t>{WM_CLOSE}));
    EXPECT_TRUE(isWindow(kept));

    WindowHandle closed = make();
    // This window keeps the fixture's procedure, through which WM_CLOSE ends in default processing
    // and destroys it.
    synthetic::sendClose(closed);
    pump();
    EXPECT_FALSE(isWindow(closed));
}

TEST_F(WindowTest, AltF4ClosesThroughDefaultProcessing)
{
    WindowHandle w = make();
    synthetic::sendKey(w, true, VK_MENU, {}, synthetic::ModAlt);
    // F4 with Alt held arrives as a system key message, and default processing turns that into
    // closing the window. The key-down is enough; no release is sent.
    synthetic::sendKey(w, true, VK_F4, {}, synthetic::ModAlt);
    pump();
    EXPECT_FALSE(isWindow(w));
}

TEST_F(WindowTest, FocusMovesWithMessagesToBothWindows)
{
    WindowHandle a = make();
    WindowHandle b = make(1, 1, 10, 10, true, a);
    setFocus(a);
    log().clear();
    EXPECT_EQ(setFocus(b), a);
    EXPECT_EQ(getFocus(), b);
    // Looks at the whole log, so a third message of whatever kind fails the test. The window
    // losing the focus is told first.
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[0].message, WM_KILLFOCUS);
    EXPECT_EQ(log()[0].window, a);
    EXPECT_EQ(log()[1].message, WM_SETFOCUS);
    EXPECT_EQ(log()[1].window, b);
    destroyWindow(b);
    // Destroying the window with the focus leaves no window focused; it does not go back to a.
    EXPECT_EQ(getFocus(), nullptr);
}

TEST_F(WindowTest, DroppedFilesArriveAsOneDropHandle)
{
    WindowHandle w = make();
    synthetic::sendDrop(w, {"/tmp/a.txt"}, 5, 5);
    pump();
    EXPECT_EQ(loggedMessages(w), (std::vector<uint32_t>{})) << "a window must ask for files first";

    dragAcceptFiles(w, true);
    synthetic::sendDrop(w, {"/tmp/caf\xC3\xA9.txt", "/tmp/b.txt"}, 7, 8);
    pump();
    const windowtest::Logged* drop = windowtest::lastLogged(WM_DROPFILES);
    ASSERT_NE(drop, nullptr);
    // The message's wParam is the handle through which the file names and the position are
    // queried.
    DropHandle h = drop->wParam;
    EXPECT_EQ(dragQueryFileCount(h), 2u);
    // Paths are sent as UTF-8 and read back in Windows-1252, so the bytes C3 A9 have become the
    // single byte E9.
    EXPECT_EQ(dragQueryFile(h, 0), "/tmp/caf\xE9.txt");
    // With two files the valid indexes are 0 and 1; an index past the end gives an empty string.
    EXPECT_EQ(dragQueryFile(h, 2), "");
    NativePoint p;
    ASSERT_TRUE(dragQueryPoint(h, p));
    EXPECT_EQ(p, (NativePoint{7, 8}));
    dragFinish(h);
    // dragFinish ends the handle's life, so names and position must be read before it. Afterwards
    // the handle reports no files.
    EXPECT_EQ(dragQueryFileCount(h), 0u);
}

// A window its dialog blocks is disabled, yet the files dropped on it
// arrive: only asking for files decides.
TEST_F(WindowTest, ADisabledWindowStillTakesTheFilesDroppedOnIt)
{
    struct Case {
        const char* name;
        bool enabled;
        bool accepts;
    };
    const Case cases[] = {
        { "enabled", true, true },
        { "disabled", false, true },
        { "disabled, asks for no files", false, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WindowHandle w = make(100, 100, 200, 150);
        dragAcceptFiles(w, k.accepts);
        enableWindow(w, k.enabled);
        // Delivers what creating and disabling the window left behind, so the log cleared next
        // starts with the drop.
        pump();
        log().clear();
        synthetic::sendDrop(w, {"/tmp/palette.TUC"}, 12, 34);
        pump();
        const windowtest::Logged* drop = windowtest::lastLogged(WM_DROPFILES);
        ASSERT_EQ(drop != nullptr, k.accepts);
        // Without a drop there is no handle to query or finish.
        if (!drop)
            continue;
        EXPECT_EQ(drop->window, w);
        DropHandle h = drop->wParam;
        EXPECT_EQ(dragQueryFile(h, 0), "/tmp/palette.TUC");
        NativePoint p;
        ASSERT_TRUE(dragQueryPoint(h, p));
        EXPECT_EQ(p, (NativePoint{12, 34}));
        dragFinish(h);
    }
}

}

// A window that stays on top keeps in front of every window without it,
// however those come forward; among themselves the later one is in front.
TEST_F(WindowTest, WindowsOnTopStayInFrontOfTheOthers)
{
    using namespace platform;
    // Lies inside both windows: top covers 100 to 300 by 100 to 250, plain 110 to 310 by 110 to
    // 260. The window found at this point is therefore the one in front.
    const NativePoint p { 150, 150 };
    WindowCreation c;
    c.className = kClass;
    c.style = WS_POPUP | WS_VISIBLE;
    c.exStyle = WS_EX_TOPMOST | WS_EX_ACCEPTFILES;
    c.x = 100;
    c.y = 100;
    c.width = 200;
    c.height = 150;
    WindowHandle top = createWindow(c);
    ASSERT_NE(top, nullptr);
    // The extended styles come back as properties of the desktop window. The popup has no border
    // style, so it is unframed, and it has a taskbar entry although it stays on top.
    const synthetic::DesktopLook look = synthetic::desktopLook(top);
    EXPECT_TRUE(look.staysOnTop);
    EXPECT_FALSE(look.framed);
    EXPECT_TRUE(look.takesDrops);
    EXPECT_TRUE(look.inTaskbar);
    WindowHandle plain = make(110, 110, 200, 150);
    EXPECT_FALSE(synthetic::desktopLook(plain).staysOnTop);
    EXPECT_EQ(windowFromPoint(p), top) << "made later, still behind";
    // With these flags setWindowPos changes only the stacking order; the zeros passed as position
    // and size are ignored.
    const uint32_t keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    setWindowPos(plain, HWND_TOP, 0, 0, 0, 0, keep);
    bringWindowToTop(plain);
    synthetic::sendActivate(plain);
    pump();
    EXPECT_EQ(windowFromPoint(p), top);
    // This puts plain among the windows on top and in front of them, so it now covers top.
    setWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, keep);
    EXPECT_EQ(windowFromPoint(p), plain) << "on top too, and brought forward";
    setWindowPos(plain, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    // Leaving that group drops plain behind top again, although it was the last one brought
    // forward.
    EXPECT_EQ(windowFromPoint(p), top);
    destroyWindow(top);
}

TEST_F(WindowTest, TopLevelWindowsStackAsAskedAndTheFrontOneIsUnderThePoint)
{
    using namespace platform;
    const NativePoint p { 150, 150 };
    WindowHandle a = make(100, 100, 200, 150);
    WindowHandle b = make(110, 110, 200, 150);
    WindowHandle c = make(120, 120, 200, 150);
    EXPECT_EQ(windowFromPoint(p), c) << "the newest is in front";
    const uint32_t keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    setWindowPos(a, HWND_TOP, 0, 0, 0, 0, keep);
    EXPECT_EQ(windowFromPoint(p), a);
    // Directly below a: a, c, b.
    setWindowPos(c, a, 0, 0, 0, 0, keep);
    // windowFromPoint reveals only the front window, so the ones in front are hidden one after
    // another to read the order beneath: a, then c, then b.
    EXPECT_EQ(windowFromPoint(p), a);
    showWindow(a, SW_HIDE);
    EXPECT_EQ(windowFromPoint(p), c);
    showWindow(c, SW_HIDE);
    EXPECT_EQ(windowFromPoint(p), b);
    showWindow(a, SW_SHOWNA);
    showWindow(c, SW_SHOWNA);
    // Whatever the desktop activates on showing comes to the front first.
    pump();
    setWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, keep);
    EXPECT_EQ(windowFromPoint(p), c);
    bringWindowToTop(b);
    EXPECT_EQ(windowFromPoint(p), b);
    // A child stands in front of its own window only.
    WindowHandle child = make(0, 0, 100, 100, true, a);
    // The child covers 100 to 200 both ways on the screen and so contains the point, but its
    // parent is at the bottom and b hides them both.
    EXPECT_EQ(windowFromPoint(p), b);
    bringWindowToTop(a);
    EXPECT_EQ(windowFromPoint(p), child);
}

// A border without the caption's dialog frame asks the desktop for the
// border alone; the client area stays where and as large as it was made.
TEST_F(WindowTest, ATopLevelWindowWithoutTitleBarKeepsItsBorder)
{
    using synthetic::DesktopDecoration;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME combined. Both bits together give a title bar, the
    // border bit alone a border, and the dialog frame alone no decoration; WS_SYSMENU changes none
    // of this.
    const struct {
        uint32_t style;
        DesktopDecoration expected;
    } rows[] = {
        { WS_CAPTION, DesktopDecoration::TitleBar },
        { WS_CAPTION | WS_SYSMENU, DesktopDecoration::TitleBar },
        { WS_BORDER, DesktopDecoration::Border },
        { WS_BORDER | WS_SYSMENU, DesktopDecoration::Border },
        { WS_DLGFRAME, DesktopDecoration::None },
        { 0, DesktopDecoration::None },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        WindowHandle w = make(120, 90, 300, 200, true, nullptr, row.style);
        EXPECT_EQ(synthetic::desktopDecoration(w), row.expected);
        // The size and position passed to make() describe the client area in each row, so a
        // decoration must neither shrink nor shift it.
        EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, 300, 200 }));
        NativePoint origin;
        clientToScreen(w, origin);
        EXPECT_EQ(origin, (NativePoint { 120, 90 }));
        // The window keeps its style bits as given, even where they lead to no decoration, as with
        // WS_DLGFRAME alone.
        EXPECT_EQ(getWindowStyle(w) & WS_CAPTION, row.style & WS_CAPTION);
    }
    WindowHandle parent = make();
    // The same border style on a child asks nothing of the desktop, which decorates top-level
    // windows only.
    EXPECT_EQ(synthetic::desktopDecoration(make(5, 5, 20, 20, true, parent, WS_BORDER)), DesktopDecoration::None);
}
