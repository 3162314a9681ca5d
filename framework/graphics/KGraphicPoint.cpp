#include "graphics/KGraphicPoint.h"

#include "core/KWidePoint.h"

K_DEFINE_CLASS(KGraphicPoint)

KGraphicPoint& KGraphicPoint::operator+=(const KGraphicPoint& other)
{
    x = static_cast<int16_t>(int32_t(x) + int32_t(other.x));
    y = static_cast<int16_t>(int32_t(y) + int32_t(other.y));
    return *this;
}

KGraphicPoint& KGraphicPoint::operator-=(const KGraphicPoint& other)
{
    x = static_cast<int16_t>(int32_t(x) - int32_t(other.x));
    y = static_cast<int16_t>(int32_t(y) - int32_t(other.y));
    return *this;
}

void KGraphicPoint::getNativePoint(platform::Point& P) const
{
    P.x = x;
    P.y = y;
}

void KGraphicPoint::setNativePoint(const platform::Point& P)
{
    x = static_cast<int16_t>(P.x);
    y = static_cast<int16_t>(P.y);
}

// The wide point's conversions live with the 16-bit value they read.
KWidePoint::KWidePoint(const KGraphicPoint& other)
    : x(other.getX())
    , y(other.getY())
{
}

void KWidePoint::operator=(const KGraphicPoint& other) { set(other.getX(), other.getY()); }
