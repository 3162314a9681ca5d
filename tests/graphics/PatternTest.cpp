/*
 * Draws a small red and black tile over a white surface and checks where its copies land, by the
 * box of painted pixels and by single probes. makeTile supplies the picture for the tests that
 * need one, and every test starts from fresh objects, so no state passes between them. A pattern
 * without a picture, whether new or made by copying, reports a size of 0 by 0.
 */
#include "DeviceSurface.h"

#include "graphics/KPattern.h"

#include <gtest/gtest.h>

namespace {

// The red component sits in the lowest byte, so 0x000000FF is pure red.
constexpr platform::ColorRef kWhite = 0x00FFFFFF;
constexpr platform::ColorRef kBlack = 0;
constexpr platform::ColorRef kRed = 0x000000FF;

// A 4 by 4 tile: red in its top left 2 by 2 corner, black elsewhere.
void makeTile(KPattern& tile)
{
    tile.create(KGraphicSize(4, 4));
    tile.getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 2, 2), KColor(kColorRed));
}

TEST(PatternTest, NewPatternIsAnEmptyAlphaImage)
{
    KPatternPtr pattern(new KPattern);
    EXPECT_FALSE(pattern->hasBitmap());
    EXPECT_FALSE(pattern->hasMaskImage());
    EXPECT_EQ(pattern->getAlphaMode(), 0);
    EXPECT_EQ(pattern->getTransparency(), 0.0);
    EXPECT_EQ(pattern->getSize(), KGraphicSize(0, 0));

    // Without a picture it tiles nothing.
    DeviceSurface s(10, 10);
    s.device.drawTiled(KGraphicRectangle(0, 0, 10, 10), *pattern);
    EXPECT_EQ(s.inkBox().right, 0);
}

TEST(PatternTest, CopyIsADefaultPattern)
{
    KPatternPtr tile(new KPattern);
    makeTile(*tile);
    tile->setAlphaMode(1);
    KPatternPtr copy(new KPattern(*tile));
    // The source has a picture and alpha mode 1, and neither reaches the copy.
    EXPECT_FALSE(copy->hasBitmap());
    EXPECT_EQ(copy->getAlphaMode(), 0);
    EXPECT_EQ(copy->getSize(), KGraphicSize(0, 0));
}

TEST(PatternTest, TilesRepeatFromTheRectanglesCornerAndAreCutAtItsEdges)
{
    KPatternPtr tile(new KPattern);
    makeTile(*tile);
    DeviceSurface s(16, 16);
    s.device.drawTiled(KGraphicRectangle(3, 3, 10, 10), *tile);
    EXPECT_EQ(s.inkBox(), (platform::Rect { 3, 3, 13, 13 }));
    // Offsets count from the corner at 3 in steps of 4: x = 7 is offset 4, column 0 of the second
    // tile, so red, while 5 is offset 2, so black. The edge 3 + 10 = 13 is the first column
    // outside.
    struct Probe {
        int x, y;
        platform::ColorRef want;
    } probes[] = {
        { 3, 3, kRed },
        { 4, 4, kRed },
        { 5, 5, kBlack },
        { 7, 3, kRed },
        { 7, 7, kRed },
        { 10, 10, kBlack },
        { 11, 11, kRed },
        { 12, 12, kRed },
        { 13, 12, kWhite },
        { 12, 13, kWhite },
        { 2, 3, kWhite },
    };
    for (const Probe& p : probes)
        EXPECT_EQ(s.at(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST(PatternTest, NegativeOriginStartsWithAWholeTileAtTheCorner)
{
    KPatternPtr tile(new KPattern);
    makeTile(*tile);
    DeviceSurface s(12, 12);
    s.device.drawTiled(KGraphicRectangle(-5, -5, 15, 15), *tile);
    // Tiles at -5, -1, 3 and 7: every visible pixel up to 9 is covered.
    EXPECT_EQ(s.inkBox(), (platform::Rect { 0, 0, 10, 10 }));
    EXPECT_EQ(s.at(0, 0), kRed); // the tile from -1, its pixel (1, 1)
    // 1 - (-1) = 2, so this is pixel (2, 2) of the same tile, just past its red corner.
    EXPECT_EQ(s.at(1, 1), kBlack);
    EXPECT_EQ(s.at(3, 3), kRed);
    EXPECT_EQ(s.at(9, 9), kBlack);
    // The far edge, -5 + 15 = 10, is exclusive.
    EXPECT_EQ(s.at(10, 10), kWhite);
}

}
