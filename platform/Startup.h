#pragma once

#include <cstdint>

// The platform's share of the kernel's start and stop. The component model,
// object linking and the common controls of the original platform have no
// counterpart here: their steps stay so that the order is kept, and succeed.
// The Qt application object is made on first need by the layer that needs
// it, not here.
namespace platform {

void showStartingCursor();
bool initComponentModel();
bool initObjectLinking();
bool initCommonControls();
void exitCommonControls();
void exitObjectLinking();
void exitComponentModel();

// Available physical memory plus available swap, in bytes.
uint64_t availableMemory();

// Text for a developer watching the program (standard error).
void writeDebugText(const char* text);

}
