/*
 * Keeps in file-level variables what the entry point passes at start-up and hands it out through
 * plain getters, next to an exit code that is set on its own. No lock guards these values. The
 * remaining functions forward the start and stop of the common controls and map virtual keys to
 * framework key codes.
 */
#include "kernel/win32/KNativeStartupWin32.h"

#include "kernel/KKeyCodes.h"
#include "platform/Input.h"
#include "platform/Startup.h"

#include <string>

namespace {

KInstanceHandle instanceHandle = nullptr;
KInstanceHandle previousInstanceHandle = nullptr;
std::string commandLineText;
int32_t showCommand = kShowNormal;
int32_t iconID = kApplicationIconID;
int32_t exitCode = 0;

}

void setNativeStartupWin32(KInstanceHandle instance, KInstanceHandle previousInstance,
    const char* commandLine, int32_t show, int32_t icon)
{
    instanceHandle = instance;
    previousInstanceHandle = previousInstance;
    // A std::string can't be assigned a null pointer, so null becomes an empty text. The text is
    // copied, and the caller's buffer may go afterwards.
    commandLineText = commandLine ? commandLine : "";
    showCommand = show;
    iconID = icon;
}

KInstanceHandle getInstanceWin32() { return instanceHandle; }

KInstanceHandle getPrevInstanceWin32() { return previousInstanceHandle; }

// The pointer stays good until the start-up state is set again.
const char* getCommandLineWin32() { return commandLineText.c_str(); }

int32_t getShowCommandWin32() { return showCommand; }

int32_t getAppIconIDWin32() { return iconID; }

void setExitCodeWin32(int32_t code) { exitCode = code; }

int32_t getExitCodeWin32() { return exitCode; }

bool initCommonControlsWin32() { return platform::initCommonControls(); }

void exitCommonControlsWin32() { platform::exitCommonControls(); }

int32_t convertVirtualKeyWin32(uint32_t virtualKey)
{
    using namespace platform;
    // Relies on both sets of codes running without gaps: VK_F1 + 4 becomes kKeyF1 + 4.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F15)
        return kKeyF1 + static_cast<int32_t>(virtualKey - VK_F1);
    switch (virtualKey) {
    case VK_UP:
        return kKeyUp;
    case VK_DOWN:
        return kKeyDown;
    case VK_LEFT:
        return kKeyLeft;
    case VK_RIGHT:
        return kKeyRight;
    case VK_HOME:
        return kKeyHome;
    case VK_END:
        return kKeyEnd;
    case VK_PRIOR:
        return kKeyPageUp;
    case VK_NEXT:
        return kKeyPageDown;
    case VK_HELP:
        return kKeyHelp;
    case VK_DELETE:
        return kKeyDelete;
    case VK_BACK:
        return kKeyBackspace;
    case VK_TAB:
        return kKeyTab;
    case VK_RETURN:
        return kKeyReturn;
    case VK_ESCAPE:
        return kKeyEscape;
    default:
        return kKeyNone;
    }
}
