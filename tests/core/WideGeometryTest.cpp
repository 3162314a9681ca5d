/*
 * Checks integer points, sizes and rectangles by applying an operation in place and comparing the
 * resulting numbers. Rectangles are passed around as four-element arrays in the order x, y, width,
 * height, so table rows, results and failure messages share one form. Each test builds its own
 * objects and shares no state with the others, so they can run in any order. Much of the work is
 * on the edges: exclusive right and bottom sides, zero and negative extents, and how odd halves
 * round.
 */
#include "core/KWidePoint.h"
#include "core/KWideRectangle.h"
#include "core/KWideSize.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using Quad = std::array<int32_t, 4>;

Quad quad(const KWideRectangle& r)
{
    Quad q {};
    r.get(q[0], q[1], q[2], q[3]);
    return q;
}

KWideRectangle rect(const Quad& q) { return KWideRectangle(q[0], q[1], q[2], q[3]); }

std::string show(const Quad& q)
{
    return "(" + std::to_string(q[0]) + ", " + std::to_string(q[1]) + ", " + std::to_string(q[2]) + ", " + std::to_string(q[3]) + ")";
}

TEST(WidePoint, ArithmeticAndComparison)
{
    KWidePoint p(3, -4);
    p += KWidePoint(10, 10);
    EXPECT_EQ(p, KWidePoint(13, 6));
    p -= KWidePoint(3, 16);
    EXPECT_EQ(p, KWidePoint(10, -10));
    EXPECT_NE(p, KWidePoint(10, -9));
    int32_t x = 0, y = 0;
    p.get(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -10);

    KWideSize s(5, 6);
    // Sizes are not clamped at zero: 5 - 10 leaves a width of -5.
    s += KWideSize(-10, 1);
    EXPECT_EQ(s, KWideSize(-5, 7));
    s.clear();
    EXPECT_EQ(s, KWideSize());
}

TEST(WideRectangle, MembersAreValuesCopiedByAssignment)
{
    KWideRectangle a(1, 2, 3, 4);
    KWideRectangle b;
    b = a;
    // The getters give access to the members themselves, so these writes change a. b keeps 1, 2,
    // 3, 4 because the assignment copied the values.
    a.getOrigin().setX(100);
    a.getSize().setHeight(-7);
    EXPECT_EQ(quad(a), (Quad { 100, 2, 3, -7 }));
    EXPECT_EQ(quad(b), (Quad { 1, 2, 3, 4 }));
    EXPECT_FALSE(a.getOrigin().isOnHeap());
    EXPECT_TRUE(b != a);
    KWideRectangle c(b);
    EXPECT_TRUE(c == b);
}

TEST(WideRectangle, EdgesAndEmptiness)
{
    const KWideRectangle empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.contains(KWidePoint(0, 0)));
    EXPECT_FALSE(empty.intersects(KWideRectangle(-10, -10, 20, 20)));

    const KWideRectangle r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(KWidePoint(0, 0)));
    EXPECT_TRUE(r.contains(KWidePoint(9, 9)));
    // Right and bottom edges are exclusive: with x 0 and width 10, 9 is the last column inside and
    // 10 is already out.
    EXPECT_FALSE(r.contains(KWidePoint(10, 5)));
    EXPECT_FALSE(r.contains(KWidePoint(5, 10)));
    EXPECT_FALSE(r.contains(KWidePoint(-1, 5)));
    EXPECT_TRUE(r.contains(r));
    // A contained rectangle may reach the edge but not pass it: 2 + 8 = 10 fits, 2 + 9 = 11 does
    // not.
    EXPECT_TRUE(r.contains(KWideRectangle(2, 2, 8, 8)));
    EXPECT_FALSE(r.contains(KWideRectangle(2, 2, 9, 8)));

    // Only a zero extent makes a rectangle empty. A negative width does not, so code that needs
    // positive sides must test for them itself.
    EXPECT_FALSE(KWideRectangle(0, 0, -5, 10).isEmpty());
    EXPECT_TRUE(KWideRectangle(3, 3, 7, 0).isEmpty());

    int32_t l, t, rt, b;
    KWideRectangle(5, 6, 7, 8).getBounds(l, t, rt, b);
    EXPECT_EQ((Quad { l, t, rt, b }), (Quad { 5, 6, 12, 14 }));
    KWideRectangle fromBounds;
    fromBounds.setBounds(5, 6, 2, 14);
    // The width is right minus left, 2 - 5 = -3, and the height is 14 - 6 = 8.
    EXPECT_EQ(quad(fromBounds), (Quad { 5, 6, -3, 8 })) << "bounds are never normalised";
}

TEST(WideRectangle, TouchingRectanglesNeitherIntersectNorOverlap)
{
    KWideRectangle a(0, 0, 10, 10);
    const KWideRectangle b(10, 0, 10, 10);
    EXPECT_FALSE(a.intersects(b));
    EXPECT_FALSE(b.intersects(a));
    // a ends at 10 where b starts. Without an overlap both extents become 0, even though the two
    // share their full height, and a keeps its origin.
    a.intersectWith(b);
    EXPECT_EQ(quad(a), (Quad { 0, 0, 0, 0 }));

    KWideRectangle c(0, 0, 10, 10);
    // The larger left and top and the smaller right and bottom win: 5, 0, 10 and 5, which is a
    // size of 5 by 5.
    c.intersectWith(KWideRectangle(5, -5, 10, 10));
    EXPECT_EQ(quad(c), (Quad { 5, 0, 5, 5 }));
    // An origin away from zero shows that a failed intersection keeps the receiver's origin and
    // does not reset it.
    KWideRectangle far(30, 40, 10, 10);
    far.intersectWith(KWideRectangle(0, 0, 5, 5));
    EXPECT_EQ(quad(far), (Quad { 30, 40, 0, 0 }));
}

TEST(WideRectangle, Union)
{
    struct Case {
        Quad a, b, expected;
    };
    // In the first two rows one side is empty and adds nothing, not even its position; a zero
    // width is enough for that. The last two rows swap the operands and must agree: the far edges
    // are 20 + 10 = 30 and 5 + 10 = 15.
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 4, 4, 0, 3 }, { 0, 0, 10, 10 } },
        { { 50, 50, 0, 0 }, { 0, 0, 10, 10 }, { 0, 0, 10, 10 } },
        { { 0, 0, 10, 10 }, { 20, 5, 10, 10 }, { 0, 0, 30, 15 } },
        { { 20, 5, 10, 10 }, { 0, 0, 10, 10 }, { 0, 0, 30, 15 } },
    };
    for (const Case& c : cases) {
        KWideRectangle r = rect(c.a);
        r.unionWith(rect(c.b));
        EXPECT_EQ(quad(r), c.expected) << show(c.a) << " with " << show(c.b);
    }
}

TEST(WideRectangle, InsetOutsetOffsetCenter)
{
    struct Case {
        const char* name;
        Quad start;
        char op;
        int32_t dx, dy;
        Quad expected;
    };
    // The first row insets by 3 and by 9 / 2 = 4, leaving 20 - 6 = 14 and 9 - 8 = 1. In the
    // second, 10 is cut to 5 / 2 = 2, so an odd side keeps 1. The outset adds its amount on both
    // sides, 5 + 2 * 2 = 9, while the offset does use the sign.
    const Case cases[] = {
        { "inset ignores signs, capped at half", { 0, 0, 20, 9 }, 'i', -3, 100, { 3, 4, 14, 1 } },
        { "odd width inset by more than half", { 0, 0, 5, 5 }, 'i', 10, 0, { 2, 0, 1, 5 } },
        { "outset ignores signs", { 10, 10, 5, 5 }, 'o', -2, 3, { 8, 7, 9, 11 } },
        { "offset", { 10, 10, 5, 5 }, 'm', -12, 3, { -2, 13, 5, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KWideRectangle r = rect(c.start);
        if (c.op == 'i')
            r.inset(c.dx, c.dy);
        else if (c.op == 'o')
            r.outset(c.dx, c.dy);
        else
            r.offset(c.dx, c.dy);
        EXPECT_EQ(quad(r), c.expected) << show(quad(r));
    }

    KWideRectangle five(100, 100, 5, 5);
    five.centerIn(KWideRectangle(0, 0, 10, 10));
    // (10 - 5) / 2 is 2.5 and becomes 3. The mirrored case below gives -2.5 and becomes -3, so
    // halves round away from zero.
    EXPECT_EQ(quad(five), (Quad { 3, 3, 5, 5 }));
    KWideRectangle inverted(100, 100, -5, -5);
    inverted.centerIn(KWideRectangle(0, 0, -10, -10));
    EXPECT_EQ(quad(inverted), (Quad { -3, -3, -5, -5 }));
}

TEST(WideRectangle, ScaleToFit)
{
    KWideRectangle free(0, 0, 10, 5);
    free.scaleToFit(KWideRectangle(0, 0, 100, 40), false);
    EXPECT_EQ(quad(free), (Quad { 0, 0, 100, 40 }));

    // Larger than the target: shrinks until both sides fit.
    KWideRectangle big(0, 0, 200, 100);
    // With the ratio kept, the smaller factor counts: 100 / 200 = 0.5 gives 100 by 50, then
    // centring puts y at (100 - 50) / 2 = 25.
    big.scaleToFit(KWideRectangle(0, 0, 100, 100), true);
    EXPECT_EQ(quad(big), (Quad { 0, 25, 100, 50 }));

    // Smaller than the target: grows until one side meets it, the other fits.
    KWideRectangle small(0, 0, 10, 5);
    // The factors are 10 across and 20 down; taking 10 keeps the height at 50, within the target.
    small.scaleToFit(KWideRectangle(0, 0, 100, 100), true);
    EXPECT_EQ(quad(small), (Quad { 0, 25, 100, 50 }));

    KWideRectangle flat(0, 0, 10, 0);
    flat.scaleToFit(KWideRectangle(0, 0, 100, 100), true);
    EXPECT_EQ(quad(flat), (Quad { 45, 50, 10, 0 })) << "nothing to scale: only centred";
    KWideRectangle intoFlat(0, 0, 10, 10);
    intoFlat.scaleToFit(KWideRectangle(0, 0, 100, 0), false);
    // A target side of 0 also prevents scaling, even with the ratio free. Centring gives (100 -
    // 10) / 2 = 45 and (0 - 10) / 2 = -5.
    EXPECT_EQ(quad(intoFlat), (Quad { 45, -5, 10, 10 }));
}

}
