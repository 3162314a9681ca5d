/*
 * Offers a list of display modes and remembers which one the program presents, while the real
 * screen mode stays as it is. The list is worked out from the real screen on each call, and a mode
 * must be in it to be presented. Setting or clearing the mode notifies the window code, which can
 * read the state back.
 */
#include "platform/DisplayModes.h"

#include "platform/Screen.h"

#include "WindowInternal.h"

#include <algorithm>

namespace platform {

namespace {

    // Sizes monitors commonly list; any of them fits a scaled full-screen window.
    constexpr DisplayMode kUsualSizes[] = {
        { 640, 480, 0 },
        { 720, 480, 0 },
        { 720, 576, 0 },
        { 800, 600, 0 },
        { 1024, 768, 0 },
        { 1152, 864, 0 },
        { 1280, 720, 0 },
        { 1280, 768, 0 },
        { 1280, 800, 0 },
        { 1280, 960, 0 },
        { 1280, 1024, 0 },
        { 1360, 768, 0 },
        { 1366, 768, 0 },
        { 1400, 1050, 0 },
        { 1440, 900, 0 },
        { 1600, 900, 0 },
        { 1600, 1200, 0 },
        { 1680, 1050, 0 },
        { 1920, 1080, 0 },
        { 1920, 1200, 0 },
        { 2560, 1440, 0 },
        { 2560, 1600, 0 },
        { 3840, 2160, 0 },
    };

    bool presenting = false;
    DisplayMode presented;

}

DisplayMode getRealDisplayMode()
{
    return DisplayMode { getRealScreenWidth(), getRealScreenHeight(), getScreenDepth() };
}

// Keeps the usual sizes that fit in both directions and gives them the screen's depth. On a
// 1366x768 screen 1360x768 stays, but 1280x800 is too high. Empty if the screen size is unknown.
std::vector<DisplayMode> listDisplayModes()
{
    const DisplayMode screen = getRealDisplayMode();
    std::vector<DisplayMode> modes;
    if (screen.width <= 0 || screen.height <= 0)
        return modes;
    for (DisplayMode mode : kUsualSizes) {
        if (mode.width <= screen.width && mode.height <= screen.height) {
            mode.depth = screen.depth;
            modes.push_back(mode);
        }
    }
    // A screen of an unusual size is added, so its own mode can be chosen as well.
    if (std::find(modes.begin(), modes.end(), screen) == modes.end())
        modes.push_back(screen);
    std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return modes;
}

bool setPresentedDisplayMode(const DisplayMode& mode)
{
    const std::vector<DisplayMode> modes = listDisplayModes();
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
        return false;
    // The state is stored before the notification, so whoever reads it in answer sees the new
    // mode.
    presented = mode;
    presenting = true;
    detail::presentedModeChanged();
    return true;
}

void clearPresentedDisplayMode()
{
    // Clearing twice sends no second notification.
    if (!presenting)
        return;
    presenting = false;
    detail::presentedModeChanged();
}

bool switchesRealDisplayMode() { return false; }

// Leaves mode untouched and returns false when nothing is presented.
bool getPresentedDisplayMode(DisplayMode& mode)
{
    if (presenting)
        mode = presented;
    return presenting;
}

}
