#pragma once

#include "platform/linux/WindowSurface.h"

class QString;

// Shared by the native control backends in this folder.
namespace platform::detail {

// Registers a widget class of the dialogs' face colour once; later calls
// change nothing. Answers whether it is registered.
bool registerNativeControlClass(const char* name, WindowProc proc, qt::WidgetFactory factory);

bool registerNativeValueControlClasses();
bool registerRichEditClass();
bool registerTabControlClass();

// nativeControlFittingWidth for the classes of each file; -1 for a window
// of another class.
int32_t valueControlFittingWidth(WindowHandle window);
int32_t tabControlFittingWidth(WindowHandle window);
// The width a window needs for a whole title beside its title bar's
// buttons (see windowTitleFittingWidth).
int32_t titleFittingWidth(const QString& title);

}
