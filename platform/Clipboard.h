#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Window.h"

// The system clipboard, opened by one window at a time, and the chain of
// windows told when its content changes.
//
// Text crosses as cp1252 bytes with CR LF line ends; on the system side it
// is Unicode with the desktop's LF line ends. Characters without a cp1252
// byte come back as '?'.
namespace platform {

constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t CF_BITMAP = 2;
constexpr uint32_t CF_OEMTEXT = 7;
constexpr uint32_t CF_DIB = 8;
constexpr uint32_t CF_UNICODETEXT = 13;

// A picture on the clipboard: top row first, 0xAARRGGBB pixels. Always a
// copy: neither side keeps the other's pixels.
struct ClipboardImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Open while a window (or null for none) works with the clipboard; false
// while it is open already.
bool openClipboard(WindowHandle owner);
bool closeClipboard();
// These need the clipboard open; they fail otherwise.
bool emptyClipboard();
bool setClipboardText(const std::string& cp1252);
bool setClipboardImage(const ClipboardImage& image);

// The formats offered, in the clipboard's order: text gives CF_TEXT,
// CF_OEMTEXT and CF_UNICODETEXT, a picture CF_BITMAP and CF_DIB.
std::vector<uint32_t> clipboardFormats();
bool isClipboardFormatAvailable(uint32_t format);
// False when the clipboard holds no text (or picture).
bool getClipboardText(std::string& cp1252);
bool getClipboardImage(ClipboardImage& image);

// Grows by one each time the content changes, by this program or another.
// Read right after a set, it tells this program's own content from a later
// change.
uint32_t getClipboardSequenceNumber();

// A number 0xC000 or above for a private format name; the same name gives
// the same number.
uint32_t registerClipboardFormat(const std::string& name);

// The viewer chain: the window joins at the head and is sent
// WM_DRAWCLIPBOARD at once and on every change; it answers the window that
// was the head, to which it passes each notification on. Leaving sends
// WM_CHANGECBCHAIN (wParam the leaving window, lParam its next) to the
// head.
WindowHandle setClipboardViewer(WindowHandle window);
bool changeClipboardChain(WindowHandle leaving, WindowHandle next);

}
