#pragma once

#include <cstdint>
#include <string>

#include "platform/Window.h"

// Icons in the desktop's notification area. An icon belongs to a window and
// is known by the window and an id of the program's choosing. A click on it
// is posted to that window as the icon's callback message, wParam the id
// and lParam the mouse message the click makes: WM_LBUTTONDOWN then
// WM_LBUTTONUP for a click, WM_LBUTTONDBLCLK then WM_LBUTTONUP for a double
// click, the WM_RBUTTON and WM_MBUTTON pairs for the other buttons. An icon
// goes away with its window. GUI thread only.
namespace platform {

// False when the desktop has no notification area (offscreen has none).
bool isTrayAvailable();

struct TrayIconInfo {
    WindowHandle window = nullptr;
    uint32_t id = 0;
    uint32_t callbackMessage = 0;
    // cp1252; no tip when empty.
    std::string tip;
};

// False when there is no notification area, no such window, or the window
// has an icon of that id already.
bool addTrayIcon(const TrayIconInfo& icon);
// False when the window has no icon of that id.
bool removeTrayIcon(WindowHandle window, uint32_t id);
bool hasTrayIcon(WindowHandle window, uint32_t id);
// The icon's tip (cp1252); empty for none or no such icon.
std::string trayIconTip(WindowHandle window, uint32_t id);

}

// For tests: a notification area on demand, and clicks on its icons.
namespace platform::synthetic {

// The layer acts as if the desktop had (or had not) a notification area
// until the override is reset.
void setTrayAvailable(bool available);
void resetTrayAvailable();

enum class TrayClick { Left, Double, Right, Middle };
// The click as the desktop reports it; false when there is no such icon.
bool clickTrayIcon(WindowHandle window, uint32_t id, TrayClick click);

}
