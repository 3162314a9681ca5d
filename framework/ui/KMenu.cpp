/*
 * Keeps an ordered list of menu items in step with a native popup menu. Positions passed to and
 * from callers mostly count from 1, while the list and the native menu count from 0, hence the
 * many steps of one. A menu hangs under a menu bar or under an item of another menu; those links
 * let isWithin climb the tree, while findSubMenu and collectSubMenus go down it. The walks end
 * only because appendItem and appendSubMenu refuse to close a loop.
 */
#include "ui/KMenu.h"

#include "core/KArray.h"
#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuNativeWin32.h"

#include <string>

K_DEFINE_CLASS(KMenu)

namespace {

// The index counts from 0 and is not checked here; getItemAt is the checked form that counts from
// 1.
KMenuItem& itemOf(const KBag& items, int32_t index) { return static_cast<KMenuItem&>(items.getAt(index)); }

}

namespace {

}

KMenu::KMenu()
{
    // Without a host the error is reported and no new ID is assigned, but the native menu is still
    // created.
    KMenuHost* host = getMenuHost();
    if (!host)
        reportError(18, "KMenuManager& KMenuManager::getMenuManager()");
    else
        menuID = host->getNewUniqueMenuID();
    createNativeMenu();
}

KMenu::~KMenu()
{
    // The items go while the native menu still exists, since removeItem takes out native entries
    // and releases their IDs only then. Win32 also destroys any submenu still inside a destroyed
    // menu, and those handles belong to other KMenu objects.
    removeAllItems();
    if (hasNativeMenu()) {
        if (KMenuHost* host = getMenuHost())
            host->releaseID(menuID);
        destroyNativeMenu();
    }
}

void KMenu::createNativeMenu()
{
    if (!nativeMenu)
        nativeMenu = platform::createPopupMenu();
}

void KMenu::destroyNativeMenu()
{
    platform::destroyMenu(nativeMenu);
    // Cleared so that createNativeMenu can make a new menu and the old handle is not used again.
    nativeMenu = nullptr;
}

void KMenu::setParentMenuBar(const KMenuBar& MB)
{
    // An attached menu must leave its old place first; error 75 leaves the existing link as it
    // was. setParentMenuItem keeps the same rule.
    if (isAttached()) {
        reportError(75, "void KMenu::setParentMenuBar(const KMenuBar& MB)");
        return;
    }
    parentMenuBar.setNativePtr(const_cast<KMenuBar&>(MB));
}

void KMenu::resetParentMenuBar() { parentMenuBar.resetNativePtr(); }

void KMenu::setParentMenuItem(const KMenuItem& MI)
{
    if (isAttached()) {
        reportError(75, "void KMenu::setParentMenuItem(const KMenuItem& MI)");
        return;
    }
    parentMenuItem.setNativePtr(const_cast<KMenuItem&>(MI));
}

void KMenu::resetParentMenuItem() { parentMenuItem.resetNativePtr(); }

bool KMenu::doMenuInit(KMenuEvent&) { return false; }
bool KMenu::doMenuItem(KMenuEvent&) { return false; }

KMenuItem& KMenu::getItemAt(int32_t Position) const
{
    // With three items, positions 1 to 3 are valid and 3 reads list index 2; 0 and 4 report error
    // 72.
    if (Position < 1 || Position > items.getSize()) {
        reportError(72, "KMenuItem& KMenu::getItemAt(long Position) const");
        return placeholderOf<KMenuItem>();
    }
    return static_cast<KMenuItem&>(items.getAt(Position - 1));
}

KMenuBar& KMenu::getParentMenuBar() const
{
    if (!parentMenuBar.isValid()) {
        parentMenuBar.getNativePtr(); // reports error 18
        return placeholderOf<KMenuBar>();
    }
    return static_cast<KMenuBar&>(parentMenuBar.getNativePtr());
}

bool KMenu::getParentMenuBar(KMenuBarPtr& Out) const
{
    KThing* bar = nullptr;
    const bool has = parentMenuBar.isValid(&bar);
    // Out is set in both cases, to null when there is no bar, so it does not keep an earlier one.
    Out.setObject(static_cast<KMenuBar*>(bar));
    return has;
}

KMenuItem& KMenu::getParentMenuItem() const
{
    if (!parentMenuItem.isValid()) {
        parentMenuItem.getNativePtr(); // reports error 18
        return placeholderOf<KMenuItem>();
    }
    return static_cast<KMenuItem&>(parentMenuItem.getNativePtr());
}

bool KMenu::getParentMenuItem(KMenuItemPtr& Out) const
{
    KThing* item = nullptr;
    const bool has = parentMenuItem.isValid(&item);
    Out.setObject(static_cast<KMenuItem*>(item));
    return has;
}

void KMenu::setTitle(const KString& S)
{
    // The title is stored before anything can fail, so it is kept even when error 83 is reported
    // below.
    title = S;
    if (hasParentMenuBar()) {
        KMenuBar& bar = getParentMenuBar();
        int32_t position = 0;
        const bool listed = bar.findMenu(*this, &position);
        const bool isHelp = getHelpMenuWin32(bar) == this;
        if (!listed && (bar.hasHelpMenu() || bar.hasAbout()) && !isHelp) {
            reportError(83, "");
            return;
        }
        // The Help menu is not listed; it stands right of the listed ones.
        if (!listed && isHelp)
            position = bar.getMenus().getSize() + 1;
        // A position of 3 changes native entry 2; a Help menu right of four listed menus has
        // position 5 and changes entry 4. Without a position only the stored title changes.
        if (position > 0) {
            platform::setMenuItemText(getHMENUWin32(bar), position - 1, S.getBytes());
            redrawMenuBarWin32(bar);
        }
    } else if (hasParentMenuItem()) {
        getParentMenuItem().setTitle(S);
    }
}

void KMenu::setType(int32_t Kind)
{
    // The kind is fixed once the menu is attached, so appendSubMenu has to set it before it
    // appends the item.
    if (isAttached()) {
        reportError(75, "void KMenu::setType()");
        return;
    }
    kind = Kind;
}

void KMenu::appendItem(KMenuItem& Item)
{
    // The checks all come before the first change, so a refused item keeps its ID and parent and
    // the menu keeps its entries.
    if (Item.isAttached()) {
        reportError(70, "void KMenu::appendItem(KMenuItem& Item)");
        return;
    }
    if (!hasNativeMenu()) {
        reportError(73, "void KMenu::appendItem(KMenuItem& Item)");
        return;
    }
    // A menu hung under itself, directly or lower down, would make every
    // walk up or down the menus endless.
    if (Item.getType() == kSubMenuItem && Item.hasSubMenu() && isWithin(Item.getSubMenu())) {
        reportError(75, "void KMenu::appendItem(KMenuItem& Item)");
        return;
    }
    KMenuItemPtr hold(Item);
    const int32_t id = assignUniqueIDWin32(Item);
    Item.setNativeID(id);
    // An ID that is not positive becomes 0; a plain cast would turn -1 into 4294967295.
    const uint32_t nativeID = id > 0 ? static_cast<uint32_t>(id) : 0;
    switch (Item.getType()) {
    case kTextMenuItem:
        platform::appendMenuString(nativeMenu, nativeID, Item.getNativeText().getBytes());
        break;
    case kSeparatorMenuItem:
        platform::appendMenuSeparator(nativeMenu);
        break;
    case kSubMenuItem:
        // With a submenu the entry carries the submenu's handle and title, not the item's ID and
        // title. Without one it is an ordinary text entry.
        if (Item.hasSubMenu())
            platform::appendMenuPopup(
                nativeMenu, Item.getSubMenu().getNativeMenu(), Item.getSubMenu().getTitle().getBytes());
        else
            platform::appendMenuString(nativeMenu, nativeID, Item.getTitle().getBytes());
        break;
    }
    // The list grows only after the native entry was added at the end, so both keep the same order
    // and one index serves for both.
    items.append(Item);
    Item.setParentMenu(*this);
    // The entry starts with the state the item already has.
    const int32_t position = items.getSize() - 1;
    // The new entry is the last one: with two items before it the size is now 3 and its index is
    // 2.
    if (!Item.isEnabled())
        platform::enableMenuItem(nativeMenu, position, false);
    if (Item.isChecked())
        platform::checkMenuItem(nativeMenu, position, true);
    // isWithin climbs by this link, and removeItem cuts it again.
    if (Item.getType() == kSubMenuItem && Item.hasSubMenu())
        Item.getSubMenu().setParentMenuItem(Item);
    // A submenu counts even without a shortcut of its own, since items below it may have some.
    if ((Item.getType() == kTextMenuItem && Item.hasShortcut()) || Item.getType() == kSubMenuItem)
        invalidateAcceleratorTableWin32();
    redrawMenuWin32(*this);
}

// The cast selects the char overload, where 0 means no shortcut. A bare 0 is an int and would be
// taken as an item ID.
void KMenu::appendItem(const KString& Title) { appendItem(Title, static_cast<char>(0)); }

void KMenu::appendItem(const KString& Title, char Shortcut)
{
    KMenuItemPtr item(new KMenuItem());
    item->setTitle(Title);
    item->setType(kTextMenuItem);
    if (Shortcut != 0)
        item->setShortcut(Shortcut);
    appendItem(*item);
}

void KMenu::appendItem(const KString& Title, int32_t ID) { appendItem(Title, static_cast<char>(0), ID); }

void KMenu::appendItem(const KString& Title, char Shortcut, int32_t ID)
{
    KMenuItemPtr item(new KMenuItem());
    item->setTitle(Title);
    item->setType(kTextMenuItem);
    if (Shortcut != 0)
        item->setShortcut(Shortcut);
    item->setID(ID);
    appendItem(*item);
}

void KMenu::appendSeparator()
{
    KMenuItemPtr item(new KMenuItem());
    item->setType(kSeparatorMenuItem);
    appendItem(*item);
}

void KMenu::appendSubMenu(KMenu& Menu)
{
    // Tested before the menu is touched: setType would report an error of its own for an attached
    // menu. A menu also may not go under itself or under one of its descendants.
    if (Menu.isAttached() || isWithin(Menu)) {
        reportError(75, "void KMenu::appendSubMenu(KMenu& Menu)");
        return;
    }
    Menu.setType(SubMenuKind);
    KMenuItemPtr item(new KMenuItem());
    item->setSubMenu(Menu);
    // The item needs its submenu and type before appendItem, which chooses the native entry by
    // them.
    item->setType(kSubMenuItem);
    item->setTitle(Menu.getTitle());
    appendItem(*item);
}

void KMenu::appendSubMenu(KMenu& SubMenu, const KString& Title)
{
    // The same test as in the overload called below, made early so that a refused menu keeps its
    // old title.
    if (SubMenu.isAttached() || isWithin(SubMenu)) {
        reportError(75, "void KMenu::appendSubMenu(KMenu& SubMenu, const KString& Title)");
        return;
    }
    SubMenu.setTitle(Title);
    appendSubMenu(SubMenu);
}

void KMenu::appendItems(const KArray& Titles)
{
    for (int32_t i = 0; i < Titles.getSize(); ++i) {
        // Empty slots and elements that are not strings are skipped without an error; the class
        // test is what makes the cast below valid.
        if (!Titles.hasObjectAt(i))
            continue;
        KThing& element = Titles.getAt(i);
        if (element.isEqualOrSubClass(KString::getStaticClass()))
            appendItem(static_cast<KString&>(element));
    }
}

void KMenu::removeItem(KMenuItem& Item)
{
    // An item that is not in this menu gets error 72 from getItemPosition and nothing changes.
    const int32_t position = getItemPosition(Item);
    if (position < 1)
        return;
    // The list may hold the last reference, and Item is still used after it has left the list.
    KMenuItemPtr hold(Item);
    if (hasNativeMenu()) {
        platform::removeMenuAt(nativeMenu, position - 1);
        redrawMenuWin32(*this);
        if (Item.hasShortcut())
            invalidateAcceleratorTableWin32();
        // The ID is given back and the item's copy set to 0, so it does not keep an ID that
        // another item may receive.
        releaseUniqueIDWin32(Item.getNativeID());
        Item.setNativeID(0);
    }
    Item.resetParentMenu();
    items.removeAt(position - 1);
    // The submenu is free again once its item has left the menu.
    if (Item.hasSubMenu()) {
        KMenu& sub = Item.getSubMenu();
        // Only a link back to this very item is cut; a submenu hanging under another item keeps
        // its place.
        if (sub.hasParentMenuItem() && &sub.getParentMenuItem() == &Item)
            sub.resetParentMenuItem();
    }
}

void KMenu::removeItemAt(int32_t Position)
{
    // A missing position is reported once, not again for the stand-in.
    KMenuItem& item = getItemAt(Position);
    if (Position >= 1 && Position <= items.getSize())
        removeItem(item);
}

void KMenu::removeAllItems()
{
    // Takes the first item each time because the rest move down; an index counting up would skip
    // every second one.
    while (items.getSize() > 0)
        removeItem(itemOf(items, 0));
}

// Looks at this menu's own items, not at those of submenus, and on duplicate IDs the first one
// wins. The searches by title and by check mark work the same way.
KMenuItem* KMenu::findItemWithID(int32_t ID) const
{
    for (int32_t i = 0; i < items.getSize(); ++i)
        if (itemOf(items, i).getID() == ID)
            return &itemOf(items, i);
    return nullptr;
}

KMenuItem* KMenu::findItemWithTitle(const KString& Str) const
{
    for (int32_t i = 0; i < items.getSize(); ++i)
        if (itemOf(items, i).getTitle() == Str)
            return &itemOf(items, i);
    return nullptr;
}

KMenuItem* KMenu::findCheckedItem() const
{
    for (int32_t i = 0; i < items.getSize(); ++i)
        if (itemOf(items, i).isChecked())
            return &itemOf(items, i);
    return nullptr;
}

KMenuItem& KMenu::getItemWithID(int32_t ID) const
{
    KMenuItem* item = findItemWithID(ID);
    if (!item) {
        // The ID goes into the message, so the report shows which lookup failed.
        const std::string caption = "KMenuItem& KMenu::getItemWithID(long ID) const " + std::to_string(ID);
        reportError(72, caption.c_str());
        return placeholderOf<KMenuItem>();
    }
    return *item;
}

bool KMenu::getItemWithID(int32_t ID, KMenuItemPtr& Out) const
{
    // Emptied first, so after a false answer Out does not still hold the result of an earlier
    // search.
    Out.releaseObject();
    Out.setObject(findItemWithID(ID));
    return Out.hasObject();
}

bool KMenu::hasItemWithID(int32_t ID) const { return findItemWithID(ID) != nullptr; }

KMenuItem& KMenu::getItemWithTitle(const KString& Str) const
{
    KMenuItem* item = findItemWithTitle(Str);
    if (!item) {
        const std::string caption
            = "KMenuItem& KMenu::getItemWithTitle(const KString& Str) const " + Str.getBytes();
        reportError(72, caption.c_str());
        return placeholderOf<KMenuItem>();
    }
    return *item;
}

bool KMenu::getItemWithTitle(const KString& Str, KMenuItemPtr& Out) const
{
    Out.releaseObject();
    Out.setObject(findItemWithTitle(Str));
    return Out.hasObject();
}

bool KMenu::hasItemWithTitle(const KString& Str) const { return findItemWithTitle(Str) != nullptr; }

KMenuItem& KMenu::getCheckedItem() const
{
    KMenuItem* item = findCheckedItem();
    if (!item) {
        reportError(72, "KMenuItem& KMenu::getCheckedItem() const");
        return placeholderOf<KMenuItem>();
    }
    return *item;
}

bool KMenu::getCheckedItem(KMenuItemPtr& Out) const
{
    Out.releaseObject();
    Out.setObject(findCheckedItem());
    return Out.hasObject();
}

bool KMenu::hasCheckedItem() const { return findCheckedItem() != nullptr; }

// Searches depth first: a submenu is tested before those inside it, and these before the next
// item. A null argument is left out of the comparison; if both are given, either match is enough.
KMenu* KMenu::findSubMenu(const int32_t* MenuID, const KString* Title) const
{
    for (int32_t i = 0; i < items.getSize(); ++i) {
        KMenuItem& item = itemOf(items, i);
        if (item.getType() != kSubMenuItem || !item.hasSubMenu())
            continue;
        KMenu& sub = item.getSubMenu();
        if ((MenuID && sub.getID() == *MenuID) || (Title && sub.getTitle() == *Title))
            return &sub;
        if (KMenu* deeper = sub.findSubMenu(MenuID, Title))
            return deeper;
    }
    return nullptr;
}

KMenu& KMenu::getSubMenuWithID(int32_t MenuID) const
{
    KMenu* sub = findSubMenu(&MenuID, nullptr);
    if (!sub) {
        reportError(73, "KMenu& KMenu::getSubMenuWithID(long MenuID) const");
        return placeholderOf<KMenu>();
    }
    return *sub;
}

bool KMenu::getSubMenuWithID(int32_t MenuID, KMenuPtr& Out) const
{
    KMenu* sub = findSubMenu(&MenuID, nullptr);
    // Out is left as it was when nothing is found, unlike in the item lookups, so the caller must
    // go by the answer.
    if (sub)
        Out.setObject(sub);
    return sub != nullptr;
}

bool KMenu::hasSubMenuWithID(int32_t MenuID) const { return findSubMenu(&MenuID, nullptr) != nullptr; }

KMenu& KMenu::getSubMenuWithTitle(KString& Title) const
{
    KMenu* sub = findSubMenu(nullptr, &Title);
    if (!sub) {
        reportError(73, "KMenu& KMenu::getSubMenuWithTitle(KString& Title) const");
        return placeholderOf<KMenu>();
    }
    return *sub;
}

bool KMenu::getSubMenuWithTitle(KString& Title, KMenuPtr& Out) const
{
    KMenu* sub = findSubMenu(nullptr, &Title);
    if (sub)
        Out.setObject(sub);
    return sub != nullptr;
}

bool KMenu::hasSubMenuWithTitle(KString& Title) const { return findSubMenu(nullptr, &Title) != nullptr; }

int32_t KMenu::getItemPosition(const KMenuItem& MI) const
{
    int32_t position = -1;
    // The -1 comes with a reported error; where absence is normal, hasItem gives the same answer
    // silently.
    if (!hasItem(MI, &position)) {
        reportError(72, "long KMenu::getItemPosition(const KMenuItem& MI) const");
        return -1;
    }
    return position;
}

// Compares addresses, so another item with the same title or ID does not match. Position may be
// null; it receives the place counted from 1 and is not written on a miss.
bool KMenu::hasItem(const KMenuItem& MI, int32_t* Position) const
{
    for (int32_t i = 0; i < items.getSize(); ++i)
        if (&itemOf(items, i) == &MI) {
            if (Position)
                *Position = i + 1;
            return true;
        }
    return false;
}

KBag* KMenu::getCheckedItems() const
{
    // The bag is newly allocated, empty when nothing is checked, and passes to the caller;
    // getSubMenus does the same.
    auto* out = new KBag();
    for (int32_t i = 0; i < items.getSize(); ++i)
        if (itemOf(items, i).isChecked())
            out->append(itemOf(items, i));
    return out;
}

// Counts from 1 and gives -1 without an error when no item is checked.
int32_t KMenu::getCheckedItemPosition() const
{
    for (int32_t i = 0; i < items.getSize(); ++i)
        if (itemOf(items, i).isChecked())
            return i + 1;
    return -1;
}

void KMenu::collectSubMenus(KBag& Out) const
{
    for (int32_t i = 0; i < items.getSize(); ++i) {
        KMenuItem& item = itemOf(items, i);
        if (item.getType() != kSubMenuItem || !item.hasSubMenu())
            continue;
        // Each submenu comes before the ones inside it. Out is added to, not cleared, which is
        // what lets the recursion share one bag.
        Out.append(item.getSubMenu());
        item.getSubMenu().collectSubMenus(Out);
    }
}

bool KMenu::isWithin(const KMenu& M) const
{
    // Climbs from a menu to its parent item and on to the menu holding that item, starting with
    // the menu itself. If C hangs under B and B under A, C is within C, B and A, but A is not
    // within C. A menu on a bar, or on nothing, ends the climb.
    for (const KMenu* at = this; at;) {
        if (at == &M)
            return true;
        if (!at->hasParentMenuItem() || !at->getParentMenuItem().hasParentMenu())
            return false;
        at = &at->getParentMenuItem().getParentMenu();
    }
    return false;
}

KBag* KMenu::getSubMenus() const
{
    auto* out = new KBag();
    collectSubMenus(*out);
    return out;
}

void KMenu::setBarEntryEnabled(bool B)
{
    if (!hasParentMenuBar())
        return;
    KMenuBar& bar = getParentMenuBar();
    int32_t position = 0;
    if (bar.findMenu(*this, &position)) {
        // findMenu counts from 1, so the first menu on the bar is native entry 0.
        platform::enableMenuItem(getHMENUWin32(bar), position - 1, B);
        redrawMenuBarWin32(bar);
    }
}

void KMenu::enable(bool B)
{
    if (!B) {
        disable();
        return;
    }
    // Every item is enabled, including those disabled one by one before; their earlier states are
    // not remembered.
    enableAllItems(true);
    setBarEntryEnabled(true);
    flags.set(EnabledFlag);
}

void KMenu::disable()
{
    flags.reset(EnabledFlag);
    disableAllItems();
    setBarEntryEnabled(false);
}

void KMenu::enableAllItems(bool B)
{
    if (!B) {
        disableAllItems();
        return;
    }
    for (int32_t i = 0; i < items.getSize(); ++i)
        itemOf(items, i).enable(true);
}

void KMenu::disableAllItems()
{
    for (int32_t i = 0; i < items.getSize(); ++i)
        itemOf(items, i).disable();
}

void KMenu::uncheckAllItems()
{
    for (int32_t i = 0; i < items.getSize(); ++i)
        itemOf(items, i).uncheck();
}

void KMenu::setCheckedItem(int32_t Index, bool B)
{
    // Index counts from 0 here, unlike in getItemAt: 2 checks the third item, which
    // getCheckedItemPosition then reports as 3. The other marks are cleared first, so at most one
    // item stays checked, and an index out of range leaves none.
    uncheckAllItems();
    if (Index >= 0 && Index < items.getSize())
        itemOf(items, Index).setChecked(B);
}
