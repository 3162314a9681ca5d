#include "kernel/win32/KNativeStartupWin32.h"

#include "platform/Startup.h"

#include <string>

namespace {

KInstanceHandle instanceHandle = nullptr;
KInstanceHandle previousInstanceHandle = nullptr;
std::string commandLineText;
int32_t showMode = kShowNormal;
int32_t iconID = kApplicationIconID;
int32_t exitCode = 0;

}

void setNativeStartupWin32(KInstanceHandle instance, KInstanceHandle previousInstance,
    const char* commandLine, int32_t mode, int32_t icon)
{
    instanceHandle = instance;
    previousInstanceHandle = previousInstance;
    commandLineText = commandLine ? commandLine : "";
    showMode = mode;
    iconID = icon;
}

KInstanceHandle getInstanceWin32() { return instanceHandle; }

const char* getCommandLineWin32() { return commandLineText.c_str(); }

int32_t getShowModeWin32() { return showMode; }

int32_t getIconIDWin32() { return iconID; }

void setExitCodeWin32(int32_t code) { exitCode = code; }

int32_t getExitCodeWin32() { return exitCode; }

bool initCommonControlsWin32() { return platform::initCommonControls(); }

void exitCommonControlsWin32() { platform::exitCommonControls(); }
