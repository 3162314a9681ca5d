#pragma once

#include "kernel/KEvent.h"

class KNativeEvent;

// The framework's own handling of the messages that travel as native
// events: background erasing, owner-drawn menu items, the stacking of its
// windows, control notifications, Alt+F4, and the vetoes on moving and
// sizing. Answers 1 when handled (no default processing), else 0.
KEventReturn processNativeEventWin32(KNativeEvent& event);

// The window-layering switch, on at start. While it is off the stacking
// message is neither translated nor processed.
void setWindowLayeringWin32(bool on);
bool isWindowLayeringWin32();

// Window attributes read here.
constexpr uint32_t kWindowMayResize = 0x100;
constexpr uint32_t kWindowMayMove = 0x200;
constexpr uint32_t kWindowErasesBackground = 0x400;
