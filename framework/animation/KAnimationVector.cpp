/*
 * Provides the float vector arithmetic: sums and products by component, length, scaling to unit
 * length and a perpendicular.
 */
#include "animation/KAnimationVector.h"

#include "animation/KAnimationFloatPair.h"

#include <cmath>

K_DEFINE_CLASS(KAnimationVector)

void KAnimationVector::readFromFile(KFile& F) { kanimation::readFloatPair(F, getStaticClass(), x, y); }

void KAnimationVector::writeToFile(KFile& F, int32_t) { kanimation::writeFloatPair(F, getStaticClass(), x, y); }

KAnimationVector& KAnimationVector::operator+=(const KAnimationVector& V)
{
    x += V.x;
    y += V.y;
    return *this;
}

KAnimationVector KAnimationVector::operator+(const KAnimationVector& V) const { return KAnimationVector(x + V.x, y + V.y); }

KAnimationVector KAnimationVector::operator*(const KAnimationVector& V) const { return KAnimationVector(x * V.x, y * V.y); }

float KAnimationVector::getLength() const { return std::sqrt(x * x + y * y); }

void KAnimationVector::normalize()
{
    const float length = getLength();
    // Dividing by a zero length would turn both components into NaN.
    if (length != 0.0f) {
        x /= length;
        y /= length;
    }
}

KAnimationVector KAnimationVector::getNormal() const
{
    KAnimationVector normal;
    // Divides by whichever component is not zero, so that the dot product with the vector is zero.
    // For (3, 4) this sets (-1.333, 1), which normalizes to (-0.8, 0.6).
    if (x != 0.0f)
        normal.setVector(-y / x, 1.0f);
    else if (y != 0.0f)
        normal.setVector(1.0f, -x / y);
    normal.normalize();
    return normal;
}
