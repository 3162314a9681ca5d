/*
 * Tests KColor, which holds three 16-bit components and a transparency, and KGraphicDeviceState,
 * which holds a pen mode, a pen size and two colours. Native colours have 8 bits a channel with
 * red lowest, so a trip through them loses the low byte of each component. Transparency is kept
 * apart from the components: it counts in comparisons, but setRGB and invert leave it alone.
 */
#include "graphics/KColor.h"
#include "graphics/KGraphicDeviceState.h"
#include "platform/SystemColors.h"

#include <gtest/gtest.h>

namespace {

void expectRGB(const KColor& c, uint16_t r, uint16_t g, uint16_t b, double t)
{
    uint16_t R, G, B;
    c.getRGB(R, G, B);
    EXPECT_EQ(R, r);
    EXPECT_EQ(G, g);
    EXPECT_EQ(B, b);
    EXPECT_EQ(c.getTransparency(), t);
}

TEST(ColorTest, NativeValuesKeepOnlyTheHighByteOfEachComponent)
{
    KColor c(0x12FF, 0x3400, 0xFFFF);
    uint32_t native = 0;
    c.getNativeColor(native);
    // 0x12FF, 0x3400 and 0xFFFF shrink to 0x12, 0x34 and 0xFF, with blue ending up highest.
    EXPECT_EQ(native, 0x00FF3412u);
    KColor back(1, 2, 3, 0.5);
    // The colour starts out half transparent; setting a native value makes it opaque, since that
    // form carries no transparency.
    back.setNativeColor(native);
    expectRGB(back, 0x1200, 0x3400, 0xFF00, 0.0);

    KColor fromWhite;
    fromWhite.setNativeColor(0x00FFFFFF);
    expectRGB(fromWhite, 65280, 65280, 65280, 0.0);
    // A native 0xFF widens to 0xFF00 and not to 0xFFFF, so white read from the desktop is not
    // equal to the standard white. Code comparing the two has to allow for that.
    EXPECT_NE(fromWhite, KColor(kColorWhite));
    // Bits above the blue channel are not a colour.
    fromWhite.setNativeColor(0xFF000080);
    expectRGB(fromWhite, 0x8000, 0, 0, 0.0);
}

TEST(ColorTest, FixedStandardColours)
{
    struct Case {
        int32_t number;
        uint16_t r, g, b;
        double t;
    } cases[] = {
        { 0, 0, 0, 0, 1.0 },
        { 1, 0, 0, 0, 0.0 },
        { 2, 65535, 65535, 65535, 0.0 },
        { 3, 65535, 0, 0, 0.0 },
        { 4, 0, 65535, 0, 0.0 },
        { 5, 0, 0, 65535, 0.0 },
        { 6, 65535, 65535, 0, 0.0 },
        { 7, 0, 65535, 65535, 0.0 },
        { 8, 65535, 0, 65535, 0.0 },
        { 9, 0xC000, 0xC000, 0xC000, 0.0 },
        { 10, 0x8000, 0x8000, 0x8000, 0.0 },
        { 11, 0x4000, 0x4000, 0x4000, 0.0 },
        { 12, 0x8900, 0x8900, 0x8900, 0.0 },
        { 13, 0xDE00, 0xDE00, 0xDE00, 0.0 },
        // Outside the table: opaque black.
        { 21, 0, 0, 0, 0.0 },
        { -1, 0, 0, 0, 0.0 },
        { 1000, 0, 0, 0, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The cast lets numbers without an entry in the table through, to show that they fall back
        // to opaque black instead of failing.
        expectRGB(KColor(static_cast<KStandardColor>(c.number)), c.r, c.g, c.b, c.t);
    }
}

TEST(ColorTest, DesktopStandardColoursAreReadAndQuantised)
{
    struct Case {
        KStandardColor number;
        int32_t system;
    } cases[] = {
        { kColorButtonFace, platform::kSysColorButtonFace },
        { kColorHighlight, platform::kSysColorHighlight },
        { kColorHighlightText, platform::kSysColorHighlightText },
        { kColorDialogFace, platform::kSysColorButtonFace },
        { kColorMenu, platform::kSysColorMenu },
        { kColorSelection, platform::kSysColorHighlight },
        { kColorMenuText, platform::kSysColorMenuText },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.number));
        const uint32_t native = platform::getSystemColor(c.system);
        const KColor colour(c.number);
        // Green needs no shift: masked with 0xFF00 it already stands in the high byte, where red
        // and blue have to be moved.
        expectRGB(colour, uint16_t((native & 0xFF) << 8), uint16_t(native & 0xFF00),
            uint16_t((native >> 16 & 0xFF) << 8), 0.0);
        EXPECT_EQ(colour.getNativeColor(), native);
    }
    // Highlight text has to be readable on the highlight.
    EXPECT_NE(KColor(kColorHighlight), KColor(kColorHighlightText));
}

TEST(ColorTest, EqualityCountsTheTransparency)
{
    EXPECT_NE(KColor(kColorTransparent), KColor(kColorBlack));
    EXPECT_NE(KColor(10, 20, 30, 0.0), KColor(10, 20, 30, 0.5));
    EXPECT_EQ(KColor(10, 20, 30), KColor(10, 20, 30, 0.0));
    KColor c(kColorTransparent);
    // Only the components change. The colour came from the transparent standard colour and keeps
    // its transparency of 1.0.
    c.setRGB(1, 2, 3);
    expectRGB(c, 1, 2, 3, 1.0);
    KColor copy;
    copy = c;
    EXPECT_EQ(copy, c);
}

// Each component becomes 65535 minus itself, so a fully transparent black turns into a fully
// transparent white.
TEST(ColorTest, InvertKeepsTheTransparency)
{
    KColor black(kColorBlack);
    black.invert();
    expectRGB(black, 65535, 65535, 65535, 0.0);
    KColor clear(kColorTransparent);
    clear.invert();
    expectRGB(clear, 65535, 65535, 65535, 1.0);
    KColor c(0x1234, 0, 65535);
    c.invert();
    expectRGB(c, 65535 - 0x1234, 65535, 0, 0.0);
}

TEST(DeviceStateTest, DefaultsAndCopyFrom)
{
    KGraphicDeviceState s;
    EXPECT_EQ(s.getPenMode(), 0);
    EXPECT_EQ(s.getPenSize(), 1);
    EXPECT_EQ(s.getForeColor(), KColor(kColorBlack));
    EXPECT_EQ(s.getBackColor(), KColor(kColorWhite));

    KGraphicDeviceState other;
    other.setPenMode(kPenModeErase);
    // A negative size is stored and copied as given, neither clamped nor made positive.
    other.setPenSize(-7);
    other.setForeColor(KColor(1, 2, 3, 0.25));
    other.setBackColor(KColor(kColorTransparent));
    s.copyFrom(other);
    EXPECT_EQ(s.getPenMode(), 2);
    EXPECT_EQ(s.getPenSize(), -7);
    EXPECT_EQ(s.getForeColor(), KColor(1, 2, 3, 0.25));
    EXPECT_EQ(s.getBackColor().getTransparency(), 1.0);
    // The state owns its colours: changing the source afterwards does nothing.
    other.getForeColor().invert();
    // getForeColor() hands out the colour itself, so the invert above really changed the other
    // state; a shared colour would show the change here.
    EXPECT_EQ(s.getForeColor(), KColor(1, 2, 3, 0.25));
}

TEST(DeviceStateDeathTest, CopyConstructionStopsTheProgram)
{
    KGraphicDeviceState s;
    // The copy constructor prints this message and exits with code 1, so states are copied with
    // copyFrom instead. The statement runs in a child process, which leaves the other tests
    // running, and the brackets are escaped because the text is a pattern.
    EXPECT_EXIT({ KGraphicDeviceState copy(s); }, testing::ExitedWithCode(1),
        "KGraphicDeviceState::KGraphicDeviceState \\(const KGraphicDeviceState&\\): Invalid Copy "
        "Constructor!");
}

}
