/*
 * Each test draws on a small white memory device and compares the result with a text picture, a
 * pixel count or single pixels. Together they pin down edge rules, raster operations, clipping,
 * object selection and the lifetime of surfaces. Coordinates are half-open throughout: left and
 * top are drawn, right and bottom are not. A test selects its pen, brush, mode or clip before it
 * draws, because the device keeps that state from call to call.
 */
#include "DrawingSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr ColorRef kBlack = 0;
constexpr ColorRef kWhite = 0x00FFFFFF;

// InsideFrame is the default so that a wide outline grows inward from the shape's bounds, which
// the three-pixel pen test depends on.
Pen blackPen(int32_t width = 1, PenStyle style = PenStyle::InsideFrame) { return { style, width, kBlack }; }

}

TEST(DeviceDrawing, LineLeavesItsEndPixelUndrawn)
{
    DrawingSurface s(6, 3);
    // From x = 1 to x = 4 the pixels 1, 2 and 3 turn black. The position still moves to 4, so a
    // following lineTo would start on the pixel left out here and a joined outline has no gap.
    s.dc->selectPen(blackPen());
    s.dc->moveTo(1, 1);
    EXPECT_TRUE(s.dc->lineTo(4, 1));
    EXPECT_EQ(s.picture(),
        "......\n"
        ".###..\n"
        "......\n");
    EXPECT_EQ(s.dc->currentPosition(), (Point { 4, 1 }));
}

TEST(DeviceDrawing, LinesInEveryDirectionAreOnePixelWide)
{
    struct Case {
        Point from, to;
        const char* picture;
    };
    // Because the end pixel is left out, reversing a line changes which pixels it covers: the
    // diagonal from (0,0) stops at (3,3), while the one from (4,4) stops at (1,1).
    const Case cases[] = {
        { { 3, 0 }, { 3, 4 }, "...#.\n...#.\n...#.\n...#.\n.....\n" },
        { { 0, 0 }, { 4, 4 }, "#....\n.#...\n..#..\n...#.\n.....\n" },
        { { 4, 4 }, { 0, 0 }, ".....\n.#...\n..#..\n...#.\n....#\n" },
        { { 4, 1 }, { 0, 1 }, ".....\n.####\n.....\n.....\n.....\n" },
    };
    for (const Case& c : cases) {
        DrawingSurface s(5, 5);
        s.dc->selectPen(blackPen());
        s.dc->moveTo(c.from.x, c.from.y);
        s.dc->lineTo(c.to.x, c.to.y);
        EXPECT_EQ(s.picture(), c.picture) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
}

TEST(DeviceDrawing, RectangleExcludesRightAndBottomEdges)
{
    DrawingSurface s(7, 6);
    s.dc->selectPen(blackPen());
    s.dc->selectBrush(Brush::solid(rgb(255, 0, 0)));
    // Right 6 and bottom 5 are excluded, so the shape covers columns 1 to 5 and rows 1 to 4. The
    // outline takes the border, leaving a 3 by 2 red interior that the picture shows as '?'.
    EXPECT_TRUE(s.dc->rectangle(1, 1, 6, 5));
    EXPECT_EQ(s.picture(),
        ".......\n"
        ".#####.\n"
        ".#???#.\n"
        ".#???#.\n"
        ".#####.\n"
        ".......\n");
    EXPECT_EQ(s.dc->getPixel(2, 2), rgb(255, 0, 0));
}

TEST(DeviceDrawing, WideInsideFramePenKeepsOutlineInsideTheRectangle)
{
    DrawingSurface s(8, 8);
    s.dc->selectPen(blackPen(3));
    s.dc->selectBrush(Brush::hollow());
    // Three pixels on each side of an 8-pixel square leave 8 - 2 * 3 = 2 white pixels each way, at
    // 3 and 4. A pen centred on the edge would lose part of its width outside the surface and
    // leave a larger hole.
    s.dc->rectangle(0, 0, 8, 8);
    EXPECT_EQ(s.picture(),
        "########\n"
        "########\n"
        "########\n"
        "###..###\n"
        "###..###\n"
        "########\n"
        "########\n"
        "########\n");
}

TEST(DeviceDrawing, FilledRectangleOfFivePixelsTouchesTenToFourteen)
{
    DrawingSurface s(20, 20);
    s.dc->selectPen(blackPen());
    s.dc->selectBrush(Brush::solid(kBlack));
    s.dc->rectangle(10, 10, 15, 15);
    // Pixels 10 to 14 each way give 5 * 5 = 25, outline and fill together, since both are black.
    EXPECT_EQ(s.count(kBlack), 25);
    EXPECT_EQ(s.dc->getPixel(14, 14), kBlack);
    EXPECT_EQ(s.dc->getPixel(15, 12), kWhite);
    EXPECT_EQ(s.dc->getPixel(12, 15), kWhite);
}

TEST(DeviceDrawing, EllipseStaysInsideItsRectangleAndIsSymmetric)
{
    DrawingSurface s(12, 10);
    s.dc->selectPen(blackPen());
    s.dc->selectBrush(Brush::solid(kBlack));
    s.dc->ellipse(1, 1, 11, 9);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            // The covered columns are 1 to 10 and the rows 1 to 8. The mirror of x is therefore 1
            // + 10 - x = 11 - x, and the mirror of y is 1 + 8 - y = 9 - y.
            bool inRect = x >= 1 && x < 11 && y >= 1 && y < 9;
            if (!inRect) {
                EXPECT_EQ(s.dc->getPixel(x, y), kWhite) << x << "," << y;
            }
            // Mirror images across both axes of the rectangle.
            EXPECT_EQ(s.dc->getPixel(x, y), s.dc->getPixel(11 - x, y)) << x << "," << y;
            EXPECT_EQ(s.dc->getPixel(x, y), s.dc->getPixel(x, 9 - y)) << x << "," << y;
        }
    EXPECT_EQ(s.dc->getPixel(6, 5), kBlack);
    EXPECT_EQ(s.dc->getPixel(1, 1), kWhite); // corners are outside the ellipse
    EXPECT_EQ(s.dc->getPixel(1, 4), kBlack);
}

TEST(DeviceDrawing, HollowEllipseOutlineIsClosedAndOneBandWide)
{
    // An odd size gives a true middle row and column, number 10. A gap in the outline would make a
    // count below two, and a doubled band would make it higher.
    DrawingSurface s(21, 21);
    s.dc->selectPen(blackPen());
    s.dc->selectBrush(Brush::hollow());
    s.dc->ellipse(0, 0, 21, 21);
    // Every row and column through the middle meets the outline exactly twice.
    int rowHits = 0, colHits = 0;
    for (int32_t i = 0; i < 21; ++i) {
        rowHits += s.dc->getPixel(i, 10) == kBlack;
        colHits += s.dc->getPixel(10, i) == kBlack;
    }
    EXPECT_EQ(rowHits, 2);
    EXPECT_EQ(colHits, 2);
    EXPECT_EQ(s.dc->getPixel(10, 10), kWhite);
}

TEST(DeviceDrawing, PolygonFillsEvenOddAndOutlinesEveryEdge)
{
    // A pentagram: its centre is crossed twice, so even-odd leaves it unfilled.
    const Point star[] = { { 10, 0 }, { 16, 19 }, { 0, 7 }, { 20, 7 }, { 4, 19 } };
    DrawingSurface s(21, 21);
    // Without an outline only the fill can blacken pixels, so the checks below see the fill rule
    // alone. The pixel (10,3) lies in the top point, which is wound around once and so is filled.
    s.dc->selectPen({ PenStyle::Null, 0, 0 });
    s.dc->selectBrush(Brush::solid(kBlack));
    EXPECT_TRUE(s.dc->polygon(star, 5));
    EXPECT_EQ(s.dc->getPixel(10, 11), kWhite);
    EXPECT_EQ(s.dc->getPixel(10, 3), kBlack);

    DrawingSurface t(10, 6);
    const Point tri[] = { { 0, 0 }, { 8, 0 }, { 4, 4 } };
    t.dc->selectPen(blackPen());
    t.dc->selectBrush(Brush::hollow());
    t.dc->polygon(tri, 3);
    EXPECT_EQ(t.dc->getPixel(0, 0), kBlack);
    EXPECT_EQ(t.dc->getPixel(8, 0), kBlack);
    EXPECT_EQ(t.dc->getPixel(4, 4), kBlack);
    // This pixel is inside the triangle and stays white because the brush is hollow, so the three
    // corners above were blackened by the outline.
    EXPECT_EQ(t.dc->getPixel(4, 2), kWhite);
}

TEST(DeviceDrawing, RoundRectangleCutsItsCorners)
{
    DrawingSurface s(20, 20);
    s.dc->selectPen(blackPen());
    s.dc->selectBrush(Brush::solid(kBlack));
    // The last two arguments are the full width and height of the corner ellipse, so each corner
    // is rounded with a radius of 5. The middles of the sides still reach the edge of the
    // rectangle.
    s.dc->roundRect(0, 0, 20, 20, 10, 10);
    EXPECT_EQ(s.dc->getPixel(0, 0), kWhite);
    EXPECT_EQ(s.dc->getPixel(19, 19), kWhite);
    EXPECT_EQ(s.dc->getPixel(10, 0), kBlack);
    EXPECT_EQ(s.dc->getPixel(0, 10), kBlack);
    EXPECT_EQ(s.dc->getPixel(10, 10), kBlack);
}

TEST(DeviceDrawing, NotRopDrawnTwiceRestoresThePixels)
{
    DrawingSurface s(16, 16);
    s.dc->fillRect({ 2, 2, 9, 9 }, Brush::solid(rgb(10, 200, 30)));
    const std::string before = s.picture();
    const ColorRef inside = s.dc->getPixel(4, 4);
    s.dc->selectPen(blackPen());
    s.dc->selectBrush(Brush::hollow());
    // The call returns the mode it replaces, which on a new device is the copying one.
    EXPECT_EQ(s.dc->setRop2(kR2Not), kR2CopyPen);
    s.dc->rectangle(1, 1, 12, 12);
    EXPECT_EQ(s.dc->getPixel(1, 1), kBlack); // white inverted
    EXPECT_EQ(s.dc->getPixel(2, 1), kBlack);
    // This rectangle is only 2 by 2, so it is all outline. Its corner must be inverted exactly
    // once: if two sides both drew it, the second would undo the first. For the fill colour, 255 -
    // 10 = 245, 255 - 200 = 55 and 255 - 30 = 225.
    s.dc->rectangle(4, 4, 6, 6);
    EXPECT_EQ(s.dc->getPixel(4, 4), rgb(245, 55, 225)); // green inverted
    // Inverting undoes itself, so drawing both rectangles again brings back the old pixels without
    // a saved copy.
    s.dc->rectangle(4, 4, 6, 6);
    s.dc->rectangle(1, 1, 12, 12);
    EXPECT_EQ(s.picture(), before);
    EXPECT_EQ(s.dc->getPixel(4, 4), inside);
}

TEST(DeviceDrawing, BinaryRopsCombinePenAndDestination)
{
    struct Case {
        int rop;
        ColorRef pen, dest, expected;
    };
    // Each operation works bit by bit on each channel. For XOR, red is F0 ^ FF = 0F; for mask,
    // which is AND, red is F0 & 3C = 30; for merge, which is OR, red is F0 | 0C = FC. Black, white
    // and nop ignore the pen colour.
    const Case cases[] = {
        { kR2CopyPen, rgb(1, 2, 3), rgb(200, 200, 200), rgb(1, 2, 3) },
        { kR2XorPen, rgb(0xF0, 0x0F, 0xFF), rgb(0xFF, 0xFF, 0x0F), rgb(0x0F, 0xF0, 0xF0) },
        { kR2MaskPen, rgb(0xF0, 0x0F, 0xFF), rgb(0x3C, 0x3C, 0x3C), rgb(0x30, 0x0C, 0x3C) },
        { kR2MergePen, rgb(0xF0, 0x0F, 0x00), rgb(0x0C, 0x30, 0x00), rgb(0xFC, 0x3F, 0x00) },
        { kR2NotCopyPen, rgb(0, 0xFF, 0x10), rgb(5, 5, 5), rgb(0xFF, 0, 0xEF) },
        { kR2Black, rgb(9, 9, 9), rgb(5, 5, 5), 0 },
        { kR2White, rgb(9, 9, 9), rgb(5, 5, 5), kWhite },
        { kR2Nop, rgb(9, 9, 9), rgb(5, 6, 7), rgb(5, 6, 7) },
    };
    for (const Case& c : cases) {
        DrawingSurface s(4, 4);
        s.dc->fillRect({ 0, 0, 4, 4 }, Brush::solid(c.dest));
        s.dc->selectPen({ PenStyle::Solid, 1, c.pen });
        s.dc->setRop2(c.rop);
        // The line covers x = 0 to 2 on row 1, so (1,1) shows the combined colour while (1,2)
        // below it must keep the destination.
        s.dc->moveTo(0, 1);
        s.dc->lineTo(3, 1);
        EXPECT_EQ(s.dc->getPixel(1, 1), c.expected) << "rop " << c.rop;
        EXPECT_EQ(s.dc->getPixel(1, 2), c.dest) << "rop " << c.rop;
    }
}

TEST(DeviceDrawing, ClipRegionLimitsEveryOperation)
{
    DrawingSurface s(10, 10);
    Region clip(Rect { 2, 2, 5, 5 });
    clip.unite(Region(Rect { 7, 7, 9, 9 }));
    s.dc->selectClipRegion(&clip);
    // The clip box is the smallest rectangle around both parts and so also spans the gap between
    // them. It is not the area that can be drawn on.
    EXPECT_EQ(s.dc->clipBox(), (Rect { 2, 2, 9, 9 }));
    s.dc->fillRect({ 0, 0, 10, 10 }, Brush::solid(kBlack));
    // The parts are 3 * 3 and 2 * 2 pixels, so a fill of the whole surface blackens 13.
    EXPECT_EQ(s.count(kBlack), 9 + 4);
    // Outside the clip a pixel cannot be read or set.
    EXPECT_EQ(s.dc->getPixel(0, 0), kInvalidColor);
    EXPECT_EQ(s.dc->setPixel(0, 0, kBlack), kInvalidColor);
    s.dc->selectClipRegion(nullptr);
    EXPECT_FALSE(s.dc->hasClipRegion());
    EXPECT_EQ(s.dc->getPixel(0, 0), kWhite);
    EXPECT_EQ(s.dc->getPixel(8, 8), kBlack);
    EXPECT_EQ(s.dc->getPixel(9, 9), kWhite);
}

// Copies, raster operations, blends and text over the whole surface change
// exactly the clip's pixels, whether the clip is one rectangle, more than
// one, empty or none.
TEST(DeviceDrawing, BlitsBlendsAndTextKeepToTheClip)
{
    constexpr int32_t w = 12, h = 10;
    struct Clip {
        const char* name;
        std::vector<Rect> rects; // none at all: no clip selected
        // Tells apart two cases that both have no rectangles: an empty region that is selected
        // lets nothing through, while no region at all lets everything through.
        bool selected;
    };
    const Clip clips[] = {
        { "none", {}, false },
        { "one rectangle", { { 2, 1, 9, 6 } }, true },
        { "two rectangles", { { 0, 0, 4, 3 }, { 6, 5, 12, 10 } }, true },
        { "empty", {}, true },
    };
    enum Op { Copy, Invert, Pattern, Blend, Text };
    for (const Clip& clip : clips)
        for (Op op : { Copy, Invert, Pattern, Blend, Text }) {
            SCOPED_TRACE(testing::Message() << clip.name << ", operation " << int(op));
            DrawingSurface s(w, h), black(w, h);
            black.dc->fillRect({ 0, 0, w, h }, Brush::solid(kBlack));
            Region area;
            for (const Rect& r : clip.rects)
                area.unite(Region(r));
            // Works out the clip from the plain rectangles, without asking Region, so that a
            // mistake in the region code cannot hide in the expected picture.
            auto inside = [&](int32_t x, int32_t y) {
                if (!clip.selected)
                    return true;
                for (const Rect& r : clip.rects)
                    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                        return true;
                return false;
            };
            if (clip.selected)
                s.dc->selectClipRegion(&area);
            // Every operation is set up to turn white into black wherever it may draw: the source,
            // the brush and the text background are black, and inverting white gives black. One
            // expected picture then serves them all.
            switch (op) {
            case Copy:
                s.dc->bitBlt(0, 0, w, h, *black.dc, 0, 0, kSrcCopy);
                break;
            case Invert:
                s.dc->bitBlt(0, 0, w, h, *black.dc, 0, 0, kDstInvert);
                break;
            case Pattern:
                s.dc->selectBrush(Brush::solid(kBlack));
                s.dc->patBlt(0, 0, w, h, kPatCopy);
                break;
            case Blend:
                s.dc->alphaBlend(0, 0, w, h, *black.dc, 0, 0, w, h, { 255, false });
                break;
            case Text:
                s.dc->setBkColor(kBlack);
                s.dc->textOut(0, 0, "MMMMMMMMMM");
                break;
            }
            // The clip has to go before the picture is taken, because getPixel returns
            // kInvalidColor outside a clip instead of the real pixel.
            s.dc->selectClipRegion(nullptr);
            // Text on an opaque black background blackens its whole cell.
            const Size cell = op == Text ? s.dc->getTextExtent("MMMMMMMMMM") : Size { w, h };
            std::string want;
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x)
                    want += inside(x, y) && x < cell.cx && y < cell.cy ? '#' : '.';
                want += '\n';
            }
            EXPECT_EQ(s.picture(), want);
        }
}

TEST(DeviceDrawing, SelectingGivesBackWhatWasSelected)
{
    auto dc = DeviceContext::createMemory();
    Pen first { PenStyle::InsideFrame, 3, rgb(1, 2, 3) };
    // Selecting returns the previous object by value, which is how callers put it back afterwards.
    // A new memory device starts with a solid one-pixel black pen and a white brush.
    Pen initial = dc->selectPen(first);
    EXPECT_EQ(initial, (Pen { PenStyle::Solid, 1, kBlack }));
    EXPECT_EQ(dc->selectPen(initial), first);
    Brush initialBrush = dc->selectBrush(Brush::hollow());
    EXPECT_EQ(initialBrush, Brush::solid(kWhite));
    EXPECT_EQ(dc->setStretchMode(kHalftone), kBlackOnWhite);
    EXPECT_EQ(dc->stretchMode(), kHalftone);

    auto bitmap = Bitmap::createCompatible(4, 4);
    // A new memory device already holds a monochrome bitmap of its own. Callers keep the returned
    // pointer so that they can select it again and free theirs.
    Bitmap* own = dc->selectBitmap(bitmap.get());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isMonochrome());
    EXPECT_EQ(dc->surface(), bitmap.get());
    // A bitmap lives in one device at a time.
    auto other = DeviceContext::createMemory();
    EXPECT_EQ(other->selectBitmap(bitmap.get()), nullptr);
    // Selecting the device's own bitmap releases the other one, so the same selection that was
    // refused above now succeeds.
    EXPECT_EQ(dc->selectBitmap(own), bitmap.get());
    EXPECT_NE(other->selectBitmap(bitmap.get()), nullptr);
}

TEST(DeviceDrawing, DestroyingASelectedBitmapLeavesTheDeviceUsable)
{
    auto dc = DeviceContext::createMemory();
    {
        auto bitmap = Bitmap::createCompatible(8, 8);
        dc->selectBitmap(bitmap.get());
    }
    // Once its bitmap is destroyed, the device falls back to a surface one pixel wide, so the
    // surface pointer does not dangle and drawing still works.
    ASSERT_NE(dc->surface(), nullptr);
    EXPECT_EQ(dc->surface()->width(), 1);
    EXPECT_TRUE(dc->setPixel(0, 0, kWhite) != kInvalidColor);
}

TEST(DeviceDrawing, SurfaceDevicesReportTheirCapsAndOutliveTheirSurface)
{
    DeviceCaps caps;
    // The reported resolution is deliberately unlike the 48 by 66 bitmap, so the checks show that
    // the answers come from these caps and not from the surface.
    caps.horzRes = 4800;
    caps.vertRes = 6600;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.physicalOffsetX = 120;
    auto page = Bitmap::createCompatible(48, 66);
    auto dc = DeviceContext::createForSurface(*page, DeviceKind::Printer, &caps);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->kind(), DeviceKind::Printer);
    EXPECT_EQ(dc->getDeviceCaps(DeviceCap::LogPixelsY), 600);
    EXPECT_EQ(dc->getDeviceCaps(DeviceCap::PhysicalOffsetX), 120);
    EXPECT_EQ(dc->getDeviceCaps(DeviceCap::HorzRes), 4800);
    EXPECT_TRUE(dc->fillRect({ 0, 0, 4, 4 }, Brush::solid(kBlack)));
    // The page already belongs to a device, so a second one is refused with null.
    EXPECT_EQ(DeviceContext::createForSurface(*page, DeviceKind::Printer), nullptr);
    // The device does not own the page. When the page goes, drawing fails and surface() returns
    // null, unlike a memory device, which falls back to its own bitmap.
    page.reset();
    EXPECT_FALSE(dc->fillRect({ 0, 0, 4, 4 }, Brush::solid(kBlack)));
    EXPECT_EQ(dc->surface(), nullptr);
}

TEST(DeviceDrawing, DisplayDeviceMeasuresButDrawsNothing)
{
    auto dc = DeviceContext::createDisplay();
    // There is no surface to draw on, so drawing and reading pixels fail, yet text can be measured
    // and the caps can be queried.
    EXPECT_FALSE(dc->rectangle(0, 0, 4, 4));
    EXPECT_EQ(dc->getPixel(0, 0), kInvalidColor);
    EXPECT_GT(dc->getTextExtent("Hello").cx, 0);
    EXPECT_EQ(dc->getDeviceCaps(DeviceCap::LogPixelsY), 96);
    EXPECT_GT(dc->getDeviceCaps(DeviceCap::HorzRes), 0);
}

TEST(DeviceDrawing, FocusRectangleDrawnTwiceDisappears)
{
    DrawingSurface s(10, 8);
    s.dc->fillRect({ 3, 3, 6, 6 }, Brush::solid(rgb(40, 80, 120)));
    const std::string before = s.picture();
    // The second identical call has to erase the first, so callers must repeat the same rectangle
    // and leave those pixels alone in between.
    s.dc->drawFocusRect({ 1, 1, 9, 7 });
    EXPECT_NE(s.picture(), before);
    EXPECT_EQ(s.dc->getPixel(1, 1), kBlack);
    EXPECT_EQ(s.dc->getPixel(2, 1), kWhite); // dotted
    s.dc->drawFocusRect({ 1, 1, 9, 7 });
    EXPECT_EQ(s.picture(), before);
}

TEST(DeviceDrawing, EdgesDrawTwoLinesInsideTheRectangle)
{
    DrawingSurface s(8, 8);
    // The rectangle covers pixels 1 to 6. The outer line runs at 1 and 6 and the inner one at 2
    // and 5, which leaves 3 and 4 as the inside.
    s.dc->drawEdge({ 1, 1, 7, 7 }, EdgeKind::Sunken);
    EXPECT_EQ(s.dc->getPixel(0, 0), kWhite);
    EXPECT_NE(s.dc->getPixel(1, 1), kWhite); // outer top-left: shadow
    EXPECT_EQ(s.dc->getPixel(6, 6), kWhite); // outer bottom-right: highlight
    EXPECT_NE(s.dc->getPixel(2, 2), s.dc->getPixel(1, 1));
    EXPECT_EQ(s.dc->getPixel(3, 3), kWhite); // the inside is untouched
    DrawingSurface r(8, 8);
    r.dc->drawEdge({ 1, 1, 7, 7 }, EdgeKind::Raised);
    EXPECT_NE(r.dc->getPixel(6, 6), kWhite);
    EXPECT_EQ(r.dc->getPixel(2, 2), kWhite); // inner top-left: highlight
}

TEST(DeviceDrawing, FrameRegionDrawsABandInsideTheRegion)
{
    DrawingSurface s(10, 10);
    Region area(Rect { 1, 1, 9, 9 });
    // The band is 2 wide along the vertical sides and 1 high along the horizontal ones. At row 4
    // columns 1 and 2 are black, while at column 4 only row 1 is.
    s.dc->frameRegion(area, Brush::solid(kBlack), 2, 1);
    EXPECT_EQ(s.dc->getPixel(1, 4), kBlack);
    EXPECT_EQ(s.dc->getPixel(2, 4), kBlack);
    EXPECT_EQ(s.dc->getPixel(3, 4), kWhite);
    EXPECT_EQ(s.dc->getPixel(4, 1), kBlack);
    EXPECT_EQ(s.dc->getPixel(4, 2), kWhite);
    EXPECT_EQ(s.dc->getPixel(0, 4), kWhite);
}

TEST(DeviceDrawing, RegionsFollowTheRopButRectanglesCopy)
{
    DrawingSurface s(6, 2);
    s.dc->setRop2(kR2Not);
    Region area(Rect{0, 0, 3, 2});
    // Under kR2Not the brush colour does not matter and white turns black. The fillRect below
    // ignores the mode and lays down its own colour.
    s.dc->fillRegion(area, Brush::solid(rgb(9, 9, 9)));
    s.dc->fillRect({3, 0, 6, 2}, Brush::solid(rgb(9, 9, 9)));
    EXPECT_EQ(s.dc->getPixel(1, 1), kBlack); // white inverted
    EXPECT_EQ(s.dc->getPixel(4, 1), rgb(9, 9, 9));
    // Framing also follows the mode, so the black left by fillRegion is inverted back to white.
    s.dc->frameRegion(area, Brush::solid(0), 1, 1);
    EXPECT_EQ(s.dc->getPixel(0, 0), kWhite);
}

TEST(DeviceDrawing, DashDotPathLeavesGapsInTransparentMode)
{
    DrawingSurface s(40, 3);
    // Transparent mode leaves the gaps between dashes as they were; in opaque mode they would be
    // painted in the background colour.
    s.dc->setBkMode(BkMode::Transparent);
    Pen old = s.dc->selectPen({ PenStyle::DashDot, 1, kBlack });
    s.dc->beginPath();
    s.dc->moveTo(0, 1);
    s.dc->lineTo(39, 1);
    s.dc->endPath();
    EXPECT_EQ(s.count(kBlack), 0); // nothing drawn while recording
    EXPECT_TRUE(s.dc->strokePath());
    s.dc->selectPen(old);
    int black = s.count(kBlack);
    // An unbroken line would blacken x = 0 to 38, which is 39 pixels. Fewer than 39 means there
    // are gaps, and more than 10 means the dashes were really drawn.
    EXPECT_GT(black, 10);
    EXPECT_LT(black, 39);
    EXPECT_EQ(s.dc->getPixel(0, 1), kBlack);
    EXPECT_FALSE(s.dc->strokePath()); // the path is used up
}

TEST(DeviceDrawing, MonochromeCopiesMapThroughTheDeviceColours)
{
    // Colour to monochrome: the source's background colour becomes white.
    DrawingSurface colour(4, 1);
    colour.dc->setPixel(0, 0, rgb(10, 20, 30));
    // Only pixels that equal the source's background colour become white; all others become black,
    // however light they are. White is set here, so only the pixel changed above turns black.
    colour.dc->setBkColor(kWhite);
    auto mono = Bitmap::createMonochrome(4, 1);
    auto monoDc = DeviceContext::createMemory();
    monoDc->selectBitmap(mono.get());
    monoDc->bitBlt(0, 0, 4, 1, *colour.dc, 0, 0, kSrcCopy);
    EXPECT_EQ(monoDc->getPixel(0, 0), kBlack);
    EXPECT_EQ(monoDc->getPixel(1, 0), kWhite);
    // Monochrome to colour: white takes the background colour, black the text colour.
    DrawingSurface back(4, 1);
    back.dc->setBkColor(rgb(0, 0, 255));
    back.dc->setTextColor(rgb(255, 0, 0));
    // Here the colours come from the destination device: pixel 0 is black and takes the red text
    // colour, pixel 1 is white and takes the blue background.
    back.dc->bitBlt(0, 0, 4, 1, *monoDc, 0, 0, kSrcCopy);
    EXPECT_EQ(back.dc->getPixel(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(back.dc->getPixel(1, 0), rgb(0, 0, 255));
}
