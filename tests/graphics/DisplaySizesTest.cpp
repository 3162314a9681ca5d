/*
 * Compares the display queries with what platform::listDisplayModes and
 * platform::getRealDisplayMode report on the running machine, so many expected values are worked
 * out rather than written down. The fixed sizes, 640 by 480 and 720 by 576, hold just where the
 * mode list offers them in that order. In the queries used here, a size of (0, 0) stands for
 * nothing found.
 */
#include "graphics/KGraphicSize.h"
#include "kernel/KNativeDisplay.h"
#include "platform/DisplayModes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cast is unchecked, so the bag may hold nothing but KGraphicSize objects. The sizes are
// copied out, which lets callers pass a temporary bag.
std::vector<KGraphicSize> sizesOf(const KBag& bag)
{
    std::vector<KGraphicSize> result;
    for (int32_t i = 0; i < bag.getSize(); ++i)
        result.push_back(static_cast<const KGraphicSize&>(bag[i]));
    return result;
}

TEST(DisplaySizesTest, SizesOfTheListedModesReachingTheMinimums)
{
    std::vector<KGraphicSize> expected;
    for (const platform::DisplayMode& m : platform::listDisplayModes())
        if (m.width >= 640 && m.height >= 480)
            expected.push_back(KGraphicSize(static_cast<int16_t>(m.width), static_cast<int16_t>(m.height)));
    // With no mode reaching the minimums, two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(sizesOf(knsGetScreenSizes(640, 480, 0)), expected);
    EXPECT_TRUE(sizesOf(knsGetScreenSizes(100000, 0, 0)).empty());
}

TEST(DisplaySizesTest, FirstModeAtLeastAsLargeAtTheDepth)
{
    const platform::DisplayMode real = platform::getRealDisplayMode();
    struct Case {
        int32_t width, height, depth;
        KGraphicSize found;
    };
    // One more line than 480 rules out 640x480 and moves the answer on to 720x576.
    const Case cases[] = {
        { 600, 400, 0, KGraphicSize(640, 480) },
        { 640, 481, real.depth, KGraphicSize(720, 576) },
        { real.width, real.height, 0,
            KGraphicSize(static_cast<int16_t>(real.width), static_cast<int16_t>(real.height)) },
        { real.width + 1, 1, 0, KGraphicSize(0, 0) },
        { 640, 480, real.depth == 16 ? 8 : 16, KGraphicSize(0, 0) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(knsFindDisplayMode(c.width, c.height, c.depth), c.found)
            << c.width << "x" << c.height << "@" << c.depth;
}

TEST(DisplaySizesTest, LargestSizeIsTheLastPickLargerInBothDirections)
{
    // A mode replaces the pick only when it is larger both ways: after 800x600, a mode of 1024x600
    // is passed over.
    for (int32_t depth : { 0, 16, 32, 64 }) {
        int32_t width = 0, height = 0;
        for (const platform::DisplayMode& m : platform::listDisplayModes())
            if (m.depth >= depth && m.width > width && m.height > height) {
                width = m.width;
                height = m.height;
            }
        EXPECT_EQ(knsGetLargestDisplaySize(depth), KGraphicSize(static_cast<int16_t>(width), static_cast<int16_t>(height)))
            << depth;
    }
    EXPECT_NE(knsGetLargestDisplaySize(0), KGraphicSize(0, 0));
}

}
