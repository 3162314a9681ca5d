/*
 * Checks font metrics, text measurement and text drawing. A font is built from a LogFont and then
 * measured directly or selected into a device context, which measures and draws with whatever font
 * it holds at that moment. The drawing tests read the surface back pixel by pixel: untouched
 * pixels are white, so a pixel that is not white counts as ink or as filled background.
 */
#include "DrawingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// The sign of the height passes through unchanged and carries meaning: a negative height asks for
// an em size, a positive one for the height of the whole cell.
Font font(const char* face, int32_t height, int32_t weight = 400)
{
    LogFont d;
    d.faceName = face;
    d.height = height;
    d.weight = weight;
    return Font(d);
}

}

TEST(DeviceText, MetricsFollowTheMetricCompatibleFonts)
{
    // Arial and Times New Roman resolve to metric-compatible faces: ascent
    // about 0.905 and 0.891 of the em, descent about 0.212 and 0.216.
    struct Case {
        const char* face;
        double ascent, descent;
    };
    const Case cases[]
        = { { "Arial", 1854.0 / 2048, 434.0 / 2048 }, { "Times New Roman", 1825.0 / 2048, 443.0 / 2048 } };
    for (const Case& c : cases) {
        for (int32_t em : { 11, 15, 32 }) {
            TextMetrics m = font(c.face, -em).metrics();
            // The tolerance allows rounding to the nearest pixel and no more. Arial at 11 has an
            // ascent of 1854 / 2048 * 11 = 9.96, so 10 passes and 9 fails.
            EXPECT_NEAR(m.ascent, c.ascent * em, 0.51) << c.face << " " << em;
            EXPECT_NEAR(m.descent, c.descent * em, 0.51) << c.face << " " << em;
            EXPECT_EQ(m.height, m.ascent + m.descent);
            // The leading is what the cell has beyond the em. Arial at 32 has ascent 29 and
            // descent 7, so height 36 and leading 4.
            EXPECT_EQ(m.internalLeading, m.height - em);
            EXPECT_EQ(m.overhang, 0);
        }
    }
}

TEST(DeviceText, PositiveHeightAsksForTheCellHeight)
{
    TextMetrics byCell = font("Arial", 40).metrics();
    EXPECT_NEAR(byCell.height, 40, 1);
    TextMetrics byEm = font("Arial", -40).metrics();
    // With the em at 40, ascent and descent add up to about 1.117 em, nearly 45 pixels.
    EXPECT_GT(byEm.height, 40);
}

TEST(DeviceText, ExtentIsTheSumOfWholePixelAdvances)
{
    // Courier New is fixed-pitch at 0.6 of the em.
    auto dc = DeviceContext::createDisplay();
    dc->selectFont(font("Courier New", -20));
    // 0.6 of an em of 20 is 12 pixels, so four narrow letters measure the same 48 as four wide
    // ones.
    EXPECT_EQ(dc->getTextExtent("iiii").cx, 4 * 12);
    EXPECT_EQ(dc->getTextExtent("WWWW").cx, 4 * 12);
    dc->selectFont(font("Arial", -15));
    const Size ab = dc->getTextExtent("AB"), a = dc->getTextExtent("A"), b = dc->getTextExtent("B");
    // Holds only while each advance is a whole number of pixels before it is added and the pair is
    // not kerned.
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_EQ(ab.cy, dc->getTextMetrics().height);
    EXPECT_EQ(dc->getTextExtent("").cx, 0);
    // Bold is wider.
    Size bold = font("Arial", -15, 700).extent("Hello world");
    // The context still holds the regular Arial of the same size, so only the weight differs.
    EXPECT_GT(bold.cx, dc->getTextExtent("Hello world").cx);
}

TEST(DeviceText, JustificationSpreadsExtraPixelsOverSpaces)
{
    auto dc = DeviceContext::createDisplay();
    dc->selectFont(font("Arial", -15));
    const int32_t plain = dc->getTextExtent("a b c").cx;
    // Seven pixels do not divide evenly over two spaces. The remainder must not get lost: the
    // width grows by 7, not by 2 * 3 = 6.
    dc->setTextJustification(7, 2);
    EXPECT_EQ(dc->getTextExtent("a b c").cx, plain + 7);
    dc->setTextJustification(0, 0);
    EXPECT_EQ(dc->getTextExtent("a b c").cx, plain);
}

TEST(DeviceText, TextOutDrawsInTheTextColourInsideItsCell)
{
    DrawingSurface s(120, 40);
    s.dc->selectFont(font("Arial", -20));
    s.dc->setTextColor(rgb(255, 0, 0));
    s.dc->setBkMode(BkMode::Transparent);
    EXPECT_TRUE(s.dc->textOut(10, 5, "Hello"));
    const Size extent = s.dc->getTextExtent("Hello");
    const TextMetrics m = s.dc->getTextMetrics();
    int red = 0, outside = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            ColorRef c = s.dc->getPixel(x, y);
            if (c == 0x00FFFFFF)
                continue;
            // Two extra pixels on the right allow ink past the summed advances; the other three
            // sides get no slack.
            bool inCell = x >= 10 && x < 10 + extent.cx + 2 && y >= 5 && y < 5 + m.height;
            outside += !inCell;
            red += c == rgb(255, 0, 0);
            EXPECT_EQ(greenOf(c), blueOf(c)); // only shades between red and white
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(outside, 0);
}

TEST(DeviceText, OpaqueModeFillsTheCellAndUpdateCpMovesThePosition)
{
    DrawingSurface s(100, 30);
    s.dc->selectFont(font("Arial", -15));
    s.dc->setBkColor(rgb(0, 0, 255));
    s.dc->setBkMode(BkMode::Opaque);
    s.dc->setTextAlign(kTaUpdateCp);
    s.dc->moveTo(5, 3);
    // With kTaUpdateCp the text starts at the current position, so the (0, 0) passed here is
    // ignored and the cell begins at (5, 3).
    s.dc->textOut(0, 0, "ab");
    const Size e = s.dc->getTextExtent("ab");
    EXPECT_EQ(s.dc->currentPosition(), (Point { 5 + e.cx, 3 }));
    EXPECT_EQ(s.dc->getPixel(5, 3), rgb(0, 0, 255));
    // The right and bottom edges are exclusive: this is the last filled pixel, and one step past
    // either edge the surface is still white.
    EXPECT_EQ(s.dc->getPixel(5 + e.cx - 1, 3 + e.cy - 1), rgb(0, 0, 255));
    EXPECT_EQ(s.dc->getPixel(5 + e.cx, 3), 0x00FFFFFFu);
    EXPECT_EQ(s.dc->getPixel(5, 3 + e.cy), 0x00FFFFFFu);
}

TEST(DeviceText, FontFamiliesAreSortedAndHoldTheInstalledFaces)
{
    std::vector<std::string> families = fontFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Sans"), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "Arial"), families.end());
    // Equal names are neighbours in a sorted list, so this check for duplicates depends on the
    // order tested above.
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
}

TEST(DeviceText, StockFontsAndSelectionHandBackTheOldFont)
{
    auto dc = DeviceContext::createDisplay();
    EXPECT_EQ(dc->font(), Font::stockSystem());
    Font arial = font("Arial", -15);
    Font previous = dc->selectFont(arial);
    EXPECT_EQ(previous, Font::stockSystem());
    // Each selection returns the font it replaces, which is how a caller restores the earlier one.
    EXPECT_EQ(dc->selectFont(previous), arial);
    EXPECT_EQ(Font::stockDefaultGui().description().faceName, "Arial");
}

TEST(DeviceText, TextStartingOffTheSurfaceShowsItsVisiblePart)
{
    // The comparison reads up to x + 50 = 149, which a width of 200 keeps inside the surface.
    DrawingSurface whole(200, 30), cut(200, 30);
    for (DrawingSurface* s : { &whole, &cut }) {
        s->dc->selectFont(font("Arial", -15));
        s->dc->setBkMode(BkMode::Transparent);
    }
    whole.dc->textOut(40, 5, "Hello World");
    cut.dc->textOut(-10, 5, "Hello World");
    // The cut text is the whole one moved 50 pixels to the left.
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 100; ++x)
            EXPECT_EQ(cut.dc->getPixel(x, y), whole.dc->getPixel(x + 50, y)) << x << "," << y;
}

TEST(DeviceText, UnderlineRunsAlongTheText)
{
    LogFont d;
    d.faceName = "Arial";
    d.height = -20;
    d.underline = true;
    DrawingSurface s(120, 40);
    s.dc->selectFont(Font(d));
    s.dc->setBkMode(BkMode::Transparent);
    s.dc->textOut(10, 5, "mmmm");
    const int32_t width = s.dc->getTextExtent("mmmm").cx;
    const int32_t baseline = 5 + s.dc->getTextMetrics().ascent;
    int longest = 0;
    // The letters have no descenders, so long rows of ink between the baseline and the cell's
    // bottom come from the underline.
    for (int32_t y = baseline; y < 5 + s.dc->getTextMetrics().height; ++y) {
        int run = 0;
        for (int32_t x = 0; x < 120; ++x)
            run += s.dc->getPixel(x, y) != 0x00FFFFFF;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, width - 2);
}
