#pragma once

#include "core/KClass.h"

// The kernel's tests run without the window layer: the main window is this
// stand-in, a hidden native window whose close box asks the application to
// quit and whose other messages are translated and sent as events.
// Registers the class (once per registry) and installs its main-window
// hooks; answers the class.
KClass& testMainWindowClass();
// The registered name, for KApplication::run.
const char* testMainWindowName();
