/*
 * Keeps one set of screen settings that callers take as the current mode, and swaps it when a mode
 * is presented. A query refreshes the set from the real screen until a change succeeds; from then
 * on the stored values win until a restore. A change first queries, so it can return early when
 * nothing differs, then asks the platform and stores the new values on success. The mode list is
 * separate and touches none of this state.
 */
#include "kernel/win32/KDisplayModesWin32.h"

#include "platform/DisplayModes.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <vector>

namespace {

// 0 means not yet read.
int16_t screenWidth = 0;
int16_t screenHeight = 0;
int16_t screenDepth = 0;
bool displayChanged = false;

// Carries the number inside the pointer itself, so it must be read back as an integer and not
// dereferenced.
void* directValue(int32_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

}

void getScreenSettingsWin32(int32_t& width, int32_t& height, int32_t& depth)
{
    // Until the program changes the mode the screen is read afresh: the
    // user may change it, or plug in another, at any time.
    if (!displayChanged || screenWidth == 0 || screenHeight == 0 || screenDepth == 0) {
        const platform::DisplayMode real = platform::getRealDisplayMode();
        // After a change, just a field still at 0 is filled from the real screen: a change to 800
        // x 600 with depth 0 keeps 800 and 600 and takes the real depth.
        if (!displayChanged || screenWidth == 0)
            screenWidth = static_cast<int16_t>(real.width);
        if (!displayChanged || screenHeight == 0)
            screenHeight = static_cast<int16_t>(real.height);
        if (!displayChanged || screenDepth == 0)
            screenDepth = static_cast<int16_t>(real.depth);
    }
    width = screenWidth;
    height = screenHeight;
    depth = screenDepth;
}

bool changeScreenSettingsWin32(int32_t width, int32_t height, int32_t depth)
{
    int32_t currentWidth = 0, currentHeight = 0, currentDepth = 0;
    getScreenSettingsWin32(currentWidth, currentHeight, currentDepth);
    // Asking for the mode already in force succeeds without setting displayChanged, so later
    // queries still follow the real screen.
    if (currentWidth == width && currentHeight == height && currentDepth == depth)
        return true;
    if (!platform::setPresentedDisplayMode(platform::DisplayMode { width, height, depth })) {
        platform::MessageBoxRequest box;
        box.caption = "Error";
        box.text = "Couldn't change display mode";
        box.icon = platform::MessageBoxIcon::None;
        platform::showMessageBox(box);
        return false;
    }
    // Stored after the platform has accepted the mode, so a refusal leaves the old values in
    // force.
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    screenDepth = static_cast<int16_t>(depth);
    displayChanged = true;
    return true;
}

void restoreScreenSettingsWin32()
{
    if (!displayChanged)
        return;
    platform::clearPresentedDisplayMode();
    screenWidth = 0;
    screenHeight = 0;
    screenDepth = 0;
    displayChanged = false;
}

bool isDisplayChangedWin32() { return displayChanged; }

KBag getDisplayModesWin32(int32_t minWidth, int32_t minHeight, int32_t minDepth)
{
    KBag modes;
    modes.setIsDirect(true);
    std::vector<platform::DisplayMode> kept;
    for (const platform::DisplayMode& m : platform::listDisplayModes()) {
        if (m.width < minWidth || m.height < minHeight || m.depth < minDepth)
            continue;
        // Modes that differ only in what is not listed here come once.
        if (std::find(kept.begin(), kept.end(), m) != kept.end())
            continue;
        kept.push_back(m);
        modes.appendDirectData(directValue(m.width));
        modes.appendDirectData(directValue(m.height));
        modes.appendDirectData(directValue(m.depth));
    }
    return modes;
}
