#pragma once

#include "kernel/KEvent.h"
#include "platform/Menus.h"
#include "platform/Window.h"

#include <cstdint>

class KNativeEvent;

// What the messages about owner-drawn items and notifications carry at
// lParam, as their senders (native menus, controls) fill them.
constexpr uint32_t ODT_MENU = 1;
constexpr uint32_t ODA_DRAWENTIRE = 1;
constexpr uint32_t ODA_SELECT = 2;
constexpr uint32_t ODA_FOCUS = 4;
constexpr uint32_t ODS_SELECTED = 1;

// The owner-drawn menu entries' requests, as the native menus send them.
using DrawItemInfoWin32 = platform::MenuDrawRequest;
using MeasureItemInfoWin32 = platform::MenuMeasureRequest;

struct NotifyHeaderWin32 {
    platform::WindowHandle from = nullptr;
    uintptr_t idFrom = 0;
    uint32_t code = 0;
};

// The width taken from a custom menu item for the menu's check mark.
constexpr int32_t kMenuCheckWidthWin32 = platform::kMenuCheckMarkWidth;

// What the native window layer (procedures, message translation, native
// event processing) needs of the framework's windows, their manager, the
// menus and the controls. Those live in the window layer above the kernel,
// which installs its answers here; until then there is no window manager,
// no framework window, no menu and no control, so only the application's
// own messages become events.
//
// Windows, menus, items and controls are passed as the KThing they are.
// Pointers answered belong to their owners. Mouse-related questions about a
// window (its flags, local to global, its native window) go through
// KInputRouting instead.
class KWindowServicesWin32 {
public:
    virtual ~KWindowServicesWin32() = default;

    // --- the window manager ---
    virtual bool hasWindowManager();
    // Whether the manager's window list holds this object. Compared by
    // address only: the pointer comes from a native window's user-data word
    // and must not be touched before the list vouches for it.
    virtual bool isListedWindow(const void* window);
    virtual KThing* getActiveWindow();
    // The window right in front of this one in the manager's order, or null.
    virtual KThing* getWindowInFront(KThing& window);

    // --- one window ---
    virtual bool isOpen(KThing& window);
    // A new window event of that type (0 paint ... 6 deactivated) for the
    // window, count as after construction; null when none can be made.
    virtual KEvent* makeWindowEvent(KThing& window, int32_t type);
    // Fills the window's bounds with its background colour.
    virtual void fillBackground(KThing& window);

    // --- menus ---
    virtual KThing* getMenuItemWithID(uint16_t id);
    virtual bool isMenuItemEnabled(KThing& item);
    // The item's parent menu, or null.
    virtual KThing* getParentMenu(KThing& item);
    virtual bool isMenuEnabled(KThing& menu);
    // The installed menu bar's Help menu, About and Exit items, or none.
    virtual bool hasMenuBar();
    virtual KThing* getHelpMenu();
    virtual bool hasAboutItem();
    virtual KThing* getExitItem();
    // 1-based position of the item in the menu; 0 when it is not there.
    virtual int32_t getItemPosition(KThing& menu, KThing& item);
    virtual int32_t getItemCount(KThing& menu);
    // The pop-up menu being shown, or null.
    virtual KThing* getPopupMenu();
    // The last of the bar's menus and submenus whose native menu is that
    // handle, or null.
    virtual KThing* findMenuWithNativeHandle(uintptr_t handle);
    // A new menu event of that type with the menu and item when given.
    virtual KEvent* makeMenuEvent(int32_t type, KThing* menu, KThing* item);
    // Owner-drawn menu items; itemData is the custom menu item. Drawing
    // gives the item the request and the highlighted state, then sends the
    // menu event of type 2 for it and its menu. The size is its menu's item
    // size; false when there is none. The entry's native ID comes with its
    // data, so that a stale entry is recognised without touching it.
    virtual void drawCustomMenuItem(uintptr_t itemData, const DrawItemInfoWin32& request, bool highlighted);
    virtual bool getCustomMenuItemSize(uintptr_t itemData, uint32_t itemID, int32_t& width, int32_t& height);

    // --- controls ---
    // The control whose native window that is, or null.
    virtual KThing* findControl(platform::WindowHandle window);
    // The control's handling of a message of its own (its answer).
    virtual KEventReturn processControlEvent(KThing& control, KNativeEvent& event);

    // --- windows of their own ---
    // The open standard dialog's window, or null.
    virtual platform::WindowHandle getStandardDialogWindow();
    // The separate menu-bar window while it is shown, or null (by default
    // the kernel's own, KMacStyleMenuBarWin32.h).
    virtual platform::WindowHandle getShownMenuBarWindow();
};

// Null puts the answers of "nothing there" back. Not owned.
void setWindowServicesWin32(KWindowServicesWin32* services);
KWindowServicesWin32& getWindowServicesWin32();

// The framework window of a native window: the object in its user-data
// word, when the window manager lists it; null otherwise.
KThing* findFrameworkWindowWin32(platform::WindowHandle window);
// The same, else that of the nearest native ancestor that has one.
KThing* findFrameworkWindowOrAncestorWin32(platform::WindowHandle window);

inline platform::WindowHandle toWindowHandleWin32(uintptr_t window)
{
    return reinterpret_cast<platform::WindowHandle>(window);
}

// The running application's main native window; null without an
// application, a main window or its native window. Reports nothing.
platform::WindowHandle findMainNativeWindowWin32();
