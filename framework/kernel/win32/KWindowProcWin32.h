#pragma once

#include "platform/Window.h"

#include <cstdint>

// The procedures of the framework's window classes. The framework ones
// hand every message to the translation and send the event at once; its
// answer 1 (handled) skips the default processing. The close box never
// closes a framework window by itself: that is the framework's decision.
platform::LResult windowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
platform::LResult paletteWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
platform::LResult dialogWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
// Translates only the menu, key, creation and stacking messages.
platform::LResult menuBarWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
// The splash picture with one line of text; clicking it does nothing.
platform::LResult splashWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
// The drag-object class's procedure: the handler the drag objects install
// (they draw, which the kernel cannot), else default processing.
platform::LResult dragObjectWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
void setDragObjectWindowHandlerWin32(platform::WindowProc handler);

// The splash text belongs to the caller and must outlive the splash
// window's use of it; a length of 0 draws nothing. A position of 0 means
// not set: x becomes 5 and y 20 pixels above the picture's bottom edge.
void setSplashTextWin32(const char* text, int32_t length);
void setSplashTextPositionWin32(int32_t x, int32_t y);
// The splash picture's size (0 while there is none) and the text position.
int32_t getSplashWidthWin32();
int32_t getSplashHeightWin32();
int32_t getSplashTextXWin32();
int32_t getSplashTextYWin32();

// The splash picture's resource identifier.
constexpr int32_t kSplashBitmapID = 257;
