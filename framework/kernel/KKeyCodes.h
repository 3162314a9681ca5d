#pragma once

#include <cstdint>

// The framework's key codes. 0x20 to 0xFF are characters of the Windows code
// page (87, the letter W, is also sent for the W key pressed); the keys
// without a character have the codes below. Every other key has no code (0).
enum KKeyCode : int32_t {
    kKeyNone = 0,
    kKeyF1 = 256, // F1 to F15 are 256 to 270
    kKeyF15 = 270,
    kKeyUp = 271,
    kKeyDown = 272,
    kKeyLeft = 273,
    kKeyRight = 274,
    kKeyHome = 275,
    kKeyEnd = 276,
    kKeyPageUp = 277,
    kKeyPageDown = 278,
    kKeyHelp = 279,
    kKeyDelete = 280,
    kKeyBackspace = 281,
    kKeyTab = 282,
    kKeyReturn = 283,
    kKeyEscape = 284,
};
