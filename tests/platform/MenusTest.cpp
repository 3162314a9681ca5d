/*
 * Builds menus, shows them or translates keys into their commands, and checks both the return
 * values and the messages the owning window got. The fixture keeps the handles of menus made
 * through it and destroys them at teardown. Pop-ups run without a user in two ways: an answerer
 * names the picked ID outright, while a driver acts on the shown menu with mouse moves, clicks and
 * keys before trackPopupMenu returns. Window procedures with no context argument record into
 * namespace-scope logs, which the test bodies read afterwards. Posted commands reach a log only
 * once the queue has been run, so the checks depend on where pump() stands.
 */
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/GraphicDevice.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/WindowTesting.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace platform;
using windowtest::lastLogged;
using windowtest::log;
using windowtest::pump;

namespace {

// Keeps the handle of each menu made through popup() or bar() and destroys them in the order they
// were made. A bar made before its submenus goes first and takes them with it, so destroyMenu is
// then also called with handles that are no longer menus.
class MenusTest : public windowtest::WindowFixture {
protected:
    void TearDown() override
    {
        // The answerer and driver are set globally and often capture a test's locals by reference,
        // so they are dropped here before another test can show a pop-up and call them.
        setPopupMenuAnswerer({});
        setPopupMenuDriver({});
        for (MenuHandle m : menus_)
            destroyMenu(m);
        WindowFixture::TearDown();
    }
    MenuHandle popup()
    {
        menus_.push_back(createPopupMenu());
        return menus_.back();
    }
    MenuHandle bar()
    {
        menus_.push_back(createMenu());
        return menus_.back();
    }
    // Gives the IDs of the logged WM_COMMAND messages in order of arrival. Only the low word is
    // taken, so commands from a menu and from an accelerator look the same here; a test that cares
    // about the source reads wParam itself.
    std::vector<uint32_t> commands()
    {
        std::vector<uint32_t> ids;
        for (const windowtest::Logged& l : log())
            if (l.message == WM_COMMAND)
                ids.push_back(loWord(l.wParam));
        return ids;
    }

private:
    std::vector<MenuHandle> menus_;
};

// Positions start at 0 and count separators and submenus as well as plain entries. Only string
// entries carry an ID here; the separator and the submenu entry both report 0.
TEST_F(MenusTest, EntriesAreAddressedByPosition)
{
    MenuHandle file = popup();
    MenuHandle recent = popup();
    // The tab parts the label from its shortcut text. It is plain content to the menu, and
    // getMenuEntry gives the whole string back.
    ASSERT_TRUE(appendMenuString(file, 1, "Open\tCtrl+O"));
    ASSERT_TRUE(appendMenuSeparator(file));
    ASSERT_TRUE(appendMenuPopup(file, recent, "Recent"));
    // The last character is a single byte outside ASCII and not valid UTF-8 on its own, so this
    // shows that text is kept byte for byte.
    ASSERT_TRUE(appendMenuString(file, 2, "Caf\xE9"));
    ASSERT_EQ(getMenuItemCount(file), 4);

    struct Case { int32_t position; MenuEntryKind kind; uint32_t id; std::string text; };
    const Case cases[] = {
        { 0, MenuEntryKind::String, 1, "Open\tCtrl+O" },
        { 1, MenuEntryKind::Separator, 0, "" },
        { 2, MenuEntryKind::Popup, 0, "Recent" },
        { 3, MenuEntryKind::String, 2, "Caf\xE9" },
    };
    for (const Case& c : cases) {
        const MenuEntry e = getMenuEntry(file, c.position);
        EXPECT_EQ(e.kind, c.kind) << c.position;
        EXPECT_EQ(e.id, c.id) << c.position;
        EXPECT_EQ(e.text, c.text) << c.position;
    }
    EXPECT_EQ(getMenuEntry(file, 2).subMenu, recent);
    // Position 4 is one past the last of four entries. Reading there yields an entry of kind None,
    // so callers can tell a missing entry by its kind.
    EXPECT_EQ(getMenuEntry(file, 4).kind, MenuEntryKind::None);

    ASSERT_TRUE(setMenuItemText(file, 3, "Close"));
    EXPECT_EQ(getMenuEntry(file, 3).text, "Close");
    // Removal closes the gap: the separator moves from position 1 to 0, and later entries shift
    // down with it. Positions noted before a removal no longer hold.
    ASSERT_TRUE(removeMenuAt(file, 0));
    EXPECT_EQ(getMenuEntry(file, 0).kind, MenuEntryKind::Separator);
    // Taking the submenu's entry out leaves the submenu alive and free.
    ASSERT_TRUE(removeSubMenu(file, recent));
    EXPECT_TRUE(isMenu(recent));
    // Of the four entries, "Open" and the submenu are gone, which leaves the separator and
    // "Close".
    EXPECT_EQ(getMenuItemCount(file), 2);
    EXPECT_FALSE(removeMenuAt(file, 5));
}

TEST_F(MenusTest, GreyAndCheckAreKeptApart)
{
    MenuHandle m = popup();
    appendMenuString(m, 1, "A");
    appendMenuString(m, 2, "B");
    // Entry 0 ends up grey and checked at once, and entry 1 is checked and then unchecked. If one
    // call overwrote the other's flag, one of the four expectations below would fail.
    enableMenuItem(m, 0, false);
    checkMenuItem(m, 0, true);
    checkMenuItem(m, 1, true);
    checkMenuItem(m, 1, false);
    EXPECT_FALSE(getMenuEntry(m, 0).enabled);
    EXPECT_TRUE(getMenuEntry(m, 0).checked);
    EXPECT_TRUE(getMenuEntry(m, 1).enabled);
    EXPECT_FALSE(getMenuEntry(m, 1).checked);
    // The menu has entries 0 and 1 only, so position 2 is refused and nothing changes.
    EXPECT_FALSE(enableMenuItem(m, 2, false));
}

TEST_F(MenusTest, DestroyingAMenuDestroysItsSubmenusAndUnhooksItself)
{
    MenuHandle parent = popup();
    // These two are made without popup(), because destroying the child below ends both and
    // teardown needs no handle to them.
    MenuHandle child = createPopupMenu();
    MenuHandle grandChild = createPopupMenu();
    appendMenuPopup(parent, child, "Child");
    appendMenuPopup(child, grandChild, "Grand");
    // Parent holds child, which holds grandChild, so this entry would close a cycle. It must be
    // refused, as a menu may not become its own descendant.
    EXPECT_FALSE(appendMenuPopup(grandChild, parent, "Loop"));
    // Destruction works both ways along the tree: down to grandChild, which stops being a menu,
    // and up to parent, whose only entry disappears instead of pointing at a dead submenu.
    destroyMenu(child);
    EXPECT_FALSE(isMenu(grandChild));
    EXPECT_EQ(getMenuItemCount(parent), 0);
}

TEST_F(MenusTest, PicksInABarComeBackAsCommands)
{
    WindowHandle w = make();
    MenuHandle b = bar();
    MenuHandle edit = popup();
    MenuHandle sub = popup();
    appendMenuString(edit, 7, "Cut\tCtrl+X");
    appendMenuString(edit, 8, "Copy");
    appendMenuPopup(edit, sub, "More");
    appendMenuString(sub, 9, "Deep");
    appendMenuPopup(b, edit, "Edit");
    ASSERT_TRUE(setWindowMenu(w, b));
    EXPECT_EQ(getWindowMenu(w), b);
    EXPECT_TRUE(drawMenuBar(w));

    // Opening the menu tells the window that holds the bar, with the menu's handle in wParam. That
    // is the owner's chance to update entries before they are seen.
    ASSERT_TRUE(openMenuForTest(edit));
    const windowtest::Logged* init = lastLogged(WM_INITMENUPOPUP);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->window, w);
    EXPECT_EQ(init->wParam, reinterpret_cast<WParam>(edit));

    enableMenuItem(edit, 1, false);
    EXPECT_TRUE(pickMenuItemForTest(edit, 0));
    EXPECT_FALSE(pickMenuItemForTest(edit, 1));  // grey
    // This submenu lies two levels below the bar, so its window has to be found by way of the Edit
    // menu. The pick still ends up at the same window.
    EXPECT_TRUE(pickMenuItemForTest(sub, 0));
    // The two accepted picks are waiting in the queue at this point; they reach the log, in the
    // order picked, only when pump() dispatches them.
    EXPECT_TRUE(commands().empty());  // posted, not sent
    pump();
    EXPECT_EQ(commands(), (std::vector<uint32_t> { 7, 9 }));

    setWindowMenu(w, nullptr);
    EXPECT_EQ(getWindowMenu(w), nullptr);
    // Edit still hangs in the bar, but the bar belongs to no window now, so there is nobody to
    // send the command to and the pick fails.
    EXPECT_FALSE(pickMenuItemForTest(edit, 0));  // no owner any more
}

// The loop knows where the pointer is from the input of the windows alone,
// whatever part of a window it is over: a pointer over the bar, which the
// client never hears of, is followed too.
TEST_F(MenusTest, ThePointerIsFollowedOverTheBarAsOverTheClient)
{
    namespace t = platform::synthetic;
    const int32_t rows = getMenuBarHeight();
    // The window starts one bar height above 100 and is that much taller, so once the bar is set
    // the client area begins at (100, 100).
    WindowHandle w = make(100, 100 - rows, 400, 300 + rows);
    MenuHandle b = bar();
    MenuHandle file = popup();
    appendMenuString(file, 1, "Open");
    appendMenuPopup(b, file, "File");
    ASSERT_TRUE(setWindowMenu(w, b));
    pump();
    // The points lie in the client, two rows into the bar, and in the client again. Each differs
    // from the one before, so a position that was not updated shows at once.
    for (NativePoint p : { NativePoint { 200, 200 }, NativePoint { 350, 100 - rows + 2 }, NativePoint { 210, 150 } }) {
        ASSERT_TRUE(t::sendMouseAtScreen(t::MouseAction::Move, t::MouseButton::None, p.x, p.y, 0));
        EXPECT_EQ(lastCursorPos(), p);
    }
    // A move over the bar comes as no message, yet it ends a wait, so that
    // the program's pass sees where the pointer went.
    pump();
    const NativePoint overTheBar { 300, 100 - rows + 3 };
    ASSERT_TRUE(t::postMouseAtScreen(t::MouseAction::Move, t::MouseButton::None, overTheBar.x, overTheBar.y, 0));
    std::atomic<bool> returned { false };
    // Bounds the wait: after about 5 seconds (500 sleeps of 10 ms) WM_QUIT is posted, which makes
    // getMessage return false. A wait that is never woken then fails the test instead of hanging
    // it.
    std::thread guard([&returned] {
        for (int i = 0; i < 500 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!returned)
            postThreadMessage(WM_QUIT, 0, 0);
    });
    NativeMessage m;
    const bool notQuit = getMessage(m);
    // Must be set before the join; otherwise the guard would sleep out its full time and post a
    // WM_QUIT nobody wants.
    returned = true;
    guard.join();
    EXPECT_TRUE(notQuit) << "the wait went on";
    // WM_NULL carries nothing for the window. It only gives the waiting loop a reason to return,
    // and the position is read from lastCursorPos().
    EXPECT_EQ(m.message, WM_NULL);
    EXPECT_EQ(lastCursorPos(), overTheBar);
    ASSERT_TRUE(setWindowMenu(w, nullptr));
}

// The bar takes the top rows of the window's rectangle: the client area of
// the size asked for lies below it, and every conversion, the children and
// the mouse agree on where it is.
TEST_F(MenusTest, AWindowWithABarHasItsClientBelowTheBar)
{
    namespace t = platform::synthetic;
    const int32_t rows = getMenuBarHeight();
    const NativeRect client { 100, 100, 400, 300 };
    // The third argument says whether there is a bar. With one, only the top edge moves, up by the
    // bar's height; this style adds no border, so the other edges stay, and without a bar the
    // rectangle comes back unchanged.
    const NativeRect outer = adjustWindowRect(client, WS_POPUP, true, 0);
    EXPECT_EQ(outer, (NativeRect { 100, 100 - rows, 400, 300 }));
    EXPECT_EQ(adjustWindowRect(client, WS_POPUP, false, 0), client);

    WindowHandle w = make(outer.left, outer.top, outer.width(), outer.height());
    // The child is placed at (10, 20) while the window has no bar yet. Setting the bar moves the
    // client origin down, and the child has to move on the screen with it.
    WindowHandle child = make(10, 20, 30, 30, true, w);
    MenuHandle b = bar();
    MenuHandle file = popup();
    appendMenuString(file, 1, "Open");
    appendMenuPopup(b, file, "File");
    ASSERT_TRUE(setWindowMenu(w, b));
    ASSERT_TRUE(drawMenuBar(w));
    pump();

    EXPECT_EQ(getWindowRect(w), outer);
    EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, 300, 200 }));
    const windowtest::Logged* size = lastLogged(WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->lParam, makeLParam(300, 200));
    NativePoint origin { 0, 0 };
    ASSERT_TRUE(clientToScreen(w, origin));
    EXPECT_EQ(origin, (NativePoint { 100, 100 }));
    // With the client origin at (100, 100), the screen point (150, 160) becomes (50, 60).
    NativePoint back { 150, 160 };
    ASSERT_TRUE(screenToClient(w, back));
    EXPECT_EQ(back, (NativePoint { 50, 60 }));
    // The child kept its place in the client area.
    EXPECT_EQ(getWindowRect(child), (NativeRect { 110, 120, 140, 150 }));

    struct Press {
        const char* what;
        NativePoint screen;
        bool reachesClient;
        // Only meaningful when reachesClient is true; for the press on the bar no WM_LBUTTONDOWN
        // arrives and the field is not compared.
        NativePoint client;
    } presses[] = {
        { "the client's (100, 100)", { 200, 200 }, true, { 100, 100 } },
        { "the client's first row", { 250, 100 }, true, { 150, 0 } },
        { "the bar", { 350, 100 - rows + 2 }, false, {} },
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        // Without this, the button message of the previous case would still be found, and the
        // press on the bar would seem to have reached the client.
        log().clear();
        ASSERT_TRUE(t::sendMouseAtScreen(t::MouseAction::Press, t::MouseButton::Left, p.screen.x, p.screen.y,
            MK_LBUTTON));
        t::sendMouseAtScreen(t::MouseAction::Release, t::MouseButton::Left, p.screen.x, p.screen.y, 0);
        pump();
        const windowtest::Logged* down = lastLogged(WM_LBUTTONDOWN);
        ASSERT_EQ(down != nullptr, p.reachesClient);
        if (down) {
            EXPECT_EQ(down->window, w);
            EXPECT_EQ((NativePoint { pointX(down->lParam), pointY(down->lParam) }), p.client);
        }
    }

    // Without the bar the client area takes its rows back.
    ASSERT_TRUE(setWindowMenu(w, nullptr));
    // The outer rectangle stays as it was; only its division changes. The client grows from 200 to
    // 200 + rows in height and its origin moves up by rows.
    EXPECT_EQ(getWindowRect(w), outer);
    EXPECT_EQ(getClientRect(w), (NativeRect { 0, 0, 300, 200 + rows }));
    origin = { 0, 0 };
    clientToScreen(w, origin);
    EXPECT_EQ(origin, (NativePoint { 100, 100 - rows }));
    // The child is still at (10, 20) in client coordinates, so on the screen it rises with the
    // client origin.
    EXPECT_EQ(getWindowRect(child), (NativeRect { 110, 120 - rows, 140, 150 - rows }));
}

TEST_F(MenusTest, PopupsAreAnsweredByTheTest)
{
    WindowHandle w = make();
    MenuHandle m = popup();
    appendMenuString(m, 1, "First");
    appendMenuString(m, 2, "Second");
    MenuHandle asked = nullptr;
    setPopupMenuAnswerer([&](MenuHandle menu) {
        asked = menu;
        // The owner heard about the menu before the answer.
        EXPECT_NE(lastLogged(WM_INITMENUPOPUP), nullptr);
        return 1u;
    });
    // With the last argument true the picked ID is the return value and no command is posted,
    // which the empty command list confirms.
    EXPECT_EQ(trackPopupMenu(m, w, 10, 10, true), 1u);
    EXPECT_EQ(asked, m);
    pump();
    EXPECT_TRUE(commands().empty());

    // With false the return value only reports that something was picked, and the ID goes to the
    // owner as a posted WM_COMMAND. Both numbers happen to be 1 here, so the command list is what
    // tells the two modes apart.
    EXPECT_EQ(trackPopupMenu(m, w, 10, 10, false), 1u);
    pump();
    EXPECT_EQ(commands(), (std::vector<uint32_t> { 1 }));

    setPopupMenuAnswerer([](MenuHandle) { return 0u; });
    // An answer of 0 stands for no pick, so 0 cannot serve as the ID of an entry that should be
    // told apart from a dismissal.
    EXPECT_EQ(trackPopupMenu(m, w, 10, 10, true), 0u);
    // Without an answerer and without a screen the pop-up does not wait.
    setPopupMenuAnswerer({});
    EXPECT_EQ(trackPopupMenu(m, w, 10, 10, true), 0u);
}

TEST_F(MenusTest, AcceleratorsTranslateControlKeysToCommands)
{
    namespace t = platform::synthetic;
    WindowHandle w = make();
    // Ctrl+X is listed twice on purpose: the table is searched in order and the first match, 7,
    // must win.
    AcceleratorHandle table = createAcceleratorTable({
        { FVIRTKEY | FCONTROL, 'X', 7 },
        { FVIRTKEY | FCONTROL, 'X', 8 },
        { FVIRTKEY | FCONTROL, 'C', 9 },
    });
    // Runs the queue by hand, as a program's loop would, so that the key-down of the tested key is
    // offered to the table and other messages are dispatched. Answers whether the key became a
    // command; the log is cleared first, so it holds this key's messages only.
    auto translated = [&](uint32_t key, uint32_t modifiers) {
        log().clear();
        if (modifiers)
            t::sendKey(w, true, VK_CONTROL, {}, modifiers);
        t::sendKey(w, true, key, {}, modifiers);
        bool hit = false;
        NativeMessage m;
        while (peekMessage(m)) {
            if (m.message == WM_KEYDOWN && m.wParam == key)
                hit = translateAccelerator(w, table, m);
            else
                dispatchMessage(m);
        }
        // The keys are released again and the queue emptied, so that no held Control key or
        // leftover message reaches the next call.
        t::sendKey(w, false, key, {}, modifiers);
        if (modifiers)
            t::sendKey(w, false, VK_CONTROL, {}, 0);
        pump();
        return hit;
    };
    EXPECT_TRUE(translated('X', t::ModControl));
    const windowtest::Logged* command = lastLogged(WM_COMMAND);
    ASSERT_NE(command, nullptr);
    // The low word is the command ID and the high word 1 marks an accelerator as its source; a
    // menu pick has 0 there.
    EXPECT_EQ(command->wParam, makeWParam(7, 1));  // the first of two, from an accelerator
    EXPECT_TRUE(translated('C', t::ModControl));
    EXPECT_EQ(lastLogged(WM_COMMAND)->wParam, makeWParam(9, 1));
    // The modifiers must match as well: X without Control is not the accelerator, and V with
    // Control is not in the table.
    EXPECT_FALSE(translated('X', 0));
    EXPECT_FALSE(translated('V', t::ModControl));

    EXPECT_TRUE(destroyAcceleratorTable(table));
    // A second destroy must fail, since the handle no longer names a table.
    EXPECT_FALSE(destroyAcceleratorTable(table));
}

// An owner that brings its menus up to date when told one is about to be
// shown, and notes the menu messages it gets.
struct MenuOwnerLog {
    // Each pair is a message and its subject: the menu handle for the two init messages, the bare
    // command ID for WM_COMMAND.
    std::vector<std::pair<uint32_t, WParam>> heard;
    // Called for WM_INITMENUPOPUP only, with the menu about to be shown; an empty function means
    // no update.
    std::function<void(MenuHandle)> onInit;
};
MenuOwnerLog menuOwner;

// Notes the message before calling onInit, so the list keeps the order of arrival even if the
// update causes further messages. Everything is then passed on to the default procedure.
LResult menuOwnerProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    // For a command only the low word is kept. An accelerator's wParam for ID 7 has 1 in its high
    // word, and stripping it lets the tests compare with a plain 7.
    if (m == WM_INITMENU || m == WM_INITMENUPOPUP || m == WM_COMMAND)
        menuOwner.heard.emplace_back(m, m == WM_COMMAND ? static_cast<WParam>(loWord(wp)) : wp);
    if (m == WM_INITMENUPOPUP && menuOwner.onInit)
        menuOwner.onInit(reinterpret_cast<MenuHandle>(wp));
    return defaultWindowProc(w, m, wp, lp);
}

// Before an accelerator's command the owner hears of its menus as when they
// open, so that an entry greyed until then acts and one greyed by then does
// not.
TEST_F(MenusTest, AnAcceleratorUpdatesItsMenusBeforeTheEntrysStateDecides)
{
    namespace t = platform::synthetic;
    WindowClassInfo info;
    info.name = "MenuOwnerTestClass";
    info.proc = menuOwnerProc;
    // The class can already exist when the test is repeated in one process, so it is registered
    // only if its name is not known yet.
    if (!isWindowClassRegistered(info.name))
        registerWindowClass(info);
    WindowCreation c;
    c.className = info.name;
    c.style = WS_POPUP | WS_VISIBLE;
    c.width = 200;
    c.height = 100;
    WindowHandle w = createWindow(c);
    ASSERT_NE(w, nullptr);

    // Edit: Cut (7, greyed) and More > Deep (9, greyed); View (greyed):
    // Zoom (11).
    MenuHandle b = bar();
    MenuHandle edit = popup();
    MenuHandle more = popup();
    MenuHandle view = popup();
    appendMenuString(edit, 7, "Cut\tCtrl+X");
    appendMenuPopup(edit, more, "More");
    appendMenuString(more, 9, "Deep\tCtrl+D");
    appendMenuString(view, 11, "Zoom\tCtrl+Z");
    appendMenuPopup(b, edit, "Edit");
    appendMenuPopup(b, view, "View");
    enableMenuItem(edit, 0, false);
    enableMenuItem(more, 0, false);
    // Greys the View entry in the bar, not Zoom inside it. Zoom itself stays enabled, which makes
    // the later Ctrl+Z case a test of the parent's state alone.
    enableMenuItem(b, 1, false);
    ASSERT_TRUE(setWindowMenu(w, b));
    AcceleratorHandle table = createAcceleratorTable({
        { FVIRTKEY | FCONTROL, 'X', 7 },
        { FVIRTKEY | FCONTROL, 'D', 9 },
        { FVIRTKEY | FCONTROL, 'Z', 11 },
        { FVIRTKEY | FCONTROL, 'Q', 40 }, // on no menu
    });
    // Sends Control and the key, runs the queue and answers whether the key became a command.
    // Clearing the notes first means each comparison below covers exactly one key press.
    auto translated = [&](uint32_t key) {
        menuOwner.heard.clear();
        t::sendKey(w, true, VK_CONTROL, {}, t::ModControl);
        t::sendKey(w, true, key, {}, t::ModControl);
        bool hit = false;
        NativeMessage m;
        while (peekMessage(m)) {
            if (m.message == WM_KEYDOWN && m.wParam == key)
                hit = translateAccelerator(w, table, m);
            else
                dispatchMessage(m);
        }
        t::sendKey(w, false, key, {}, t::ModControl);
        t::sendKey(w, false, VK_CONTROL, {}, 0);
        pump();
        return hit;
    };
    using Heard = std::vector<std::pair<uint32_t, WParam>>;
    auto menu = [](MenuHandle m) { return reinterpret_cast<WParam>(m); };

    // The owner enables Cut and Deep when their menus are about to show.
    menuOwner.onInit = [&](MenuHandle m) {
        if (m == edit)
            enableMenuItem(edit, 0, true);
        if (m == more)
            enableMenuItem(more, 0, true);
    };
    // Cut is grey when the key arrives. The bar is announced, then Edit, whose update enables Cut,
    // and only then is the entry's state read, so the command goes out.
    EXPECT_TRUE(translated('X'));
    EXPECT_EQ(menuOwner.heard,
        (Heard { { WM_INITMENU, menu(b) }, { WM_INITMENUPOPUP, menu(edit) }, { WM_COMMAND, 7 } }));
    // Deep lies two levels down, so each menu on the way to it is announced from the outside in:
    // Edit first, then More. View is not on the path and hears nothing.
    EXPECT_TRUE(translated('D'));
    EXPECT_EQ(menuOwner.heard,
        (Heard { { WM_INITMENU, menu(b) }, { WM_INITMENUPOPUP, menu(edit) }, { WM_INITMENUPOPUP, menu(more) },
            { WM_COMMAND, 9 } }));

    // Greyed by its update, or under a greyed menu: no command, and the key
    // is left to the window.
    menuOwner.onInit = [&](MenuHandle m) {
        if (m == edit)
            enableMenuItem(edit, 0, false);
    };
    // Cut was left enabled by the earlier update, and this one greys it. The init messages still
    // go out, but no command follows them.
    EXPECT_FALSE(translated('X'));
    EXPECT_EQ(menuOwner.heard, (Heard { { WM_INITMENU, menu(b) }, { WM_INITMENUPOPUP, menu(edit) } }));
    // View is announced like any other menu, yet its own grey entry in the bar blocks the command
    // although Zoom is enabled.
    EXPECT_FALSE(translated('Z'));
    EXPECT_EQ(menuOwner.heard, (Heard { { WM_INITMENU, menu(b) }, { WM_INITMENUPOPUP, menu(view) } }));
    // A command that is on no menu goes at once.
    EXPECT_TRUE(translated('Q'));
    // With no entry for 40 there is no pop-up to announce and no state to ask, so only the bar's
    // message comes before the command.
    EXPECT_EQ(menuOwner.heard, (Heard { { WM_INITMENU, menu(b) }, { WM_COMMAND, 40 } }));

    // The function captures this test's local handles by reference while menuOwner outlives the
    // test, so it must be cleared before they go out of scope.
    menuOwner.onInit = {};
    destroyAcceleratorTable(table);
    setWindowMenu(w, nullptr);
    destroyWindow(w);
}

// A window class answering owner-draw requests: entries 30 x 12, painted
// red when selected and blue otherwise.
struct DrawLog {
    int measured = 0;
    uintptr_t data = 0;
    // State and action start at 99, a value no check expects, so a draw request that never came
    // fails the comparison instead of matching a zero.
    uint32_t state = 99;
    uint32_t action = 99;
    bool hadDevice = false;
};
DrawLog drawLog;

// Answers the measure and draw requests itself and returns 1 to mark them as handled; everything
// else goes to the default procedure. The request structures arrive as pointers in lParam, and the
// sizes are handed back by writing into them.
LResult ownerDrawProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    if (m == WM_MEASUREITEM) {
        auto* r = reinterpret_cast<MenuMeasureRequest*>(lp);
        ++drawLog.measured;
        r->itemWidth = 30;
        r->itemHeight = 12;
        return 1;
    }
    if (m == WM_DRAWITEM) {
        auto* r = reinterpret_cast<MenuDrawRequest*>(lp);
        drawLog.data = r->itemData;
        drawLog.state = r->itemState;
        drawLog.action = r->itemAction;
        auto* dc = static_cast<DeviceContext*>(r->deviceContext);
        drawLog.hadDevice = dc != nullptr;
        // Bit 0 of the state means selected. Colours have red in the lowest byte, so 0x0000FF is
        // red and 0xFF0000 is blue.
        if (dc)
            dc->setPixel(0, 0, r->itemState & 1 ? 0x0000FF : 0xFF0000);
        return 1;
    }
    return defaultWindowProc(w, m, wp, lp);
}

TEST_F(MenusTest, OwnerDrawnEntriesAskTheirOwner)
{
    WindowClassInfo info;
    info.name = "OwnerDrawMenuTestClass";
    info.proc = ownerDrawProc;
    if (!isWindowClassRegistered(info.name))
        registerWindowClass(info);
    WindowCreation c;
    c.className = info.name;
    c.style = WS_POPUP;
    c.width = 50;
    c.height = 50;
    WindowHandle w = createWindow(c);

    MenuHandle m = popup();
    ASSERT_TRUE(appendMenuOwnerDraw(m, 3, 0xABCD, false));
    // The last argument starts a new column at this entry, and the 0xBEEF item data is what the
    // owner gets back when asked to draw it.
    ASSERT_TRUE(appendMenuOwnerDraw(m, 4, 0xBEEF, true));
    EXPECT_TRUE(getMenuEntry(m, 1).newColumn);
    EXPECT_EQ(getMenuEntry(m, 1).kind, MenuEntryKind::OwnerDraw);

    uint32_t width = 0;
    uint32_t height = 0;
    // Measuring needs a window to ask. The menu gets one only when it is tracked, so this fails
    // here and succeeds inside the answerer below, which runs while w is the owner.
    EXPECT_FALSE(measureOwnerDrawItem(m, 0, width, height));  // no owner yet
    setPopupMenuAnswerer([&](MenuHandle menu) {
        EXPECT_TRUE(measureOwnerDrawItem(menu, 1, width, height));
        EXPECT_TRUE(drawOwnerDrawItem(menu, 1, true));
        return 4u;
    });
    EXPECT_EQ(trackPopupMenu(m, w, 0, 0, true), 4u);
    EXPECT_EQ(width, 30u);
    EXPECT_EQ(height, 12u);
    EXPECT_EQ(drawLog.data, 0xBEEFu);
    EXPECT_EQ(drawLog.state, 1u);
    EXPECT_EQ(drawLog.action, 2u); // a selection change, not a whole draw
    EXPECT_TRUE(drawLog.hadDevice);
    destroyWindow(w);
}


// An owner whose entries measure what their item data says (width in the
// high word, height in the low word) and that notes every draw request.
struct GridDraw {
    uintptr_t data;
    uint32_t action;
    uint32_t state;
    NativeRect rect;
};
std::vector<GridDraw> gridDraws;

// Takes the size of a cell from its item data: (19 << 16) | 32 measures 19 wide and 32 high. Draw
// requests are only copied into gridDraws, in the order they come, and nothing is painted.
LResult gridOwnerProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    if (m == WM_MEASUREITEM) {
        auto* r = reinterpret_cast<MenuMeasureRequest*>(lp);
        r->itemWidth = static_cast<uint32_t>(r->itemData >> 16);
        r->itemHeight = static_cast<uint32_t>(r->itemData & 0xFFFF);
        return 1;
    }
    if (m == WM_DRAWITEM) {
        auto* r = reinterpret_cast<MenuDrawRequest*>(lp);
        gridDraws.push_back({ r->itemData, r->itemAction, r->itemState, r->itemRect });
        return 1;
    }
    return defaultWindowProc(w, m, wp, lp);
}

// A pop-up of owner-drawn cells, columns x rows, each measuring width x
// height; the cell in column c and row r has ID 100 + c * rows + r.
class GridMenuTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        WindowClassInfo info;
        info.name = "GridMenuOwnerClass";
        info.proc = gridOwnerProc;
        if (!isWindowClassRegistered(info.name))
            registerWindowClass(info);
        WindowCreation c;
        c.className = info.name;
        c.style = WS_POPUP;
        c.width = 50;
        c.height = 50;
        owner = createWindow(c);
        gridDraws.clear();
    }
    void TearDown() override
    {
        // The owner is not made through the base fixture's helper, so it is destroyed here, before
        // the base teardown.
        destroyWindow(owner);
        MenusTest::TearDown();
    }
    MenuHandle grid(int columns, int rows, uint32_t width, uint32_t height)
    {
        MenuHandle m = popup();
        // A new column starts at each multiple of the row count except 0, as the first column
        // needs no break. With 4 rows the breaks fall on entries 4, 8 and 12.
        for (int i = 0; i < columns * rows; ++i)
            appendMenuOwnerDraw(m, static_cast<uint32_t>(100 + i), (uintptr_t { width } << 16) | height,
                i > 0 && i % rows == 0);
        return m;
    }
    // The centre of an entry of the shown menu.
    static std::pair<int32_t, int32_t> centre(MenuHandle m, int32_t position)
    {
        // Entries have a rectangle while their menu is on show, so this is called from inside a
        // driver. The result is in the coordinates the mouse helpers for tests take.
        NativeRect r;
        EXPECT_TRUE(getMenuItemRect(m, position, r));
        return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    WindowHandle owner = nullptr;
};

TEST_F(GridMenuTest, CellsAreLaidOutColumnByColumnAtTheSizeTheyMeasurePlusTheCheckColumn)
{
    struct Case {
        const char* name;
        int columns, rows;
        uint32_t measuredWidth, height;
    };
    // A 32 x 32 item answers 19 and a 16 x 16 item 3: the cells are whole again.
    const Case cases[] = { { "basic palette", 4, 4, 32 - kMenuCheckMarkWidth, 32 },
        { "256 cells", 16, 16, 16 - kMenuCheckMarkWidth, 16 }, { "wide cells", 2, 3, 40, 10 } };
    for (const Case& c : cases) {
        MenuHandle m = grid(c.columns, c.rows, c.measuredWidth, c.height);
        // The menu adds the check mark column to whatever width the owner measures. The first case
        // answers 32 less that column and so comes out 32 wide again.
        const int32_t w = static_cast<int32_t>(c.measuredWidth) + kMenuCheckMarkWidth;
        const int32_t h = static_cast<int32_t>(c.height);
        bool shown = false;
        // An ASSERT inside the driver leaves only the driver, and the test body goes on. The shown
        // flag, checked after tracking, also proves that the driver ran at all.
        setPopupMenuDriver([&](MenuHandle menu) {
            shown = isMenuShownForTest(menu);
            NativeRect first;
            ASSERT_TRUE(getMenuItemRect(menu, 0, first));
            for (int32_t i = 0; i < c.columns * c.rows; ++i) {
                NativeRect r;
                ASSERT_TRUE(getMenuItemRect(menu, i, r)) << c.name << " " << i;
                // Entries run down a column first. With 3 rows, entry 4 is in column 1, row 1, so
                // it lies one cell width right of and one cell height below entry 0.
                const int32_t x = first.left + (i / c.rows) * w;
                const int32_t y = first.top + (i % c.rows) * h;
                EXPECT_EQ((std::vector<int32_t> { r.left, r.top, r.right, r.bottom }),
                    (std::vector<int32_t> { x, y, x + w, y + h }))
                    << c.name << " " << i;
            }
        });
        // Drops the draws of the previous case, as the count below must be that of this menu
        // alone.
        gridDraws.clear();
        EXPECT_EQ(trackPopupMenu(m, owner, 20, 20, true), 0u) << c.name;
        EXPECT_TRUE(shown) << c.name;
        EXPECT_FALSE(isMenuShownForTest(m));
        // Every cell was drawn whole and plain once, at its full size.
        ASSERT_EQ(gridDraws.size(), static_cast<size_t>(c.columns * c.rows)) << c.name;
        for (const GridDraw& d : gridDraws) {
            EXPECT_EQ(d.action, 1u);
            EXPECT_EQ(d.state, 0u);
            // The rectangle in a draw request is relative to the cell, so it starts at (0, 0) for
            // every entry wherever the cell lies in the pop-up.
            EXPECT_EQ((std::vector<int32_t> { d.rect.left, d.rect.top, d.rect.right, d.rect.bottom }),
                (std::vector<int32_t> { 0, 0, w, h }))
                << c.name;
        }
    }
}

TEST_F(GridMenuTest, TheMouseHighlightsAndPicksACell)
{
    MenuHandle m = grid(4, 4, 19, 32);
    enableMenuItem(m, 5, false);
    checkMenuItem(m, 6, true);
    setPopupMenuDriver([&](MenuHandle menu) {
        // Showing the menu has already drawn all 16 cells. They are dropped so that the counts
        // below cover only what the mouse causes.
        gridDraws.clear();
        auto [x, y] = centre(menu, 6);
        moveMouseOverMenuForTest(menu, x, y);
        ASSERT_EQ(gridDraws.size(), 1u);
        EXPECT_EQ(gridDraws[0].action, 2u);  // a change of selection
        EXPECT_EQ(gridDraws[0].state, 1u | 8u);  // selected and checked
        auto [x2, y2] = centre(menu, 9);
        moveMouseOverMenuForTest(menu, x2, y2);
        // Moving from cell 6 to cell 9 adds two draws to the first one: the old cell is redrawn
        // without its selection, then the new one with it.
        ASSERT_EQ(gridDraws.size(), 3u);
        EXPECT_EQ(gridDraws[1].state, 8u);  // the first one, deselected
        EXPECT_EQ(gridDraws[2].state, 1u);
        // A grey cell does not pick and leaves the pop-up open.
        auto [gx, gy] = centre(menu, 5);
        clickMenuForTest(menu, gx, gy);
        EXPECT_TRUE(isMenuShownForTest(menu));
        // Selected, grey and disabled together: a grey cell still takes the highlight, it just
        // cannot be picked.
        EXPECT_EQ(gridDraws.back().state, 1u | 2u | 4u);
        clickMenuForTest(menu, x2, y2);
        EXPECT_FALSE(isMenuShownForTest(menu));
    });
    // Cell 9 has ID 100 + 9, which in columns of four is column 2, row 1.
    EXPECT_EQ(trackPopupMenu(m, owner, 20, 20, true), 109u);

    // Not answering with the ID posts the pick to the owner.
    setPopupMenuDriver([&](MenuHandle menu) {
        auto [x, y] = centre(menu, 0);
        clickMenuForTest(menu, x, y);
    });
    EXPECT_EQ(trackPopupMenu(m, owner, 20, 20, false), 1u);
    NativeMessage posted;
    // The command is taken straight from the owner's queue, which shows that it was posted and not
    // sent during tracking.
    ASSERT_TRUE(peekMessage(posted, owner, true));
    EXPECT_EQ(posted.message, WM_COMMAND);
    EXPECT_EQ(posted.wParam, makeWParam(100, 0));

    // A click outside the pop-up dismisses it with nothing picked.
    setPopupMenuDriver([&](MenuHandle menu) {
        NativeRect r;
        // Entry 15 is the bottom right cell of the 4 x 4 grid, so a point 40 beyond its right and
        // bottom edges is outside the pop-up.
        getMenuItemRect(menu, 15, r);
        clickMenuForTest(menu, r.right + 40, r.bottom + 40);
        EXPECT_FALSE(isMenuShownForTest(menu));
    });
    EXPECT_EQ(trackPopupMenu(m, owner, 20, 20, true), 0u);
}

TEST_F(GridMenuTest, ArrowKeysMoveOverTheGridAndReturnPicks)
{
    // 3 columns of 4 cells; the cell in column c and row r is 100 + 4c + r.
    struct Case {
        const char* name;
        std::vector<uint32_t> keys;
        uint32_t picked;
    };
    // Up and Down wrap within a column: End selects 111, and Down from there goes to 108, the top
    // of the same column. Left and Right keep the row and move the ID by 4, so Down, Down, Right,
    // Right passes through 100, 101, 105 and 109. A picked value of 0 means the menu closed
    // without a pick.
    const Case cases[] = {
        { "first key selects the first cell", { VK_DOWN, VK_RETURN }, 100 },
        { "down a column", { VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN }, 102 },
        { "up from the top wraps to the bottom", { VK_DOWN, VK_UP, VK_RETURN }, 103 },
        { "down from the bottom wraps to the top", { VK_END, VK_DOWN, VK_RETURN }, 108 },
        { "across the row", { VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RETURN }, 109 },
        { "left again", { VK_END, VK_LEFT, VK_RETURN }, 107 },
        { "space picks too", { VK_HOME, VK_RIGHT, VK_SPACE }, 104 },
        { "right at the last column stays", { VK_END, VK_RIGHT, VK_RETURN }, 111 },
        { "escape dismisses", { VK_DOWN, VK_ESCAPE }, 0 },
        { "return with nothing selected", { VK_RETURN }, 0 },
    };
    // One menu serves all cases. Cases that start with Down expect the first cell, and the last
    // case expects no pick, so a selection left over from an earlier showing would be noticed.
    MenuHandle m = grid(3, 4, 20, 12);
    for (const Case& c : cases) {
        setPopupMenuDriver([&](MenuHandle menu) {
            // Return, Space or Escape may close the pop-up, so each key is sent only while the
            // menu is still shown.
            for (uint32_t key : c.keys)
                if (isMenuShownForTest(menu))
                    pressMenuKeyForTest(menu, key);
        });
        EXPECT_EQ(trackPopupMenu(m, owner, 20, 20, true), c.picked) << c.name;
    }
}

}
