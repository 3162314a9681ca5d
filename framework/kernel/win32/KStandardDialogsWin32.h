#pragma once

#include "platform/Window.h"

// The record of the open system dialog (open and save file, colour, folder,
// print, page set-up). While one is up the framework's event dispatch
// answers "handled" at once, so the program does not act on input meanwhile.
void setStandardDialogWindowWin32(platform::WindowHandle window);
platform::WindowHandle getStandardDialogWindowWin32();
// True while a dialog window is recorded or the platform has one of its
// system dialogs up.
bool hasStandardDialogWindowWin32();
// Each dialog operation calls it after its dialog has returned.
void endStandardDialogWin32();
