/*
 * Exercises the text services against the Win32-style platform layer: turning a KFont into a
 * native font, measuring text, and drawing it into a device. The tests build fonts with font() and
 * collect the three measured values through measure(). Drawing tests paint into a DeviceSurface
 * and judge the result by the box of its ink and by single pixels. Measuring works with or without
 * a device, so most size checks pass none.
 */
#include "DeviceSurface.h"

#include "core/KString.h"
#include "graphics/KFont.h"
#include "graphics/KTextServicesWin32.h"

#include <gtest/gtest.h>

namespace {

// The low byte of a ColorRef is red, so 0x000000FF is full red with no green or blue.
constexpr platform::ColorRef kRed = 0x000000FF;

KFont font(const char* name, double size, int32_t platform = 2, uint32_t style = 0)
{
    KFont f(KString(name), size, platform);
    f.getStyle().set(style);
    return f;
}

// The fields start at -1, a value no measurement gives, so an output left unwritten fails the
// checks for positive sizes.
struct Measure {
    double width = -1, height = -1, ascent = -1;
};

Measure measure(const char* text, const KFont& f, KGraphicDevice* device = nullptr)
{
    Measure m;
    kksMeasureText(KString(text), f, &m.width, &m.height, &m.ascent, device);
    return m;
}

TEST(TextServicesTest, NativeFontTakesTheWindowsSizeAtTheDeviceResolution)
{
    // The expected height is size * ppi / 72, rounded and negated. At 120 ppi, size 10 gives 16.67
    // and so -17; at 96 ppi, 11.9 is cut to 11, which gives 14.67 and so -15. A negative height
    // asks Windows for a character height rather than a cell height.
    struct Case {
        double size;
        int32_t platform;
        int32_t ppi;
        int32_t height;
    } cases[] = {
        { 12.0, 2, 96, -16 },
        { 16.0, 1, 96, -16 }, // Macintosh 16 is Windows 12
        { 11.9, 2, 96, -15 }, // truncated to 11 first, then rounded
        { 10.0, 2, 120, -17 },
        { 9.0, 2, 72, -9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(makeNativeFontWin32(font("Arial", c.size, c.platform), c.ppi).height, c.height);
    }
    const platform::LogFont styled
        = makeNativeFontWin32(font("DejaVu Sans", 10.0, 2, kFontStyleBold | kFontStyleUnderline), 96);
    EXPECT_EQ(styled.faceName, "DejaVu Sans");
    EXPECT_EQ(styled.weight, 700);
    EXPECT_TRUE(styled.underline);
    EXPECT_FALSE(styled.italic);
    EXPECT_TRUE(makeNativeFontWin32(font("Arial", 10.0, 2, kFontStyleItalic), 96).italic);
    EXPECT_EQ(makeNativeFontWin32(font("Arial", 10.0), 96).weight, 400);
}

TEST(TextServicesTest, EmptyTextHasTheHeightOfASpace)
{
    const KFont f = font("DejaVu Sans", 12.0);
    const Measure empty = measure("", f), space = measure(" ", f);
    EXPECT_EQ(empty.width, 0.0);
    EXPECT_GT(space.width, 0.0);
    EXPECT_EQ(empty.height, space.height);
    EXPECT_EQ(empty.ascent, space.ascent);
    EXPECT_GT(empty.ascent, 0.0);
    EXPECT_LT(empty.ascent, empty.height);
}

TEST(TextServicesTest, ClassicFacesMeasureAsTheirStandIns)
{
    struct Case {
        const char* classic;
        const char* standIn;
    } cases[] = {
        { "Arial", "Liberation Sans" },
        { "Times New Roman", "Liberation Serif" },
        { "Courier New", "Liberation Mono" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classic);
        const Measure a = measure("Hello, World", font(c.classic, 12.0));
        const Measure b = measure("Hello, World", font(c.standIn, 12.0));
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
    }
    // Arial's advances for "Hello" are 4667 units of 2048 to the em: 36.5
    // pixels at 16 pixels to the em, give or take the rounding of each glyph.
    const Measure hello = measure("Hello", font("Arial", 12.0));
    EXPECT_GE(hello.width, 35.0);
    EXPECT_LE(hello.width, 39.0);
    // Courier New is fixed-pitch.
    EXPECT_EQ(
        measure("iiiii", font("Courier New", 12.0)).width, measure("WWWWW", font("Courier New", 12.0)).width);
}

TEST(TextServicesTest, TextIsDrawnWithItsCellsAtTheRectangle)
{
    DeviceSurface s(60, 40);
    const KFont f = font("DejaVu Sans", 12.0);
    const Measure m = measure("H", f, &s.device);
    kksDrawText(KString("H"), f, KColor(kColorRed), s.device, KGraphicRectangle(10, 8, 40, 30), 0);
    const platform::Rect ink = s.inkBox();
    // An empty box would make the position checks below meaningless, so the test stops here if
    // nothing was drawn.
    ASSERT_LT(ink.left, ink.right);
    // The left side bearing of "H" is a pixel or two.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 13);
    EXPECT_LE(ink.right, 10 + int(m.width));
    // A capital stands on the baseline, the ascent below the cell's top.
    EXPECT_NEAR(ink.bottom, 8 + m.ascent, 1.0);
    EXPECT_GT(ink.top, 8);
    bool solid = false;
    // One pixel of pure red is enough, because smoothed glyph edges may hold blended colours.
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            solid |= s.at(x, y) == kRed;
    EXPECT_TRUE(solid);
}

TEST(TextServicesTest, JustifiedTextFillsTheRectangleAndSettingsComeBack)
{
    const KFont f = font("DejaVu Sans", 12.0);
    DeviceSurface plain(200, 30), justified(200, 30);
    // These settings are put in place before drawing so that the checks at the end can tell
    // whether kksDrawText restored them.
    for (DeviceSurface* s : { &plain, &justified }) {
        s->dc->setTextColor(0x00123456);
        s->dc->setTextAlign(0);
        s->dc->setBkMode(platform::BkMode::Opaque);
    }
    // The third value is a width: the justified text has to end near 10 + 150 = 160, not near 150.
    const KGraphicRectangle r(10, 5, 150, 20);
    kksDrawText(KString("ab cd ef"), f, KColor(kColorBlack), plain.device, r, 0);
    // Alignment 3 widens the gaps between the words until the line fills the rectangle, while 0
    // leaves the text at its natural width from the left edge.
    kksDrawText(KString("ab cd ef"), f, KColor(kColorBlack), justified.device, r, 3);
    EXPECT_LT(plain.inkBox().right, 10 + 80);
    EXPECT_GE(justified.inkBox().right, 10 + 150 - 3);
    EXPECT_LE(justified.inkBox().right, 10 + 150);
    EXPECT_EQ(justified.inkBox().left, plain.inkBox().left);
    EXPECT_EQ(justified.dc->textColor(), 0x00123456u);
    EXPECT_EQ(justified.dc->textAlign(), 0u);
    EXPECT_EQ(justified.dc->bkMode(), platform::BkMode::Opaque);
    // No font was selected before the call, so the context must hold the default one again.
    EXPECT_EQ(justified.dc->font(), platform::Font());
    // Spaces are spread only for this one call.
    EXPECT_EQ(justified.dc->getTextExtent("a b").cx, plain.dc->getTextExtent("a b").cx);
}

TEST(TextServicesTest, DeviceWithoutContextDrawsNothingButMeasures)
{
    KGraphicDevice device;
    kksDrawText(KString("x"), font("DejaVu Sans", 12.0), KColor(), device, KGraphicRectangle(0, 0, 9, 9), 0);
    // The device has no native context to measure with, yet a positive width must still come back.
    const Measure m = measure("x", font("DejaVu Sans", 12.0), &device);
    EXPECT_GT(m.width, 0.0);
    // Null outputs are left out.
    kksMeasureText(KString("x"), font("DejaVu Sans", 12.0), nullptr, nullptr, nullptr, nullptr);
}

}
