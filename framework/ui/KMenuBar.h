#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "ui/KMenu.h"
#include "ui/KMenuItem.h"

#include <cstdint>

struct KNativeMenuBarWin32;

// The row of menus across the application's windows: the application's
// top-level menus in order, then the Help menu, whose last item is the
// About item. It enables and disables all its entries at once.
class KMenuBar : public KThing {
    K_DECLARE_CLASS(KMenuBar)
public:
    enum Flag : uint32_t { EnabledFlag = 1, HelpMenuFlag = 2, AboutFlag = 4 };

    KMenuBar();
    KMenuBar(const KMenuBar&) = delete;
    KMenuBar& operator=(const KMenuBar&) = delete;
    ~KMenuBar() override;

    virtual void setExitItem(KMenuItem& MI);
    virtual void resetExitItem();
    virtual void setPreferencesItem(KMenuItem& MI);
    virtual void resetPreferencesItem();
    // Hooks of the menu events; false means not handled.
    virtual bool doMenuInit(KMenuEvent& event);
    virtual bool doMenuItem(KMenuEvent& event);
    virtual bool doMenuCommand(KMenuEvent& event);
    virtual bool doAbout(KMenuEvent& event);
    virtual bool doMenuType5(KMenuEvent& event);
    virtual bool doDrawItem(KMenuEvent& event);

    void append(KMenu& M);
    void append(KMenu& M, const KString& Title);
    KBag& getMenus() { return menus; }
    const KBag& getMenus() const { return menus; }
    // A new bag: the listed menus, then each one's submenus depth-first.
    KBag* getAllMenus() const;

    void showHelpMenu();
    void setHelpTitle(const KString& T);
    const KString& getHelpTitle() const { return helpTitle; }
    void appendHelpItem(KMenuItem& MI);
    void removeHelpItem(KMenuItem& MI);
    bool hasHelpMenu() const { return flags.isSet(HelpMenuFlag); }
    void clearHelpMenuFlag() { flags.reset(HelpMenuFlag); }

    void createHelpMenu(const KString& AboutText);
    void destroyAbout();
    void setAboutText(const KString& T);
    const KString& getAboutText() const { return aboutText; }
    bool hasAbout() const { return flags.isSet(AboutFlag); }

    void appendExitItem(KMenu& M, bool SeparatorFirst);
    void appendPreferencesItem(KMenu& M, bool SeparatorFirst);
    // Error 18 when there is none; the answer is then a placeholder item.
    KMenuItem& getExitItem() const;
    bool hasExitItem() const { return exitItem.hasObject(); }
    KMenuItem& getPreferencesItem() const;
    bool hasPreferencesItem() const { return preferencesItem.hasObject(); }

    KMenu& getMenuWithID(int32_t ID) const;
    bool getMenuWithID(int32_t ID, KMenuPtr& Out) const;
    KMenu& getMenuWithTitle(const KString& Title) const;
    bool getMenuWithTitle(const KString& Title, KMenuPtr& Out) const;
    bool hasMenuWithTitle(const KString& Title) const;
    // Identity; Position gets the 1-based position.
    bool findMenu(const KMenu& M, int32_t* Position = nullptr) const;
    // -1 with error 83 when the menu is not listed.
    int32_t getMenuPosition(KMenu& M) const;

    void enable();
    void disable();
    bool isEnabled() const { return flags.isSet(EnabledFlag); }
    // A menu event of type 0 for every menu of getAllMenus, in that order.
    void updateMenus();
    // True while updateMenus sends its events: the menus are brought up to
    // date, none is being opened.
    static bool isUpdatingMenus();

    KNativeMenuBarWin32* getNativeMenuBar() const { return nativeBar; }
    // Rebuilds the process's accelerator table when it is stale.
    static void generateAcceleratorTable();

private:
    KMenu* findMenuWithID(int32_t ID) const;
    KMenu* findMenuWithTitle(const KString& Title) const;
    bool isInstalled() const;
    void setHelpEntryEnabled(bool B);

    KMenuItemPtr exitItem;
    KMenuItemPtr preferencesItem;
    KNativeMenuBarWin32* nativeBar = nullptr;
    KFlagSet flags { EnabledFlag };
    KBag menus;
    KString helpTitle;
    KString aboutText;
};

K_DECLARE_PTR(KMenuBar, KThingPtr);
