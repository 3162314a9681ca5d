#pragma once

#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "kernel/win32/KNativePtr.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;
class KVariablePtr;

enum KMenuItemType : int32_t { kTextMenuItem = 0, kSeparatorMenuItem = 1, kSubMenuItem = 2 };

// One entry of a menu: a text command, a separator or the entry under which
// a submenu hangs. While it sits in a menu with a native menu, changes of
// title, shortcut, check mark and enabled state reach its native entry at
// once; before that they are only stored.
class KMenuItem : public KThing {
    K_DECLARE_CLASS(KMenuItem)
public:
    enum Flag : uint32_t { EnabledFlag = 1, ShortcutFlag = 2, CheckedFlag = 4 };
    static constexpr char kNoShortcut = static_cast<char>(255);

    KMenuItem();
    KMenuItem(const KMenuItem&) = delete;
    KMenuItem& operator=(const KMenuItem&) = delete;
    ~KMenuItem() override;

    virtual void setData(KThing& Object);
    virtual void resetData();
    virtual void setSubMenu(KMenu& M);
    virtual void resetSubMenu();
    virtual void setParentMenu(KMenu& M);
    virtual void resetParentMenu();
    // Hook for an item-chosen event; false means not handled.
    virtual bool doMenuItem(KMenuEvent& event);

    int32_t getID() const { return itemID; }
    int32_t getNativeID() const { return nativeID; }
    KMenuItemType getType() const { return type; }
    const KString& getTitle() const { return title; }
    char getShortcut() const { return shortcut; }
    bool hasShortcut() const { return flags.isSet(ShortcutFlag); }
    bool isChecked() const { return flags.isSet(CheckedFlag); }
    bool isEnabled() const { return flags.isSet(EnabledFlag); }
    const KFlagSet& getFlags() const { return flags; }

    // The reference getters report error 18 when empty and then answer a
    // placeholder that belongs to nobody.
    KMenu& getSubMenu() const;
    bool hasSubMenu() const { return subMenu.hasObject(); }
    bool getSubMenu(KMenuPtr& Out) const;
    KThing& getData() const;
    bool hasData() const { return data.hasObject(); }
    bool getData(KVariablePtr& Out) const;
    KMenu& getParentMenu() const;
    bool hasParentMenu() const { return parentMenu.isValid(); }
    bool getParentMenu(KMenuPtr& Out) const;
    bool isAttached() const { return hasParentMenu(); }

    void setType(KMenuItemType T);
    void setID(int32_t ID) { itemID = ID; }
    // For the holding menu only.
    void setNativeID(int32_t ID) { nativeID = ID; }
    void setTitle(const KString& S);
    void setShortcut(char C);
    void resetShortcut();
    void setChecked(bool B);
    void uncheck() { setChecked(false); }
    void enable(bool B = true);
    void disable();

    // The native entry's text: the title, with "\tCtrl+" and the shortcut
    // when the item has one.
    KString getNativeText() const;
    // True while shown natively; Position gets the native 0-based position.
    bool isShownNatively(int32_t* Position = nullptr) const;

private:
    KThingPtr data;
    KMenuPtr subMenu;
    KNativePtr parentMenu;
    int32_t nativeID = 0;
    int32_t itemID = -1;
    char shortcut = kNoShortcut;
    KFlagSet flags { EnabledFlag };
    KMenuItemType type = kTextMenuItem;
    KString title;
};

K_DECLARE_PTR(KMenuItem, KThingPtr);
