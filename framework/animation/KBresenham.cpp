/*
 * Steps along a line with integer error arithmetic. setLine maps the line into a frame where 0 <=
 * dy <= dx, next advances there, and current maps each point back.
 */
#include "animation/KBresenham.h"

#include "animation/KAnimationFloatPair.h"
#include "animation/KAnimationPoint.h"

#include <utility>

K_DEFINE_CLASS(KBresenham)

KBresenham::KBresenham() { setLine(0, 0, 0, 0); }

void KBresenham::setLine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1)
{
    x = X0;
    y = Y0;
    endX = X1;
    endY = Y1;
    dx = endX - x;
    dy = endY - y;
    counter = 1;
    xMirrored = dx < 0;
    yMirrored = dy < 0;
    if (xMirrored) {
        x = -x;
        endX = -endX;
    }
    if (yMirrored) {
        y = -y;
        endY = -endY;
    }
    dx = endX - x;
    dy = endY - y;
    axesSwapped = dx < dy;
    // From (0, 0) to (-2, 5), mirroring gives the end (2, 5) and swapping gives (5, 2), so dx = 5,
    // dy = 2 and error = -1.
    if (axesSwapped) {
        std::swap(x, y);
        std::swap(endX, endY);
        std::swap(dx, dy);
    }
    error = 2 * dy - dx;
}

void KBresenham::setLine(const KAnimationPoint& From, const KAnimationPoint& To)
{
    using kanimation::truncatedToLong;
    setLine(truncatedToLong(From.getX()), truncatedToLong(From.getY()), truncatedToLong(To.getX()),
        truncatedToLong(To.getY()));
}

void KBresenham::current(int64_t& X, int64_t& Y) const
{
    X = x;
    Y = y;
    // Undoes setLine in reverse: the swap comes first because the mirror flags refer to the
    // original axes.
    if (axesSwapped)
        std::swap(X, Y);
    if (xMirrored)
        X = -X;
    if (yMirrored)
        Y = -Y;
}

bool KBresenham::next(int32_t& X, int32_t& Y)
{
    // The counter starts at 1, so dx = 5 delivers six points and the sixth returns true without
    // advancing.
    const bool last = counter > dx;
    int64_t cx = 0, cy = 0;
    current(cx, cy);
    X = static_cast<int32_t>(cx);
    Y = static_cast<int32_t>(cy);
    if (last)
        return true;
    // An error of 0 is a tie and keeps y.
    if (error < 1) {
        error += 2 * dy;
    } else {
        ++y;
        error += 2 * (dy - dx);
    }
    ++x;
    ++counter;
    return false;
}

bool KBresenham::next(KAnimationPoint& P)
{
    int32_t X = 0, Y = 0;
    const bool last = next(X, Y);
    P.setPoint(static_cast<float>(X), static_cast<float>(Y));
    return last;
}

int32_t KBresenham::getX() const
{
    int64_t cx = 0, cy = 0;
    current(cx, cy);
    return static_cast<int32_t>(cx);
}

int32_t KBresenham::getY() const
{
    int64_t cx = 0, cy = 0;
    current(cx, cy);
    return static_cast<int32_t>(cy);
}
