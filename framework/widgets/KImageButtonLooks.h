#pragma once

#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"

#include <cstdint>

// What the two image buttons share: the looks they derive from a picture,
// and how a release changes their selected state.
namespace KImageButtonLooks {

constexpr double RolloverBrightness = 0.15;
constexpr double RolloverContrast = -0.2;
constexpr double PressedBrightness = -0.3;
constexpr double PressedContrast = 0.2;
constexpr double DisabledBrightness = 0.3;
constexpr double DisabledContrast = -0.2;

// Four new black images of the size, one per look.
void makeStateImages(const KGraphicSize& Size, KAlphaImagePtr& Normal, KAlphaImagePtr& Rollover,
    KAlphaImagePtr& Pressed, KAlphaImagePtr& Disabled);

// Draws the source into each look at (0, 0) and adjusts rollover, pressed
// and disabled; the normal look stays a plain copy. Looks that are missing
// are skipped. An alpha source lets go of its prepared picture after.
void derive(KImage& Source, KAlphaImagePtr& Normal, KAlphaImagePtr& Rollover, KAlphaImagePtr& Pressed,
    KAlphaImagePtr& Disabled);

// Gives the look the picture's mask (when it has one) and alpha mode 2.
void takeMaskOf(KAlphaImage& Look, const KAlphaImage& Picture);

// The selected state after a release that counts (inside, or sticky):
// mode 1 flips it, mode 2 sets it, any other mode keeps it.
bool selectedAfterRelease(int32_t ToggleMode, bool Selected);

}
