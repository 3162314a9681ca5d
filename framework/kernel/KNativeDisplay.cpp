#include "kernel/KNativeDisplay.h"

#include "core/KError.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KDisplayModesWin32.h"

namespace {

KDisplayChangePermission displayChangePermission = nullptr;

}

int32_t knsGetScreenWidth()
{
    int32_t width = 0, height = 0, depth = 0;
    getScreenSettingsWin32(width, height, depth);
    return width;
}

int32_t knsGetScreenHeight()
{
    int32_t width = 0, height = 0, depth = 0;
    getScreenSettingsWin32(width, height, depth);
    return height;
}

int32_t knsGetScreenDepth()
{
    int32_t width = 0, height = 0, depth = 0;
    getScreenSettingsWin32(width, height, depth);
    return depth;
}

void knsSetDisplayChangePermission(KDisplayChangePermission permission)
{
    displayChangePermission = permission;
}

bool knsChangeScreenSettings(int32_t width, int32_t height, int32_t depth)
{
    if (!displayChangePermission || !displayChangePermission()) {
        reportError(9, "knsChangeScreenSettings");
        return false;
    }
    int32_t currentWidth = 0, currentHeight = 0, currentDepth = 0;
    getScreenSettingsWin32(currentWidth, currentHeight, currentDepth);
    if (currentWidth == width && currentHeight == height && currentDepth == depth)
        return true;
    knsSetScreenRestorer(&knsRestoreScreenSettings);
    return changeScreenSettingsWin32(width, height, depth);
}

void knsRestoreScreenSettings() { restoreScreenSettingsWin32(); }
