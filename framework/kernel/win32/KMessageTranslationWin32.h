#pragma once

#include "kernel/KEvent.h"

// Turns a native message into at most one new framework event (count as
// after construction), or null. So far it knows the application's
// activation (WM_ACTIVATEAPP) and text received one character per WM_APP
// message, ended by a character 0.
KEvent* translateMessageWin32(const KNativeMessageRecord& record);
