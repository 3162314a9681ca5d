#pragma once

#include "platform/linux/WindowSurface.h"

// Shared by the native control backends in this folder.
namespace platform::detail {

// Registers a widget class of the dialogs' face colour once; later calls
// change nothing. Answers whether it is registered.
bool registerNativeControlClass(const char* name, WindowProc proc, qt::WidgetFactory factory);

bool registerNativeValueControlClasses();
bool registerRichEditClass();
bool registerTabControlClass();

}
