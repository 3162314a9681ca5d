/*
 * Tests menus, items and the bar on their own, with a small host object in the menu manager's
 * place. The fixture sets the host first, because a menu asks it for an ID when it is made.
 * Changes go in through the framework objects and are read back from the native menu entries,
 * whose positions start at 0 instead of 1. Picks and accelerators come back as WM_COMMAND messages
 * to an owner window, whose window procedure keeps them for the tests. Misuse shows up as error
 * codes in an ErrorRecorder, and the tests then check that the objects were left as they were.
 */
#include <gtest/gtest.h>

#include "core/KArray.h"
#include "core/KClass.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/win32/KMenusWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/EventLoop.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"
#include "kernel/KApplication.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuNativeWin32.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The menu manager's part, as the menus see it.
class TestMenuHost : public KMenuHost {
public:
    // IDs just count up and are not reused, so a test can tell menus apart by them; released shows
    // which came back.
    int32_t getNewUniqueMenuID() override { return nextID++; }
    void releaseID(int32_t id) override { released.push_back(id); }
    KMenuBar* getInstalledMenuBar() override { return installed; }
    void drawInstalledMenuBar() override { ++draws; }
    bool acceleratorsApply() override { return apply; }
    void sendMenuInit(KMenu& menu) override { inits.push_back(menu.getTitle().getText() ? menu.getTitle().getText() : ""); }
    platform::WindowHandle getAcceleratorTarget() override { return target; }

    int32_t nextID = 0;
    std::vector<int32_t> released;
    KMenuBar* installed = nullptr;
    int draws = 0;
    bool apply = true;
    std::vector<std::string> inits;
    platform::WindowHandle target = nullptr;
};

// The wParam of each WM_COMMAND the owner window received since the last clear. The low word is
// the item's native ID, from which getMenuItemWithIDWin32 finds the item. It is a namespace
// variable because the window procedure is a plain function without access to the fixture.
std::vector<platform::WParam> commandsSeen;

platform::LResult ownerProc(platform::WindowHandle w, uint32_t m, platform::WParam wp, platform::LParam lp)
{
    if (m == platform::WM_COMMAND)
        commandsSeen.push_back(wp);
    return platform::defaultWindowProc(w, m, wp, lp);
}

void pump()
{
    platform::NativeMessage m;
    while (platform::peekMessage(m))
        platform::dispatchMessage(m);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KClass::unregisterAll();
        bindMenuClasses();
        registerFrameworkClasses();
        // The host has to be set before a test makes a menu, since a KMenu made without one
        // reports error 18.
        setMenuHost(&host);
        commandsSeen.clear();
    }
    // The owner's last messages are pumped while the host is still set. The host is a member of
    // the fixture, so the global pointer to it must be cleared before the fixture goes.
    void TearDown() override
    {
        platform::setPopupMenuAnswerer({});
        if (owner)
            platform::destroyWindow(owner);
        pump();
        setMenuHost(nullptr);
        KClass::unregisterAll();
    }
    platform::WindowHandle makeOwner()
    {
        // The window class outlives the test that registered it, so later tests find it here and
        // do not register it twice.
        if (!platform::isWindowClassRegistered("MenuOwnerTestClass")) {
            platform::WindowClassInfo info;
            info.name = "MenuOwnerTestClass";
            info.proc = ownerProc;
            platform::registerWindowClass(info);
        }
        platform::WindowCreation c;
        c.className = "MenuOwnerTestClass";
        c.style = platform::WS_POPUP | platform::WS_VISIBLE;
        c.width = 200;
        c.height = 100;
        owner = platform::createWindow(c);
        pump();
        return owner;
    }
    // Returns an item that nobody holds yet; the caller puts it into a KMenuItemPtr, which keeps
    // it alive even if a menu drops it.
    static KMenuItem& newItem(const char* title)
    {
        auto* item = new KMenuItem();
        item->setTitle(KString(title));
        return *item;
    }
    // Menus count their items from 1 and the native calls from 0, so position 3 reads native entry
    // 2.
    static platform::MenuEntry entry(const KMenu& menu, int32_t position)
    {
        return platform::getMenuEntry(menu.getNativeMenu(), position - 1);
    }

    TestMenuHost host;
    platform::WindowHandle owner = nullptr;
};

// A worked run with the IDs 1 to 4: removing the second item frees 2, yet After takes 5, the next
// one at the cursor. Removing After frees the cursor's own ID, and Again then gets 2. The test
// accepts smaller IDs than ids[1] as well, because some may be free when the first item does not
// start at 1.
TEST_F(MenuTest, NativeIDsStartAboveZeroAndFollowTheCursor)
{
    KMenuPtr menu(new KMenu());
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i) {
        menu->appendItem(KString("Item"));
        ids.push_back(menu->getItemAt(i + 1).getNativeID());
    }
    for (int32_t id : ids)
        EXPECT_GE(id, 1);
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1);

    // A freed ID behind the cursor stays unused; freeing the cursor's own
    // sends the next search back to the smallest free one.
    menu->removeItemAt(2);
    menu->appendItem(KString("After"));
    // Held here, so that the item outlives its removal from the menu.
    KMenuItemPtr afterHold(&menu->getItemAt(4));
    KMenuItem& after = afterHold.getObject();
    EXPECT_EQ(after.getNativeID(), ids[3] + 1);
    EXPECT_EQ(getMenuItemWithIDWin32(after.getNativeID()), &after);
    menu->removeItem(after);
    EXPECT_EQ(after.getNativeID(), 0);
    menu->appendItem(KString("Again"));
    EXPECT_LE(menu->getItemAt(4).getNativeID(), ids[1]);
}

TEST_F(MenuTest, EveryItemCanBePickedFromAPopup)
{
    platform::WindowHandle w = makeOwner();
    KMenuPtr menu(new KMenu());
    // The int32_t argument sets the item's ID, whereas a char, as in 'O' elsewhere, sets a
    // shortcut.
    menu->appendItem(KString("Only"), static_cast<int32_t>(42));
    KMenuItem& only = menu->getItemAt(1);
    platform::setPopupMenuAnswerer([&](platform::MenuHandle) { return static_cast<uint32_t>(only.getNativeID()); });
    const uint32_t picked = platform::trackPopupMenu(menu->getNativeMenu(), w, 0, 0, true);
    ASSERT_NE(picked, 0u);  // 0 would read as "nothing picked"
    KThing* item = getMenuItemWithIDWin32(static_cast<int32_t>(picked));
    ASSERT_EQ(item, &only);
    EXPECT_EQ(static_cast<KMenuItem*>(item)->getID(), 42);
}

TEST_F(MenuTest, ItemChangesReachTheNativeEntry)
{
    KMenuPtr menu(new KMenu());
    menu->appendItem(KString("Open Project"), 'O');
    menu->appendItem(KString("Close"));
    KMenuItem& open = menu->getItemAt(1);
    KMenuItem& close = menu->getItemAt(2);
    // The shortcut is joined to the title with a tab, so the native text changes when either of
    // them does.
    EXPECT_EQ(entry(*menu, 1).text, "Open Project\tCtrl+O");
    EXPECT_EQ(entry(*menu, 1).id, static_cast<uint32_t>(open.getNativeID()));

    close.setTitle(KString("Close All"));
    EXPECT_EQ(entry(*menu, 2).text, "Close All");
    close.setShortcut('W');
    EXPECT_EQ(entry(*menu, 2).text, "Close All\tCtrl+W");
    // Discarding first makes sure that the stale flag checked below comes from resetShortcut and
    // not from the setShortcut above.
    discardAcceleratorTableWin32();
    open.resetShortcut();
    EXPECT_EQ(entry(*menu, 1).text, "Open Project");
    EXPECT_TRUE(isAcceleratorTableStaleWin32());

    close.disable();
    EXPECT_FALSE(entry(*menu, 2).enabled);
    // Checking a grey item keeps it grey.
    close.setChecked(true);
    EXPECT_TRUE(entry(*menu, 2).checked);
    EXPECT_FALSE(entry(*menu, 2).enabled);
    EXPECT_FALSE(close.isEnabled());
    close.enable(true);
    close.uncheck();
    EXPECT_TRUE(entry(*menu, 2).enabled);
    EXPECT_FALSE(entry(*menu, 2).checked);
}

// No native entry exists when these states are set, so appending has to read them from the item.
// The grey item has both states, to show that one does not overwrite the other.
TEST_F(MenuTest, StateSetBeforeAppendingReachesTheNativeEntry)
{
    KMenuPtr menu(new KMenu());
    KMenuItemPtr checked(newItem("Checked"));
    checked->setChecked(true);
    KMenuItemPtr grey(newItem("Grey"));
    grey->disable();
    grey->setChecked(true);
    menu->appendItem(*checked);
    menu->appendItem(*grey);
    EXPECT_TRUE(entry(*menu, 1).checked);
    EXPECT_TRUE(entry(*menu, 1).enabled);
    EXPECT_TRUE(entry(*menu, 2).checked);
    EXPECT_FALSE(entry(*menu, 2).enabled);
}

TEST_F(MenuTest, KindsAndSubmenusAppendAsTheirNativeEntries)
{
    KMenuPtr menu(new KMenu());
    KMenuPtr sub(new KMenu());
    menu->appendItem(KString("Text"));
    menu->appendSeparator();
    discardAcceleratorTableWin32();
    menu->appendSubMenu(*sub, KString("More"));
    EXPECT_TRUE(isAcceleratorTableStaleWin32());  // even without shortcuts
    EXPECT_EQ(entry(*menu, 1).kind, platform::MenuEntryKind::String);
    EXPECT_EQ(entry(*menu, 2).kind, platform::MenuEntryKind::Separator);
    EXPECT_EQ(entry(*menu, 3).kind, platform::MenuEntryKind::Popup);
    EXPECT_EQ(entry(*menu, 3).subMenu, sub->getNativeMenu());
    EXPECT_EQ(entry(*menu, 3).text, "More");
    for (int32_t p = 1; p <= 3; ++p)
        EXPECT_GE(menu->getItemAt(p).getNativeID(), 1) << p;  // every kind takes one
    EXPECT_EQ(sub->getType(), KMenu::SubMenuKind);
    EXPECT_EQ(&sub->getParentMenuItem(), &menu->getItemAt(3));

    // The submenu's title follows into its entry in the parent.
    sub->setTitle(KString("Extras"));
    EXPECT_EQ(entry(*menu, 3).text, "Extras");
}

// If the removed submenu kept its parent item, the second append would be refused with code 75, as
// for a submenu still in use.
TEST_F(MenuTest, ARemovedSubmenuForgetsItsParentItem)
{
    KMenuPtr first(new KMenu());
    KMenuPtr second(new KMenu());
    KMenuPtr sub(new KMenu());
    first->appendSubMenu(*sub, KString("Sub"));
    first->removeItemAt(1);
    EXPECT_FALSE(sub->isAttached());
    ErrorRecorder errors;
    second->appendSubMenu(*sub, KString("Moved"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(entry(*second, 1).subMenu, sub->getNativeMenu());
}

TEST_F(MenuTest, AMenuCannotHangUnderItselfOrItsOwnSubmenus)
{
    KMenuPtr top(new KMenu());
    KMenuPtr middle(new KMenu());
    KMenuPtr bottom(new KMenu());
    top->appendSubMenu(*middle, KString("Middle"));
    middle->appendSubMenu(*bottom, KString("Bottom"));
    // Prepared on its own, with top as its submenu, this item tries the same loop through
    // appendItem instead of appendSubMenu.
    KMenuItemPtr readyItem(new KMenuItem());
    readyItem->setSubMenu(*top);
    readyItem->setType(kSubMenuItem);

    ErrorRecorder errors;
    // Five refusals, one per call: top under itself twice, top under its own descendant bottom,
    // and the ready item in both places.
    top->appendSubMenu(*top);
    top->appendSubMenu(*top, KString("Self"));
    bottom->appendSubMenu(*top, KString("Loop"));
    bottom->appendItem(*readyItem);
    top->appendItem(*readyItem);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 75, 75, 75, 75, 75 }));
    EXPECT_EQ(top->getNumberOfItems(), 1);
    EXPECT_EQ(bottom->getNumberOfItems(), 0);
    EXPECT_FALSE(top->isAttached());
    EXPECT_FALSE(readyItem->isAttached());
    EXPECT_EQ(top->getTitle(), ""); // refused before the title changed
    // The bag holds middle and the bottom nested in it; the caller owns the bag and deletes it.
    KBag* subs = top->getSubMenus();
    EXPECT_EQ(subs->getSize(), 2);
    delete subs;
}

TEST_F(MenuTest, AnAttachedSubmenuItemKeepsItsSubmenu)
{
    KMenuPtr menu(new KMenu());
    KMenuPtr sub(new KMenu());
    KMenuPtr other(new KMenu());
    menu->appendSubMenu(*sub, KString("Sub"));
    KMenuItem& item = menu->getItemAt(1);
    ErrorRecorder errors;
    // While the item is in a menu its submenu is fixed, so both calls are refused with code 70,
    // and neither sub nor other changes its kind or parent.
    item.setSubMenu(*other);
    item.resetSubMenu();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 70, 70 }));
    EXPECT_EQ(&item.getSubMenu(), sub.getObjectPointer());
    EXPECT_EQ(&sub->getParentMenuItem(), &item);
    EXPECT_EQ(other->getType(), KMenu::PlainKind);
    // Once the item has left the menu, its submenu may change.
    KMenuItemPtr hold(item);
    menu->removeItem(item);
    errors.clear();
    hold->resetSubMenu();
    hold->setSubMenu(*other);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(sub->getType(), KMenu::PlainKind);
    EXPECT_EQ(other->getType(), KMenu::SubMenuKind);
}

TEST_F(MenuTest, LookupsFindTheFirstMatchAndReportMisses)
{
    KMenuPtr menu(new KMenu());
    KMenuPtr sub(new KMenu());
    KMenuPtr deeper(new KMenu());
    menu->appendItem(KString("Open"), static_cast<int32_t>(5));
    menu->appendItem(KString("open"), static_cast<int32_t>(5));
    sub->appendSubMenu(*deeper, KString("Deeper"));
    menu->appendSubMenu(*sub, KString("Sub"));
    // The argument 1 checks the item that getItemAt calls 2, as the checks below show.
    menu->setCheckedItem(1, true);

    EXPECT_EQ(&menu->getItemWithID(5), &menu->getItemAt(1));
    // Titles are compared with case, so this finds the second item, while the ID 5 that both share
    // finds the first.
    EXPECT_EQ(&menu->getItemWithTitle(KString("open")), &menu->getItemAt(2));
    EXPECT_EQ(&menu->getCheckedItem(), &menu->getItemAt(2));
    EXPECT_EQ(menu->getCheckedItemPosition(), 2);
    EXPECT_EQ(&menu->getSubMenuWithID(deeper->getID()), deeper.getObjectPointer());
    KString deeperTitle("Deeper");
    EXPECT_TRUE(menu->hasSubMenuWithTitle(deeperTitle));
    // The menu's own submenu comes before the one nested in it; the bag belongs to the caller.
    KBag* subs = menu->getSubMenus();
    ASSERT_EQ(subs->getSize(), 2);
    EXPECT_EQ(&subs->getAt(0), sub.getObjectPointer());
    EXPECT_EQ(&subs->getAt(1), deeper.getObjectPointer());
    delete subs;

    ErrorRecorder errors;
    // The out pointer starts with an object to show that a miss empties it. This form and the
    // has-query miss in silence; the getters below that return a reference report the miss.
    KMenuItemPtr out(newItem("x"));
    EXPECT_FALSE(menu->getItemWithID(6, out));
    EXPECT_FALSE(out.hasObject());
    EXPECT_FALSE(menu->hasItemWithTitle(KString("OPEN")));
    EXPECT_TRUE(errors.empty());
    menu->getItemWithID(6);
    KString missing("Missing");
    menu->getSubMenuWithTitle(missing);
    menu->uncheckAllItems();
    menu->getCheckedItem();
    ASSERT_EQ(errors.reports().size(), 3u);
    EXPECT_EQ(errors.reports()[0], (ErrorRecorder::Report { 72, "KMenuItem& KMenu::getItemWithID(long ID) const 6" }));
    EXPECT_EQ(errors.reports()[1].code, 73);
    EXPECT_EQ(errors.reports()[2].code, 72);
}

TEST_F(MenuTest, MisuseIsReported)
{
    KMenuPtr menu(new KMenu());
    KMenuPtr other(new KMenu());
    KMenuPtr sub(new KMenu());
    menu->appendItem(KString("A"));
    other->appendSubMenu(*sub, KString("Sub"));
    ErrorRecorder errors;
    // Four calls in turn on things already in use: an item in a menu (70), a submenu in another
    // menu (75), the kind of an attached submenu (75) and the type of an attached item (70).
    menu->appendItem(menu->getItemAt(1));
    menu->appendSubMenu(*sub, KString("Renamed"));
    EXPECT_EQ(sub->getTitle(), "Sub");  // reported before the title changed
    sub->setType(KMenu::PlainKind);
    menu->getItemAt(1).setType(kSeparatorMenuItem);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 70, 75, 75, 70 }));
    errors.clear();
    // Valid positions run from 1 to the item count, here 1, so 2 and 0 are both refused and the
    // item stays.
    menu->removeItemAt(2);
    menu->removeItemAt(0);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 72, 72 }));
    EXPECT_EQ(menu->getNumberOfItems(), 1);
}

TEST_F(MenuTest, EmptyReferenceGettersReportAndAnswerAStandIn)
{
    KMenuPtr menu(new KMenu());
    KMenuItemPtr item(new KMenuItem());
    KMenuBarPtr bar(new KMenuBar());
    const std::vector<std::pair<const char*, std::function<void()>>> getters {
        { "item's submenu", [&] { EXPECT_EQ(item->getSubMenu().getNumberOfItems(), 0); } },
        { "item's data", [&] { item->getData().getClass(); } },
        { "item's menu", [&] { EXPECT_FALSE(item->getParentMenu().isAttached()); } },
        { "menu's bar", [&] { EXPECT_EQ(menu->getParentMenuBar().getMenus().getSize(), 0); } },
        { "menu's item", [&] { EXPECT_EQ(menu->getParentMenuItem().getID(), -1); } },
        { "bar's Exit item", [&] { EXPECT_FALSE(bar->getExitItem().isAttached()); } },
        { "bar's Preferences item", [&] { EXPECT_FALSE(bar->getPreferencesItem().isAttached()); } },
    };
    for (const auto& [name, get] : getters) {
        ErrorRecorder errors;
        get();
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 18 }) << name;
    }
}

// Enabling is not an undo of disabling: B was greyed on its own before, yet it comes back enabled
// with the menu. The bar behaves otherwise and leaves greyed menus grey.
TEST_F(MenuTest, EnablingAMenuEnablesEveryItem)
{
    KMenuPtr menu(new KMenu());
    menu->appendItem(KString("A"));
    menu->appendItem(KString("B"));
    menu->getItemAt(2).disable();
    menu->disable();
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(entry(*menu, 1).enabled);
    menu->enable(true);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->getItemAt(2).isEnabled());
    EXPECT_TRUE(entry(*menu, 2).enabled);
}

TEST_F(MenuTest, DestroyingAMenuFreesItsIDsAndMenuID)
{
    // The address is noted for comparison while the item lives; after the block the lookup by its
    // old native ID must give null.
    KThing* item = nullptr;
    int32_t nativeID = 0;
    int32_t menuID = 0;
    {
        KMenuPtr menu(new KMenu());
        menuID = menu->getID();
        menu->appendItem(KString("A"));
        item = &menu->getItemAt(1);
        nativeID = menu->getItemAt(1).getNativeID();
        EXPECT_EQ(getMenuItemWithIDWin32(nativeID), item);
    }
    EXPECT_EQ(getMenuItemWithIDWin32(nativeID), nullptr);
    EXPECT_EQ(host.released, (std::vector<int32_t> { menuID }));
}

TEST_F(MenuTest, WithoutAHostAMenuReportsTheMissingManager)
{
    setMenuHost(nullptr);
    ErrorRecorder errors;
    KMenuPtr menu(new KMenu());
    EXPECT_TRUE(errors.hasCode(18));
}

// --- the bar ---

class MenuBarTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        bar = new KMenuBar();
        file = new KMenu();
        edit = new KMenu();
        bar->append(*file, KString("File"));
        bar->append(*edit, KString("Edit"));
    }
    void TearDown() override
    {
        // The host must not point to the bar once it is released. The base comes last, so that the
        // menus can still return their IDs to the host.
        host.installed = nullptr;
        discardAcceleratorTableWin32();
        bar.releaseObject();
        file.releaseObject();
        edit.releaseObject();
        MenuTest::TearDown();
    }
    // Ctrl and the key pressed in the window; true when the table took it.
    bool pressWithControl(platform::WindowHandle w, uint32_t key)
    {
        namespace t = platform::synthetic;
        commandsSeen.clear();
        t::sendKey(w, true, platform::VK_CONTROL, {}, t::ModControl);
        t::sendKey(w, true, key, {}, t::ModControl);
        bool hit = false;
        platform::NativeMessage m;
        while (platform::peekMessage(m)) {
            // Offers the key-down to the table as it stands, without rebuilding it, so a test
            // calls generateAcceleratorTable first. The key-down is not dispatched, whether the
            // table takes it or not.
            if (m.message == platform::WM_KEYDOWN && m.wParam == key)
                hit = platform::translateAccelerator(w, getAcceleratorTableWin32(), m);
            else
                platform::dispatchMessage(m);
        }
        t::sendKey(w, false, key, {}, t::ModControl);
        t::sendKey(w, false, platform::VK_CONTROL, {}, 0);
        pump();
        return hit;
    }
    std::vector<std::string> barTexts() const
    {
        std::vector<std::string> out;
        platform::MenuHandle h = getHMENUWin32(*bar);
        for (int32_t i = 0; i < platform::getMenuItemCount(h); ++i)
            out.push_back(platform::getMenuEntry(h, i).text);
        return out;
    }
    // Read from the framework's items, with "-" for a separator and an empty list when the bar has
    // no Help menu.
    std::vector<std::string> helpTexts() const
    {
        std::vector<std::string> out;
        KMenu* help = getHelpMenuWin32(*bar);
        for (int32_t i = 1; help && i <= help->getNumberOfItems(); ++i) {
            const KMenuItem& item = help->getItemAt(i);
            out.push_back(item.getType() == kSeparatorMenuItem ? "-" : item.getTitle().getText());
        }
        return out;
    }

    KMenuBarPtr bar;
    KMenuPtr file;
    KMenuPtr edit;
};

// Repeated calls change nothing: one Help menu and one About item. View goes in before Help, and
// Index before the separator that createHelpMenu put ahead of About. destroyAbout takes the About
// item alone and leaves the separator.
TEST_F(MenuBarTest, TheHelpMenuStaysRightmostAndAboutLast)
{
    bar->showHelpMenu();
    bar->showHelpMenu();
    KMenuPtr view(new KMenu());
    bar->append(*view, KString("View"));
    EXPECT_EQ(barTexts(), (std::vector<std::string> { "File", "Edit", "View", "Help" }));

    KMenuItemPtr first(newItem("Contents"));
    bar->appendHelpItem(*first);
    bar->createHelpMenu(KString("About"));
    bar->createHelpMenu(KString("About again"));
    KMenuItemPtr second(newItem("Index"));
    bar->appendHelpItem(*second);
    EXPECT_EQ(helpTexts(), (std::vector<std::string> { "Contents", "Index", "-", "About" }));
    bar->setAboutText(KString("About This"));
    EXPECT_EQ(helpTexts().back(), "About This");
    bar->destroyAbout();
    EXPECT_EQ(helpTexts(), (std::vector<std::string> { "Contents", "Index", "-" }));
    EXPECT_EQ(bar->getMenuPosition(*view), 3);
}

// Here createHelpMenu has to make the menu. Its native caption carries the ampersand for the
// access key, while the title stays Help.
TEST_F(MenuBarTest, AnAboutItemAloneMakesItsOwnHelpMenu)
{
    bar->createHelpMenu(KString("About"));
    EXPECT_EQ(barTexts(), (std::vector<std::string> { "File", "Edit", "&Help" }));
    EXPECT_EQ(getHelpMenuWin32(*bar)->getTitle(), "Help");
    EXPECT_FALSE(bar->getHelpTitle().getLength() == 0);
}

// Disabling the bar greys the native entries and leaves the menus' own state alone. That state
// decides on enable: File and Help come back, Edit stays grey.
TEST_F(MenuBarTest, EnableKeepsGreyMenusAndDisableGreysAll)
{
    bar->showHelpMenu();
    edit->disable();
    bar->disable();
    platform::MenuHandle h = getHMENUWin32(*bar);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(platform::getMenuEntry(h, i).enabled) << i;
    bar->enable();
    EXPECT_TRUE(platform::getMenuEntry(h, 0).enabled);
    EXPECT_FALSE(platform::getMenuEntry(h, 1).enabled);
    EXPECT_TRUE(platform::getMenuEntry(h, 2).enabled);
}

// The top menus are asked first, then their submenus, so Recent comes after Edit although it hangs
// under File. Help is left out.
TEST_F(MenuBarTest, UpdateReachesTopMenusBeforeSubmenusAndNeverHelp)
{
    KMenuPtr sub(new KMenu());
    file->appendSubMenu(*sub, KString("Recent"));
    bar->showHelpMenu();
    host.inits.clear();
    bar->updateMenus();
    EXPECT_EQ(host.inits, (std::vector<std::string> { "File", "Edit", "Recent" }));
}

TEST_F(MenuBarTest, StandardItemsAndErrors)
{
    bar->appendExitItem(*file, true);
    EXPECT_EQ(file->getNumberOfItems(), 2);
    EXPECT_EQ(bar->getExitItem().getTitle(), "E&xit\tAlt+F4");
    EXPECT_EQ(bar->getExitItem().getID(), -1);

    ErrorRecorder errors;
    KMenuPtr untitled(new KMenu());
    // A menu without a title is refused with 84, one already in the bar with 85.
    bar->append(*untitled);
    bar->append(*file);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 84, 85 }));
    KMenuPtr found;
    EXPECT_FALSE(bar->getMenuWithID(9999, found));
    EXPECT_EQ(errors.codes().size(), 2u);
}

TEST_F(MenuBarTest, AcceleratorsOfTheInstalledBarActOnlyForEnabledItems)
{
    file->appendItem(KString("Open"), 'O');
    file->appendItem(KString("Save"), 'S');
    edit->appendItem(KString("Cut"), 'X');
    KMenuPtr sub(new KMenu());
    sub->appendItem(KString("Deep"), 'D');
    file->appendSubMenu(*sub, KString("More"));
    // One case for each reason a key may fail: Save is greyed itself, Cut lies in a greyed menu,
    // and Help Item is in a menu whose keys are not collected. Open, and Deep in its submenu, have
    // to work.
    file->getItemWithTitle(KString("Save")).disable();
    edit->disable();
    bar->showHelpMenu();
    KMenuItemPtr help(newItem("Help Item"));
    help->setShortcut('H');
    bar->appendHelpItem(*help);

    // Nothing is installed: the bar is left out and no table is made.
    invalidateAcceleratorTableWin32();
    KMenuBar::generateAcceleratorTable();
    EXPECT_FALSE(hasAcceleratorTableWin32());

    host.installed = bar.getObjectPointer();
    host.apply = false;
    invalidateAcceleratorTableWin32();
    KMenuBar::generateAcceleratorTable();
    EXPECT_FALSE(hasAcceleratorTableWin32());

    host.apply = true;
    // A rebuild acts on a stale table, so each change of the host's answers is followed by an
    // explicit invalidate.
    invalidateAcceleratorTableWin32();
    KMenuBar::generateAcceleratorTable();
    ASSERT_TRUE(hasAcceleratorTableWin32());
    EXPECT_FALSE(isAcceleratorTableStaleWin32());

    // Greyed items are in the table; the window showing the bar finds them
    // greyed when the key comes.
    platform::WindowHandle w = makeOwner();
    // translateAccelerator looks up the item's state in the window's menu, so the window needs the
    // bar.
    ASSERT_TRUE(platform::setWindowMenu(w, getHMENUWin32(*bar)));
    auto press = [&](uint32_t key) { return pressWithControl(w, key); };
    ASSERT_TRUE(press('O'));
    ASSERT_EQ(commandsSeen.size(), 1u);
    EXPECT_EQ(getMenuItemWithIDWin32(platform::loWord(commandsSeen[0])), &file->getItemWithTitle(KString("Open")));
    // In WM_COMMAND a high word of 1 marks an accelerator; a menu pick has 0.
    EXPECT_EQ(platform::hiWord(commandsSeen[0]), 1);
    EXPECT_TRUE(press('D'));
    EXPECT_FALSE(press('S'));  // disabled item
    EXPECT_FALSE(press('X'));  // disabled menu
    EXPECT_FALSE(press('H'));  // the Help menu is not in the list
}

TEST_F(MenuBarTest, AcceleratorKeysAreTheShortcutCodesInCollectionOrder)
{
    file->appendItem(KString("Open"), 'O');
    edit->appendItem(KString("Other"), 'O');
    // 'o' is 0x6F and 'O' is 0x4F, so this item does not compete with the two above.
    edit->appendItem(KString("Lower"), 'o');
    EXPECT_EQ(entry(*edit, 2).text, "Lower\tCtrl+o");
    host.installed = bar.getObjectPointer();
    invalidateAcceleratorTableWin32();
    KMenuBar::generateAcceleratorTable();
    ASSERT_TRUE(hasAcceleratorTableWin32());

    platform::WindowHandle w = makeOwner();
    ASSERT_TRUE(platform::setWindowMenu(w, getHMENUWin32(*bar)));
    // Both O items are in the table; the first collected takes the key.
    ASSERT_TRUE(pressWithControl(w, 'O'));
    ASSERT_EQ(commandsSeen.size(), 1u);
    EXPECT_EQ(getMenuItemWithIDWin32(platform::loWord(commandsSeen[0])), &file->getItemAt(1));
    // Greyed, it passes the key to the next.
    file->getItemAt(1).disable();
    KMenuBar::generateAcceleratorTable();
    ASSERT_TRUE(pressWithControl(w, 'O'));
    ASSERT_EQ(commandsSeen.size(), 1u);
    EXPECT_EQ(getMenuItemWithIDWin32(platform::loWord(commandsSeen[0])), &edit->getItemAt(1));
    // A lower-case shortcut is its character code read as a key code.
    ASSERT_TRUE(pressWithControl(w, 0x6F));
    ASSERT_EQ(commandsSeen.size(), 1u);
    EXPECT_EQ(getMenuItemWithIDWin32(platform::loWord(commandsSeen[0])), &edit->getItemAt(2));
}

TEST_F(MenuBarTest, PicksInTheWindowsBarComeBackAsCommands)
{
    platform::WindowHandle w = makeOwner();
    file->appendItem(KString("Open"), 'O');
    file->appendItem(KString("Close"));
    ASSERT_TRUE(platform::setWindowMenu(w, getHMENUWin32(*bar)));
    ASSERT_TRUE(platform::pickMenuItemForTest(file->getNativeMenu(), 1));
    pump();
    ASSERT_EQ(commandsSeen.size(), 1u);
    EXPECT_EQ(getMenuItemWithIDWin32(platform::loWord(commandsSeen[0])), &file->getItemAt(2));
}

TEST_F(MenuBarTest, TheMessageStepRebuildsTheTableAndSendsCommandsToTheTarget)
{
    namespace t = platform::synthetic;
    file->appendItem(KString("New"), 'N');
    host.installed = bar.getObjectPointer();
    host.target = makeOwner();
    // No table is built here: it is left stale so that the message step has to build it before it
    // can match Ctrl+N.
    invalidateAcceleratorTableWin32();
    installMenuAcceleratorsWin32();
    t::sendKey(owner, true, platform::VK_CONTROL, {}, t::ModControl);
    t::sendKey(owner, true, 'N', {}, t::ModControl);
    // The key state is read when the message is handled: Ctrl stays down
    // until then.
    for (int i = 0; i < 50 && kksProcessNextMessage(false, nullptr, 0); ++i) {
    }
    t::sendKey(owner, false, 'N', {}, t::ModControl);
    t::sendKey(owner, false, platform::VK_CONTROL, {}, 0);
    // The limit of 50 messages keeps the test from hanging if the queue does not run empty.
    for (int i = 0; i < 50 && kksProcessNextMessage(false, nullptr, 0); ++i) {
    }
    // The translator is global and would otherwise stay active for later tests.
    setAcceleratorTranslatorWin32(nullptr);
    ASSERT_EQ(commandsSeen.size(), 1u);
    EXPECT_EQ(getMenuItemWithIDWin32(platform::loWord(commandsSeen[0])), &file->getItemAt(1));
}

TEST_F(MenuBarTest, NativeMenusLeadBackToTheirMenus)
{
    KMenuPtr sub(new KMenu());
    edit->appendSubMenu(*sub, KString("Sub"));
    // The search goes into submenus: Sub hangs under Edit and is found from the bar. A null handle
    // gives null.
    EXPECT_EQ(findMenuWithNativeMenuWin32(*bar, sub->getNativeMenu()), sub.getObjectPointer());
    EXPECT_EQ(findMenuWithNativeMenuWin32(*bar, file->getNativeMenu()), file.getObjectPointer());
    EXPECT_EQ(findMenuWithNativeMenuWin32(*bar, nullptr), nullptr);
}

TEST_F(MenuBarTest, MenusOutliveTheirBarWithTheirNativeMenus)
{
    file->appendItem(KString("Open"));
    bar->showHelpMenu();
    // Destroying a native Win32 menu also destroys the submenus still in it. For File to keep a
    // valid native menu, it has to be taken out of the bar first.
    bar.releaseObject();
    EXPECT_FALSE(file->isAttached());
    ASSERT_TRUE(platform::isMenu(file->getNativeMenu()));
    EXPECT_EQ(entry(*file, 1).text, "Open");
}

}

TEST(MenuBarTitles, AnApplicationWithoutLocalizerLeavesTheEnglishText)
{
    // A made application has no localizer until it runs.
    class Unrun : public KApplication {
    };
    KApplicationPtr application(new Unrun());
    // Asks for the Help title with no localizer there to translate it; the text Help must come
    // back unchanged.
    KMenuBar bar;
    EXPECT_TRUE(bar.getHelpTitle() == "Help");
    application.releaseObject();
    // Leaves no application behind for tests that run after this one.
    KApplication::releaseApplication();
}
