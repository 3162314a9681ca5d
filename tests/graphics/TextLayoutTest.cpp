/*
 * Exercises measuring, wrapping, layout and drawing of styled text, first for single lines and
 * then for blocks of paragraphs. Expected sizes are computed with kksMeasureText and cut to 16
 * bits the way the layout does it. Drawing goes to memory surfaces, where boxes around ink of a
 * given colour show what was painted and where. A test attaches a line or block to its object
 * first and sets highlights afterwards, because attaching clears them. Layout is done on demand,
 * when a size is asked for or the object is drawn.
 */
#include "TextTestSupport.h"

#include "graphics/KStyledTextServicesWin32.h"
#include "graphics/KTextServicesWin32.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace texttest;

namespace {

constexpr platform::ColorRef kWhite = 0x00FFFFFF;

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override { registerTextClasses(); }
};

// Measures without any layout object, which makes it an independent yardstick for the layout
// tests. Results that are not wanted are passed as null.
double widthOf(const char* text, const KTextStyle& s)
{
    double w = 0;
    kksMeasureText(KString(text), s, &w, nullptr, nullptr, nullptr);
    return w;
}

double heightOf(const char* text, const KTextStyle& s)
{
    double h = 0;
    kksMeasureText(KString(text), s, nullptr, &h, nullptr, nullptr);
    return h;
}

// Starts from an empty line and appends, so that the text gets a run of the given style instead of
// the line's default one.
KTextLinePtr lineIn(const char* text, const KTextStyle& s, int32_t alignment = 0)
{
    KTextLinePtr line(new KTextLine());
    line->appendText(KString(text), s.getFont(), s.getColor());
    line->setAlignment(alignment);
    return line;
}

// The bag holds general objects and the cast is unchecked, so callers must pass bags that hold
// nothing but text lines.
std::vector<std::string> textsOf(const KBag& lines)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < lines.getSize(); ++i)
        out.push_back(textOf(static_cast<const KTextLine&>(lines[i])));
    return out;
}

// Red sits in the lowest byte, green at shift 8 and blue at shift 16, so 0x000000FF is pure red.
int channel(platform::ColorRef c, int shift) { return int((c >> shift) & 0xFF); }
// Ink of red text, its smoothed edges included.
bool isRed(platform::ColorRef c)
{
    // Measures how far red stands above the stronger of the other two. An edge pixel of 255, 200,
    // 200 has a lead of 55 and counts; white has a lead of 0 and does not.
    return c != platform::kInvalidColor && channel(c, 0) - std::max(channel(c, 8), channel(c, 16)) >= 50;
}
// Ink of black text: greys, smoothed edges included.
bool isDark(platform::ColorRef c)
{
    if (c == platform::kInvalidColor || c == kWhite)
        return false;
    const int r = channel(c, 0), g = channel(c, 8), b = channel(c, 16);
    // The channels must be nearly equal, which keeps red ink out: pure red differs by 255 between
    // red and green. Very light greys, from 200 up, are left out as well.
    return std::abs(r - g) < 24 && std::abs(r - b) < 24 && r < 200;
}

using Texts = std::vector<std::string>;

// A fixed-pitch face, so that limits in characters are exact.
const KTextStyle& mono()
{
    // Built on the first call and then kept, so the font is not created before the test program is
    // running.
    static const KTextStyle s = style("Courier New", 12.0);
    return s;
}

// Turns a number of characters into a wrap limit. The cast matches the 16-bit limit that the
// wrapping functions take.
int16_t chars(int n) { return static_cast<int16_t>(widthOf(std::string(size_t(n), 'm').c_str(), mono())); }

TEST_F(TextLayoutTest, WrappingBreaksAfterBreakCharactersAndCutsLongWords)
{
    // If the font were replaced by a proportional one, limits counted in characters would mean
    // nothing, so the test stops here instead of failing in every case.
    ASSERT_EQ(widthOf("iiii", mono()), widthOf("WWWW", mono()));
    ASSERT_GT(chars(2), chars(1));
    // Breaks fall after a break character, and spaces at the break are dropped. "well-known fact"
    // at 9 characters: "well-known" needs 10, so the line ends after the hyphen; "known fact"
    // needs 10 again, so it breaks at the space.
    struct Case {
        const char* what;
        const char* text;
        int16_t limit;
        // As the case names tell, 0 is left, 1 right, 2 centred and 3 justified. The alignment
        // decides which outer spaces survive: left drops the trailing ones, right the leading
        // ones, the other two drop both.
        int32_t alignment;
        Texts wrapped; // kksWrapTextLine
        // An empty list means the same result as for wrapping. The two differ where spaces lead a
        // line that is not left-aligned: breaking keeps one of them, so "  ab  " centred gives "
        // ab".
        Texts broken; // kksBreakTextLine, where it keeps a leading space
    } cases[] = {
        { "fits", "alpha beta", chars(10), 0, { "alpha beta" }, {} },
        { "two words that fit alone", "alpha beta", chars(6), 0, { "alpha", "beta" }, {} },
        { "spaces at a break go", "aaa    bbb", chars(5), 0, { "aaa", "bbb" }, {} },
        { "the word that passes the limit moves", "aa bb cc dd", chars(7), 0, { "aa bb", "cc dd" }, {} },
        { "a long word is cut between characters", "abcdefghij", chars(3), 0, { "abc", "def", "ghi", "j" },
            {} },
        { "hyphens end their line", "well-known fact", chars(9), 0, { "well-", "known", "fact" }, {} },
        { "semicolons too", "one;two", chars(5), 0, { "one;", "two" }, {} },
        { "a long word after a short one", "ab cdefgh", chars(4), 0, { "ab", "cdef", "gh" }, {} },
        // A last character too wide alone leaves nothing, which is a line.
        { "no room at all: one character a line", "abc", 0, 0, { "a", "b", "c", "" }, {} },
        { "negative limit", "ab", -5, 0, { "a", "b", "" }, {} },
        { "trailing spaces past the limit", "ab   ", chars(3), 1, { "ab", "" }, {} },
        { "left keeps leading spaces", "  ab  ", chars(10), 0, { "  ab" }, {} },
        { "right keeps trailing spaces", "  ab  ", chars(10), 1, { "ab  " }, { " ab  " } },
        { "centred trims both", "  ab  ", chars(10), 2, { "ab" }, { " ab" } },
        { "justified trims both", "   ab cd ", chars(10), 3, { "ab cd" }, { " ab cd" } },
        { "only spaces", "     ", chars(2), 0, { "" }, {} },
        { "only spaces, right", "     ", chars(2), 1, { "" }, { " " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextLinePtr line = lineIn(c.text, mono(), c.alignment);
        KBag wrapped, broken;
        kksWrapTextLine(*line, c.limit, wrapped, c.alignment, nullptr);
        // Works on the same line right after the wrap, so the first call must not have changed it.
        // The comparison with the original text at the end of the loop covers both calls.
        kksBreakTextLine(*line, c.limit, broken, c.alignment, nullptr);
        EXPECT_EQ(textsOf(wrapped), c.wrapped);
        EXPECT_EQ(textsOf(broken), c.broken.empty() ? c.wrapped : c.broken);
        // New lines, never the line itself; runs cover each text; the
        // alignment goes with them.
        for (const KBag* bag : { &wrapped, &broken })
            for (int32_t i = 0; i < bag->getSize(); ++i) {
                const KTextLine& l = static_cast<const KTextLine&>((*bag)[i]);
                EXPECT_NE(&l, line.getObjectPointer());
                EXPECT_EQ(l.getAlignment(), c.alignment);
                int32_t sum = 0;
                for (int32_t length : runLengths(l))
                    sum += length;
                EXPECT_EQ(sum, l.getText().getLength());
            }
        EXPECT_EQ(textOf(*line), c.text);
    }
}

TEST_F(TextLayoutTest, WrappedLinesKeepTheStylesOfTheirCharacters)
{
    KTextLinePtr line(new KTextLine());
    line->appendText(KString("red "), mono().getFont(), KColor(kColorRed));
    line->appendText(KString("and blue"), mono().getFont(), KColor(kColorBlue));
    KBag lines;
    kksWrapTextLine(*line, chars(7), lines, 0, nullptr);
    // "red and" fills the 7 characters exactly and the space after it is dropped. The blue run of
    // 8 is split into 3 characters on the first line and 4 on the second, with the space lost
    // between them.
    ASSERT_EQ(textsOf(lines), (Texts { "red and", "blue" }));
    const KTextLine& first = static_cast<const KTextLine&>(lines[0]);
    EXPECT_EQ(runLengths(first), (std::vector<int32_t> { 4, 3 }));
    EXPECT_EQ(first.getStyleRun(0).getColor(), KColor(kColorRed));
    EXPECT_EQ(first.getStyleRun(1).getColor(), KColor(kColorBlue));
    const KTextLine& second = static_cast<const KTextLine&>(lines[1]);
    EXPECT_EQ(runLengths(second), std::vector<int32_t> { 4 });
    EXPECT_EQ(second.getStyleRun(0).getColor(), KColor(kColorBlue));

    // An empty line is handed on itself.
    KTextLinePtr empty(new KTextLine(""));
    KBag one;
    kksWrapTextLine(*empty, 50, one, 0, nullptr);
    ASSERT_EQ(one.getSize(), 1);
    EXPECT_EQ(&one[0], empty.getObjectPointer());
}

// A paragraph of about a megabyte, one pattern over and over in two
// colours, wraps as a few copies of the pattern do: the same lines at its
// start and at its end, every line in between one of the pattern's.
TEST_F(TextLayoutTest, AMegabyteParagraphWrapsAsAShortOneDoes)
{
    struct Case {
        const char* what;
        const char* first; // red
        const char* second; // blue
        int16_t limit;
    } cases[] = {
        // Two lines a copy: "quick brown fox-" and "jumps; over".
        { "words", "quick brown fox-jum", "ps; over ", chars(16) },
        // No break character anywhere: cut every seven characters.
        { "one long word", "abcdefg", "hijklmn", chars(7) },
    };
    // This makes 74898 copies. The one-word pattern has 14 characters, giving 1048572 in all; the
    // pattern of words has 28, giving about twice that.
    constexpr int32_t kCopies = (1 << 20) / 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto paragraph = [&](int32_t copies) {
            const std::string red(c.first), blue(c.second);
            std::string text;
            for (int32_t i = 0; i < copies; ++i)
                text += red + blue;
            KTextLinePtr line(new KTextLine(KString(text.c_str())));
            // A line made from text already has a run covering it. That run has to go first, or
            // the appended runs would add up to more than the text.
            line->removeAllStyleRuns();
            for (int32_t i = 0; i < copies; ++i) {
                line->appendStyleRun(*new KTextStyleRun(style("Courier New", 12.0, KColor(kColorRed)),
                    int32_t(red.size())));
                line->appendStyleRun(*new KTextStyleRun(style("Courier New", 12.0, KColor(kColorBlue)),
                    int32_t(blue.size())));
            }
            return line;
        };
        auto describe = [](const KTextLine& l) {
            // Puts text and runs into one comparable string. The second line of the words pattern
            // becomes "jumps; over 3r 8b": three red characters from the first part, eight blue
            // ones from the second.
            std::string d = textOf(l);
            for (int32_t i = 0; i < l.getStyleRuns().getSize(); ++i)
                d += " " + std::to_string(l.getStyleRun(i).getLength())
                     + (l.getStyleRun(i).getColor() == KColor(kColorRed) ? "r" : "b");
            return d;
        };
        KBag small, big;
        kksWrapTextLine(*paragraph(3), c.limit, small, 0, nullptr);
        KTextLinePtr huge = paragraph(kCopies);
        // Makes sure the long text arrived in full size; a shortened one would make the rest of
        // the test pointless.
        ASSERT_GT(huge->getText().getLength(), 1 << 19);
        kksWrapTextLine(*huge, c.limit, big, 0, nullptr);
        // The line count must divide evenly by the three copies. If it did not, lines would run
        // across copies and no fixed number per copy could be expected below.
        ASSERT_EQ(small.getSize() % 3, 0);
        const int32_t perCopy = small.getSize() / 3;
        ASSERT_EQ(big.getSize(), perCopy * kCopies);
        std::vector<std::string> pattern;
        for (int32_t i = 0; i < small.getSize(); ++i)
            pattern.push_back(describe(static_cast<const KTextLine&>(small[i])));
        for (int32_t i = 0; i < small.getSize(); ++i) {
            EXPECT_EQ(describe(static_cast<const KTextLine&>(big[i])), pattern[size_t(i)]);
            // Lines up the last three copies of the long result with the three of the short one,
            // so the tail is compared with runs and colours just like the start.
            const int32_t fromEnd = big.getSize() - small.getSize() + i;
            EXPECT_EQ(describe(static_cast<const KTextLine&>(big[fromEnd])), pattern[size_t(i)]);
        }
        // Mismatches are counted instead of expected one by one, so a failure gives one message
        // and not one for each of some 150000 lines.
        int32_t wrong = 0;
        for (int32_t i = 0; i < big.getSize(); ++i)
            wrong += textOf(static_cast<const KTextLine&>(big[i])) != textOf(static_cast<const KTextLine&>(small[i % perCopy]));
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TextLayoutTest, UnwrappedSizesAddRunWidthsAndTakeTheTallestRun)
{
    const KTextStyle small = style("Arial", 12.0), big = style("DejaVu Sans", 24.0);
    KTextLineObjectPtr object(new KTextLineObject());
    EXPECT_EQ(object->getSize(), KGraphicSize(0, 0));

    KTextLinePtr line = lineIn("Hello", small);
    object->setTextLine(*line);
    EXPECT_EQ(
        object->getSize(), KGraphicSize(int16_t(widthOf("Hello", small)), int16_t(heightOf("Hello", small))));

    line->appendText(KString(" World"), big.getFont(), big.getColor());
    // The text was appended to the line itself, not through the object, so the layout is redone
    // explicitly before the size is compared.
    object->computeLayout();
    // The widths are added as doubles and cut to 16 bits once at the end. Cutting each run first
    // could lose a pixel.
    EXPECT_EQ(object->getSize(),
        KGraphicSize(int16_t(widthOf("Hello", small) + widthOf(" World", big)), int16_t(heightOf("x", big))));

    // A run of no characters still counts with its height.
    KTextLinePtr raised = lineIn("Hello", small);
    raised->appendText(KString(""), big.getFont(), big.getColor());
    object->setTextLine(*raised);
    EXPECT_EQ(object->getSize(), KGraphicSize(int16_t(widthOf("Hello", small)), int16_t(heightOf("x", big))));

    // A line without runs measures as a space of its default style.
    KTextLinePtr bare(new KTextLine());
    bare->setDefaultStyle(big);
    object->setTextLine(*bare);
    EXPECT_EQ(object->getSize(), KGraphicSize(int16_t(widthOf(" ", big)), int16_t(heightOf(" ", big))));
    // Guards the comparison above: two widths of zero would have matched as well.
    EXPECT_GT(object->getSize().getWidth(), 0);

    object->removeTextLine();
    // The qualified call goes past any override and reads the size kept in the base class, which
    // must be back to zero once the line is gone.
    EXPECT_EQ(object->KGraphicObject::getSize(), KGraphicSize(0, 0));
}

TEST_F(TextLayoutTest, WrappedLayoutAndWhenItIsRecomputed)
{
    const KTextStyle s = style("Arial", 12.0);
    KTextLinePtr line = lineIn("The quick brown fox jumps over the lazy dog again", s);
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    EXPECT_TRUE(object->isLayoutNeeded());
    // Asking for the size carries out the pending layout, which is why the flag is down right
    // afterwards.
    const KGraphicSize one = object->getSize();
    EXPECT_FALSE(object->isLayoutNeeded());
    EXPECT_GT(one.getWidth(), 100);
    // While wrapping is off the bag is there but empty; the single line is not put into it.
    EXPECT_EQ(object->getWrappedLines()->getSize(), 0);

    object->setWrapWidth(100); // wrapping is off: nothing to redo
    EXPECT_FALSE(object->isLayoutNeeded());
    object->setWrapEnabled(true);
    EXPECT_TRUE(object->isLayoutNeeded());
    const KGraphicSize wrapped = object->getSize();
    KBagPtr lines = object->getWrappedLines();
    ASSERT_GT(lines->getSize(), 1);
    // Repeats the layout's sums in its own 16-bit steps. Heights are cut line by line before they
    // are added, so cutting the final sum could give another total.
    int16_t widest = 0, total = 0;
    std::string joined;
    for (int32_t i = 0; i < lines->getSize(); ++i) {
        const KTextLine& l = static_cast<const KTextLine&>((*lines)[i]);
        const int16_t w = int16_t(widthOf(textOf(l).c_str(), s));
        EXPECT_LE(w, 100) << textOf(l);
        widest = std::max(widest, w);
        total = int16_t(total + int16_t(heightOf("x", s)));
        // Puts back the one space lost at each break. This restores the text because its words are
        // divided by single spaces and contain no hyphens.
        joined += (i ? " " : "") + textOf(l);
    }
    EXPECT_EQ(joined, textOf(*line));
    EXPECT_EQ(wrapped, KGraphicSize(widest, total));

    // Now that wrapping is on, a new width does call for a new layout. Setting a wrap state that
    // already holds does not.
    object->setWrapWidth(60);
    EXPECT_TRUE(object->isLayoutNeeded());
    EXPECT_GT(object->getSize().getHeight(), wrapped.getHeight());
    object->setWrapEnabled(true); // no change
    EXPECT_FALSE(object->isLayoutNeeded());
    object->resetWrapEnabled();
    EXPECT_TRUE(object->isLayoutNeeded());
    EXPECT_EQ(object->getSize(), one);
}

TEST_F(TextLayoutTest, AlignmentsPlaceTheLineInTheRectangle)
{
    const KTextStyle s = style("DejaVu Sans", 12.0);
    const KGraphicRectangle r(10, 5, 200, 30);
    const int32_t width = int32_t(widthOf("Hello", s));
    struct Case {
        int32_t alignment;
        // Distance from the left-aligned drawing: the whole free space for right, half of it for
        // centred. A text 40 wide leaves 160, giving shifts of 160 and 80.
        int32_t shift;
    } cases[] = { { 1, 200 - width }, { 2, (200 - width) / 2 } };
    HeapSurface left(240, 40);
    KTextLineObjectPtr object(new KTextLineObject());
    KTextLinePtr line = lineIn("Hello", s, 0);
    object->setTextLine(*line);
    object->draw(left.gd(), r);
    const platform::Rect base = left.inkBox();
    // A box without ink has its left edge at or beyond its right one. Without this check, empty
    // boxes could be compared further down.
    ASSERT_LT(base.left, base.right);
    EXPECT_GE(base.left, 10);
    // The first glyph may start a little to the right of the rectangle's edge because of its side
    // bearing.
    EXPECT_LE(base.left, 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        HeapSurface surface(240, 40);
        // Changes the line that is already attached. The next draw must follow it without the line
        // being attached again.
        line->setAlignment(c.alignment);
        object->draw(surface.gd(), r);
        const platform::Rect ink = surface.inkBox();
        EXPECT_EQ(ink.left, base.left + c.shift);
        EXPECT_EQ(ink.right, base.right + c.shift);
        EXPECT_EQ(ink.top, base.top);
    }
}

TEST_F(TextLayoutTest, RunsOfDifferentSizesShareOneBaseline)
{
    const KTextStyle small = style("Arial", 10.0), big = style("Arial", 28.0);
    KTextLinePtr line = lineIn("HH", small);
    line->appendText(KString("HH"), big.getFont(), big.getColor());
    line->appendText(KString("HH"), small.getFont(), small.getColor());
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    HeapSurface surface(200, 60);
    object->draw(surface.gd(), KGraphicRectangle(0, 0, 200, 60));
    const int32_t smallWidth = int32_t(widthOf("HH", small)), bigWidth = int32_t(widthOf("HH", big));
    // The surface is cut into three columns at the run widths, so the ink of each run can be boxed
    // by itself.
    const platform::Rect first = surface.inkBox(0, 0, smallWidth, 60);
    const platform::Rect middle = surface.inkBox(smallWidth, 0, bigWidth, 60);
    const platform::Rect last = surface.inkBox(smallWidth + bigWidth, 0, smallWidth, 60);
    // The letter H does not reach below the baseline, so the lower edge of its ink is the
    // baseline.
    EXPECT_EQ(first.bottom, middle.bottom);
    EXPECT_EQ(last.bottom, middle.bottom);
    EXPECT_LT(middle.top, first.top);
    double ascent = 0;
    kksMeasureText(KString("H"), big, nullptr, nullptr, &ascent, nullptr);
    // With the rectangle starting at 0, the shared baseline lies one ascent of the largest font
    // below the top, give or take a pixel of rounding.
    EXPECT_NEAR(middle.bottom, ascent, 1.0);
}

TEST_F(TextLayoutTest, JustifiedLinesReachTheRightEdge)
{
    const KTextStyle s = style("DejaVu Sans", 12.0);
    const KGraphicRectangle r(4, 2, 220, 24);
    KTextLineObjectPtr object(new KTextLineObject());
    // Three runs, so that the spread goes through more than one run.
    KTextLinePtr line = lineIn("ab ", s, 3);
    line->appendText(KString("cd ef"), s.getFont(), KColor(kColorRed));
    line->appendText(KString(" gh"), s.getFont(), s.getColor());
    object->setTextLine(*line);
    HeapSurface justified(240, 30);
    object->draw(justified.gd(), r);
    const platform::Rect ink = justified.inkBox();
    // The last glyph ends at the edge, give or take its side bearing.
    EXPECT_LE(ink.right, 4 + 220);
    EXPECT_GE(ink.right, 4 + 220 - 3);
    // The words are spread evenly: the red "ef" sits two thirds of the way.
    const platform::Rect red = justified.box(isRed);
    // The free space is divided among three spaces, and two of them lie before the end of "ef". A
    // text 70 wide would leave 150, or 50 for each space, and move that end 100 to the right.
    const double extra = (220 - widthOf("ab cd ef gh", s)) / 3.0;
    EXPECT_NEAR(red.right, 4 + widthOf("ab cd ef", s) + 2 * extra, 2.0);

    // Without spaces the line is drawn as if aligned left.
    HeapSurface plain(240, 30), spaceless(240, 30);
    // A justified line with no space has nowhere to put the extra width, so it must land where the
    // left-aligned drawing does.
    KTextLinePtr word = lineIn("abcdef", s, 3);
    object->setTextLine(*word);
    object->draw(spaceless.gd(), r);
    word->setAlignment(0);
    object->draw(plain.gd(), r);
    EXPECT_EQ(spaceless.inkBox().left, plain.inkBox().left);
    EXPECT_EQ(spaceless.inkBox().right, plain.inkBox().right);
}

TEST_F(TextLayoutTest, NarrowDestinationsClipAndTheClipComesBack)
{
    const KTextStyle s = style("DejaVu Sans", 12.0);
    KTextLinePtr line = lineIn("clipped ", s);
    line->appendText(KString("text here"), s.getFont(), KColor(kColorRed));
    line->appendText(KString(" never"), s.getFont(), s.getColor());
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    HeapSurface surface(300, 40);
    // Taken before drawing, because the draw narrows the clip to its rectangle and must put the
    // old one back at the end.
    const KGraphicRegion before = surface.gd().getClipRegion();
    // The limit falls inside the red run: the first run fits, the red one is cut after "te", and
    // the last lies wholly outside.
    const int16_t narrow = int16_t(widthOf("clipped te", s));
    object->draw(surface.gd(), KGraphicRectangle(20, 10, narrow, 10));
    const platform::Rect ink = surface.inkBox();
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + narrow);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 20);
    EXPECT_LT(surface.box(isRed).left, surface.box(isRed).right);
    EXPECT_TRUE(surface.gd().getClipRegion() == before);
}

TEST_F(TextLayoutTest, HighlightedWordIsDrawnInTheHighlightColour)
{
    const KTextStyle s = style("Arial", 14.0);
    KTextLinePtr line = lineIn("one two three", s);
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    object->setHiliteColor(KColor(kColorRed));
    // The end is exclusive: 4 to 7 covers the three characters of "two", at positions 4, 5 and 6.
    object->setHiliteRange(4, 7);
    HeapSurface surface(200, 30);
    object->draw(surface.gd(), KGraphicPoint(0, 0));
    const platform::Rect red = surface.box(isRed);
    ASSERT_LT(red.left, red.right);
    // The red ink lies within "two", the black outside it.
    EXPECT_GE(red.left, int32_t(widthOf("one ", s)));
    // The extra pixel allows for smoothing at the edge of the last glyph.
    EXPECT_LE(red.right, int32_t(widthOf("one two", s)) + 1);
    EXPECT_GT(red.right - red.left, int32_t(widthOf("two", s)) - 4);
    const platform::Rect dark
        = surface.box(isDark, int32_t(widthOf("one ", s)), 0, int32_t(widthOf("two", s)), 30);
    EXPECT_GE(dark.left, dark.right) << "only red within the word";
    EXPECT_LT(surface.box(isDark).left, red.left);
    EXPECT_GT(surface.box(isDark).right, red.right);
    // The attached line keeps its single black run.
    EXPECT_EQ(runLengths(*line), std::vector<int32_t> { 13 });
    // The highlight is drawn from a separate copy. Were it written into the attached line, that
    // line would now have several runs and a red one among them.
    EXPECT_EQ(line->getStyleRun(0).getColor(), KColor(kColorBlack));

    // Cleared, the word is black again.
    object->clearHilite();
    HeapSurface plain(200, 30);
    object->draw(plain.gd(), KGraphicPoint(0, 0));
    EXPECT_GE(plain.box(isRed).left, plain.box(isRed).right);
}

// Ends from stored or reported values may lie far outside the text: the
// span is what lies between them within the text, never a wrapped sum.
TEST_F(TextLayoutTest, HighlightEndsFarOutsideTheTextKeepToIt)
{
    const KTextStyle s = style("Arial", 14.0);
    // Subtracting the ends in 32 bits would go wrong here: INT32_MIN - 4 wraps round to
    // 2147483644, which looks like a long highlight. An end before the start must give none, and a
    // start below zero is not moved up to the first character.
    struct Case {
        const char* what;
        int32_t start;
        int32_t end;
        bool red;
    } cases[] = {
        { "end at the lowest value", 4, INT32_MIN, false },
        { "end just above the lowest", 4, INT32_MIN + 2, false },
        { "end at the highest value", 4, INT32_MAX, true },
        { "start at the highest value", INT32_MAX, 3, false },
        { "start before the text", -5, INT32_MAX, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextLinePtr line = lineIn("one two three", s);
        KTextLineObjectPtr object(new KTextLineObject());
        object->setTextLine(*line);
        object->setHiliteColor(KColor(kColorRed));
        object->setHiliteRange(c.start, c.end);
        HeapSurface surface(200, 30);
        object->draw(surface.gd(), KGraphicPoint(0, 0));
        const platform::Rect red = surface.box(isRed);
        EXPECT_EQ(red.left < red.right, c.red);
        if (c.red) {
            // With the end far behind the text the highlight runs to the last character, but still
            // starts at position 4 and leaves "one " black.
            EXPECT_GE(red.left, int32_t(widthOf("one ", s)));
        }
    }
}

TEST_F(TextLayoutTest, HighlightEndsAndCopies)
{
    const KTextStyle s = style("Arial", 12.0);
    KTextLinePtr line = lineIn("abcdef", s);
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    object->setHiliteRangeStart(2);
    // One end is not enough. The highlighted copy appears once both start and end are set.
    EXPECT_FALSE(object->hasHilitedLine());
    object->setHiliteRangeEnd(4);
    EXPECT_TRUE(object->hasHilitedLine());
    object->setHiliteRange(-1, 3);
    EXPECT_EQ(object->getHiliteRangeStart(), -1);
    // Attaching a line clears the highlight.
    object->setHiliteRange(1, 2);
    object->setTextLine(*line);
    EXPECT_EQ(object->getHiliteRangeStart(), -1);
    EXPECT_EQ(object->getHiliteRangeEnd(), -1);
    EXPECT_FALSE(object->hasHilitedLine());

    object->setTextColor(KColor(kColorGreen));
    // Unlike a highlight, the text colour is written into the attached line itself.
    EXPECT_EQ(line->getStyleRun(0).getColor(), KColor(kColorGreen));

    ErrorRecorder errors;
    // Neither object has anything attached. The four getters below each report code 18 and still
    // return something that can be used: an empty line, an empty block, and devices without a
    // native one.
    KTextLineObjectPtr bare(new KTextLineObject());
    // A caller going on after the report gets a usable object.
    EXPECT_TRUE(bare->getTextLine().getText().isEmpty());
    EXPECT_FALSE(bare->getGraphicDevice().hasNativeDevice());
    KTextBlockObjectPtr bareBlock(new KTextBlockObject());
    EXPECT_EQ(bareBlock->getTextBlock().getLines().getSize(), 0);
    EXPECT_FALSE(bareBlock->getGraphicDevice().hasNativeDevice());
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18, 18, 18 }));
    KTextLinePtr got;
    EXPECT_FALSE(bare->getTextLine(got));
    EXPECT_TRUE(object->getTextLine(got));
    // This form hands out the attached line itself, not a copy, and tells by its result whether
    // there is one.
    EXPECT_EQ(got.getObjectPointer(), line.getObjectPointer());

    // Copying a line object brings up a message box, in the constructor and in the assignment
    // alike. The answerer deals with the boxes so that the test can run on unattended, and keeps
    // their texts.
    MessageBoxAnswerer boxes;
    KTextLineObject copy(*object);
    // The copies come out without a line, even though the source has one.
    EXPECT_FALSE(copy.hasTextLine());
    copy = *object;
    EXPECT_FALSE(copy.hasTextLine());
    // Has to stop the test when the count is off, since the next lines index both entries.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "KTextLineObject::KTextLineObject (const KTextLineObject& TV)");
    EXPECT_EQ(boxes.boxes()[1].text, "void KTextLineObject::operator=(const KTextLineObject& TV)");
}

TEST_F(TextLayoutTest, DrawingThroughAMaskKeepsTheHighlight)
{
    const KTextStyle s = style("DejaVu Sans", 12.0);
    KTextLinePtr line = lineIn("masked", s);
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    object->setHiliteColor(KColor(kColorRed));
    object->setHiliteRange(0, 3);
    HeapSurface surface(100, 30);
    // Takes the laid-out size, so that source and destination rectangles both fit the text.
    const KGraphicSize size = object->getSize();
    // The second rectangle is the destination. It starts at 5, 5, and so no ink may appear left of
    // 5.
    object->draw(surface.gd(), KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()),
        KGraphicRectangle(5, 5, size.getWidth(), size.getHeight()));
    // Drawing through a mask must leave range and colour as the caller set them, not as the mask
    // pass needed them.
    EXPECT_EQ(object->getHiliteRangeStart(), 0);
    EXPECT_EQ(object->getHiliteRangeEnd(), 3);
    EXPECT_EQ(object->getHiliteColor(), KColor(kColorRed));
    EXPECT_LT(surface.box(isRed).left, surface.box(isRed).right);
    EXPECT_GE(surface.inkBox().left, 5);

    // The other direction: with no highlight set, the masked draw must not leave one behind, and
    // the text stays black.
    object->clearHilite();
    HeapSurface second(100, 30);
    object->draw(second.gd(), KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()),
        KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()));
    EXPECT_EQ(object->getHiliteRangeStart(), -1);
    EXPECT_FALSE(object->hasHilitedLine());
    EXPECT_LT(second.inkBox().left, second.inkBox().right);
    EXPECT_GE(second.box(isRed).left, second.box(isRed).right);
}

TEST_F(TextLayoutTest, WrappedColouredTextThroughAMaskKeepsItsColour)
{
    KTextLinePtr line = lineIn("red words wrapped", style("DejaVu Sans", 12.0, KColor(kColorRed)));
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    object->setWrapWidth(50);
    object->setWrapEnabled(true);
    const KGraphicSize size = object->getSize();
    ASSERT_GT(object->getWrappedLines()->getSize(), 1);
    // On black, a mask of any other colour than black would let the
    // background darken the glyphs.
    HeapSurface direct(100, 80, 0), masked(100, 80, 0);
    object->draw(direct.gd(), KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()));
    object->draw(masked.gd(), KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()),
        KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()));
    int32_t redDirect = 0, redMasked = 0;
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            // Counts just the pixels that are pure red, meaning fully covered by a glyph. Equal
            // counts show that the background darkened none of them on the way through the mask.
            redDirect += direct.at(x, y) == 0x000000FF;
            redMasked += masked.at(x, y) == 0x000000FF;
        }
    EXPECT_GT(redDirect, 0);
    EXPECT_EQ(redMasked, redDirect);
    EXPECT_FALSE(object->hasHilitedLine());
    // The wrapped lines belong to the layout and are used again by later draws, so the mask pass
    // must not leave its own colour in them.
    EXPECT_EQ(static_cast<KTextLine&>((*object->getWrappedLines())[0]).getStyleRun(0).getColor(),
        KColor(kColorRed));
}

TEST_F(TextLayoutTest, EmptyLinesAndDevicesWithoutContextDrawNothing)
{
    KTextLineObjectPtr object(new KTextLineObject());
    // A line without runs is measured as a space, but there is nothing in it to paint.
    KTextLinePtr bare(new KTextLine());
    object->setTextLine(*bare);
    HeapSurface surface(50, 30);
    object->draw(surface.gd(), KGraphicRectangle(0, 0, 50, 30));
    EXPECT_GE(surface.inkBox().left, surface.inkBox().right);

    KTextLinePtr line = lineIn("ink", style("Arial", 12.0));
    object->setTextLine(*line);
    KGraphicDevicePtr none(new KGraphicDevice());
    // The device has no native one behind it. The call has to return without drawing and leave the
    // object fit for use, which the draw on the real surface then confirms.
    object->draw(*none, KGraphicRectangle(0, 0, 50, 30));
    object->draw(surface.gd(), KGraphicRectangle(0, 0, 50, 30));
    EXPECT_LT(surface.inkBox().left, surface.inkBox().right);
}

TEST_F(TextLayoutTest, ObjectsWithoutTextDrawNothingThroughAMask)
{
    ErrorRecorder errors;
    HeapSurface surface(50, 30);
    const KGraphicRectangle all(0, 0, 50, 30);
    KTextLineObjectPtr line(new KTextLineObject());
    // Nothing is attached yet. Drawing must check this quietly: asking such an object for its line
    // would report code 18, and the recorder has to stay empty.
    line->draw(surface.gd(), all, all);
    line->draw(surface.gd(), KGraphicPoint(0, 0));
    KTextBlockObjectPtr block(new KTextBlockObject());
    block->draw(surface.gd(), all, all);
    block->draw(surface.gd(), KGraphicPoint(0, 0));
    KTextBlockPtr empty(new KTextBlock());
    // A block without lines is a different case from no block at all, and must stay just as silent
    // and blank.
    block->setTextBlock(*empty);
    block->draw(surface.gd(), all, all);
    EXPECT_GE(surface.inkBox().left, surface.inkBox().right);
    EXPECT_EQ(line->getHiliteRangeStart(), -1);
    EXPECT_FALSE(block->hasHilitedBlock());
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextLayoutTest, AWrappedParagraphBehindLeadingSpacesIsStillDrawn)
{
    // The leading spaces of a left-aligned paragraph stay; when they alone
    // fill the first wrapped line, that line is empty.
    KTextLinePtr line = lineIn("   abcdef", mono());
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    object->setWrapWidth(chars(7));
    object->setWrapEnabled(true);
    // The text is 9 characters long and the limit is 7, so the break falls after the three spaces.
    // With those trimmed the first line is empty, and the word follows whole on the second.
    ASSERT_EQ(textsOf(*object->getWrappedLines()), (Texts { "", "abcdef" }));
    HeapSurface surface(120, 60);
    object->draw(surface.gd(), KGraphicRectangle(0, 0, 120, 60));
    // An empty first line must not end the drawing before the second is reached.
    EXPECT_LT(surface.inkBox().left, surface.inkBox().right);
}

// Blocks.

KTextBlockPtr blockOf(std::initializer_list<const char*> texts, const KTextStyle& s)
{
    // Builds its lines through lineIn, so each paragraph has a run of the given style and a
    // measured height that can be predicted.
    KTextBlockPtr block(new KTextBlock());
    for (const char* t : texts)
        block->appendLine(*lineIn(t, s));
    return block;
}

TEST_F(TextLayoutTest, BlockSizeIsTheWidestParagraphAndTheSumOfHeights)
{
    const KTextStyle s = style("Arial", 12.0), big = style("Arial", 20.0);
    KTextBlockObjectPtr object(new KTextBlockObject());
    EXPECT_EQ(object->getSize(), KGraphicSize(0, 0));
    KTextBlockPtr block = blockOf({ "short", "the longest one", "mid size" }, s);
    // Makes the third paragraph taller than the others, so that the height cannot be right by
    // multiplying one line height by three. The second stays the widest.
    block->getLine(2).setFontSize(20.0, 2);
    object->setTextBlock(*block);
    object->computeSize();
    EXPECT_EQ(object->getSize(),
        KGraphicSize(int16_t(widthOf("the longest one", s)),
            int16_t(2 * int16_t(heightOf("x", s)) + int16_t(heightOf("x", big)))));

    // Lines added after the block's alignment was set get it at layout.
    KTextBlockPtr centred = blockOf({ "a" }, s);
    centred->setAlignment(2);
    KTextLinePtr added = lineIn("b", s, 0);
    centred->appendLine(*added);
    object->setTextBlock(*centred);
    // Attaching the block is not enough to pass its alignment on. The layout does that, and it
    // writes to the caller's own line, since block and test share it.
    EXPECT_EQ(added->getAlignment(), 0);
    object->computeSize();
    EXPECT_EQ(added->getAlignment(), 2);

    // Wrap settings: the width alone changes nothing while wrapping is off.
    object->setWrapWidth(10);
    EXPECT_FALSE(object->isLayoutNeeded());
    object->setTextBlock(*block);
    object->computeSize();
    const KGraphicSize unwrapped = object->getSize();
    object->setWrapWidth(60);
    object->setWrapEnabled(true);
    EXPECT_TRUE(object->isLayoutNeeded());
    EXPECT_LE(object->getSize().getWidth(), 60);
    // The larger height shows that paragraphs were really broken into more lines and not merely
    // cut off at 60.
    EXPECT_GT(object->getSize().getHeight(), unwrapped.getHeight());
}

TEST_F(TextLayoutTest, ParagraphsAreDrawnUnderEachOtherAndCutAtTheBottom)
{
    const KTextStyle s = style("DejaVu Sans", 12.0);
    // Paragraphs are stacked in whole pixels, so the height is cut before it is multiplied; this
    // keeps the rows examined below in step with the drawing.
    const int16_t h = int16_t(heightOf("x", s));
    KTextBlockPtr block = blockOf({ "HHHH", "HHHH", "HHHH" }, s);
    KTextBlockObjectPtr object(new KTextBlockObject());
    object->setTextBlock(*block);
    // Ten rows more than the text needs, to show that nothing is painted below the last paragraph.
    HeapSurface whole(100, 3 * h + 10);
    object->draw(whole.gd(), KGraphicPoint(0, 0));
    const platform::Rect first = whole.inkBox(0, 0, 100, h);
    for (int i = 1; i < 3; ++i) {
        const platform::Rect next = whole.inkBox(0, i * h, 100, h);
        EXPECT_EQ(next.top, first.top + i * h);
        EXPECT_EQ(next.bottom, first.bottom + i * h);
    }
    EXPECT_GE(whole.inkBox(0, 3 * h, 100, 10).left, whole.inkBox(0, 3 * h, 100, 10).right);

    // One and a half lines high: the second is clipped, the third not drawn.
    HeapSurface cut(100, 3 * h + 10);
    object->draw(cut.gd(), KGraphicRectangle(0, 0, 100, int16_t(h + h / 2)));
    const platform::Rect ink = cut.inkBox();
    EXPECT_EQ(ink.top, first.top);
    EXPECT_LE(ink.bottom, h + h / 2);
    // Ink below the first paragraph proves that the second was clipped and not skipped because it
    // did not fit completely.
    EXPECT_GT(ink.bottom, h);

    // Centred by the block's alignment.
    block->setAlignment(2);
    HeapSurface centred(200, 3 * h);
    object->draw(centred.gd(), KGraphicRectangle(0, 0, 200, int16_t(3 * h)));
    // Half the free width, as for single lines. It is added to where the uncentred ink began,
    // which takes the side bearing into account.
    const int32_t shift = (200 - int32_t(widthOf("HHHH", s))) / 2;
    EXPECT_EQ(centred.inkBox().left, first.left + shift);

    // No block, or a device without a context: nothing.
    KTextBlockObjectPtr empty(new KTextBlockObject());
    HeapSurface blank(20, 20);
    empty->draw(blank.gd(), KGraphicRectangle(0, 0, 20, 20));
    EXPECT_GE(blank.inkBox().left, blank.inkBox().right);
    KGraphicDevicePtr none(new KGraphicDevice());
    object->draw(*none, KGraphicRectangle(0, 0, 20, 20));
}

TEST_F(TextLayoutTest, BlockHighlightSpansParagraphs)
{
    const KTextStyle s = style("Arial", 14.0);
    const int16_t h = int16_t(heightOf("x", s));
    KTextBlockPtr block = blockOf({ "abcde", "fghijkl" }, s);
    KTextBlockObjectPtr object(new KTextBlockObject());
    object->setTextBlock(*block);
    object->setHiliteColor(KColor(kColorRed));
    // Positions run on through the paragraphs with nothing counted for the break: "abcde" holds 0
    // to 4 and "fghijkl" 5 to 11. The range 3 to 8 is therefore "de" and "fgh".
    object->setHiliteRange(3, 8);
    HeapSurface surface(120, 2 * h);
    object->draw(surface.gd(), KGraphicPoint(0, 0));
    const platform::Rect top = surface.box(isRed, 0, 0, 120, h);
    const platform::Rect bottom = surface.box(isRed, 0, h, 120, h);
    EXPECT_GE(top.left, int32_t(widthOf("abc", s)));
    EXPECT_LE(top.right, int32_t(widthOf("abcde", s)) + 1);
    EXPECT_LE(bottom.right, int32_t(widthOf("fgh", s)) + 1);
    EXPECT_LT(bottom.left, bottom.right);
    // An empty dark box under "fgh" shows that the red text replaced the black instead of being
    // painted over it.
    EXPECT_GE(surface.box(isDark, 0, h, int32_t(widthOf("fgh", s)), h).left,
        surface.box(isDark, 0, h, int32_t(widthOf("fgh", s)), h).right);
    // The attached block keeps its colours.
    EXPECT_EQ(runLengths(block->getLine(0)), std::vector<int32_t> { 5 });

    // All of it, up to the last character of each paragraph.
    object->hiliteAll();
    // The end is exclusive and equals the number of characters, 5 + 7 = 12.
    EXPECT_EQ(object->getHiliteRangeEnd(), 12);
    HeapSurface all(120, 2 * h);
    object->draw(all.gd(), KGraphicPoint(0, 0));
    EXPECT_GE(all.box(isDark).left, all.box(isDark).right);
    // Red has to reach past "abcd", that is into the last letter. A range one short at the end of
    // a paragraph would stop before it.
    EXPECT_GE(all.box(isRed, 0, 0, 120, h).right, int32_t(widthOf("abcd", s)));
    EXPECT_GE(all.box(isRed, 0, h, 120, h).right, int32_t(widthOf("fghijk", s)));

    // A colour without a range is a plain snapshot: later edits show only
    // once the highlight is cleared.
    object->clearHilite();
    object->setHiliteColor(KColor(kColorRed));
    EXPECT_TRUE(object->hasHilitedBlock());
    block->getLine(0).setText("zzzzzzzzzzzzzzz");
    HeapSurface snapshot(200, 2 * h);
    object->draw(snapshot.gd(), KGraphicPoint(0, 0));
    // The new text is far wider than "abcde", so ink that stays within the old width must come
    // from the copy made earlier.
    EXPECT_LE(snapshot.inkBox(0, 0, 200, h).right, int32_t(widthOf("abcde", s)) + 1);
    object->clearHilite();
    HeapSurface edited(200, 2 * h);
    object->draw(edited.gd(), KGraphicRectangle(0, 0, 200, int16_t(2 * h)));
    EXPECT_GT(edited.inkBox(0, 0, 200, h).right, int32_t(widthOf("abcde", s)) + 1);
}

TEST_F(TextLayoutTest, BlockMaskDrawingRestoresTheHighlight)
{
    const KTextStyle s = style("Arial", 12.0);
    KTextBlockPtr block = blockOf({ "one", "two" }, s);
    KTextBlockObjectPtr object(new KTextBlockObject());
    object->setTextBlock(*block);
    struct Case {
        int32_t start, end;
        // Whether a highlighted copy exists. Setting the colour alone creates one, as the test
        // before shows, but setting the range to -1, -1 afterwards drops it again.
        bool copy;
    } cases[] = { { 0, 2, true }, { -1, -1, false }, { 2, 5, true } };
    // The same object goes through all three cases, so the last one also shows that a highlight
    // works again after having been switched off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        object->setHiliteColor(KColor(kColorRed));
        object->setHiliteRange(c.start, c.end);
        HeapSurface surface(60, 60);
        const KGraphicSize size = object->getSize();
        object->draw(surface.gd(), KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()),
            KGraphicRectangle(2, 2, size.getWidth(), size.getHeight()));
        EXPECT_EQ(object->getHiliteRangeStart(), c.start);
        EXPECT_EQ(object->getHiliteRangeEnd(), c.end);
        EXPECT_EQ(object->getHiliteColor(), KColor(kColorRed));
        EXPECT_EQ(object->hasHilitedBlock(), c.copy);
        EXPECT_LT(surface.inkBox().left, surface.inkBox().right);
        // Red ink must be there exactly when a highlighted copy is; the middle case keeps its
        // colour setting but draws in black.
        EXPECT_EQ(surface.box(isRed).left < surface.box(isRed).right, c.copy);
    }
}

TEST_F(TextLayoutTest, PagesHoldAsManyParagraphsAsFit)
{
    const KTextStyle s = style("Arial", 12.0), big = style("Arial", 40.0);
    const int16_t h = int16_t(heightOf("x", s));
    KTextBlockPtr block = blockOf({ "1", "2", "3", "4", "5" }, s);
    // This paragraph alone is taller than a whole page, as the check further down makes sure.
    block->getLine(3).setFontSize(40.0, 2);
    KTextBlockObjectPtr object(new KTextBlockObject());
    object->setTextBlock(*block);
    // A page is two normal lines high. "1" and "2" fill it exactly; "3" stays alone because the
    // tall "4" does not fit under it; "4" gets a page although it is too tall; "5" starts the
    // next.
    KBagPtr pages = object->splitIntoPages(2 * h);
    std::vector<std::string> got;
    // Joins the paragraphs of a page with commas, so that one string shows which of them it holds.
    // A null text pointer is replaced by an empty string, since std::string cannot take null.
    for (int32_t i = 0; i < pages->getSize(); ++i)
        got.push_back(std::string(
            static_cast<KTextBlockObject&>((*pages)[i]).getTextBlock().getText(KString(",")).getText()
                ?: ""));
    EXPECT_EQ(got, (std::vector<std::string> { "1,2", "3", "4", "5" }));
    ASSERT_GT(heightOf("x", big), 2 * h);
    // The pages share the lines.
    EXPECT_EQ(&static_cast<KTextBlockObject&>((*pages)[0]).getTextBlock().getLine(0), &block->getLine(0));
}

}
