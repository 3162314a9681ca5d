#pragma once

#include <cstdint>

// The mouse pointer's shape and visibility over this program's windows.
namespace platform {

enum class CursorShape : int32_t {
    Arrow = 0,
    Wait = 1,
    IBeam = 2,
    Cross = 3,
    AppStarting = 4,
    Help = 5,
    No = 6,
    SizeNS = 7,
    SizeWE = 8,
    SizeAll = 9,
};

// Shows the shape and answers the one shown before. A number outside the
// table changes nothing and answers the current shape.
CursorShape setCursor(CursorShape shape);
CursorShape getCursor();

// Hiding and showing count: the pointer shows while the count is 0 or
// more. Each call answers the new count.
int32_t showCursor(bool show);

}
