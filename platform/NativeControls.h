#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Window.h"

// The native control classes: push buttons, check boxes, radio buttons and
// group boxes (class "button", also "BUTTON") and static texts (class
// "STATIC", also the plain canvas that drawn controls paint themselves).
// Their windows are real widgets; a procedure that subclasses them sees
// every message first and what it leaves to the old procedure reaches the
// widget's own handling.
//
// A button's click (press and release inside) sends its parent WM_COMMAND
// with BN_CLICKED in the high word of wParam, the control ID 0 in the low
// word and the button's window in lParam. Check boxes and radio buttons of
// the non-automatic styles never check themselves: their check is what
// BM_SETCHECK last set. The window text is what a button or static shows.
namespace platform {

// Button styles (the low four bits of the window style).
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t BS_TYPEMASK = 0xF;

// Button messages and states.
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr uint32_t BST_UNCHECKED = 0;
constexpr uint32_t BST_CHECKED = 1;

// Button notification (high word of WM_COMMAND's wParam).
constexpr uint16_t BN_CLICKED = 0;

// Static styles (the low two bits of the window style).
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_RIGHT = 0x2;

// The stock default GUI font, as the wParam of WM_SETFONT; WM_GETFONT
// answers the font last set (0 for the system font).
constexpr WParam DEFAULT_GUI_FONT = 17;

// Registers the classes once, with those of NativeValueControls.h and
// RichEdit.h; later calls change nothing. Answers whether they are
// registered.
bool registerNativeControlClasses();

// What a control window's widget shows, for tests and checks: its text
// (cp1252), whether it shows a check mark, whether it takes input, and its
// alignment (SS_LEFT, SS_CENTER or SS_RIGHT). Empty, false or 0 for a
// window that is no native control.
std::string nativeControlShownText(WindowHandle window);
bool nativeControlShownChecked(WindowHandle window);
bool nativeControlWidgetEnabled(WindowHandle window);
uint32_t nativeControlShownAlignment(WindowHandle window);
// The widget's picture as drawn now, rows of 0xRRGGBB from the top; empty
// for a window that is no native control.
std::vector<uint32_t> nativeControlShownPicture(WindowHandle window, int32_t& width, int32_t& height);

// The smallest width at which a control window shows its whole text within
// its present height, in the widget's own font with what its style draws
// around the text (a button's bevel, a check box's mark, a list's arrow and
// its longest item, a group box's title inset, every tab); a static text
// may wrap where its height holds more lines. 0 for a window showing no
// text of its own.
int32_t nativeControlFittingWidth(WindowHandle window);
// The width a top-level window needs for its whole title beside the title
// bar's buttons, approximated with the application's font in bold, since
// the bar itself is the window manager's.
int32_t windowTitleFittingWidth(WindowHandle window);

}
