#pragma once

// The kernel's text routines that work on a graphic device: the native font
// of a font, measuring and drawing a text in it. They take the font and the
// colour of a text style.
#include "graphics/KGraphicRectangle.h"
#include "platform/FontServices.h"

#include <cstdint>

class KColor;
class KFont;
class KGraphicDevice;
class KString;

// The native font of Font on a context of PixelsPerInchY: the character
// height of the size in the running platform's units (truncated) at that
// resolution, bold for style bit 1, italic for 2, underlined for 4.
platform::LogFont makeNativeFontWin32(const KFont& Font, int32_t PixelsPerInchY);

// Width (the advance minus the font's overhang), height of the character
// cells and ascent (height minus descent) of Text in Font, on GD's context,
// or on a display context when GD is null or has none. An empty text has
// width 0 and the height and ascent of a space. Null outputs are skipped.
void kksMeasureText(const KString& Text, const KFont& Font, double* Width, double* Height, double* Ascent,
    KGraphicDevice* GD);

// Draws Text in Font and Color with the top left corner of its cells at
// R's origin, on a transparent background; alignment 3 spreads R's width
// over the text's spaces. The context's settings are put back afterwards.
void kksDrawText(const KString& Text, const KFont& Font, const KColor& Color, KGraphicDevice& GD,
    KGraphicRectangle R, int32_t Alignment);
