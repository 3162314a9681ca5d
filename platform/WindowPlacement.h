#pragma once

#include <cstdint>

#include "platform/Window.h"

// Holding a top-level window where it is. The desktop gives no chance to
// refuse a move or a resize while the user drags, so a window whose place or
// size is held is put back at once, before its procedure hears of the
// change. The program itself moves a held window by releasing it first.
namespace platform {

// Holds (or releases) the window's current place and size. A window that
// is minimised, maximised, full screen or presented is left to the desktop
// until it is back in its normal state. False for no window.
bool holdWindowPlacement(WindowHandle window, bool holdPosition, bool holdSize);
bool isWindowPositionHeld(WindowHandle window);
bool isWindowSizeHeld(WindowHandle window);
// Whether the desktop is told the window's size cannot change (so that it
// draws no border or handle to drag): while the size is held and the
// window is in its normal state.
bool isWindowSizeFixedForDesktop(WindowHandle window);

}

// The desktop moving or resizing a window, as the user's drag would, without
// the window's own calls. Outer frame in screen pixels.
namespace platform::synthetic {

void desktopMoveWindow(WindowHandle window, int32_t x, int32_t y);
void desktopResizeWindow(WindowHandle window, int32_t width, int32_t height);

}
