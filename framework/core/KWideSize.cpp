#include "core/KWideSize.h"

#include "core/KWideArithmetic.h"

K_DEFINE_CLASS(KWideSize)

void KWideSize::operator+=(const KWideSize& other)
{
    width = kwide::add(width, other.width);
    height = kwide::add(height, other.height);
}
