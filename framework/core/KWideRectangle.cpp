/*
 * Does the geometry of rectangles held as an origin and a size. Operations on edges unpack them
 * with getBounds, compare or combine them, and store a result through setBounds, so right and
 * bottom are derived each time. Edge and size sums go through the wrapping helpers, while scaling
 * works in floating point and is clamped on the way back. The stored form nests the origin's and
 * the size's own blocks.
 */
#include "core/KWideRectangle.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KWideArithmetic.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

K_DEFINE_CLASS(KWideRectangle)

using kwide::add;
using kwide::sub;

namespace {

// Integer division drops the fraction toward zero: 5 gives 2 and -5 gives -2.
int32_t half(int32_t v) { return v / 2; }

// |v| for the inset and outset amounts; |INT32_MIN| stays at the largest value.
int32_t magnitude(int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

// Toward zero, held at the ends of the 32-bit range.
int32_t truncated(float v)
{
    // The negated comparison also catches not-a-number, which compares false with everything and
    // becomes 0 here.
    if (!(v > -2147483648.0f))
        return v != v ? 0 : INT32_MIN;
    // INT32_MAX has no exact float, so the test uses 2 to the power 31; casting that or more to
    // int32_t would be undefined.
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

}

void KWideRectangle::setBounds(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    origin.set(Left, Top);
    size.set(sub(Right, Left), sub(Bottom, Top));
}

void KWideRectangle::getBounds(int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom) const
{
    Left = getX();
    Top = getY();
    Right = add(getX(), getWidth());
    Bottom = add(getY(), getHeight());
}

void KWideRectangle::offset(int32_t DX, int32_t DY) { origin.set(add(getX(), DX), add(getY(), DY)); }

void KWideRectangle::inset(int32_t DX, int32_t DY)
{
    // For a width of 10, a DX of -3 gives 3 and leaves a width of 4; a DX of 8 is held at 5 and
    // leaves 0.
    const int32_t ix = std::min(magnitude(DX), half(getWidth()));
    const int32_t iy = std::min(magnitude(DY), half(getHeight()));
    offset(ix, iy);
    size.set(sub(getWidth(), add(ix, ix)), sub(getHeight(), add(iy, iy)));
}

void KWideRectangle::outset(int32_t DX, int32_t DY)
{
    const int32_t ox = magnitude(DX);
    const int32_t oy = magnitude(DY);
    // Each side moves out by the amount, so the size grows by twice that: x 10 and width 20 with a
    // DX of 5 become x 5 and width 30.
    origin.set(sub(getX(), ox), sub(getY(), oy));
    size.set(add(getWidth(), add(ox, ox)), add(getHeight(), add(oy, oy)));
}

bool KWideRectangle::contains(const KWidePoint& P) const
{
    int32_t left, top, right, bottom;
    getBounds(left, top, right, bottom);
    return left <= P.getX() && P.getX() < right && top <= P.getY() && P.getY() < bottom;
}

bool KWideRectangle::contains(const KWideRectangle& R) const
{
    int32_t left, top, right, bottom, otherLeft, otherTop, otherRight, otherBottom;
    getBounds(left, top, right, bottom);
    R.getBounds(otherLeft, otherTop, otherRight, otherBottom);
    // There is no test for emptiness, so an empty rectangle within these edges counts as
    // contained, although intersects would refuse it.
    return otherLeft >= left && right >= otherRight && otherTop >= top && bottom >= otherBottom;
}

bool KWideRectangle::intersects(const KWideRectangle& R) const
{
    // An empty rectangle holds no point, so it meets nothing.
    if (isEmpty() || R.isEmpty())
        return false;
    int32_t left, top, right, bottom, otherLeft, otherTop, otherRight, otherBottom;
    getBounds(left, top, right, bottom);
    R.getBounds(otherLeft, otherTop, otherRight, otherBottom);
    return left < otherRight && right > otherLeft && top < otherBottom && bottom > otherTop;
}

void KWideRectangle::unionWith(const KWideRectangle& R)
{
    // An empty R adds nothing, not even its origin. Testing it first leaves this rectangle
    // unchanged when both are empty.
    if (R.isEmpty())
        return;
    if (isEmpty()) {
        *this = R;
        return;
    }
    int32_t left, top, right, bottom, otherLeft, otherTop, otherRight, otherBottom;
    getBounds(left, top, right, bottom);
    R.getBounds(otherLeft, otherTop, otherRight, otherBottom);
    setBounds(std::min(left, otherLeft), std::min(top, otherTop), std::max(right, otherRight), std::max(bottom, otherBottom));
}

void KWideRectangle::intersectWith(const KWideRectangle& R)
{
    int32_t left, top, right, bottom, otherLeft, otherTop, otherRight, otherBottom;
    getBounds(left, top, right, bottom);
    R.getBounds(otherLeft, otherTop, otherRight, otherBottom);
    // The edges are already in locals, so the size can be cleared as the result for no overlap.
    // With an overlap setBounds replaces it: 0 to 10 and 5 to 20 give 5 to 10.
    size.clear();
    if (left < otherRight && top < otherBottom && right > otherLeft && bottom > otherTop)
        setBounds(std::max(left, otherLeft), std::max(top, otherTop), std::min(right, otherRight), std::min(bottom, otherBottom));
}

void KWideRectangle::centerIn(const KWideRectangle& R)
{
    // With R at x 0 and width 101, cx is 50; a width of 20 here then puts x at 40.
    const int32_t cx = add(R.getX(), half(R.getWidth()));
    const int32_t cy = add(R.getY(), half(R.getHeight()));
    origin.set(sub(cx, half(getWidth())), sub(cy, half(getHeight())));
}

void KWideRectangle::scaleToFit(const KWideRectangle& R, bool KeepProportions)
{
    // A zero extent has no ratio to scale by.
    if (!isEmpty() && !R.isEmpty()) {
        // The ratios are own size over R's, so dividing by them scales. For 200 by 100 in 100 by
        // 100 they are 2 and 1: keeping proportions divides both sides by 2, giving 100 by 50,
        // otherwise the result is 100 by 100.
        const float rx = static_cast<float>(static_cast<double>(getWidth()) / R.getWidth());
        const float ry = static_cast<float>(static_cast<double>(getHeight()) / R.getHeight());
        float dx = rx;
        float dy = ry;
        if (KeepProportions) {
            // The larger ratio makes one side meet R's and the other fit
            // inside, whether this rectangle grows or shrinks.
            dx = std::max(rx, ry);
            dy = dx;
        }
        setWidth(truncated(getWidth() / dx));
        setHeight(truncated(getHeight() / dy));
    }
    // Runs last because centring uses the new size.
    centerIn(R);
}

// Section 1: the origin's block, then the size's block.
void KWideRectangle::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KWideRectangle::getStaticClass());
    writer.newSection(1);
    origin.writeToFile(F, 1);
    size.writeToFile(F, 1);
    writer.end();
}

void KWideRectangle::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KWideRectangle::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // Another tag leaves the rectangle as it was. The origin must be read before the size, as
    // written.
    if (tag == 1) {
        origin.readFromFile(F);
        size.readFromFile(F);
    }
    reader.skipSection();
    reader.end();
}
