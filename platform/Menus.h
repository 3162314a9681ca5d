#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"

// Native menus: menu bars and pop-up menus whose entries are addressed by
// 0-based position, and accelerator tables. Texts are cp1252 bytes; a tab
// in a text starts its shortcut column ("Open\tCtrl+O").
//
// A pick sends nothing at once: it posts WM_COMMAND to the owner window with
// the entry's command ID in the low word of wParam (high word 0; 1 for an
// accelerator). Before a menu opens, its owner is sent WM_INITMENUPOPUP with
// the menu's handle in wParam. ID 0 means "nothing picked", so entries that
// can be picked carry IDs from 1 up. GUI thread only.
namespace platform {

using MenuHandle = struct NativeMenuTag*;
using AcceleratorHandle = struct NativeAcceleratorTag*;

// A menu bar, or a pop-up menu (also used as a submenu). Null only when the
// handle space is exhausted.
MenuHandle createMenu();
MenuHandle createPopupMenu();
// Destroys the menu and every submenu still in it. Windows showing the bar
// lose it. False for an unknown handle.
bool destroyMenu(MenuHandle menu);
bool isMenu(MenuHandle menu);

// Appending entries; false for an unknown menu (or submenu).
bool appendMenuString(MenuHandle menu, uint32_t id, const std::string& text);
bool appendMenuSeparator(MenuHandle menu);
// The submenu hangs under the entry; it stays owned by its creator, but
// destroying the parent destroys it too, as on the platform.
bool appendMenuPopup(MenuHandle menu, MenuHandle subMenu, const std::string& text);
// An entry that the owner measures and draws (WM_MEASUREITEM, WM_DRAWITEM);
// itemData comes back in both requests. newColumn starts a new column with
// this entry. The owner-drawn entries of a menu show as one grid where the
// first of them stands: a column holds the entries up to the next that
// starts a column, is as wide as its widest entry, and each entry is as
// tall as it measures. An entry is the width it measures plus the check
// mark's column (kMenuCheckMarkWidth), which its owner draws too: the pop-up
// draws no check mark of its own there.
bool appendMenuOwnerDraw(MenuHandle menu, uint32_t id, uintptr_t itemData, bool newColumn);
constexpr int32_t kMenuCheckMarkWidth = 13;

// By position. False when there is no entry there.
bool removeMenuAt(MenuHandle menu, int32_t position);
// The entry under which that submenu hangs (the submenu is not destroyed).
bool removeSubMenu(MenuHandle menu, MenuHandle subMenu);
bool setMenuItemText(MenuHandle menu, int32_t position, const std::string& text);
bool enableMenuItem(MenuHandle menu, int32_t position, bool enabled);
bool checkMenuItem(MenuHandle menu, int32_t position, bool checked);

// Reading back, by position.
enum class MenuEntryKind { None, String, Separator, Popup, OwnerDraw };
struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::None;
    uint32_t id = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    MenuHandle subMenu = nullptr;
    uintptr_t itemData = 0;
    bool newColumn = false;
};
int32_t getMenuItemCount(MenuHandle menu);  // -1 for an unknown menu
MenuEntry getMenuEntry(MenuHandle menu, int32_t position);  // kind None when absent

// The bar shown by a top-level window; null takes it away. A destroyed
// window or bar ends the link. The bar takes the top getMenuBarHeight rows
// of the window's rectangle, whose size stays: its client area lies below
// the bar and shrinks or grows by those rows (WM_SIZE and WM_MOVE follow).
bool setWindowMenu(WindowHandle window, MenuHandle bar);
MenuHandle getWindowMenu(WindowHandle window);
// Shows the bar's current entries in the window.
bool drawMenuBar(WindowHandle window);
// The height of one row of a menu bar, in pixels (never below 1).
int32_t getMenuBarHeight();

// Shows a pop-up menu at a screen point and waits for a pick. With
// returnCommand the picked ID is answered (0 for none) and nothing is
// posted; otherwise the pick is posted as WM_COMMAND and the answer is
// whether something was picked. Our own loop keeps running meanwhile
// through the nested-loop hook (EventLoop.h).
uint32_t trackPopupMenu(MenuHandle menu, WindowHandle owner, int32_t x, int32_t y, bool returnCommand);

// An answerer takes the place of the user in every pop-up (tests): it gets
// the menu, after WM_INITMENUPOPUP, and answers the picked ID or 0. An
// empty one removes it.
using PopupMenuAnswerer = std::function<uint32_t(MenuHandle menu)>;
void setPopupMenuAnswerer(PopupMenuAnswerer answerer);
// The screen point the last pop-up shown was asked for (tests); -1, -1
// before any.
NativePoint getLastPopupPoint();

// The rectangle of an entry of a menu being shown, in screen coordinates;
// false when the menu is not shown or has no entry there.
bool getMenuItemRect(MenuHandle menu, int32_t position, NativeRect& rect);

// Tests: with a driver, a pop-up is really shown (also without a display)
// and the driver is called once it is up, from within its loop, to act
// through the input calls below; when the driver returns with the pop-up
// still open, it is closed with nothing picked. An answerer goes first.
// An empty driver removes it.
using PopupMenuDriver = std::function<void(MenuHandle menu)>;
void setPopupMenuDriver(PopupMenuDriver driver);
bool isMenuShownForTest(MenuHandle menu);
// Input to the pop-up showing a menu: the pointer moving to a screen point,
// a left click there (move, press, release), a key pressed and released (a
// virtual-key code). False when the menu is not shown.
bool moveMouseOverMenuForTest(MenuHandle menu, int32_t screenX, int32_t screenY);
bool clickMenuForTest(MenuHandle menu, int32_t screenX, int32_t screenY);
bool pressMenuKeyForTest(MenuHandle menu, uint32_t virtualKey);

// What a user does in a bar's menus (tests): opening sends the owner
// WM_INITMENUPOPUP for the menu; picking the entry at a position of a menu
// shown through a window's bar posts its WM_COMMAND when it is enabled.
bool openMenuForTest(MenuHandle menu);
// A menu of a bar popped up at a screen point as a click on its title
// does, and left up; the input calls above then act in it.
bool popUpMenuForTest(MenuHandle menu, int32_t screenX, int32_t screenY);
bool pickMenuItemForTest(MenuHandle menu, int32_t position);

// Owner-drawn entries: the requests that the owner window is sent. The
// device is the native device to draw in (a DeviceContext*), itemData the
// entry's own.
struct MenuMeasureRequest {
    uint32_t controlType = 1;  // menu
    uint32_t controlID = 0;
    uint32_t itemID = 0;
    uint32_t itemWidth = 0;
    uint32_t itemHeight = 0;
    uintptr_t itemData = 0;
};
struct MenuDrawRequest {
    uint32_t controlType = 1;  // menu
    uint32_t controlID = 0;
    uint32_t itemID = 0;
    uint32_t itemAction = 1;  // 1: draw the whole entry, 2: its selection changed
    uint32_t itemState = 0;   // 1: selected, 2 and 4: greyed, 8: checked
    WindowHandle itemWindow = nullptr;
    void* deviceContext = nullptr;
    NativeRect itemRect;
    uintptr_t itemData = 0;
};
// Asks the owner of the menu for the entry's size (WM_MEASUREITEM) and to
// draw it (WM_DRAWITEM) into a picture of the entry's size (the measured
// width plus the check mark's column); the picture is what the entry shows.
// Drawing it selected is a selection change (action 2, state 1); otherwise
// the whole entry is drawn (action 1, state 0). False for an entry that is
// not owner-drawn or a menu without owner.
bool measureOwnerDrawItem(MenuHandle menu, int32_t position, uint32_t& width, uint32_t& height);
bool drawOwnerDrawItem(MenuHandle menu, int32_t position, bool selected);

// Accelerator tables. An entry's flags are FVIRTKEY and the modifiers it
// needs; its key is a virtual-key code.
constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;
struct AcceleratorEntry {
    uint8_t flags = 0;
    uint16_t key = 0;
    uint16_t command = 0;
};
AcceleratorHandle createAcceleratorTable(const std::vector<AcceleratorEntry>& entries);
bool destroyAcceleratorTable(AcceleratorHandle table);
// For a key-down message whose key and held modifiers match an entry (the
// first in table order), sends the window WM_COMMAND with the entry's
// command and notification 1 and answers true. When the command is an entry
// of the window's menu bar, the window is first sent WM_INITMENU (the bar)
// and WM_INITMENUPOPUP for each menu from the bar down to the entry, as if
// it were opened; then an entry greyed (or under a greyed menu) sends
// nothing and the next matching entry is tried; with none, false.
bool translateAccelerator(WindowHandle window, AcceleratorHandle table, const NativeMessage& message);

}
