#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KThingPtr.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuNativeWin32.h"

#include <cstdint>

class KGraphicPoint;
class KWindow;

// The one owner of the menu system's global state: the menu IDs, the
// installed menu bar and where it is shown, and the menu shown as a pop-up.
// In mode 1 (the start mode) the bar lives in every window that shows a
// menu bar; in mode 0 in a separate bar window. GUI thread only.
class KMenuManager : public KThing, public KMenuHost {
    K_DECLARE_CLASS(KMenuManager)
public:
    enum Flag : uint32_t { ShownFlag = 1, EnabledFlag = 2 };
    enum Mode : int32_t { SeparateWindowMode = 0, InWindowsMode = 1 };

    KMenuManager();
    KMenuManager(const KMenuManager&) = delete;
    KMenuManager& operator=(const KMenuManager&) = delete;
    // Removes the installed bar; menus outliving the manager keep their IDs.
    ~KMenuManager() override;

    // The single instance; getMenuManager reports error 18 without one.
    static void createMenuManager();
    static void destroyMenuManager();
    static KMenuManager& getMenuManager();
    static bool hasMenuManager();
    // The manager's installed bar; null without a manager or a bar.
    static KMenuBar* findInstalledMenuBar();

    // The smallest free ID up to 255; 0 with error 88 when all are taken.
    int32_t getNewUniqueMenuID() override;
    // Error 89 for an ID not in use.
    void releaseID(int32_t id) override;

    virtual void installMenuBar(KMenuBar& B);
    virtual void removeMenuBar();
    virtual void setPopupMenu(KMenu& M);
    virtual void resetPopupMenu();

    // Error 18 when none is installed.
    KMenuBar& getMenuBar() const;
    bool hasMenuBar() const { return menuBar.hasObject(); }
    bool getMenuBar(KMenuBarPtr& Out) const;

    void showMenuBar(bool B = true);
    void hideMenuBar();
    void enableMenuBar(bool B = true);
    void disableMenuBar();
    // Activation restores only a bar the manager has enabled.
    void setMenuBarActive(bool B = true);
    void deactivateMenuBar();
    void setMenuBarMode(int32_t Mode);
    int32_t getMenuBarMode() const { return mode; }
    bool isMenuBarShown() const { return flags.isSet(ShownFlag); }
    bool isMenuBarEnabled() const { return flags.isSet(EnabledFlag); }
    // The bar a window opened now takes in: the installed bar while it is
    // shown inside the windows (mode 1), else none.
    platform::MenuHandle getMenuForNewWindow() const;

    // Shows M at P (in W) until the user picks or dismisses; a pick sends a
    // mouse release, then an item-chosen event naming M, and stores the
    // item's 1-based position in its own menu. Error 75 for an attached M.
    bool doPopupMenu(KMenu& M, const KWindow& W, const KGraphicPoint& P, int32_t& Selected);
    // Error 18 when no pop-up is shown.
    KMenu& getPopupMenu() const;
    bool hasPopupMenu() const { return popupMenu.hasObject(); }
    bool getPopupMenu(KMenuPtr& Out) const;

    // What the menus ask of the manager.
    KMenuBar* getInstalledMenuBar() override { return menuBar.getObjectPointer(); }
    void drawInstalledMenuBar() override;
    bool acceleratorsApply() override;
    void sendMenuInit(KMenu& menu) override;
    platform::WindowHandle getAcceleratorTarget() override;

private:
    // Sets the bar (or none) into every window showing a menu bar.
    void putBarIntoWindows(platform::MenuHandle bar);

    KMenuBarPtr menuBar;
    KMenuPtr popupMenu;
    KBag usedMenuIDs;
    KFlagSet flags { ShownFlag };
    int32_t mode = InWindowsMode;
};

K_DECLARE_PTR(KMenuManager, KThingPtr);
