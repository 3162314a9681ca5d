/*
 * Adds sizes side by side with 32-bit wraparound and stores them through the shared pair form,
 * width before height in both directions.
 */
#include "core/KWideSize.h"

#include "core/KWideArithmetic.h"
#include "core/KWidePairForm.h"

K_DEFINE_CLASS(KWideSize)

void KWideSize::operator+=(const KWideSize& other)
{
    width = kwide::add(width, other.width);
    height = kwide::add(height, other.height);
}

void KWideSize::writeToFile(KFile& F, int32_t) { kwide::writePair(F, KWideSize::getStaticClass(), width, height); }
void KWideSize::readFromFile(KFile& F) { kwide::readPair(F, KWideSize::getStaticClass(), width, height); }
