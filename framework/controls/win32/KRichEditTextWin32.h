#pragma once

#include "platform/Window.h"

#include <cstdint>

class KTextBlock;
class KTextLine;

// Styled text between a KTextBlock and a rich edit control, through the
// control's messages only. Lines are paragraphs (joined by one CR); each
// run carries face, size, bold, italic, underline and colour; the block's
// alignment is the paragraphs'.

// Replaces the control's content by the block; the selection is left on
// the last range formatted.
void setRichEditTextBlockWin32(const KTextBlock& Block, platform::WindowHandle Window);
// Empties the block and fills it from the control, one line per paragraph
// or soft line break and one run per stretch of equal format; the user's
// selection is kept. A null handle leaves the block as it was.
void getRichEditTextBlockWin32(KTextBlock& Block, platform::WindowHandle Window);
// Appends the characters from Start up to End (not included) with their
// runs; the selection is left on the last character read.
void getRichEditTextLineWin32(KTextLine& Line, platform::WindowHandle Window, long Start, long End);
