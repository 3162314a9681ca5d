#include "graphics/KGraphicSize.h"

#include "core/KWideSize.h"

K_DEFINE_CLASS(KGraphicSize)

KGraphicSize& KGraphicSize::operator+=(const KGraphicSize& other)
{
    width = static_cast<int16_t>(int32_t(width) + int32_t(other.width));
    height = static_cast<int16_t>(int32_t(height) + int32_t(other.height));
    return *this;
}

// The wide size's conversions live with the 16-bit value they read.
KWideSize::KWideSize(const KGraphicSize& other)
    : width(other.getWidth())
    , height(other.getHeight())
{
}

void KWideSize::operator=(const KGraphicSize& other) { set(other.getWidth(), other.getHeight()); }
