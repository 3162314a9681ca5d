#pragma once

#include <cstdint>

#include "platform/Window.h"

// Keyboard and mouse state, by virtual-key number. The state follows the
// input that reaches this program's windows, at the moment it arrives (not
// when its message is taken from the queue).
namespace platform {

constexpr uint32_t VK_LBUTTON = 0x01;
constexpr uint32_t VK_RBUTTON = 0x02;
constexpr uint32_t VK_MBUTTON = 0x04;
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_CLEAR = 0x0C;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;  // Alt
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;  // Caps Lock
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;  // Page Up
constexpr uint32_t VK_NEXT = 0x22;   // Page Down
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;  // Print Screen
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_HELP = 0x2F;
// '0'-'9' are 0x30-0x39 and 'A'-'Z' are 0x41-0x5A.
constexpr uint32_t VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 = 0x69
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70;  // to VK_F24 = 0x87
constexpr uint32_t VK_F4 = 0x73;
constexpr uint32_t VK_F15 = 0x7E;
constexpr uint32_t VK_F16 = 0x7F;
constexpr uint32_t VK_F24 = 0x87;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
constexpr uint32_t VK_LSHIFT = 0xA0;
constexpr uint32_t VK_RSHIFT = 0xA1;
constexpr uint32_t VK_LCONTROL = 0xA2;
constexpr uint32_t VK_RCONTROL = 0xA3;
constexpr uint32_t VK_LMENU = 0xA4;
constexpr uint32_t VK_RMENU = 0xA5;
constexpr uint32_t VK_OEM_1 = 0xBA;       // ; :
constexpr uint32_t VK_OEM_PLUS = 0xBB;    // = +
constexpr uint32_t VK_OEM_COMMA = 0xBC;   // , <
constexpr uint32_t VK_OEM_MINUS = 0xBD;   // - _
constexpr uint32_t VK_OEM_PERIOD = 0xBE;  // . >
constexpr uint32_t VK_OEM_2 = 0xBF;       // / ?
constexpr uint32_t VK_OEM_3 = 0xC0;       // ` ~
constexpr uint32_t VK_OEM_4 = 0xDB;       // [ {
constexpr uint32_t VK_OEM_5 = 0xDC;       // backslash |
constexpr uint32_t VK_OEM_6 = 0xDD;       // ] }
constexpr uint32_t VK_OEM_7 = 0xDE;       // ' "

// True while the key (or mouse button) is held. VK_SHIFT, VK_CONTROL and
// VK_MENU answer for either side; the L/R numbers for one side.
bool isKeyDown(uint32_t virtualKey);

// The pointer in screen pixels, asked of the display, and moving it.
NativePoint getCursorPos();
// The pointer where the input of the program's windows last showed it (or
// where the display said it was at the first call): no round trip, for
// the loop's every pass and the messages it makes.
NativePoint lastCursorPos();
void setCursorPos(NativePoint screenPoint);

// The desktop's double-click settings.
uint32_t getDoubleClickTime();    // milliseconds
int32_t getDoubleClickWidth();    // pixels
int32_t getDoubleClickHeight();   // pixels

}
