/*
 * Checks that createRegionFromBitmapWin32 turns a bitmap into the region of pixels that differ
 * from one given colour. The colour is passed as a reference with red in the low byte, while the
 * pixels hold blue there, so the two constants for it have their bytes swapped.
 */
#include "graphics/NativeImageWin32.h"
#include "platform/Bitmap.h"
#include "platform/Region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 6 x 3 picture; '#' red, '.' the transparent colour, 'o' blue.
const char* const kPicture[] = {
    "##..o.",
    "......",
    "o####o",
};
constexpr uint32_t kRed = 0x00FF0000;       // pixel form 0x00RRGGBB
constexpr uint32_t kBlue = 0x000000FF;
constexpr uint32_t kTransparent = 0x00336699;
constexpr uint32_t kTransparentRef = 0x00996633; // as a colour reference

std::unique_ptr<platform::Bitmap> makePicture()
{
    auto bitmap = platform::Bitmap::createCompatible(6, 3);
    std::vector<uint32_t> rows;
    // A positive header height means bottom-up rows, so row 2 is stored first. The transparent
    // pixels also get a top byte of 0xFF, which must not stop them from matching the colour.
    for (int y = 2; y >= 0; --y)
        for (int x = 0; x < 6; ++x)
            rows.push_back(kPicture[y][x] == '#' ? kRed : kPicture[y][x] == 'o' ? kBlue : kTransparent | 0xFF000000);
    platform::BitmapInfoHeader h;
    h.width = 6;
    h.height = 3;
    h.bitCount = 32;
    EXPECT_EQ(platform::setDIBits(*bitmap, 0, 3, rows.data(), &h), 3);
    return bitmap;
}

TEST(BitmapRegionTest, RegionHoldsExactlyThePixelsOtherThanTheTransparentColour)
{
    auto bitmap = makePicture();
    const platform::Region region = createRegionFromBitmapWin32(*bitmap, kTransparentRef);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(region.contains(x, y), kPicture[y][x] != '.') << x << "," << y;
    // Right and bottom edges are exclusive: the two red pixels of row 0 are { 0, 0, 2, 1 }. Red
    // and blue touching in row 2 form one rectangle.
    const std::vector<platform::Rect> expected = {
        { 0, 0, 2, 1 }, { 4, 0, 5, 1 }, { 0, 2, 6, 3 } };
    EXPECT_EQ(region.rects(), expected);
}

TEST(BitmapRegionTest, ColourOfNoPixelGivesTheWholeBitmapAndEveryPixelGivesNone)
{
    auto bitmap = platform::Bitmap::createCompatible(4, 2); // black
    EXPECT_EQ(createRegionFromBitmapWin32(*bitmap, 0x00FFFFFF), platform::Region(platform::Rect { 0, 0, 4, 2 }));
    EXPECT_TRUE(createRegionFromBitmapWin32(*bitmap, 0x00000000).isEmpty());
}

}
