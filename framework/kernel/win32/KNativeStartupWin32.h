#pragma once

// The start-up state the entry point hands to the native layer, kept for the
// whole run, the program's exit code, and the translation of virtual keys
// into the framework's key codes.
#include <cstdint>

// There are no module instances here; the handles are kept as given.
using KInstanceHandle = void*;

// Show modes the entry point may pass.
constexpr int32_t kShowNormal = 1;
// The icon every window class takes its icons from.
constexpr int32_t kApplicationIconID = 256;

// Written once, by the entry point, before the kernel is entered.
void setNativeStartupWin32(KInstanceHandle instance, KInstanceHandle previousInstance,
    const char* commandLine, int32_t showCommand, int32_t iconID);
KInstanceHandle getInstanceWin32();
KInstanceHandle getPrevInstanceWin32();
// Never null; empty until set.
const char* getCommandLineWin32();
int32_t getShowCommandWin32();
int32_t getAppIconIDWin32();
inline int32_t getShowModeWin32() { return getShowCommandWin32(); }
inline int32_t getIconIDWin32() { return getAppIconIDWin32(); }

// 0 until set; the quit message's parameter becomes the exit code.
void setExitCodeWin32(int32_t code);
int32_t getExitCodeWin32();

// The common controls' share of the start and stop; false when they could
// not be made ready.
bool initCommonControlsWin32();
void exitCommonControlsWin32();

// The framework key code (KKeyCodes.h) of a virtual key: F1 to F15, the
// arrows, Home, End, Page Up and Down, Help, Delete, Backspace, Tab, Return
// and Escape; 0 for every other key (characters come from WM_CHAR instead).
int32_t convertVirtualKeyWin32(uint32_t virtualKey);
