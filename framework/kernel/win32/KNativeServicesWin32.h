#pragma once

// The screen, the mouse, the keyboard and the desktop as the framework sees
// them: screen metrics and the list of display modes, standard cursor shapes and the pointer, keys by the
// framework's own key numbers, the double-click settings, font families, bringing the program to the front.
// GUI thread only.
#include "platform/ToolTip.h"

#include <cstdint>

class KBag;
class KString;
class KThing;
class KWideRectangle;

// --- screen and display modes ---
// (Screen size and depth, changing and restoring the mode: KNativeDisplay.h.)
int32_t knsGetLogPixelsX();
int32_t knsGetLogPixelsY();
int32_t knsGetMenuHeight();
int32_t knsGetDialogFrameHeight();

// A bag of plain 32-bit values: (width, height, depth) triples, one per
// distinct mode with all three at least the minimums, in the display's own
// order. (The size queries over these modes: KNativeDisplay.h.)
KBag knsGetDisplayModes(int16_t minWidth, int16_t minHeight, int16_t minDepth);

// --- mouse and cursor ---
// Shape numbers 0 arrow, 1 wait, 2 I-beam, 3 cross, 4 arrow with hourglass,
// 5 help, 6 no, 7 north-south, 8 west-east, 9 four-way. Answers the shape
// shown before; any other number changes nothing.
int32_t knsSetStandardCursor(int32_t shape);
// Screen pixels.
void knsGetMousePosition(int16_t& x, int16_t& y);
void knsSetMousePosition(int16_t x, int16_t y);
// The left or the right button.
bool knsIsMouseButtonDown();
uint32_t knsGetDoubleClickTime();
int32_t knsGetDoubleClickWidth();
int32_t knsGetDoubleClickHeight();

// --- keyboard ---
// Key numbers 1 to 102; the unused numbers 29, 59, 73, 96, 101 and every
// number outside the range answer false.
bool knsIsKeyDown(int32_t keyNumber);
// Either Shift, either Ctrl.
bool knsIsShiftKeyDown();
bool knsIsControlKeyDown();
// The lowest key number whose key is down; 0 when none is.
int32_t knsGetFirstKeyDown();
// The character the key of that number types, 0 when it types none.
char knsGetKeyCharacter(int32_t keyNumber);

// --- tooltips ---
// A balloon tip over an area of the window (window coordinates); null when
// the window has no native window.
platform::ToolTipHandle knsCreateToolTip(KThing& window, const KWideRectangle& area, const KString& text);
void knsDestroyToolTip(platform::ToolTipHandle tip);

// --- fonts ---
// A bag of KString: every font family once, in ascending KString order.
KBag knsGetFontFamilies();

// --- desktop and windows ---
// Both answer true.
bool knsActivateDesktop();
// Restores a minimised main window and makes it the foreground window.
bool knsBringApplicationToFront();
