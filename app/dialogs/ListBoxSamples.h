#pragma once

#include <cstdint>

class KDialog;

// Puts a list box of a few hundred text rows into a sampler dialog at the
// given place, with a line under it telling the row picked, double-clicked
// or moved; the rows can be reordered by dragging.
void addListBoxSample(KDialog& dialog, int16_t left, int16_t top, int16_t width, int16_t height);
