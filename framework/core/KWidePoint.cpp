#include "core/KWidePoint.h"

#include "core/KWideArithmetic.h"

K_DEFINE_CLASS(KWidePoint)

void KWidePoint::operator+=(const KWidePoint& other)
{
    x = kwide::add(x, other.x);
    y = kwide::add(y, other.y);
}

void KWidePoint::operator-=(const KWidePoint& other)
{
    x = kwide::sub(x, other.x);
    y = kwide::sub(y, other.y);
}
