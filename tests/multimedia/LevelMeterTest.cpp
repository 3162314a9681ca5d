/*
 * Checks a level meter by what it paints: a test opens a window with the control in it, sets
 * levels and reads pixels back from the screen. The pixels at the segment middles become a string
 * of letters that is compared with the expected picture. Time comes from a counter the tests
 * advance by hand, so the hold of the peak mark can be tested to the millisecond without waiting.
 */
#include "controls/ControlsFixture.h"

#include "multimedia/KLevelMeterControl.h"
#include "platform/Clock.h"
#include "platform/GraphicDevice.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <string>

namespace {

// Shared by the tests here and not set back between them, so they may rely on differences in time
// but not on its absolute value.
uint32_t fakeNow = 1000;
uint32_t fakeTicks() { return fakeNow; }

constexpr platform::ColorRef kDark = platform::rgb(0x40, 0x40, 0x40);
constexpr platform::ColorRef kLight = platform::rgb(0xC0, 0xC0, 0xC0);
constexpr platform::ColorRef kRed = platform::rgb(255, 0, 0);

class LevelMeterTest : public ::testing::Test, public controlstest::ControlsFixture {
protected:
    LevelMeterTest()
    {
        KLevelMeterControl::registerClass("KLevelMeterControl", KClass::findClass("KControl"), 1);
        platform::setTickSource(&fakeTicks);
    }
    // Puts the tick source back, so that tests outside this fixture do not run on a clock that
    // stands still.
    ~LevelMeterTest() override { platform::setTickSource(nullptr); }

    KLevelMeterControl& meter(int16_t width, int16_t height)
    {
        KWindow& W = openWindow();
        auto* m = new KLevelMeterControl();
        // Keeps the control referenced while it is being set up. Once hold is gone, the returned
        // reference relies on the window's layer still having the control.
        KControlPtr hold(*m);
        m->setFrame(KGraphicRectangle(10, 10, width, height));
        layerOf(W).addControl(*m);
        pump();
        return *m;
    }
    static uint32_t pixel(const KControl& C, int32_t x, int32_t y)
    {
        return platform::DeviceContext::createForWindow(getControlHWNDWin32(C))->getPixel(x, y);
    }
    // The middle of segment i, as the meter lays it out.
    static uint32_t segment(const KControl& C, int32_t i)
    {
        const int32_t w = C.getWidth();
        const int32_t h = C.getHeight();
        // Segments are ten pixels apart and three pixels in is near a middle. At 100 by 20,
        // segment 9 is read at x = 93; at 20 by 100, segment 0 is read at y = 97 and segment 9 at
        // y = 7, counting from the bottom. Equal sides fall to the vertical branch.
        if (w > h)
            return pixel(C, 10 * i + 3, h / 2);
        return pixel(C, w / 2, h - 10 * i - 3);
    }
    // "d" dark, "l" light, "r" red, one letter a segment from the start.
    static std::string segments(const KControl& C, int32_t count)
    {
        std::string s;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = segment(C, i);
            // A colour outside the three gives '?', which occurs in no expected string, so a
            // misplaced or unpainted segment fails the comparison.
            s += p == kDark ? 'd' : p == kLight ? 'l' : p == kRed ? 'r' : '?';
        }
        return s;
    }
};

TEST_F(LevelMeterTest, SegmentsFollowTheLevelAndThePeak)
{
    struct Case {
        const char* what;
        int16_t width, height;
        float level;
        bool peakCleared; // a second update after the hold has passed
        const char* expected;
    };
    // Level and peak add up in the strings. At 50 the level darkens segments 0 to 4, whose
    // thresholds 0 to 40 lie below it, and the peak darkens segment 5. At 85 the peak falls on
    // segment 8, one of the last two, hence red; at 150 the value is cut to 100 and the peak sits
    // on segment 9.
    for (const Case& c : {
             Case{ "vertical at 50, peak on the sixth", 20, 100, 50.0f, false, "ddddddllll" },
             Case{ "horizontal at 50", 100, 20, 50.0f, false, "ddddddllll" },
             Case{ "square is vertical", 100, 100, 20.0f, false, "dddlllllll" },
             Case{ "a threshold level leaves its segment light", 20, 100, 30.0f, true, "dddlllllll" },
             Case{ "zero", 20, 100, 0.0f, false, "llllllllll" },
             Case{ "clamped above", 20, 100, 150.0f, false, "dddddddddr" },
             Case{ "clamped below", 20, 100, -5.0f, false, "llllllllll" },
             Case{ "not a number", 20, 100, std::numeric_limits<float>::quiet_NaN(), false, "llllllllll" },
             Case{ "peak in the last two is red", 20, 100, 85.0f, false, "ddddddddrl" },
             Case{ "a lower peak is dark", 20, 100, 75.0f, false, "ddddddddll" },
         }) {
        SCOPED_TRACE(c.what);
        KLevelMeterControl& m = meter(c.width, c.height);
        m.setLevel(c.level);
        if (c.peakCleared) {
            // 801 ms is just past the hold, since 800 still counts as within it. The same level
            // then clears the peak, and at 30 segment 3 turns light.
            fakeNow += 801;
            m.setLevel(c.level);
            EXPECT_EQ(m.getPeak(), 0.0f);
        }
        EXPECT_EQ(segments(m, 10), c.expected);
        // NaN fails both comparisons, so this pair also shows that the meter has stored a real
        // number for the NaN case.
        EXPECT_GE(m.getLevel(), 0.0f);
        EXPECT_LE(m.getLevel(), 100.0f);
    }
}

TEST_F(LevelMeterTest, AConstantLevelLosesItsPeakForOneUpdateEveryHold)
{
    KLevelMeterControl& m = meter(20, 100);
    std::string peaks;
    for (int step = 0; step < 6; ++step) {
        m.setLevel(50.0f);
        peaks += m.getPeak() > 0.0f ? 'p' : '-';
        // The clock moves after the reading, so the six updates fall at 0, 400, 800, 1200, 1600
        // and 2000 ms. The fourth clears the peak and the fifth takes it up again.
        fakeNow += 400;
    }
    // Set at 0 ms; 400 and 800 are within the hold; 1200 is past it.
    EXPECT_EQ(peaks, "ppp-pp");
    // A higher level raises the held peak at once.
    m.setLevel(70.0f);
    EXPECT_EQ(m.getPeak(), 70.0f);
}

TEST_F(LevelMeterTest, TooShortToHoldASegmentDrawsNothing)
{
    // The longer side is 9, one pixel short of the ten-pixel step between segments, once lying and
    // once standing.
    for (auto [width, height] : { std::pair<int16_t, int16_t>{ 9, 6 }, { 6, 9 } }) {
        KLevelMeterControl& m = meter(width, height);
        const uint32_t before = pixel(m, 3, 3);
        m.setLevel(100.0f);
        EXPECT_EQ(pixel(m, 3, 3), before);
        // An unchanged pixel would prove nothing if it had been dark from the start.
        EXPECT_NE(pixel(m, 3, 3), kDark);
    }
}

}
