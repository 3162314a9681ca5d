/*
 * Checks the region class by its observable shape: bounding rectangle, point membership and
 * equality. Regions are built from rectangles or from collected polygon points, then combined,
 * moved and copied. A region may have no native region behind it, which happens after a polygon of
 * too few points, and it must then act like an empty one in queries, copies and combinations.
 * Coordinates are half-open, so shapes that only touch share no pixel.
 */
#include "core/KFile.h"
#include "graphics/KGraphicRegion.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

namespace {

// A three-point region returned by value, with its points still collected so that a test can build
// the polygon again.
KGraphicRegion triangle()
{
    KGraphicRegion r;
    r.removeAllPoints();
    r.addPoint(0, 0);
    r.addPoint(8, 0);
    r.addPoint(4, 4);
    r.createPolygonRegion();
    return r;
}

TEST(RegionTest, RectangleRegionHoldsExactlyTheRectanglesPixels)
{
    const KGraphicRectangle rect(-3, 2, 10, 7);
    const KGraphicRegion region(rect);
    // The scan reaches a few pixels past each side of the rectangle, so pixels just outside are
    // compared as well as those inside.
    for (int16_t y = -2; y < 12; ++y)
        for (int16_t x = -6; x < 10; ++x)
            ASSERT_EQ(region.contains(KGraphicPoint(x, y)), rect.contains(KGraphicPoint(x, y)))
                << x << "," << y;
    EXPECT_EQ(region.getBoundingRectangle(), rect);
    EXPECT_FALSE(region.isEmpty());
}

TEST(RegionTest, DefaultRegionIsEmptyAndGrowsByUnion)
{
    KGraphicRegion r;
    EXPECT_TRUE(r.isEmpty());
    // An empty region made by default does have a native region, unlike one left by a failed
    // polygon.
    ASSERT_NE(r.getNativeRegion(), nullptr);
    r.unionWith(KGraphicRectangle(5, 5, 2, 2));
    EXPECT_EQ(r.getBoundingRectangle(), KGraphicRectangle(5, 5, 2, 2));
    r.unionWith(KGraphicRegion(KGraphicRectangle(20, 0, 1, 1)));
    // The box spans x from 5 to 21 and y from 0 to 7, which gives 16 by 7. The point (10, 3) lies
    // in that box but in neither rectangle, so the union is not filled out to its bounds.
    EXPECT_EQ(r.getBoundingRectangle(), KGraphicRectangle(5, 0, 16, 7));
    EXPECT_FALSE(r.contains(KGraphicPoint(10, 3)));

    r.intersectWith(KGraphicRectangle(6, 6, 100, 100));
    // Of the first rectangle only pixel (6, 6) lies within the new bounds, and the single pixel at
    // (20, 0) is above them.
    EXPECT_EQ(r.getBoundingRectangle(), KGraphicRectangle(6, 6, 1, 1));
    r.setRectangle(KGraphicRectangle(1, 2, 3, 4));
    EXPECT_EQ(r, KGraphicRegion(KGraphicRectangle(1, 2, 3, 4)));
}

TEST(RegionTest, EqualityAndOffset)
{
    KGraphicRegion a(KGraphicRectangle(0, 0, 10, 10));
    const KGraphicRegion b(KGraphicRectangle(0, 0, 10, 10));
    EXPECT_EQ(a, b);
    a.offset(1, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.getBoundingRectangle(), KGraphicRectangle(1, 0, 10, 10));
}

TEST(RegionTest, TouchingAlongAnEdgeIsNoIntersection)
{
    const KGraphicRegion a(KGraphicRectangle(0, 0, 10, 10));
    const KGraphicRegion right(KGraphicRectangle(10, 0, 5, 10));
    EXPECT_FALSE(a.intersects(right));
    EXPECT_FALSE(a.intersects(KGraphicRectangle(0, 10, 10, 5)));
    // Both rectangles hold pixel (9, 9), and one shared pixel is enough.
    EXPECT_TRUE(a.intersects(KGraphicRectangle(9, 9, 5, 5)));
    // Testing for an intersection must leave both operands as they were.
    EXPECT_EQ(a.getBoundingRectangle(), KGraphicRectangle(0, 0, 10, 10));
    EXPECT_EQ(right.getBoundingRectangle(), KGraphicRectangle(10, 0, 5, 10));
}

TEST(RegionTest, PolygonUsesTheCollectedPointsAndCanBeMadeAgain)
{
    KGraphicRegion t = triangle();
    EXPECT_TRUE(t.contains(KGraphicPoint(4, 1)));
    EXPECT_FALSE(t.contains(KGraphicPoint(0, 3)));
    // The copy keeps the first result. Making the polygon does not use up the points, so a second
    // call gives the same region and all three remain.
    const KGraphicRegion first(t);
    t.createPolygonRegion();
    EXPECT_EQ(t, first);
    EXPECT_EQ(t.getPoints().getSize(), 3);

    // Even-odd: the middle of a self-crossing star outline is a hole.
    KGraphicRegion star;
    const int16_t corners[][2] = { { 10, 0 }, { 16, 20 }, { 0, 7 }, { 20, 7 }, { 4, 20 } };
    for (const auto& c : corners)
        star.addPoint(c[0], c[1]);
    star.createPolygonRegion();
    EXPECT_FALSE(star.contains(KGraphicPoint(10, 10)));
    EXPECT_TRUE(star.contains(KGraphicPoint(10, 3)));
}

TEST(RegionTest, PolygonOfTooFewPointsBehavesAsEmpty)
{
    // Starting from a full rectangle shows that a failed polygon drops the old shape and does not
    // leave it in place.
    KGraphicRegion r(KGraphicRectangle(0, 0, 10, 10));
    r.addPoint(3, 3);
    r.createPolygonRegion();
    EXPECT_EQ(r.getNativeRegion(), nullptr);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(r.contains(KGraphicPoint(3, 3)));
    EXPECT_FALSE(r.intersects(KGraphicRectangle(0, 0, 10, 10)));
    EXPECT_EQ(r, KGraphicRegion());

    // Copying a region without a native one gives an empty region, also by
    // assignment over a full one.
    KGraphicRegion full(KGraphicRectangle(0, 0, 5, 5));
    full = r;
    EXPECT_TRUE(full.isEmpty());
    KGraphicRegion other(KGraphicRectangle(0, 0, 5, 5));
    // Intersecting with a region that has no native one empties the target.
    other.intersectWith(r);
    EXPECT_TRUE(other.isEmpty());

    // A union brings the native region back, so the object is usable again after the failed
    // polygon.
    r.unionWith(KGraphicRectangle(2, 2, 1, 1));
    ASSERT_NE(r.getNativeRegion(), nullptr);
    EXPECT_EQ(r.getBoundingRectangle(), KGraphicRectangle(2, 2, 1, 1));
}

TEST(RegionTest, CopiesAreIndependent)
{
    const KGraphicRegion original(KGraphicRectangle(0, 0, 10, 10));
    KGraphicRegion copy(original);
    copy.offset(5, 5);
    EXPECT_EQ(original.getBoundingRectangle(), KGraphicRectangle(0, 0, 10, 10));
    KGraphicRegion assigned;
    // Assignment copies the shape into the native region the target already owns, so a handle
    // taken earlier stays valid.
    platform::Region* handle = assigned.getNativeRegion();
    assigned = original;
    EXPECT_EQ(assigned.getNativeRegion(), handle);
    assigned.unionWith(KGraphicRectangle(50, 50, 1, 1));
    EXPECT_EQ(original.getBoundingRectangle(), KGraphicRectangle(0, 0, 10, 10));

    platform::Region native;
    original.copyToNativeRegion(native);
    native.offset(1, 1);
    EXPECT_EQ(original.getBoundingRectangle(), KGraphicRectangle(0, 0, 10, 10));
    KGraphicRegion fromNative;
    // The shape is copied in, so moving the caller's native region afterwards does not move this
    // one.
    fromNative.setNativeRegion(native);
    EXPECT_EQ(fromNative.getBoundingRectangle(), KGraphicRectangle(1, 1, 10, 10));
    native.offset(1, 1);
    EXPECT_EQ(fromNative.getBoundingRectangle(), KGraphicRectangle(1, 1, 10, 10));
}

TEST(RegionTest, OperationsNotProvidedShowTheNoticeAndChangeNothing)
{
    // Has to exist before the calls below, since it answers and records the message boxes they
    // show.
    MessageBoxAnswerer boxes;
    KGraphicRegion r(KGraphicRectangle(0, 0, 10, 10));
    r.inset(2, 2);
    EXPECT_EQ(r.getBoundingRectangle(), KGraphicRectangle(0, 0, 10, 10));
    // Regions are never stored: the file is not opened for them.
    KFile file;
    r.writeToFile(file, 1);
    r.readFromFile(file);
    EXPECT_EQ(r.getBoundingRectangle(), KGraphicRectangle(0, 0, 10, 10));
    ASSERT_EQ(boxes.boxes().size(), 3u);
    // One box for each call, in call order, with the method's name as its text.
    const char* texts[]
        = { "KGraphicRegion::inset", "KGraphicRegion::writeToFile", "KGraphicRegion::readFromFile" };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes.boxes()[i].caption, "Not Yet Implemented!");
        EXPECT_EQ(boxes.boxes()[i].text, texts[i]);
    }
    EXPECT_FALSE(file.isOpen());
}

}
