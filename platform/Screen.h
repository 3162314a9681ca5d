#pragma once

#include <cstdint>

// The primary screen.
namespace platform {

int32_t getScreenWidth();   // pixels
int32_t getScreenHeight();  // pixels
int32_t getScreenDepth();   // bits per pixel
int32_t getLogPixelsX();    // pixels per logical inch
int32_t getLogPixelsY();

}
