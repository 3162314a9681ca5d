#pragma once

#include <cstdint>

// The primary screen.
namespace platform {

// While a display mode is presented (DisplayModes.h), its size.
int32_t getScreenWidth();   // pixels
int32_t getScreenHeight();  // pixels
// The screen's own size, whatever is presented.
int32_t getRealScreenWidth();
int32_t getRealScreenHeight();
int32_t getScreenDepth();   // bits per pixel
int32_t getLogPixelsX();    // pixels per logical inch
int32_t getLogPixelsY();

// Tests: the screen reports this size instead of its own (0 by 0 ends it),
// so that what depends on the screen runs on a screen of a given size.
void setScreenSizeForTest(int32_t width, int32_t height);

}
