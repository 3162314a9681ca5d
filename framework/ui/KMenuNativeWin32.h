#pragma once

#include "core/KBag.h"
#include "kernel/win32/KMenusWin32.h"

#include <cstdint>

class KMenu;
class KMenuBar;
class KMenuItem;

// What the menus need of the menu manager, which installs itself here:
// menu IDs, the installed bar, where it is shown and whether its
// accelerators apply. Not owned.
class KMenuHost {
public:
    virtual ~KMenuHost() = default;
    virtual int32_t getNewUniqueMenuID() = 0;
    virtual void releaseID(int32_t id) = 0;
    // Null when no bar is installed; callers then leave the bar out.
    virtual KMenuBar* getInstalledMenuBar() = 0;
    // Draws the installed bar again wherever the manager shows it.
    virtual void drawInstalledMenuBar() = 0;
    // The manager enabled and shown, and no dialog window open.
    virtual bool acceleratorsApply() = 0;
    // Sends a menu event of type 0 (about to show) for the menu at once.
    virtual void sendMenuInit(KMenu& menu) = 0;
    // The window whose procedure gets accelerator commands (the main window,
    // or the separate menu-bar window); null for none.
    virtual platform::WindowHandle getAcceleratorTarget() = 0;
};
void setMenuHost(KMenuHost* host);
KMenuHost* getMenuHost();

// The accelerators of a menu's items and submenus, in order, enabled or
// not: Ctrl and the shortcut character read as a virtual-key code, for the
// item's native ID.
void collectAcceleratorsWin32(KMenu& M, KBag& Keys, KBag& Commands);

// Puts the accelerators of the installed bar into the native message step:
// the table is rebuilt when stale, then each message is offered to it with
// the host's target window.
void installMenuAcceleratorsWin32();

// The last of the bar's menus and their submenus (getAllMenus order) whose
// native menu that is, or null.
KMenu* findMenuWithNativeMenuWin32(const KMenuBar& MB, platform::MenuHandle menu);

platform::MenuHandle getHMENUWin32(const KMenuBar& MB);
void createHelpMenuWin32(KMenuBar& MB);
KMenu* getHelpMenuWin32(const KMenuBar& MB);
void destroyHelpMenuWin32(KMenuBar& MB);

// Draw the installed bar again when the change concerns it.
void redrawMenuItemWin32(KMenuItem& MI);
void redrawMenuWin32(KMenu& M);
void redrawMenuBarWin32(KMenuBar& MB);
