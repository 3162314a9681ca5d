#pragma once

#include "platform/GraphicTypes.h"

#include <cstdint>

namespace platform {

// The numbers of the system colours the framework reads.
enum SystemColorIndex : int32_t {
    kSysColorMenu = 4,
    kSysColorMenuText = 7,
    kSysColorHighlight = 13,
    kSysColorHighlightText = 14,
    kSysColorButtonFace = 15,
};

// The desktop's current colour for that number, read from the running
// widget style; black for a number not listed above.
ColorRef getSystemColor(int32_t index);

}
