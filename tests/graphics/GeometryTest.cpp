/*
 * Fixes the arithmetic of the 16-bit points, sizes and rectangles and their exchange with the
 * wider native and KWide forms. Many expected values look odd but are meant exactly: sums wrap,
 * halves of negative sizes round in two ways and scaled sides come out one short. Most tests run a
 * table of small Rect values through make, call one method and compare with expectRect.
 */
#include "core/KWideRectangle.h"
#include "graphics/KGraphicRectangle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds origin and size, unlike platform::Rect, whose last two values are the right and bottom
// edges.
struct Rect {
    int16_t x, y, w, h;
};

KGraphicRectangle make(const Rect& r) { return KGraphicRectangle(r.x, r.y, r.w, r.h); }

// Compares field by field, so a failure names the value that is off.
void expectRect(const KGraphicRectangle& r, const Rect& want)
{
    EXPECT_EQ(r.getX(), want.x);
    EXPECT_EQ(r.getY(), want.y);
    EXPECT_EQ(r.getWidth(), want.w);
    EXPECT_EQ(r.getHeight(), want.h);
}

TEST(GeometryTest, PointArithmeticWrapsAtSixteenBits)
{
    KGraphicPoint p(32767, -32768);
    p += KGraphicPoint(1, 0);
    EXPECT_EQ(p.getX(), -32768);
    p -= KGraphicPoint(0, 1);
    EXPECT_EQ(p.getY(), 32767);
    KGraphicSize s(32000, 10);
    s += KGraphicSize(1000, -20);
    // 32000 + 1000 = 33000 doesn't fit in 16 bits and comes out as -32536.
    EXPECT_EQ(s.getWidth(), int16_t(33000 - 65536));
    EXPECT_EQ(s.getHeight(), -10);
}

TEST(GeometryTest, NativeFormsWidenWithTheSignAndKeepOnlyTheLowBitsComingIn)
{
    platform::Point np;
    KGraphicPoint(-3, 4).getNativePoint(np);
    EXPECT_EQ(np, (platform::Point { -3, 4 }));
    KGraphicPoint p;
    // 70000 keeps its low 16 bits, 4464. -70000 gives -4464: adding 131072 makes 61072, which the
    // cast wraps once more.
    p.setNativePoint(platform::Point { 70000, -70000 });
    EXPECT_EQ(p, KGraphicPoint(int16_t(70000 - 65536), int16_t(-70000 + 131072)));

    platform::Rect nr;
    KGraphicRectangle(-5, 10, 20, 30).getNativeRect(nr);
    // The native form has edges in place of a size: -5 + 20 = 15 and 10 + 30 = 40.
    EXPECT_EQ(nr, (platform::Rect { -5, 10, 15, 40 }));
    KGraphicRectangle r;
    r.setNativeRect(platform::Rect { 0, 0, 70000, 10 });
    expectRect(r, { 0, 0, int16_t(70000 - 65536), 10 });
    // The right edge of a rectangle reaching past 32767 wraps.
    int16_t L, T, R, B;
    // 32760 + 10 = 32770 comes out as -32766, so the right edge can lie to the left of the left
    // one.
    KGraphicRectangle(32760, 0, 10, 1).getBounds(L, T, R, B);
    EXPECT_EQ(R, int16_t(32770 - 65536));
}

TEST(GeometryTest, WideValuesWidenWithTheSignAndComeBackCut)
{
    const KGraphicRectangle small(-5, 7, -2, 300);
    const KWideRectangle wide(small);
    EXPECT_EQ(wide, KWideRectangle(-5, 7, -2, 300));
    EXPECT_EQ(KWidePoint(KGraphicPoint(-1, 2)), KWidePoint(-1, 2));
    EXPECT_EQ(KWideSize(KGraphicSize(-3, 4)), KWideSize(-3, 4));
    KWideRectangle assigned;
    assigned = small;
    EXPECT_EQ(assigned, wide);

    // The width 65541 is cut to 5, while -1 fits and passes unchanged.
    expectRect(KGraphicRectangle(KWideRectangle(70000, -70000, 65536 + 5, -1)),
        { int16_t(70000 - 65536), int16_t(-70000 + 131072), 5, -1 });
}

TEST(GeometryTest, ContainsPointExcludesRightAndBottomEdges)
{
    const KGraphicRectangle r(10, 20, 5, 5);
    struct Case {
        int16_t px, py;
        bool inside;
    } cases[] = {
        { 10, 20, true },
        { 14, 24, true },
        { 15, 22, false },
        { 12, 25, false },
        { 9, 22, false },
        { 12, 19, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(KGraphicPoint(c.px, c.py)), c.inside) << c.px << "," << c.py;
    // With a width of 0 the right edge, which is excluded, falls on the left one, so not even the
    // origin is inside.
    EXPECT_FALSE(KGraphicRectangle(0, 0, 0, 10).contains(KGraphicPoint(0, 0)));
}

TEST(GeometryTest, RectangleTestsIgnoreEmptiness)
{
    const KGraphicRectangle big(0, 0, 10, 10);
    const KGraphicRectangle thin(5, 2, 0, 4);
    // Just the edges are compared: 5 and 5 + 0 lie within 0 to 10, so a rectangle without width
    // can be contained and can intersect.
    EXPECT_TRUE(big.contains(thin));
    EXPECT_TRUE(big.intersects(thin));
    EXPECT_TRUE(big.contains(big));
    // The right edge, 5 + 6 = 11, is one past the limit of 10.
    EXPECT_FALSE(big.contains(KGraphicRectangle(5, 5, 6, 1)));
    // Sharing an edge is not an overlap.
    EXPECT_FALSE(big.intersects(KGraphicRectangle(10, 0, 5, 5)));
    EXPECT_FALSE(big.intersects(KGraphicRectangle(0, 10, 5, 5)));
    EXPECT_TRUE(big.intersects(KGraphicRectangle(9, 9, 5, 5)));

    EXPECT_TRUE(KGraphicRectangle(0, 0, 0, 5).isEmpty());
    EXPECT_TRUE(KGraphicRectangle(0, 0, 5, 0).isEmpty());
    // Empty means a side of exactly 0; a negative side doesn't count.
    EXPECT_FALSE(KGraphicRectangle(0, 0, -5, 3).isEmpty());
}

TEST(GeometryTest, UnionAndIntersection)
{
    // An empty rectangle adds nothing to a union, whatever its origin. When nothing overlaps, the
    // intersection has size 0 at the first rectangle's origin, as for 5,5 with 20,20. In the last
    // row the spans 5 to 15 and 10 to 20 share 10 to 15 across, and 5 to 10 down.
    struct Case {
        Rect a, b, unionResult, intersection;
    } cases[] = {
        { { 10, 10, 0, 5 }, { 50, 50, 4, 4 }, { 50, 50, 4, 4 }, { 10, 10, 0, 0 } },
        { { 0, 0, 10, 10 }, { 3, 3, 0, 0 }, { 0, 0, 10, 10 }, { 3, 3, 0, 0 } },
        { { 0, 0, 10, 10 }, { 20, 5, 10, 10 }, { 0, 0, 30, 15 }, { 0, 0, 0, 0 } },
        { { 5, 5, 10, 10 }, { 20, 20, 5, 5 }, { 5, 5, 20, 20 }, { 5, 5, 0, 0 } },
        { { 5, 5, 10, 10 }, { 10, 0, 10, 10 }, { 5, 0, 15, 15 }, { 10, 5, 5, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a.x) + "," + std::to_string(c.a.y) + " with " + std::to_string(c.b.x)
            + "," + std::to_string(c.b.y));
        KGraphicRectangle u = make(c.a);
        u.unionWith(make(c.b));
        expectRect(u, c.unionResult);
        KGraphicRectangle i = make(c.a);
        i.intersectWith(make(c.b));
        expectRect(i, c.intersection);
    }
}

TEST(GeometryTest, InsetAndOutsetIgnoreSignsAndInsetStopsAtTheCentre)
{
    // An inset goes no further than half a side, rounded down: for 5 by 8 the amounts 3 and 10
    // become 2 and 4, leaving 1 by 0. An outset has no such limit and adds twice the amount to the
    // side.
    struct Case {
        Rect r;
        int16_t dx, dy;
        bool out;
        Rect want;
    } cases[] = {
        { { 0, 0, 10, 10 }, 3, 3, false, { 3, 3, 4, 4 } },
        { { 0, 0, 10, 10 }, -3, -3, false, { 3, 3, 4, 4 } },
        { { 0, 0, 5, 8 }, 3, 10, false, { 2, 4, 1, 0 } },
        { { 0, 0, 10, 10 }, 2, 0, true, { -2, 0, 14, 10 } },
        { { 0, 0, 10, 10 }, -2, 0, true, { -2, 0, 14, 10 } },
    };
    for (const Case& c : cases) {
        KGraphicRectangle r = make(c.r);
        if (c.out)
            r.outset(c.dx, c.dy);
        else
            r.inset(c.dx, c.dy);
        expectRect(r, c.want);
    }
}

TEST(GeometryTest, CentresRoundDifferentlyForNegativeSizes)
{
    KGraphicRectangle r(10, 10, -5, 4);
    // Half of -5 is rounded down to -3 here, so the centre lies at 10 - 3 = 7.
    EXPECT_EQ(r.getCenter(), KGraphicPoint(7, 12));
    r.centerIn(KGraphicRectangle(0, 0, 20, 20));
    // The half width of -5 is -2 here, against -3 for the centre.
    expectRect(r, { 12, 8, -5, 4 });
    r.setCenter(KGraphicPoint(0, 0));
    // setCenter uses the same half as getCenter: 0 + 3 = 3, so the two agree with each other but
    // not with centerIn.
    expectRect(r, { 3, -2, -5, 4 });

    KGraphicRectangle odd(0, 0, 5, 5);
    odd.centerIn(KGraphicRectangle(0, 0, 11, 11));
    expectRect(odd, { 3, 3, 5, 5 });
}

TEST(GeometryTest, ScaleToFitUsesSinglePrecisionRatios)
{
    // Keeping the proportions takes the tighter side and centres the result: 10 by 20 into 40 by
    // 40 doubles to 20 by 40 and starts at 10. Without it the origin stays where the target's is.
    // A source without width is left untouched, while a target without width gives size 0 at the
    // target's centre.
    struct Case {
        Rect r, into;
        bool keep;
        Rect want;
    } cases[] = {
        { { 0, 0, 640, 480 }, { 0, 0, 480, 480 }, true, { 1, 61, 479, 359 } },
        { { 0, 0, 3, 1 }, { 0, 0, 7, 1 }, false, { 0, 0, 6, 1 } },
        { { 5, 5, 10, 20 }, { 0, 0, 40, 40 }, true, { 10, 0, 20, 40 } },
        // 0.1f and 0.2f lie above a tenth and a fifth: each side comes out one short.
        { { 5, 5, 10, 20 }, { 0, 0, 100, 100 }, true, { 26, 1, 49, 99 } },
        { { 5, 5, 10, 20 }, { 0, 0, 0, 100 }, true, { 0, 50, 0, 0 } },
        { { 5, 5, 0, 20 }, { 0, 0, 100, 100 }, false, { 5, 5, 0, 20 } },
    };
    for (const Case& c : cases) {
        KGraphicRectangle r = make(c.r);
        r.scaleToFit(make(c.into), c.keep);
        expectRect(r, c.want);
    }
}

TEST(GeometryTest, RectangleAccessorsReachTheEmbeddedValues)
{
    KGraphicRectangle r;
    // getOrigin and getSize return the parts themselves, so setting them changes the rectangle.
    r.getOrigin().set(3, 4);
    r.getSize().setWidth(7);
    r.setHeight(8);
    expectRect(r, { 3, 4, 7, 8 });
    // Edges given in the wrong order aren't swapped: the width becomes 5 - 10 = -5.
    r.setBounds(10, 20, 5, 25);
    expectRect(r, { 10, 20, -5, 5 });
    r.offset(-10, 1);
    expectRect(r, { 0, 21, -5, 5 });
    KGraphicRectangle copy(r);
    EXPECT_EQ(copy, r);
    copy.setY(0);
    EXPECT_NE(copy, r);
}

}
