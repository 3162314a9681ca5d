#pragma once

// The start-up state the entry point hands to the native layer, kept for the
// whole run, and the program's exit code.
#include <cstdint>

// There are no module instances here; the handles are kept as given.
using KInstanceHandle = void*;

// Show modes the entry point may pass.
constexpr int32_t kShowNormal = 1;
// The icon every window class takes its icons from.
constexpr int32_t kApplicationIconID = 256;

void setNativeStartupWin32(KInstanceHandle instance, KInstanceHandle previousInstance,
    const char* commandLine, int32_t showMode, int32_t iconID);
KInstanceHandle getInstanceWin32();
// Never null; empty until set.
const char* getCommandLineWin32();
int32_t getShowModeWin32();
int32_t getIconIDWin32();

// 0 until set; the quit message's parameter becomes the exit code.
void setExitCodeWin32(int32_t code);
int32_t getExitCodeWin32();

// The common controls' share of the start and stop; false when they could
// not be made ready.
bool initCommonControlsWin32();
void exitCommonControlsWin32();
