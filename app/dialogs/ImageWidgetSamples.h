#pragma once

#include <cstdint>

class KDialog;

// Puts a row of the drawn widgets into a sampler dialog at the given top:
// a toggle and a select-once image button, a two-picture button that
// switches its picture on each click, a log of the clicks and scrolling
// credits. The pictures are drawn here, since the programs carry no
// artwork for them.
void addImageWidgetSamples(KDialog& dialog, int16_t top);
