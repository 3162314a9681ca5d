#include "graphics/KStyledTextServicesWin32.h"

#include "core/KBag.h"
#include "core/KString.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextServicesWin32.h"
#include "graphics/KTextStyle.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/win32/KFontServicesWin32.h"
#include "platform/GraphicDevice.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// The trimmed paragraph being wrapped. Every line and every measured part
// is a stretch of it, cut out directly: cutting each line off ever shorter
// copies of the rest, and measuring the whole rest each time, made a long
// paragraph's layout grow with the square of its length.
//
// A stretch holds what cutting the paragraph's first From characters and
// then its characters from To on would leave (the cutting operations of a
// line): the runs over it, clipped; a run of no characters at From only
// after a run that reaches From, and at To only when To is the end.
class Paragraph {
public:
    Paragraph(const KTextLine& Line, KGraphicDevice* GD)
        : line(Line)
        , text(Line.getText().getText())
        , length(Line.getText().getLength())
        , device(GD)
    {
        const KBag& runs = Line.getStyleRuns();
        ends.reserve(size_t(runs.getSize()));
        int64_t at = 0;
        for (int32_t i = 0; i < runs.getSize(); ++i) {
            const int64_t runLength = Line.getStyleRun(i).getLength();
            ordered = ordered && runLength >= 0;
            at += runLength;
            ends.push_back(at);
        }
        // Where the word that starts at each position ends.
        breakAfter.resize(size_t(length) + 1, length);
        for (int32_t i = length; i-- > 0;)
            breakAfter[size_t(i)] = kksIsBreakCharacter(text[i]) ? i : breakAfter[size_t(i) + 1];
    }

    int32_t getLength() const { return length; }
    char at(int32_t Position) const { return text[Position]; }
    // The first break character from Position on, or the end.
    int32_t nextBreak(int32_t Position) const { return breakAfter[size_t(Position)]; }

    // A new line nobody holds yet: the stretch with the paragraph's
    // default style and alignment.
    KTextLine* stretch(int32_t From, int32_t To) const
    {
        auto* part = new KTextLine();
        part->setDefaultStyle(line.getDefaultStyle());
        part->setAlignment(line.getAlignment());
        part->getText() = line.getText().getSubString(From, To - From);
        forEachPiece(From, To, [&](int32_t Run, int64_t Start, int64_t End) {
            auto* run = new KTextStyleRun(line.getStyleRun(Run));
            run->setLength(int32_t(End - Start));
            part->appendStyleRun(*run);
        });
        return part;
    }

    // The stretch's width as the ruler measures it: its runs' characters
    // added up, or a space of the default style when no run is left. Wide
    // enough to hold any length, so that no long stretch looks narrow.
    int64_t width(int32_t From, int32_t To) const
    {
        double sum = 0.0;
        bool any = false;
        forEachPiece(From, To, [&](int32_t Run, int64_t Start, int64_t End) {
            double w = 0.0;
            kksMeasureText(line.getText().getSubString(int32_t(Start), int32_t(End - Start)),
                line.getStyleRun(Run), &w, nullptr, nullptr, device);
            sum += w;
            any = true;
        });
        if (!any)
            kksMeasureText(KString(" "), line.getDefaultStyle(), &sum, nullptr, nullptr, device);
        return static_cast<int64_t>(sum);
    }

    // Whether the stretch is wider than Width. Characters only ever add
    // width, so a long stretch is measured in growing heads until one is
    // too wide: the cost follows what fits, not the stretch's length.
    bool tooWide(int32_t From, int32_t To, int16_t Width) const
    {
        for (int64_t head = kFirstHead; From + head < To; head *= 2)
            if (width(From, int32_t(From + head)) > Width)
                return true;
        return width(From, To) > Width;
    }

private:
    static constexpr int64_t kFirstHead = 64;

    template <typename Use> void forEachPiece(int32_t From, int32_t To, Use use) const
    {
        // Run ends only grow when no length is negative.
        size_t i = 0;
        if (ordered && From > 0)
            i = size_t(std::lower_bound(ends.begin(), ends.end(), int64_t(From)) - ends.begin());
        for (; i < ends.size(); ++i) {
            const int64_t end = ends[i];
            const int64_t start = end - line.getStyleRun(int32_t(i)).getLength();
            const int64_t before = i > 0 ? ends[i - 1] : 0;
            if (From > 0 && !(end > From || (i > 0 && before >= From)))
                continue;
            const int64_t first = std::max<int64_t>(start, From);
            if (To < length && first >= To) {
                if (ordered)
                    break;
                continue;
            }
            use(int32_t(i), first, std::max(first, std::min<int64_t>(end, To)));
        }
    }

    const KTextLine& line;
    const char* text;
    int32_t length;
    KGraphicDevice* device;
    std::vector<int64_t> ends;
    std::vector<int32_t> breakAfter;
    bool ordered = true;
};

// How many characters from Start go on the next line: up to the start of
// the first word that no longer fits, or when the first word alone is too
// wide as many characters as fit, at least one.
int32_t findCut(const Paragraph& P, int32_t Start, int16_t Width)
{
    const int32_t length = P.getLength() - Start;
    int32_t cut = 0;
    int32_t position = 0;
    while (position <= length) {
        const int32_t wordStart = position;
        position = P.nextBreak(Start + position) - Start;
        cut = wordStart;
        if (P.tooWide(Start, Start + position, Width) || position >= length)
            break;
        ++position;
    }
    if (cut > 0)
        return cut;
    // The fewest characters that are too wide with one more, at least one:
    // a doubling search for a head too wide, then halving between.
    auto tooWideAfter = [&](int32_t Count) { return P.tooWide(Start, Start + Count + 1, Width); };
    if (length <= 1 || tooWideAfter(1))
        return 1;
    int32_t fits = 1, over = 2;
    while (over < length && !tooWideAfter(over)) {
        fits = over;
        over = int32_t(std::min<int64_t>(int64_t(over) * 2, length));
    }
    if (over >= length && !tooWideAfter(length - 1))
        return length;
    over = std::min(over, length - 1);
    while (over - fits > 1) {
        const int32_t middle = fits + (over - fits) / 2;
        (tooWideAfter(middle) ? over : fits) = middle;
    }
    return over;
}

void wrap(
    KTextLine& Line, int16_t Width, KBag& Lines, int32_t Alignment, KGraphicDevice* GD, bool KeepOneLeading)
{
    if (Line.getText().isEmpty()) {
        Lines.append(Line);
        return;
    }
    KTextLinePtr whole(copyOf(Line));
    if (Alignment == kTextAlignLeft) {
        removeTrailing(*whole);
    } else if (Alignment == kTextAlignRight) {
        removeLeading(*whole, KeepOneLeading);
    } else {
        removeLeading(*whole, KeepOneLeading);
        removeTrailing(*whole);
    }
    // Without a device every measurement would make its own display
    // context: the paragraph's are made on one.
    std::unique_ptr<platform::DeviceContext> display;
    KGraphicDevicePtr displayDevice;
    if (!GD || !getHDCWin32(*GD)) {
        display = platform::DeviceContext::createDisplay();
        displayDevice = KGraphicDevicePtr(new KGraphicDevice());
        displayDevice->setNativeDevice(createAndInitNativeDeviceWin32(display.get()));
        GD = displayDevice.getObjectPointer();
    }
    const Paragraph paragraph(*whole, GD);
    const int32_t end = paragraph.getLength();
    int32_t start = 0;
    for (;;) {
        // An empty rest measures as a space, which may not fit: it is a
        // line of its own, not a word to cut.
        if (start >= end || !paragraph.tooWide(start, end, Width)) {
            KTextLinePtr rest(paragraph.stretch(start, end));
            Lines.append(*rest);
            return;
        }
        const int32_t cut = start + findCut(paragraph, start, Width);
        int32_t firstEnd = cut;
        while (firstEnd > start && paragraph.at(firstEnd - 1) == ' ')
            --firstEnd;
        KTextLinePtr first(paragraph.stretch(start, firstEnd));
        Lines.append(*first);
        start = cut;
        while (start < end && paragraph.at(start) == ' ')
            ++start;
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
