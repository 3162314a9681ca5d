/*
 * Draws through a KGraphicDevice onto small surfaces and looks at the pixels left behind, as
 * single colours, as the box around the ink or as a text picture. Most tests make a surface of
 * their own, so that pen, clip and colours start fresh. Several also ask for the device's state
 * afterwards, because calls that switch the pen mode, the clip or the font for their own use have
 * to put it back. The last test does the same calls on a device with no context, where they must
 * do nothing.
 */
#include "DeviceSurface.h"

#include "core/KString.h"
#include "graphics/KGraphicObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr platform::ColorRef kWhite = 0x00FFFFFF;
constexpr platform::ColorRef kBlack = 0;
// The red component sits in the lowest byte of a ColorRef, not the highest.
constexpr platform::ColorRef kRed = 0x000000FF;

TEST(DrawingTest, RectanglesExcludeRightAndBottomEdges)
{
    DeviceSurface s(20, 20);
    s.device.paintRectangle(KGraphicRectangle(10, 10, 5, 5));
    // Starting at 10 with a width of 5, the pixels 10 to 14 are painted; 15 is the first one left
    // free.
    EXPECT_EQ(s.inkBox(), (platform::Rect { 10, 10, 15, 15 }));
    EXPECT_EQ(s.at(14, 14), kBlack);
    EXPECT_EQ(s.at(15, 12), kWhite);
    EXPECT_EQ(s.at(12, 15), kWhite);
}

TEST(DrawingTest, WideFramesStayInsideTheirRectangle)
{
    DeviceSurface s(12, 12);
    // The pen grows inwards. Of the 10 pixels across, 3 go on each side, which leaves a hole of 10
    // - 6 = 4.
    s.device.setPenSize(3);
    s.device.frameRectangle(KGraphicRectangle(1, 1, 10, 10));
    EXPECT_EQ(s.picture(),
        "............\n"
        ".##########.\n"
        ".##########.\n"
        ".##########.\n"
        ".###....###.\n"
        ".###....###.\n"
        ".###....###.\n"
        ".###....###.\n"
        ".##########.\n"
        ".##########.\n"
        ".##########.\n"
        "............\n");
}

TEST(DrawingTest, ColouredFormsKeepTheirColourAsForeground)
{
    DeviceSurface s(10, 10);
    s.device.frameRectangle(KGraphicRectangle(0, 0, 10, 10), KColor(kColorRed));
    EXPECT_EQ(s.at(0, 0), kRed);
    EXPECT_EQ(s.at(5, 5), kWhite);
    // The colour passed with a form isn't put back afterwards: it replaces the foreground colour
    // for whatever is drawn next.
    EXPECT_EQ(s.device.getForeColor(), KColor(kColorRed));
    s.device.paintRectangle(KGraphicRectangle(2, 2, 2, 2), KColor(kColorBlack));
    EXPECT_EQ(s.at(3, 3), kBlack);
}

TEST(DrawingTest, InvertingTwiceRestoresThePixels)
{
    DeviceSurface s(16, 16);
    s.device.paintRectangle(KGraphicRectangle(0, 0, 8, 16), KColor(kColorRed));
    // Green appears nowhere in the results below, which shows that inverting doesn't depend on the
    // foreground colour.
    s.device.setForeColor(KColor(kColorGreen));
    const std::string before = s.snapshot();

    s.device.invertFrameRectangle(KGraphicRectangle(2, 2, 10, 10));
    EXPECT_NE(s.snapshot(), before);
    // Inverting flips the 24 colour bits: red, 0x0000FF, turns into 0xFFFF00, and white into
    // black.
    EXPECT_EQ(s.at(2, 2), 0x00FFFFFFu ^ kRed); // inverted, whatever the colour
    // The frame covers columns 2 to 11. Column 11 lies to the right of the red area, so a white
    // pixel was flipped here.
    EXPECT_EQ(s.at(11, 5), kBlack);
    EXPECT_EQ(s.at(5, 5), kRed); // the inside stays
    s.device.invertFrameRectangle(KGraphicRectangle(2, 2, 10, 10));
    EXPECT_EQ(s.snapshot(), before);
    // invertFrameRectangle needs another pen mode for its work and has to return to the one set
    // before.
    EXPECT_EQ(s.device.getState().getPenMode(), kPenModeCopy);

    // Filled shapes in pen mode 1 too.
    s.device.setPenMode(kPenModeInvert);
    // The oval and the rectangle overlap, so some pixels are flipped twice in one pass. After two
    // passes each touched pixel has been flipped an even number of times, two or four, and is back
    // at its first colour.
    for (int i = 0; i < 2; ++i) {
        s.device.paintOval(KGraphicRectangle(1, 1, 13, 9));
        s.device.paintRectangle(KGraphicRectangle(3, 3, 4, 4));
    }
    EXPECT_EQ(s.snapshot(), before);
}

TEST(DrawingTest, EraseFillsWithTheBackgroundAndKeepsTheState)
{
    DeviceSurface s(10, 10);
    s.device.paintRectangle(KGraphicRectangle(0, 0, 10, 10));
    s.device.setBackColor(KColor(kColorRed));
    s.device.setPenMode(kPenModeInvert);
    // Covers the pixels 2 to 4 in each direction. Pen mode invert is on, yet the background colour
    // has to arrive unmixed, and the mode must still be set afterwards.
    s.device.eraseRectangle(KGraphicRectangle(2, 2, 3, 3));
    EXPECT_EQ(s.inkBox(), (platform::Rect { 0, 0, 10, 10 }));
    EXPECT_EQ(s.at(2, 2), kRed);
    EXPECT_EQ(s.at(4, 4), kRed);
    EXPECT_EQ(s.at(5, 5), kBlack);
    EXPECT_EQ(s.device.getState().getPenMode(), kPenModeInvert);
    EXPECT_EQ(s.device.getBackColor(), KColor(kColorRed));
}

TEST(DrawingTest, OneByOneOvalSetsItsPixelInAnyMode)
{
    DeviceSurface s(5, 5);
    s.device.setForeColor(KColor(kColorRed));
    // An erasing pen would not be expected to leave the foreground colour; an oval of one pixel
    // does so all the same.
    s.device.setPenMode(kPenModeErase);
    s.device.paintOval(KGraphicRectangle(2, 3, 1, 1));
    // The picture uses a question mark for a pixel that is neither black nor white, so the colour
    // itself is checked separately.
    EXPECT_EQ(s.picture(),
        ".....\n"
        ".....\n"
        ".....\n"
        "..?..\n"
        ".....\n");
    EXPECT_EQ(s.at(2, 3), kRed);
}

TEST(DrawingTest, PixelsReadBackAtNativePrecision)
{
    DeviceSurface s(4, 4);
    s.device.setPixel(1, 2, KColor(0x1234, 0x5678, 0x9ABC));
    // The surface keeps eight bits for each component. The low byte is lost and comes back as
    // zero, so 0x1234 reads as 0x1200 and full red as 0xFF00, not 0xFFFF.
    EXPECT_EQ(s.device.getPixel(1, 2), KColor(0x1200, 0x5600, 0x9A00));
    s.device.setForeColor(KColor(kColorRed));
    s.device.setPixel(KGraphicPoint(3, 3));
    EXPECT_EQ(s.device.getPixel(KGraphicPoint(3, 3)), KColor(0xFF00, 0, 0));
    // Outside the surface: the platform's invalid colour.
    EXPECT_EQ(s.device.getPixel(9, 9), KColor(0xFF00, 0xFF00, 0xFF00));
}

TEST(DrawingTest, LinesLeaveTheirEndPixel)
{
    DeviceSurface s(6, 4);
    // The last argument is the end and not a length: from 1 to 5 sets the pixels 1 to 4. The
    // vertical line sets 0 to 2 in the same way, and the sloping form of the call sets 2 and 3.
    s.device.drawHorizontalLine(1, 1, 5);
    s.device.drawVerticalLine(KGraphicPoint(0, 0), 3);
    s.device.drawLine(KGraphicPoint(2, 3), KGraphicPoint(4, 3));
    EXPECT_EQ(s.picture(),
        "#.....\n"
        "#####.\n"
        "#.....\n"
        "..##..\n");
}

// An L of two rectangles.
KGraphicRegion lShape()
{
    // The upright part covers columns 1 and 2 in rows 1 to 4, the foot columns 1 to 5 in rows 3
    // and 4. They overlap, so the union has to count the shared pixels once.
    KGraphicRegion r(KGraphicRectangle(1, 1, 2, 4));
    r.unionWith(KGraphicRectangle(1, 3, 5, 2));
    return r;
}

TEST(DrawingTest, RegionsClipAndFill)
{
    DeviceSurface s(7, 6);
    // Painting the whole surface through the clip makes the clip's own shape visible.
    s.device.setClipRegion(lShape());
    s.device.paintRectangle(KGraphicRectangle(0, 0, 7, 6));
    const std::string l = ".......\n"
                          ".##....\n"
                          ".##....\n"
                          ".#####.\n"
                          ".#####.\n"
                          ".......\n";
    EXPECT_EQ(s.picture(), l);

    DeviceSurface p(7, 6);
    p.device.paintRegion(lShape());
    EXPECT_EQ(p.picture(), l);

    // Clipping to a region narrows the clip already set.
    DeviceSurface n(7, 6);
    // This clip leaves columns 0 and 1, and the L begins at column 1, so just that column remains
    // in rows 1 to 4. Had clipToRegion replaced the clip, the ink would reach to column 5.
    n.device.setClipRectangle(KGraphicRectangle(0, 0, 2, 6));
    n.device.clipToRegion(lShape());
    n.device.paintRectangle(KGraphicRectangle(0, 0, 7, 6));
    EXPECT_EQ(n.inkBox(), (platform::Rect { 1, 1, 2, 5 }));
}

TEST(DrawingTest, RegionFramesAreAsWideAsThePen)
{
    DeviceSurface s(8, 8);
    s.device.setPenSize(2);
    // Two pixels on each side of a 6 by 6 rectangle leave a hole of 2 by 2.
    s.device.frameRegion(KGraphicRegion(KGraphicRectangle(1, 1, 6, 6)));
    EXPECT_EQ(s.picture(),
        "........\n"
        ".######.\n"
        ".######.\n"
        ".##..##.\n"
        ".##..##.\n"
        ".######.\n"
        ".######.\n"
        "........\n");
}

// The size is set before the slots are filled by index. The points keep the order of the list,
// which decides how the polygon's sides run.
KArray pointsOf(std::initializer_list<std::pair<int16_t, int16_t>> list)
{
    KArray a;
    a.setSize(static_cast<int32_t>(list.size()));
    int32_t i = 0;
    for (auto [x, y] : list)
        a.putAt(KGraphicPointPtr(new KGraphicPoint(x, y)), i++);
    return a;
}

TEST(DrawingTest, PolygonsFramedFilledAndStroked)
{
    const KArray square = pointsOf({ { 1, 1 }, { 5, 1 }, { 5, 5 }, { 1, 5 } });
    DeviceSurface framed(7, 7);
    framed.device.framePolygon(square);
    DeviceSurface painted(7, 7);
    painted.device.paintPolygon(square);
    EXPECT_EQ(framed.at(3, 3), kWhite);
    EXPECT_EQ(painted.at(3, 3), kBlack);
    EXPECT_EQ(framed.at(1, 1), kBlack);
    // A frame and a filled polygon with the same corners have to reach equally far, so that one
    // can be drawn over the other.
    EXPECT_EQ(framed.inkBox(), painted.inkBox());

    DeviceSurface stroked(7, 7);
    // The pen is selected on the context itself and not through the device, as strokePolygon draws
    // with whatever pen is there and leaves it selected.
    stroked.dc->selectPen(platform::Pen { platform::PenStyle::Solid, 1, kRed });
    stroked.device.strokePolygon(KArray());
    // A right edge of 0 means that there is no ink: a polygon without points draws nothing.
    EXPECT_EQ(stroked.inkBox().right, 0);
    stroked.device.strokePolygon(square);
    EXPECT_GT(stroked.inkBox().right, 0);
    EXPECT_EQ(stroked.at(3, 3), kWhite);
    EXPECT_EQ(stroked.dc->pen(), (platform::Pen { platform::PenStyle::Solid, 1, kRed }));
}

TEST(DrawingTest, TriangleMarkerIsCentred)
{
    DeviceSurface s(12, 8);
    s.device.paintTriangle(KGraphicRectangle(0, 0, 12, 8));
    // (0, 0, 8, 4) centred in the rectangle starts at (2, 2).
    const platform::Rect ink = s.inkBox();
    // Width 8 and height 4 from (2, 2) end at 10 and 6. The ink may stay within these limits
    // without touching them.
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 10);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.bottom, 6);
    EXPECT_EQ(s.at(6, 2), kBlack);
    EXPECT_EQ(s.at(2, 5), kWhite); // it narrows downwards
}

TEST(DrawingTest, EdgesAndFocusFramesStayInside)
{
    // The three methods share one signature, so one loop can call each through a member pointer on
    // a surface of its own.
    for (auto draw : { &KGraphicDevice::drawEtchedFrame, &KGraphicDevice::drawRaisedFrame,
             &KGraphicDevice::drawSunkenFrame }) {
        DeviceSurface s(12, 12);
        (s.device.*draw)(KGraphicRectangle(2, 2, 8, 8));
        const platform::Rect ink = s.inkBox();
        EXPECT_GE(ink.left, 2);
        EXPECT_LE(ink.right, 10);
        EXPECT_EQ(s.at(5, 5), kWhite); // two pixels wide at most
    }
    DeviceSurface f(12, 12);
    const std::string before = f.snapshot();
    f.device.drawFocusRectangle(KGraphicRectangle(2, 2, 8, 8));
    EXPECT_NE(f.snapshot(), before);
    // Drawing the same focus frame a second time takes it away again, which works only if the
    // rectangle is exactly the same.
    f.device.drawFocusRectangle(KGraphicRectangle(2, 2, 8, 8));
    EXPECT_EQ(f.snapshot(), before);
}

TEST(DrawingTest, TextInTheSystemFontStartsAtThePoint)
{
    DeviceSurface s(80, 40);
    s.device.setForeColor(KColor(kColorRed));
    s.device.drawText(KString("Hi"), KGraphicPoint(10, 12));
    const platform::Rect ink = s.inkBox();
    // Without ink the box would say nothing about where the text starts.
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 10);
    // A glyph may begin a little to the right of its point, so up to three pixels are allowed for.
    EXPECT_LE(ink.left, 13);
    EXPECT_GE(ink.top, 12);
    EXPECT_EQ(s.dc->bkMode(), platform::BkMode::Opaque); // put back
    // The font chosen for drawing must not stay selected on the context.
    EXPECT_EQ(s.dc->font(), platform::Font());
}

// Records what it is asked to draw and paints its destination red, so that
// the clip can be seen.
class TileProbe : public KGraphicObject {
public:
    // The object's size is the tile's size: drawTiled steps by it.
    explicit TileProbe(int16_t w, int16_t h) { setSize(KGraphicSize(w, h)); }
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Source, const KGraphicRectangle& Target) override
    {
        // Both rectangles are kept in the order of the calls, so a test can check the sequence as
        // well as the positions.
        sources.push_back(Source);
        targets.push_back(Target);
        GD.paintRectangle(Target, KColor(kColorRed));
        // A black dot on each tile's own corner.
        GD.setPixel(Target.getX(), Target.getY(), KColor(kColorBlack));
    }
    std::vector<KGraphicRectangle> sources;
    std::vector<KGraphicRectangle> targets;
};

TEST(DrawingTest, TilesStartAtTheRectangleAndAreCutByIt)
{
    DeviceSurface s(120, 120);
    s.device.setClipRectangle(KGraphicRectangle(0, 0, 100, 100));
    TileProbe tile(32, 32);
    // A side of 50 needs two tiles of 32. They run from left to right, then down, and are asked
    // for at full size: the second ends at 72 + 32 = 104, and it is the clip that cuts it at 90.
    s.device.drawTiled(KGraphicRectangle(40, 40, 50, 50), tile);
    ASSERT_EQ(tile.targets.size(), 4u);
    EXPECT_EQ(tile.targets[0], KGraphicRectangle(40, 40, 32, 32));
    EXPECT_EQ(tile.targets[1], KGraphicRectangle(72, 40, 32, 32));
    EXPECT_EQ(tile.targets[2], KGraphicRectangle(40, 72, 32, 32));
    EXPECT_EQ(tile.targets[3], KGraphicRectangle(72, 72, 32, 32));
    for (const KGraphicRectangle& src : tile.sources)
        EXPECT_EQ(src, KGraphicRectangle(0, 0, 32, 32));
    EXPECT_EQ(s.inkBox(), (platform::Rect { 40, 40, 90, 90 }));
    // The dot of the fourth tile shows that no other tile was painted over its corner.
    EXPECT_EQ(s.at(72, 72), kBlack);
    // The clip set before comes back.
    EXPECT_EQ(s.device.getClipRegion(), KGraphicRegion(KGraphicRectangle(0, 0, 100, 100)));

    // A tile with no width would never advance across the rectangle, so it must not be drawn at
    // all.
    TileProbe empty(0, 32);
    s.device.drawTiled(KGraphicRectangle(0, 0, 50, 50), empty);
    EXPECT_TRUE(empty.targets.empty());
    KGraphicObject plain;
    EXPECT_EQ(plain.getSize(), KGraphicSize(0, 0));
    s.device.drawTiled(KGraphicRectangle(0, 0, 50, 50), plain);
}

TEST(DrawingTest, TilesFromANegativeOriginLeaveNoStrip)
{
    DeviceSurface s(12, 12);
    TileProbe tile(4, 4);
    // Tiles start at -5, -1, 3 and 7 in each direction. The last would end at 11 and is cut at the
    // rectangle's edge, -5 + 15 = 10.
    s.device.drawTiled(KGraphicRectangle(-5, -5, 15, 15), tile);
    // Whole tiles from the corner: the visible part is covered up to x 9.
    EXPECT_EQ(s.inkBox(), (platform::Rect { 0, 0, 10, 10 }));
    // The first tile lies wholly outside the surface and is drawn all the same, since the pattern
    // is counted from the rectangle's corner and not from the first visible pixel.
    EXPECT_EQ(tile.targets.front(), KGraphicRectangle(-5, -5, 4, 4));
    EXPECT_EQ(s.at(3, 3), kBlack); // the tile from -1 ends at 2
}

TEST(DrawingTest, DeviceWithoutContextIgnoresDrawing)
{
    // Made without a context, the device has nothing to draw on. Each call must return quietly,
    // and those that switch the pen mode must still leave it at copy.
    KGraphicDevice device;
    TileProbe tile(4, 4);
    device.paintOval(KGraphicRectangle(0, 0, 1, 1));
    device.strokePolygon(pointsOf({ { 0, 0 }, { 3, 3 } }));
    device.drawText(KString("x"), KGraphicPoint(0, 0));
    device.drawFocusRectangle(KGraphicRectangle(0, 0, 4, 4));
    device.invertFrameRectangle(KGraphicRectangle(0, 0, 4, 4));
    device.eraseRectangle(KGraphicRectangle(0, 0, 4, 4));
    EXPECT_EQ(device.getState().getPenMode(), kPenModeCopy);
}

}
