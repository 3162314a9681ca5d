#pragma once

#include "platform/Menus.h"
#include "platform/Window.h"

#include <cstdint>

// The separate menu-bar window: a borderless pop-up across the top of the
// screen whose only content is the native menu bar, used while the menu
// manager keeps its bar in one place instead of in every window. The menu
// bar belongs to its menu-bar object; this window only shows it and never
// destroys it. GUI thread only.

// Version codes of knsGetOSVersion below this are of the Windows 95 family,
// where the window is kept topmost; this platform never answers one.
constexpr int32_t kFirstNTVersionWin32 = 15;

// Creates the window (or, when it exists, gives it the menu) shown or
// hidden; true when the window exists afterwards. A window that cannot be
// made ends the program through the fatal stop.
bool createMacStyleMenuBarWin32(bool show, platform::MenuHandle menu);
// Detaches the bar and destroys the window; nothing when there is none.
void destroyMacStyleMenuBarWin32();
// Another bar (or none): a window meant to be shown shows it, a null bar
// hides the window.
void setMacStyleMenuBarMenuWin32(platform::MenuHandle menu);
// The shown flag changes in every case, so that a bar handed over later
// shows or stays hidden as asked.
void showMacStyleMenuBarWin32();
void hideMacStyleMenuBarWin32();
bool isMacStyleMenuBarShownWin32();
// Null while the window does not exist.
platform::WindowHandle getMacStyleMenuBarWindowWin32();
platform::MenuHandle getMacStyleMenuBarMenuWin32();
// Input on or off, while a modal dialog is up for example.
void enableMacStyleMenuBarWin32();
void disableMacStyleMenuBarWin32();
