#pragma once

#include <cstdint>
#include <vector>

// Display modes. The real screen's resolution is never switched here: a
// mode the program asks for is presented instead, by the window layer
// showing the program's full-screen window at the mode's size scaled to
// fill the screen, until the presented mode is cleared again.
namespace platform {

struct DisplayMode {
    int32_t width = 0; // pixels
    int32_t height = 0; // pixels
    int32_t depth = 0; // bits per pixel
    bool operator==(const DisplayMode&) const = default;
};

// What the primary screen offers, smallest first: the usual sizes a
// monitor lists that fit on the screen, then the screen's own size, each at
// the screen's depth and each once.
std::vector<DisplayMode> listDisplayModes();

// The screen's real mode, whatever is presented.
DisplayMode getRealDisplayMode();

// Presents a listed mode; false (and nothing changes) for a mode the screen
// does not offer.
bool setPresentedDisplayMode(const DisplayMode& mode);
void clearPresentedDisplayMode();
// False while no mode is presented.
bool getPresentedDisplayMode(DisplayMode& mode);
// Whether a mode asked for switches the real screen: false here, where a
// mode is only presented by the full-screen window and the program's other
// windows keep the real screen's size and places.
bool switchesRealDisplayMode();

}
