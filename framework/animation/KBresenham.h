#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KAnimationPoint;

// Walks the integer points of a straight line from one end to the other,
// one point per call. The walk runs in a frame mirrored and swapped so that
// it always goes toward larger x along the longer side. The arithmetic is
// 64-bit, so lines spanning the whole 32-bit range never overflow.
class KBresenham : public KThing {
    K_DECLARE_CLASS(KBresenham)
public:
    KBresenham();
    ~KBresenham() override = default;

    void setLine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1);
    // The coordinates truncated toward zero.
    void setLine(const KAnimationPoint& From, const KAnimationPoint& To);
    // Delivers the current point and advances; true when the delivered point
    // is the last one, which every later call delivers again.
    bool next(int32_t& X, int32_t& Y);
    bool next(KAnimationPoint& P);
    // The current point, without advancing.
    int32_t getX() const;
    int32_t getY() const;

private:
    void current(int64_t& X, int64_t& Y) const;

    int64_t x = 0;
    int64_t y = 0;
    int64_t endX = 0;
    int64_t endY = 0;
    int64_t error = 0;
    int64_t dx = 0;
    int64_t dy = 0;
    int64_t counter = 1;
    bool xMirrored = false;
    bool yMirrored = false;
    bool axesSwapped = false;
};

K_DECLARE_PTR(KBresenham, KThingPtr);
