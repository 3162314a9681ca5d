#pragma once

// The program's binding as its start leaves it, for a test of the editor.

#include "app/setup/ProgramClasses.h"
#include "controls/KNativeControlWin32.h"
#include "ui/KUiElementRouting.h"

// The classes are bound once a run, but an earlier test's tear-down took the
// kernel's input routing and window services away: without them again the
// window's layers (the page, the controls) would hear no mouse or key.
inline void bindProgramForTest()
{
    bindProgramClasses();
    installNativeControlsWin32();
    installElementRouting();
}
