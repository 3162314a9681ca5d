/*
 * Converts graphic points to float coordinates, shifts a point by a vector, and reads and writes
 * the x, y pair through the float-pair helpers shared with KAnimationVector.
 */
#include "animation/KAnimationPoint.h"

#include "animation/KAnimationFloatPair.h"
#include "animation/KAnimationVector.h"
#include "graphics/KGraphicPoint.h"

K_DEFINE_CLASS(KAnimationPoint)

KAnimationPoint::KAnimationPoint(const KGraphicPoint& P)
    : x(static_cast<float>(P.getX()))
    , y(static_cast<float>(P.getY()))
{
}

KAnimationPoint& KAnimationPoint::operator=(const KGraphicPoint& P)
{
    x = static_cast<float>(P.getX());
    y = static_cast<float>(P.getY());
    return *this;
}

void KAnimationPoint::readFromFile(KFile& F) { kanimation::readFloatPair(F, getStaticClass(), x, y); }

// The version argument is ignored, so the pair is written the same way for each version.
void KAnimationPoint::writeToFile(KFile& F, int32_t) { kanimation::writeFloatPair(F, getStaticClass(), x, y); }

KAnimationPoint& KAnimationPoint::operator+=(const KAnimationVector& V)
{
    x += V.getX();
    y += V.getY();
    return *this;
}
