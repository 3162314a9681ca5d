#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Window.h"

// Synthetic input for tests: each call hands the window's widget the
// desktop event that the real input would give, so it takes the same way
// into the queue as real input. Positions are in the window's client area.
namespace platform::synthetic {

enum class MouseAction { Move, Press, Release };
enum class MouseButton { None, Left, Right, Middle };

// Modifier bits for the calls below.
constexpr uint32_t ModShift = 1;
constexpr uint32_t ModControl = 2;
constexpr uint32_t ModAlt = 4;

// buttonsHeld: the buttons down after the event, as MK_LBUTTON etc.
void sendMouse(WindowHandle window, MouseAction action, MouseButton button, int32_t x, int32_t y,
               uint32_t buttonsHeld, uint32_t modifiers = 0);

// As sendMouse, but to the innermost widget at the point, as the desktop
// hands a click over a control's inner part (an edit's text area).
void sendMouseInside(WindowHandle window, MouseAction action, MouseButton button, int32_t x, int32_t y,
                     uint32_t buttonsHeld, uint32_t modifiers = 0);

// As sendMouse, but the event waits in the desktop's queue until a loop
// delivers it, as input arriving while the program waits does.
void postMouse(WindowHandle window, MouseAction action, MouseButton button, int32_t x, int32_t y,
               uint32_t buttonsHeld, uint32_t modifiers = 0);

// A mouse event as the desktop delivers it at a screen point: to the
// top-level window under the point, and within it to whatever is there (its
// menu bar, a control, the client area). False when none of ours is there.
bool sendMouseAtScreen(MouseAction action, MouseButton button, int32_t x, int32_t y, uint32_t buttonsHeld,
                       uint32_t modifiers = 0);
// As sendMouseAtScreen, but the event waits in the desktop's queue until a
// loop delivers it.
bool postMouseAtScreen(MouseAction action, MouseButton button, int32_t x, int32_t y, uint32_t buttonsHeld,
                       uint32_t modifiers = 0);

// A key press or release by virtual key; text is the UTF-8 the key types.
void sendKey(WindowHandle window, bool press, uint32_t virtualKey, const std::string& utf8Text = {},
             uint32_t modifiers = 0);

// A key as the keyboard gives it: to the widget that has the desktop's
// keyboard focus, else to the active window; nothing when neither is ours.
void sendKeyToFocus(bool press, uint32_t virtualKey, const std::string& utf8Text = {}, uint32_t modifiers = 0);

// The close box of a top-level window.
void sendClose(WindowHandle window);

// Files (local paths, UTF-8) dropped at a client point.
void sendDrop(WindowHandle window, const std::vector<std::string>& paths, int32_t x, int32_t y);

// What the desktop is asked to show of a top-level window: a frame and
// caption of its own, kept above windows without it, an entry in the
// taskbar, and dropped files taken.
struct DesktopLook {
    bool framed = false;
    bool staysOnTop = false;
    bool inTaskbar = false;
    bool takesDrops = false;
    // Shown full screen, without the frame it asks for.
    bool fullScreen = false;
    // Linked to its owner so that the desktop keeps it above the owner.
    bool keptAboveOwner = false;
};
// All false for a child or no window.
DesktopLook desktopLook(WindowHandle window);

// The desktop activating a top-level window, as a click on it does.
void sendActivate(WindowHandle window);
// The same waiting in the desktop's queue until a loop delivers it.
void postActivate(WindowHandle window);

// The program becoming the active one, or not.
void sendApplicationActive(bool active);

// A class whose windows are widgets of their own kind (as native controls
// are) that count the mouse and key events and paints reaching them.
bool registerCountingWidgetClass(const WindowClassInfo& info);
int widgetInputCount(WindowHandle window);
int widgetPaintCount(WindowHandle window);

// The clipboard as another program leaves it: each pair a MIME type
// ("text/plain", "text/html", ...) and its bytes, UTF-8 for text.
void setForeignClipboard(const std::vector<std::pair<std::string, std::string>>& formats);

// What a top-level window asks the desktop to frame it with; None for a
// child or no window.
enum class DesktopDecoration { None, Border, TitleBar };
DesktopDecoration desktopDecoration(WindowHandle window);

// Runs a Qt loop that is not ours for the given time, as a modal dialog or
// a pop-up menu would.
void runForeignLoop(uint32_t milliseconds);

}
