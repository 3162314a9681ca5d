/*
 * Start-up state is stored before the kernel is entered, and the exit code is read after the
 * kernel has been left.
 */
#include "kernel/win32/KEntryPointWin32.h"

#include "kernel/KKernel.h"
#include "kernel/win32/KNativeStartupWin32.h"

#include <string>

int runEntryPointWin32(int argc, char** argv)
{
    const std::string commandLine = knsMakeCommandLine(argc, argv);
    setNativeStartupWin32(nullptr, nullptr, commandLine.c_str(), kShowNormal, kApplicationIconID);
    knsEnterKernel();
    applicationMain();
    knsExitKernel();
    return getExitCodeWin32();
}
