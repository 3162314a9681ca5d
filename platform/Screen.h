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

}
