#pragma once

namespace platform {

// True when Qt would have no screen to show a window on for a user (the
// offscreen or minimal platform, or no display at all), so that a modal
// window would wait for nobody.
bool hasNoUserScreen();

}
