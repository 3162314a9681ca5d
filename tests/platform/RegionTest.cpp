/*
 * Checks regions as sets of pixels: half-open rectangles, the combining operators, equality,
 * filled polygons and independent copies. Each test builds small regions, changes them where
 * needed, and then probes single points, the bounding box or equality. The tests share no state.
 */
#include "platform/Region.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Region, RectangleExcludesItsRightAndBottomEdges)
{
    Region r(Rect { 0, 0, 10, 10 });
    EXPECT_TRUE(r.contains(9, 9));
    EXPECT_FALSE(r.contains(10, 5));
    EXPECT_FALSE(r.contains(5, 10));
    EXPECT_EQ(r.boundingBox(), (Rect { 0, 0, 10, 10 }));
    EXPECT_TRUE(Region().isEmpty());
    EXPECT_EQ(Region().boundingBox(), (Rect {}));
    // Left and right are both 5, so the width is 0 and the region is empty although its height is
    // 4.
    EXPECT_TRUE(Region(Rect { 5, 5, 5, 9 }).isEmpty());
}

TEST(Region, UnionIntersectionAndDifference)
{
    Region a(Rect { 0, 0, 4, 4 });
    Region b(Rect { 2, 2, 6, 6 });
    Region u;
    u.combine(a, b, RegionOp::Or);
    EXPECT_EQ(u.boundingBox(), (Rect { 0, 0, 6, 6 }));
    EXPECT_TRUE(u.contains(5, 5));
    // (5, 0) is inside the bounding box but in neither square, so a union kept only as its bounds
    // would fail.
    EXPECT_FALSE(u.contains(5, 0));
    Region i = a;
    i.intersect(b);
    EXPECT_EQ(i, Region(Rect { 2, 2, 4, 4 }));
    Region d = a;
    d.subtract(b);
    EXPECT_TRUE(d.contains(0, 3));
    EXPECT_FALSE(d.contains(3, 3));
    Region x;
    x.combine(a, b, RegionOp::Xor);
    EXPECT_FALSE(x.contains(3, 3));
    EXPECT_TRUE(x.contains(5, 5));
}

TEST(Region, EqualityFollowsTheArea)
{
    Region a(Rect { 1, 1, 5, 5 });
    Region b(Rect { 1, 1, 5, 5 });
    EXPECT_EQ(a, b);
    b.offset(1, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(b.boundingBox(), (Rect { 2, 1, 6, 5 }));
    // Equal areas built differently are equal.
    Region halves(Rect { 1, 1, 3, 5 });
    // The right edge x = 3 is excluded from the first half and included in the second, so there is
    // neither gap nor overlap.
    halves.unite(Region(Rect { 3, 1, 5, 5 }));
    EXPECT_EQ(halves, a);
}

TEST(Region, RegionsTouchingAlongAnEdgeDoNotIntersect)
{
    Region a(Rect { 0, 0, 5, 5 });
    EXPECT_FALSE(a.intersects(Region(Rect { 5, 0, 9, 5 })));
    // The single pixel (4, 4) is shared, and that is enough.
    EXPECT_TRUE(a.intersects(Region(Rect { 4, 4, 9, 9 })));
}

TEST(Region, PolygonUsesTheEvenOddRule)
{
    const Point triangle[] = { { 0, 0 }, { 8, 0 }, { 4, 4 } };
    auto t = Region::createPolygon(triangle, 3);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->contains(4, 1));
    EXPECT_FALSE(t->contains(0, 3));
    auto again = Region::createPolygon(triangle, 3);
    EXPECT_EQ(*t, *again);

    // Two overlapping squares drawn as one outline: the overlap is outside.
    const Point twice[] = { { 0, 0 }, { 6, 0 }, { 6, 6 }, { 0, 6 }, { 0, 0 }, { 3, 3 }, { 9, 3 }, { 9, 9 },
        { 3, 9 }, { 3, 3 } };
    auto evenOdd = Region::createPolygon(twice, 10, PolyFillMode::Alternate);
    // Going right from (4, 4) the outline is crossed at x = 6 and x = 9: an even number, so
    // outside.
    EXPECT_FALSE(evenOdd->contains(4, 4));
    EXPECT_TRUE(evenOdd->contains(1, 1));
    EXPECT_TRUE(evenOdd->contains(7, 7));

    // A square polygon covers what the rectangle of its corners covers.
    const Point square[] = { { 2, 1 }, { 6, 1 }, { 6, 5 }, { 2, 5 } };
    EXPECT_EQ(*Region::createPolygon(square, 4), Region(Rect { 2, 1, 6, 5 }));

    const Point one[] = { { 1, 1 } };
    // One point encloses no area and gives null, so results must be checked before use.
    EXPECT_EQ(Region::createPolygon(one, 1), nullptr);
}

TEST(Region, CopiesAreIndependent)
{
    Region a(Rect { 0, 0, 4, 4 });
    Region b = a;
    b.offset(10, 10);
    EXPECT_EQ(a.boundingBox(), (Rect { 0, 0, 4, 4 }));
    Region c;
    c = b;
    c.setRect({ 0, 0, 1, 1 });
    EXPECT_EQ(b.boundingBox(), (Rect { 10, 10, 14, 14 }));
    EXPECT_EQ(c.rects().size(), 1u);
}
