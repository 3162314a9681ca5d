#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "kernel/win32/KNativePtr.h"
#include "platform/Menus.h"

#include <cstdint>

class KArray;
class KMenuBar;
class KMenuBarPtr;
class KMenuEvent;
class KMenuItem;
class KMenuItemPtr;
class KMenuPtr;

// An ordered list of menu items shown as one native pop-up menu: a menu of
// the bar, a submenu under an item, or a menu shown on its own. Its native
// menu exists from construction, so the native menu follows every change at
// once. Positions are 1-based (position 1 is the top).
class KMenu : public KThing {
    K_DECLARE_CLASS(KMenu)
public:
    enum Flag : uint32_t { EnabledFlag = 1 };
    enum Kind : int32_t { PlainKind = 0, SubMenuKind = 1, PopUpKind = 2 };

    // Takes a menu ID from the menu host (error 18 without one).
    KMenu();
    KMenu(const KMenu&) = delete;
    KMenu& operator=(const KMenu&) = delete;
    ~KMenu() override;

    virtual void setParentMenuBar(const KMenuBar& MB);
    virtual void resetParentMenuBar();
    virtual void setParentMenuItem(const KMenuItem& MI);
    virtual void resetParentMenuItem();
    // Hooks; false means not handled.
    virtual bool doMenuInit(KMenuEvent& event);
    virtual bool doMenuItem(KMenuEvent& event);

    int32_t getID() const { return menuID; }
    void setID(int32_t id) { menuID = id; }
    const KString& getTitle() const { return title; }
    platform::MenuHandle getNativeMenu() const { return nativeMenu; }
    bool hasNativeMenu() const { return nativeMenu != nullptr; }
    void setNativeMenu(platform::MenuHandle menu) { nativeMenu = menu; }
    void resetNativeMenu() { nativeMenu = nullptr; }
    bool isEnabled() const { return flags.isSet(EnabledFlag); }
    int32_t getType() const { return kind; }
    KBag& getItems() { return items; }
    const KBag& getItems() const { return items; }
    int32_t getNumberOfItems() const { return items.getSize(); }
    // The item at a 1-based position; error 72 when there is none.
    KMenuItem& getItemAt(int32_t Position) const;

    bool isAttached() const { return hasParentMenuBar() || hasParentMenuItem(); }
    KMenuBar& getParentMenuBar() const;
    bool hasParentMenuBar() const { return parentMenuBar.isValid(); }
    bool getParentMenuBar(KMenuBarPtr& Out) const;
    KMenuItem& getParentMenuItem() const;
    bool hasParentMenuItem() const { return parentMenuItem.isValid(); }
    bool getParentMenuItem(KMenuItemPtr& Out) const;

    void setTitle(const KString& S);
    void setType(int32_t Kind);

    void appendItem(KMenuItem& Item);
    void appendItem(const KString& Title);
    void appendItem(const KString& Title, char Shortcut);
    void appendItem(const KString& Title, int32_t ID);
    void appendItem(const KString& Title, char Shortcut, int32_t ID);
    void appendSeparator();
    void appendSubMenu(KMenu& Menu);
    void appendSubMenu(KMenu& SubMenu, const KString& Title);
    // One text item per KString element; other elements are skipped.
    void appendItems(const KArray& Titles);

    void removeItem(KMenuItem& Item);
    void removeItemAt(int32_t Position);
    void removeAllItems();

    KMenuItem& getItemWithID(int32_t ID) const;
    bool getItemWithID(int32_t ID, KMenuItemPtr& Out) const;
    bool hasItemWithID(int32_t ID) const;
    KMenuItem& getItemWithTitle(const KString& Str) const;
    bool getItemWithTitle(const KString& Str, KMenuItemPtr& Out) const;
    bool hasItemWithTitle(const KString& Str) const;
    KMenuItem& getCheckedItem() const;
    bool getCheckedItem(KMenuItemPtr& Out) const;
    bool hasCheckedItem() const;
    KMenu& getSubMenuWithID(int32_t MenuID) const;
    bool getSubMenuWithID(int32_t MenuID, KMenuPtr& Out) const;
    bool hasSubMenuWithID(int32_t MenuID) const;
    KMenu& getSubMenuWithTitle(KString& Title) const;
    bool getSubMenuWithTitle(KString& Title, KMenuPtr& Out) const;
    bool hasSubMenuWithTitle(KString& Title) const;
    // 1-based; -1 with error 72 when the item is not in the menu.
    int32_t getItemPosition(const KMenuItem& MI) const;
    bool hasItem(const KMenuItem& MI, int32_t* Position = nullptr) const;
    // New bags, owned by the caller (count as after construction).
    KBag* getCheckedItems() const;
    int32_t getCheckedItemPosition() const;  // -1 when none
    // Depth-first: each submenu followed by all of its own.
    KBag* getSubMenus() const;

    void enable(bool B = true);
    void disable();
    void enableAllItems(bool B = true);
    void disableAllItems();
    void uncheckAllItems();
    // Index 0-based: unchecks every item, then sets that one.
    void setCheckedItem(int32_t Index, bool B);

protected:
    void createNativeMenu();
    void destroyNativeMenu();

private:
    KMenuItem* findItemWithID(int32_t ID) const;
    KMenuItem* findItemWithTitle(const KString& Str) const;
    KMenuItem* findCheckedItem() const;
    KMenu* findSubMenu(const int32_t* MenuID, const KString* Title) const;
    void collectSubMenus(KBag& Out) const;
    // True when this menu is M or hangs somewhere below it.
    bool isWithin(const KMenu& M) const;
    void setBarEntryEnabled(bool B);

    KNativePtr parentMenuBar;
    KNativePtr parentMenuItem;
    int32_t menuID = -1;
    platform::MenuHandle nativeMenu = nullptr;
    KFlagSet flags { EnabledFlag };
    int32_t kind = PlainKind;
    KString title;
    KBag items;
};

K_DECLARE_PTR(KMenu, KThingPtr);
