#include "kernel/win32/KStandardDialogsWin32.h"

#include "platform/Printing.h"
#include "platform/StandardDialogs.h"

namespace {
platform::WindowHandle standardDialogWindow = nullptr;
}

void setStandardDialogWindowWin32(platform::WindowHandle window) { standardDialogWindow = window; }

platform::WindowHandle getStandardDialogWindowWin32() { return standardDialogWindow; }

bool hasStandardDialogWindowWin32()
{
    return standardDialogWindow != nullptr || platform::isStandardDialogOpen()
        || platform::isPrintingDialogOpen();
}

void endStandardDialogWin32() { standardDialogWindow = nullptr; }
