/*
 * Checks how the menu manager places a bar in windows, routes menu events and keeps the
 * accelerator table in step with the bar. Picks in the bar and key presses enter through the
 * platform's test calls and leave a trace in menuLog as items, menus, the bar and the application
 * receive them, so the order of the log lines is the route under test. Receivers answer false to
 * pass an event on, and the application at the end answers 1. A change does not rebuild the table
 * by itself, so tests call generateAcceleratorTable before they look at it.
 */
#include <gtest/gtest.h>

#include "core/KClass.h"
#include "core/KLocalizer.h"
#include "graphics/KGraphicsClassBinding.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationManagers.h"
#include "kernel/KEventQueue.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KInputRouting.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KMenusWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/Printing.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/EventPump.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"
#include "ui/KWindowClassBinding.h"
#include "ui/KWindowManager.h"
#include "ui/WindowFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> menuLog;

std::string titleOf(const KString& S) { return S.getText() ? S.getText() : ""; }

// Writes the event as its type number followed by the titles it carries. Open chosen in File gives
// "1 File Open"; About carries neither menu nor item and gives "3".
std::string describe(const KMenuEvent& E)
{
    std::string s = std::to_string(E.getType());
    if (E.hasMenu())
        s += " " + titleOf(E.getMenu().getTitle());
    if (E.hasMenuItem())
        s += " " + titleOf(E.getMenuItem().getTitle());
    return s;
}

class LoggingApplication : public KApplication {
public:
    KEventReturn doMenuInit(KMenuEvent& E) override { return note("app:init ", E); }
    KEventReturn doMenuItem(KMenuEvent& E) override { return note("app:item ", E); }
    KEventReturn doAbout(KMenuEvent& E) override { return note("app:about ", E); }
    KEventReturn doMenuCommand(KMenuEvent& E) override { return note("app:command ", E); }
    static KEventReturn note(const char* what, KMenuEvent& E)
    {
        menuLog.push_back(what + describe(E));
        return 1;
    }
};

class LoggingItem : public KMenuItem {
public:
    explicit LoggingItem(const char* title) { setTitle(KString(title)); }
    bool doMenuItem(KMenuEvent&) override
    {
        menuLog.push_back("item:" + titleOf(getTitle()));
        return false;
    }
};

// A menu whose part in the route a test can steer: answer decides whether the event stops here,
// and update stands for the work a menu does on its items just before it is shown.
class LoggingMenu : public KMenu {
public:
    bool doMenuInit(KMenuEvent&) override
    {
        // The update runs before the log entry and before the event goes on, so the items have
        // their new state when the bar and the application are asked.
        if (update)
            update();
        return note("init");
    }
    bool doMenuItem(KMenuEvent&) override { return note("item"); }
    bool note(const char* what)
    {
        menuLog.push_back("menu:" + titleOf(getTitle()) + ":" + what);
        return answer;
    }
    bool answer = false;
    // What the menu's update does to its items.
    std::function<void()> update;
};

class LoggingBar : public KMenuBar {
public:
    bool doMenuInit(KMenuEvent&) override { return note("bar:init"); }
    bool doMenuItem(KMenuEvent&) override { return note("bar:item"); }
    bool doMenuCommand(KMenuEvent&) override { return note("bar:command"); }
    bool doAbout(KMenuEvent&) override { return note("bar:about"); }
    static bool note(const char* what)
    {
        menuLog.emplace_back(what);
        return false;
    }
};

using LoggingMenuPtr = KPtrOf<LoggingMenu, KMenuPtr>;

void pump() { pumpUntilQuiet(); }

// An application, a window manager, the menu manager and one open window
// that shows a menu bar: "File" (Open with Ctrl+O, Close) and a Help menu
// (Contents, then the About item).
class MenuManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KClass::unregisterAll();
        bindGraphicsClasses();
        bindWindowClasses();
        bindMenuClasses();
        registerFrameworkClasses();
        auto* app = new LoggingApplication();
        // The bar's Help title is translated through the application.
        KLocalizerPtr localizer(new KLocalizer());
        setUpFrameworkLocalizer(*localizer);
        app->setLocalizer(*localizer);
        registerKWindowClassesWin32();
        registerMacStyleMenuWindowClassWin32();
        KWindowManager::createWindowManager();
        KMenuManager::createMenuManager();
        menuLog.clear();

        window = new KWindow();
        window->showMenuBar(true);
        window->setFrame(KGraphicRectangle(40, 50, 300, 200));
        window->open(OpenAndShow);

        bar = new LoggingBar();
        file = new LoggingMenu();
        bar->append(*file, KString("File"));
        open = new LoggingItem("Open");
        file->appendItem(*open);
        open->setShortcut('O');
        file->appendItem(*new LoggingItem("Close"));
        // The Help menu ends up with Contents, a separator and About at native positions 0, 1 and
        // 2; the pick test counts on these.
        bar->showHelpMenu();
        contents = new LoggingItem("Contents");
        bar->appendHelpItem(*contents);
        bar->createHelpMenu(KString("About"));
    }
    void TearDown() override
    {
        platform::setPopupMenuAnswerer({});
        // Also runs when the test has destroyed the manager itself. Bar, menus and window are
        // released after it, so that an installed bar can still be taken out of its window.
        KMenuManager::destroyMenuManager();
        setAcceleratorTranslatorWin32(nullptr);
        discardAcceleratorTableWin32();
        open.releaseObject();
        contents.releaseObject();
        file.releaseObject();
        bar.releaseObject();
        window->close();
        window.releaseObject();
        pump();
        wintest::endWindowServices();
        KClass::unregisterAll();
    }
    KMenuManager& manager() { return KMenuManager::getMenuManager(); }
    KMenu& help() { return *getHelpMenuWin32(*bar); }

    // Ctrl with the key, offered to the installed table for the window.
    bool pressWithControl(uint32_t key)
    {
        namespace t = platform::synthetic;
        platform::WindowHandle w = window->getNativeWindow();
        // Changes to the bar or its items just mark the table stale, so it is brought up to date
        // before the key is offered.
        KMenuBar::generateAcceleratorTable();
        t::sendKey(w, true, platform::VK_CONTROL, {}, t::ModControl);
        t::sendKey(w, true, key, {}, t::ModControl);
        bool hit = false;
        platform::NativeMessage m;
        while (platform::peekMessage(m, nullptr, true)) {
            // The key-down goes to the table in place of the window. Without a table it is
            // dispatched like other messages and hit stays false. Or-ing with hit keeps an earlier
            // success if the loop sees the key-down again.
            if (m.message == platform::WM_KEYDOWN && m.wParam == key && hasAcceleratorTableWin32())
                hit = platform::translateAccelerator(w, getAcceleratorTableWin32(), m) || hit;
            else
                platform::dispatchMessage(m);
        }
        // The keys go up after the loop, because translateAccelerator reads the Ctrl state when it
        // handles the key-down.
        t::sendKey(w, false, key, {}, t::ModControl);
        t::sendKey(w, false, platform::VK_CONTROL, {}, 0);
        // A taken key arrives as a command message; pumping here means the log is complete when
        // the caller reads it.
        pump();
        return hit;
    }

    KWindowPtr window;
    KPtrOf<LoggingBar, KMenuBarPtr> bar;
    LoggingMenuPtr file;
    KMenuItemPtr open;
    KMenuItemPtr contents;
};

// The plain window did not ask for a menu bar, so installing must leave it without one. The other
// window's frame is compared before and after, since a native menu takes room in the window.
TEST_F(MenuManagerTest, InstallingPutsTheBarIntoWindowsThatShowOne)
{
    KWindowPtr plain(new KWindow());
    plain->open(OpenAndShow);
    const KGraphicRectangle frame(window->getFrameRectangle());
    manager().installMenuBar(*bar);
    EXPECT_EQ(&manager().getMenuBar(), bar.getObjectPointer());
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), getHMENUWin32(*bar));
    EXPECT_EQ(platform::getWindowMenu(plain->getNativeWindow()), nullptr);
    EXPECT_EQ(window->getFrameRectangle(), frame);

    // Hiding takes the menu out of the window but leaves the bar installed, so showing needs no
    // new install. Removing also makes the manager forget the bar.
    manager().hideMenuBar();
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), nullptr);
    manager().showMenuBar(true);
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), getHMENUWin32(*bar));

    manager().removeMenuBar();
    EXPECT_FALSE(manager().hasMenuBar());
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), nullptr);
    plain->close();
}

// Three kinds of pick take different routes. A normal item is asked first, then its menu, the bar
// and the application. A Help item goes as type 4 straight to the bar, although Contents is a
// LoggingItem, and About goes as type 3 with no menu or item.
TEST_F(MenuManagerTest, PicksInTheBarTakeTheMenuRoute)
{
    manager().installMenuBar(*bar);
    struct Case {
        const char* what;
        int32_t position; // 0-based native position
        bool inHelp;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        { "item chosen", 0, false, { "item:Open", "menu:File:item", "bar:item", "app:item 1 File Open" } },
        { "Help-menu command", 0, true, { "bar:command", "app:command 4 Help Contents" } },
        { "About", 2, true, { "bar:about", "app:about 3" } },
    };
    for (const Case& c : cases) {
        menuLog.clear();
        platform::MenuHandle menu = c.inHelp ? help().getNativeMenu() : file->getNativeMenu();
        ASSERT_TRUE(platform::pickMenuItemForTest(menu, c.position)) << c.what;
        pump();
        EXPECT_EQ(menuLog, c.log) << c.what;
    }
}

// Native position 1 is Close. Its own receiver answers false, the menu answers true, and neither
// bar nor application hears of the pick.
TEST_F(MenuManagerTest, AMenuThatHandlesThePickEndsTheWalk)
{
    manager().installMenuBar(*bar);
    file->answer = true;
    ASSERT_TRUE(platform::pickMenuItemForTest(file->getNativeMenu(), 1));
    pump();
    EXPECT_EQ(menuLog, (std::vector<std::string> { "item:Close", "menu:File:item" }));
}

// As the menu opened and the item picked: the menu's update, then the item.
TEST_F(MenuManagerTest, TheAcceleratorGivesTheSameEventsAsAPick)
{
    manager().installMenuBar(*bar);
    ASSERT_TRUE(pressWithControl('O'));
    EXPECT_EQ(menuLog,
        (std::vector<std::string> { "menu:File:init", "bar:init", "app:init 0 File", "item:Open",
            "menu:File:item", "bar:item", "app:item 1 File Open" }));
}

// Two things are watched: the stale flag, raised by a change, and the table itself, which follows
// at the next generateAcceleratorTable. A table exists while the bar is installed, shown and
// enabled.
TEST_F(MenuManagerTest, TheAcceleratorTableFollowsTheBarsState)
{
    KMenuBar::generateAcceleratorTable();
    EXPECT_FALSE(hasAcceleratorTableWin32()); // nothing installed

    manager().installMenuBar(*bar);
    EXPECT_TRUE(isAcceleratorTableStaleWin32());
    KMenuBar::generateAcceleratorTable();
    EXPECT_TRUE(hasAcceleratorTableWin32());

    // The same bar again changes nothing.
    manager().installMenuBar(*bar);
    EXPECT_FALSE(isAcceleratorTableStaleWin32());

    struct Step {
        const char* what;
        void (*change)(KMenuManager&, KMenuItem&);
        bool table;
    };
    const Step steps[] = {
        { "hidden", [](KMenuManager& M, KMenuItem&) { M.hideMenuBar(); }, false },
        { "shown", [](KMenuManager& M, KMenuItem&) { M.showMenuBar(true); }, true },
        { "disabled", [](KMenuManager& M, KMenuItem&) { M.disableMenuBar(); }, false },
        { "enabled", [](KMenuManager& M, KMenuItem&) { M.enableMenuBar(true); }, true },
        // A greyed item keeps its key: its menu's update may enable it.
        { "item disabled", [](KMenuManager&, KMenuItem& I) { I.disable(); }, true },
        { "item enabled", [](KMenuManager&, KMenuItem& I) { I.enable(); }, true },
        { "removed", [](KMenuManager& M, KMenuItem&) { M.removeMenuBar(); }, false },
    };
    // The steps build on each other, so their order matters: shown undoes hidden, enabled undoes
    // disabled, and removed has to come last.
    for (const Step& s : steps) {
        s.change(manager(), *open);
        EXPECT_TRUE(isAcceleratorTableStaleWin32()) << s.what;
        KMenuBar::generateAcceleratorTable();
        EXPECT_EQ(hasAcceleratorTableWin32(), s.table) << s.what;
    }
    menuLog.clear();
    EXPECT_FALSE(pressWithControl('O'));
    EXPECT_TRUE(menuLog.empty());
}

// The key brings the menu up to date first, as opening it would; the
// item's state then decides, not its state at the table's last rebuild.
TEST_F(MenuManagerTest, AShortcutActsByTheStateItsMenusUpdateGivesIt)
{
    manager().installMenuBar(*bar);
    struct Case {
        const char* what;
        bool enabledBefore;
        bool enabledByUpdate;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        { "greyed until the update", false, true,
            { "menu:File:init", "bar:init", "app:init 0 File", "item:Open", "menu:File:item", "bar:item",
                "app:item 1 File Open" } },
        { "greyed by the update", true, false, { "menu:File:init", "bar:init", "app:init 0 File" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the update and setting the item before the rebuild gives the table the earlier
        // state. The update is put in place after that, so the state the key meets can come from
        // the update alone.
        file->update = {};
        open->enable(c.enabledBefore);
        KMenuBar::generateAcceleratorTable();
        const bool enable = c.enabledByUpdate;
        file->update = [this, enable] { open->enable(enable); };
        menuLog.clear();
        // In the second case the init route still runs in full, but the key is not taken and no
        // item event follows: three log entries against seven.
        EXPECT_EQ(pressWithControl('O'), c.enabledByUpdate);
        EXPECT_EQ(menuLog, c.log);
    }
    file->update = {};
}

// A system box or dialog is a dialog too: every bar menu is greyed while it
// is up, and comes back after.
TEST_F(MenuManagerTest, EveryModalRunTakesTheBarOffWhileItIsUp)
{
    manager().installMenuBar(*bar);
    file->update = [this] { file->enable(KWindowManager::getWindowManager().getDialogCount() == 0); };
    // The same state seen from four sides: the framework's bar, the native File entry in it, the
    // framework's File menu and the accelerator table. The defaulted comparison lets whole vectors
    // be compared.
    struct Seen {
        bool barEnabled;
        bool fileEntryEnabled;
        bool fileEnabled;
        bool table;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        KMenuBar::generateAcceleratorTable();
        seen.push_back({ bar->isEnabled(), platform::getMenuEntry(getHMENUWin32(*bar), 0).enabled,
            file->isEnabled(), hasAcceleratorTableWin32() });
    };
    // The answerers call look while the box or dialog is up, which gives the first of the two
    // entries in seen; the second is taken after the run returns.
    MessageBoxAnswerer boxes;
    boxes.setWhileOpen([&](const platform::MessageBoxRequest&) { look(); });
    DialogAnswerer dialogs;
    dialogs.setWhileOpen([&](const platform::StandardDialogRequest&) { look(); });
    platform::setPrintDialogAnswerer([&](platform::PrintDialogRequest&) {
        look();
        return false;
    });
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The file, colour and print cases call the platform directly, so the bar has to react to the
    // modal run itself and not to a framework call around it.
    const Case cases[] = {
        { "message box", [] { knsAlert("Caption", "Text"); } },
        { "not yet implemented", [] { knsNotYetImplemented("void Thing::do()"); } },
        { "open file", [] {
             platform::StandardDialogRequest request;
             platform::showOpenFileDialog(request);
         } },
        { "colour", [] {
             platform::StandardDialogRequest request;
             platform::showColorDialog(request);
         } },
        { "print", [] {
             platform::PrintDialogRequest request;
             platform::showPrintDialog(request);
         } },
    };
    const Seen off { false, false, false, false };
    const Seen on { true, true, true, true };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        c.run();
        look();
        EXPECT_EQ(seen, (std::vector<Seen> { off, on }));
    }

    // Over a dialog window the bar stays off when the box goes.
    KWindowPtr dialog(new KWindow());
    // The layer makes the window a dialog, and it counts even though it is opened hidden, so the
    // end of the alert does not bring the bar back.
    dialog->setWindowLayer(KWindow::DialogLayer);
    dialog->open(OpenHidden);
    seen.clear();
    knsAlert("Caption", "Text");
    look();
    EXPECT_EQ(seen, (std::vector<Seen> { off, off }));
    dialog->close();
    pump();
    seen.clear();
    look();
    EXPECT_EQ(seen, (std::vector<Seen> { on }));
    // This answerer captures look and seen by reference and must be gone before they are.
    platform::setPrintDialogAnswerer({});
    file->update = {};
}

// The bar is enabled when two separate conditions hold: the manager enabled it and it is active.
// Activating after disableMenuBar therefore leaves it off; after enableMenuBar(true) the same
// deactivate and activate pair brings it back.
TEST_F(MenuManagerTest, AnInactiveBarComesBackOnlyWhenTheManagerEnabledIt)
{
    manager().installMenuBar(*bar);
    manager().disableMenuBar();
    manager().deactivateMenuBar();
    manager().setMenuBarActive(true);
    EXPECT_FALSE(bar->isEnabled());
    manager().enableMenuBar(true);
    manager().deactivateMenuBar();
    EXPECT_FALSE(bar->isEnabled());
    manager().setMenuBarActive(true);
    EXPECT_TRUE(bar->isEnabled());
}

// The events are sent directly, without native messages. With no bar installed the route goes from
// the menu to the application, and About, which has no menu, starts at the application.
TEST_F(MenuManagerTest, MenuEventsWithoutAnInstalledBarSkipTheBar)
{
    ErrorRecorder errors;
    struct Case {
        int32_t type;
        bool withMenu;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        { KMenuEvent::Init, true, { "menu:File:init", "app:init 0 File" } },
        { KMenuEvent::ItemChosen, true, { "item:Open", "menu:File:item", "app:item 1 File Open" } },
        { KMenuEvent::About, false, { "app:about 3" } },
    };
    for (const Case& c : cases) {
        menuLog.clear();
        auto* event = new KMenuEvent();
        event->setType(c.type);
        if (c.withMenu)
            event->setMenu(*file);
        if (c.type == KMenuEvent::ItemChosen)
            event->setMenuItem(*open);
        EXPECT_EQ(sendEvent(*event), 1) << c.type;
        EXPECT_EQ(menuLog, c.log) << c.type;
    }
    // Requests about the bar pass over the missing bar as well.
    manager().setMenuBarMode(KMenuManager::SeparateWindowMode);
    manager().showMenuBar(true);
    manager().setMenuBarMode(KMenuManager::InWindowsMode);
    manager().enableMenuBar(true);
    manager().setMenuBarActive(true);
    manager().removeMenuBar();
    EXPECT_TRUE(errors.codes().empty());
}

// The receivers climb from the opened menu through its parent, while the event keeps naming the
// menu that was opened: the application sees "0 Recent", not File.
TEST_F(MenuManagerTest, InitWalksFromASubmenuUpToTheApplication)
{
    LoggingMenuPtr recent(new LoggingMenu());
    file->appendSubMenu(*recent, KString("Recent"));
    manager().installMenuBar(*bar);
    ASSERT_TRUE(platform::openMenuForTest(recent->getNativeMenu()));
    pump();
    EXPECT_EQ(menuLog,
        (std::vector<std::string> { "menu:Recent:init", "menu:File:init", "bar:init", "app:init 0 Recent" }));
}

// The item hears of the pick first, then the popup's top menu; sub has no entry of its own in the
// log, and the bar is not asked.
TEST_F(MenuManagerTest, APopupPickInASubmenuNamesThePopup)
{
    LoggingMenuPtr popup(new LoggingMenu());
    popup->setTitle(KString("Popup"));
    LoggingMenuPtr sub(new LoggingMenu());
    popup->appendItem(KString("First"));
    popup->appendSubMenu(*sub, KString("Sub"));
    sub->appendItem(KString("A"));
    KMenuItemPtr b(new LoggingItem("B"));
    sub->appendItem(*b);
    platform::setPopupMenuAnswerer(
        [&](platform::MenuHandle) { return static_cast<uint32_t>(b->getNativeID()); });

    int32_t selected = 0;
    EXPECT_TRUE(manager().doPopupMenu(*popup, *window, KGraphicPoint(5, 6), selected));
    // The position counts inside the menu that holds the item: B is second in Sub, after A.
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(menuLog, (std::vector<std::string> { "item:B", "menu:Popup:item", "app:item 1 Popup B" }));
    EXPECT_FALSE(manager().hasPopupMenu());
    // The popup is a plain menu again after its run, so it can be shown a second time, as the next
    // step does.
    EXPECT_EQ(popup->getType(), KMenu::PlainKind);

    menuLog.clear();
    platform::setPopupMenuAnswerer([](platform::MenuHandle) { return 0u; });
    EXPECT_FALSE(manager().doPopupMenu(*popup, *window, KGraphicPoint(5, 6), selected));
    EXPECT_TRUE(menuLog.empty());

    ErrorRecorder errors;
    // File hangs in the bar, and an attached menu is refused as a popup with code 75.
    EXPECT_FALSE(manager().doPopupMenu(*file, *window, KGraphicPoint(5, 6), selected));
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 75 }));
}

TEST_F(MenuManagerTest, MenuIDsAreReusedSmallestFirstUpTo255)
{
    // The fixture's menus have taken IDs from the first manager, so a new one is needed to start
    // counting at 0.
    KMenuManager::destroyMenuManager();
    KMenuManager::createMenuManager();
    KMenuManager& M = manager();
    EXPECT_EQ(M.getNewUniqueMenuID(), 0);
    EXPECT_EQ(M.getNewUniqueMenuID(), 1);
    EXPECT_EQ(M.getNewUniqueMenuID(), 2);
    M.releaseID(1);
    EXPECT_EQ(M.getNewUniqueMenuID(), 1);
    EXPECT_EQ(M.getNewUniqueMenuID(), 3);

    ErrorRecorder errors;
    M.releaseID(77);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 89 }));
    // 0 to 3 are in use, so this loop takes the remaining 252 of the 256 IDs.
    for (int32_t id = 4; id <= 255; ++id)
        ASSERT_EQ(M.getNewUniqueMenuID(), id);
    // 0 is also the first valid ID, so it is code 88 that tells a full range from a good answer.
    EXPECT_EQ(M.getNewUniqueMenuID(), 0);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 89, 88 }));
}

TEST_F(MenuManagerTest, TheApplicationMakesAndReleasesTheManager)
{
    KMenuManager::destroyMenuManager();
    EXPECT_EQ(getMenuHost(), nullptr);
    applicationCreateMenuManager();
    ASSERT_TRUE(KMenuManager::hasMenuManager());
    EXPECT_EQ(getMenuHost(), &static_cast<KMenuHost&>(manager()));
    manager().installMenuBar(*bar);
    // Destroyed with the bar still installed: the manager has to take the menu out of the window
    // on its own.
    applicationDestroyMenuManager();
    EXPECT_FALSE(KMenuManager::hasMenuManager());
    EXPECT_EQ(platform::getWindowMenu(window->getNativeWindow()), nullptr);
}

}
