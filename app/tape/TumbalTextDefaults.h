#pragma once

#include "graphics/KColor.h"
#include "graphics/KFont.h"

#include <cstdint>

// The format a new text element starts with, for the run (not saved): set
// by the start-up, changed by the application's Format menu, read by the
// text element's constructor. Alignment as KTextBlock::setAlignment.
extern KFont defaultTextFont;
extern KColor defaultTextColor;
extern KColor defaultTextBackground;
extern int32_t defaultTextAlignment;

// Arial 24 black on white, left aligned.
void resetDefaultTextFormat();
