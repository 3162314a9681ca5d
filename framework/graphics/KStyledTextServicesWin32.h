#pragma once

// The kernel's text routines over text styles and lines: measuring and
// drawing in a style's font and colour, measuring a whole styled line, and
// wrapping a line into lines no wider than a limit.
#include "graphics/KGraphicRectangle.h"

#include <cstdint>

class KBag;
class KGraphicDevice;
class KString;
class KTextLine;
class KTextStyle;

// kksMeasureText and kksDrawText of the style's font and colour.
void kksMeasureText(const KString& Text, const KTextStyle& Style, double* Width, double* Height,
    double* Ascent, KGraphicDevice* GD);
void kksDrawText(
    const KString& Text, const KTextStyle& Style, KGraphicDevice& GD, KGraphicRectangle R, int32_t Alignment);

// A line as one unwrapped row: the widths of its runs' characters added up,
// the greatest of their heights; a line without runs measures as one space
// of its default style. On GD's context, or a display context without one.
void kksMeasureTextLine(const KTextLine& Line, double* Width, double* Height, KGraphicDevice* GD);

// Appends to Lines the lines, each no wider than Width pixels, that hold
// Line's text: Line itself when its text is empty, otherwise new lines with
// the runs and the alignment of their characters. A line ends after a
// space, hyphen or semicolon, before the word that would make it too wide;
// a first word too wide alone is cut between characters, at least one to a
// line. Spaces at the breaks are removed. The paragraph's outer spaces go
// by Alignment: 0 the trailing ones, 1 the leading ones, others both.
void kksWrapTextLine(KTextLine& Line, int16_t Width, KBag& Lines, int32_t Alignment, KGraphicDevice* GD);

// The same wrapping for the layout of a line object, which keeps one of
// the paragraph's leading spaces: 0 removes the trailing spaces, 1 the
// leading ones except one, others the leading ones except one and the
// trailing ones.
void kksBreakTextLine(KTextLine& Line, int16_t Width, KBag& Lines, int32_t Alignment, KGraphicDevice* GD);
