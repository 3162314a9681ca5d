/*
 * Holds the format that new text elements start with, as globals that can be set back to their
 * initial values.
 */
#include "app/tape/TumbalTextDefaults.h"

#include "kernel/KNativeOS.h"

namespace {

constexpr double kDefaultSize = 24.0;

}

KFont defaultTextFont(KString("Arial"), kDefaultSize, kPlatformWindows);
KColor defaultTextColor(kColorBlack);
KColor defaultTextBackground(kColorWhite);
int32_t defaultTextAlignment = 0;

void resetDefaultTextFormat()
{
    // Asks for the platform at run time, while the initial font above is fixed to Windows.
    defaultTextFont = KFont(KString("Arial"), kDefaultSize, knsGetPlatform());
    defaultTextColor = KColor(kColorBlack);
    defaultTextBackground = KColor(kColorWhite);
    defaultTextAlignment = 0;
}
