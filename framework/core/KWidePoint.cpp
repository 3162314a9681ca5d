/*
 * Adds and subtracts points coordinate by coordinate with 32-bit wraparound, and stores them
 * through the shared pair form, x before y in both directions.
 */
#include "core/KWidePoint.h"

#include "core/KWideArithmetic.h"
#include "core/KWidePairForm.h"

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

void KWidePoint::writeToFile(KFile& F, int32_t) { kwide::writePair(F, KWidePoint::getStaticClass(), x, y); }
void KWidePoint::readFromFile(KFile& F) { kwide::readPair(F, KWidePoint::getStaticClass(), x, y); }
