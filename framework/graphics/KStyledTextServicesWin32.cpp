#include "graphics/KStyledTextServicesWin32.h"

#include "core/KBag.h"
#include "core/KString.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextServicesWin32.h"
#include "graphics/KTextStyle.h"
#include "kernel/win32/KFontServicesWin32.h"

#include <algorithm>

namespace {

// The characters a run covers from Start, cut at the text's ends.
KString runCharacters(const KString& Text, int64_t Start, int64_t Length)
{
    if (Start < 0) {
        Length += Start;
        Start = 0;
    }
    if (Length <= 0 || Start >= Text.getLength())
        return KString();
    return Text.getSubString(int32_t(Start), int32_t(std::min<int64_t>(Length, Text.getLength() - Start)));
}

// The line's width as a ruler object gives it: truncated to 16 bits.
int16_t rulerWidth(const KTextLine& Line, KGraphicDevice* GD)
{
    double width = 0.0;
    kksMeasureTextLine(Line, &width, nullptr, GD);
    return static_cast<int16_t>(width);
}

int32_t leadingSpaces(const KString& Text)
{
    int32_t n = 0;
    while (n < Text.getLength() && Text.getCharAt(n) == ' ')
        ++n;
    return n;
}

int32_t trailingSpaces(const KString& Text)
{
    int32_t n = 0;
    while (n < Text.getLength() && Text.getCharAt(Text.getLength() - 1 - n) == ' ')
        ++n;
    return n;
}

// The cutting operations take 16-bit counts: longer cuts go in steps.
void cutStart(KTextLine& Line, int32_t N)
{
    for (; N > 0; N -= 32767)
        Line.removeFromStart(static_cast<int16_t>(std::min(N, 32767)));
}

void cutEnd(KTextLine& Line, int32_t N)
{
    for (; N > 0; N -= 32767)
        Line.removeFromEnd(static_cast<int16_t>(std::min(N, 32767)));
}

void removeLeading(KTextLine& Line, bool KeepOne)
{
    int32_t n = leadingSpaces(Line.getText());
    if (KeepOne && n > 0)
        n -= 1;
    cutStart(Line, n);
}

void removeTrailing(KTextLine& Line) { cutEnd(Line, trailingSpaces(Line.getText())); }

KTextLine* copyOf(const KTextLine& Line) { return static_cast<KTextLine*>(Line.deepCopy()); }

// The first Count characters of Rest, as a new line nobody holds yet.
KTextLine* head(const KTextLine& Rest, int32_t Count)
{
    KTextLine* part = copyOf(Rest);
    cutEnd(*part, Rest.getText().getLength() - Count);
    return part;
}

// How many characters of Rest go on the next line: up to the start of the
// first word that no longer fits, or when the first word alone is too wide
// as many characters as fit, at least one.
int32_t findCut(const KTextLine& Rest, int16_t Width, KGraphicDevice* GD)
{
    const KString& text = Rest.getText();
    const int32_t length = text.getLength();
    int32_t cut = 0;
    int32_t position = 0;
    while (position <= length) {
        const int32_t wordStart = position;
        while (position < length && !kksIsBreakCharacter(text.getCharAt(position)))
            ++position;
        KTextLinePtr part(head(Rest, position));
        cut = wordStart;
        if (rulerWidth(*part, GD) > Width || position >= length)
            break;
        ++position;
    }
    if (cut > 0)
        return cut;
    cut = 1;
    while (cut < length) {
        KTextLinePtr part(head(Rest, cut + 1));
        if (rulerWidth(*part, GD) > Width)
            break;
        ++cut;
    }
    return cut;
}

void wrap(
    KTextLine& Line, int16_t Width, KBag& Lines, int32_t Alignment, KGraphicDevice* GD, bool KeepOneLeading)
{
    if (Line.getText().isEmpty()) {
        Lines.append(Line);
        return;
    }
    KTextLinePtr rest(copyOf(Line));
    if (Alignment == kTextAlignLeft) {
        removeTrailing(*rest);
    } else if (Alignment == kTextAlignRight) {
        removeLeading(*rest, KeepOneLeading);
    } else {
        removeLeading(*rest, KeepOneLeading);
        removeTrailing(*rest);
    }
    for (;;) {
        // An empty rest measures as a space, which may not fit: it is a
        // line of its own, not a word to cut.
        if (rest->getText().isEmpty() || rulerWidth(*rest, GD) <= Width) {
            Lines.append(*rest);
            return;
        }
        const int32_t cut = findCut(*rest, Width, GD);
        KTextLinePtr first(head(*rest, cut));
        removeTrailing(*first);
        KTextLinePtr second(copyOf(*rest));
        cutStart(*second, cut);
        removeLeading(*second, false);
        Lines.append(*first);
        rest = second;
    }
}

}

void kksMeasureText(const KString& Text, const KTextStyle& Style, double* Width, double* Height,
    double* Ascent, KGraphicDevice* GD)
{
    kksMeasureText(Text, Style.getFont(), Width, Height, Ascent, GD);
}

void kksDrawText(
    const KString& Text, const KTextStyle& Style, KGraphicDevice& GD, KGraphicRectangle R, int32_t Alignment)
{
    kksDrawText(Text, Style.getFont(), Style.getColor(), GD, R, Alignment);
}

void kksMeasureTextLine(const KTextLine& Line, double* Width, double* Height, KGraphicDevice* GD)
{
    double width = 0.0, height = 0.0;
    const KBag& runs = Line.getStyleRuns();
    if (runs.getSize() == 0) {
        kksMeasureText(KString(" "), Line.getDefaultStyle(), &width, &height, nullptr, GD);
    } else {
        int64_t start = 0;
        for (int32_t i = 0; i < runs.getSize(); ++i) {
            const KTextStyleRun& run = Line.getStyleRun(i);
            double w = 0.0, h = 0.0;
            kksMeasureText(runCharacters(Line.getText(), start, run.getLength()), run, &w, &h, nullptr, GD);
            width += w;
            height = std::max(height, h);
            start += run.getLength();
        }
    }
    if (Width)
        *Width = width;
    if (Height)
        *Height = height;
}

void kksWrapTextLine(KTextLine& Line, int16_t Width, KBag& Lines, int32_t Alignment, KGraphicDevice* GD)
{
    wrap(Line, Width, Lines, Alignment, GD, false);
}

void kksBreakTextLine(KTextLine& Line, int16_t Width, KBag& Lines, int32_t Alignment, KGraphicDevice* GD)
{
    wrap(Line, Width, Lines, Alignment, GD, true);
}
