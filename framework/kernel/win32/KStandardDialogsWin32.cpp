/*
 * Tells whether a system dialog is up, from a recorded window handle and two reports of the
 * platform, and clears the record when the dialog has ended.
 */
#include "kernel/win32/KStandardDialogsWin32.h"

#include "kernel/KNativeOS.h"
#include "kernel/win32/KMacStyleMenuBarWin32.h"
#include "platform/Printing.h"
#include "platform/StandardDialogs.h"

namespace {
platform::WindowHandle standardDialogWindow = nullptr;
}

void setStandardDialogWindowWin32(platform::WindowHandle window) { standardDialogWindow = window; }

platform::WindowHandle getStandardDialogWindowWin32() { return standardDialogWindow; }

bool hasStandardDialogWindowWin32()
{
    // The platform is asked as well, because one of its dialogs can be open while no window is
    // recorded here.
    return standardDialogWindow != nullptr || platform::isStandardDialogOpen()
        || platform::isPrintingDialogOpen();
}

void endStandardDialogWin32()
{
    standardDialogWindow = nullptr;
    // The Windows 95 family lets the dialog's close drop the shown menu-bar
    // window behind the program's windows.
    if (knsGetOSVersion() < kFirstNTVersionWin32 && isMacStyleMenuBarShownWin32())
        if (platform::WindowHandle menuBar = getMacStyleMenuBarWindowWin32())
            platform::bringWindowToTop(menuBar);
}
