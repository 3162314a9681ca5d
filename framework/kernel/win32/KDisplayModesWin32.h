#pragma once

#include "core/KBag.h"

#include <cstdint>

// The display settings the program sees, cached on first use, and the
// changes of display mode. A change is never a switch of the real screen:
// the platform presents the mode by scaling the full-screen window to it.

// The cached width, height and depth, each read from the screen while 0.
void getScreenSettingsWin32(int32_t& width, int32_t& height, int32_t& depth);
// True when the mode is now current (at once when it already was). A mode
// the screen does not offer shows "Couldn't change display mode" and
// answers false, leaving everything as it was.
bool changeScreenSettingsWin32(int32_t width, int32_t height, int32_t depth);
// Undoes a change; nothing when none was made. The next query reads the
// screen again.
void restoreScreenSettingsWin32();
bool isDisplayChangedWin32();
// A direct bag of 32-bit values in threes (width, height, depth): every
// distinct mode the screen offers that reaches all three minimums, in the
// order the screen lists them.
KBag getDisplayModesWin32(int32_t minWidth, int32_t minHeight, int32_t minDepth);
