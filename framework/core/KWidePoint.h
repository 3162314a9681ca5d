#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KGraphicPoint;

// A point with signed 32-bit coordinates, in pixels. Held by value as a
// member of other objects and copied by assignment.
class KWidePoint : public KThing {
    K_DECLARE_CLASS(KWidePoint)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KWidePoint() = default;
    KWidePoint(int32_t X, int32_t Y) : x(X), y(Y) { }
    KWidePoint(const KWidePoint& other) : KThing(other), x(other.x), y(other.y) { }
    // Sign-extends the 16-bit point; defined with the drawing layer's values.
    KWidePoint(const KGraphicPoint& other);
    ~KWidePoint() override = default;

    void operator=(const KWidePoint& other)
    {
        x = other.x;
        y = other.y;
    }
    void operator=(const KGraphicPoint& other);
    void operator+=(const KWidePoint& other);
    void operator-=(const KWidePoint& other);
    bool operator==(const KWidePoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const KWidePoint& other) const { return !(*this == other); }

    void set(int32_t X, int32_t Y)
    {
        x = X;
        y = Y;
    }
    void setX(int32_t X) { x = X; }
    void setY(int32_t Y) { y = Y; }
    void get(int32_t& X, int32_t& Y) const
    {
        X = x;
        Y = y;
    }
    int32_t getX() const { return x; }
    int32_t getY() const { return y; }

private:
    int32_t x = 0;
    int32_t y = 0;
};

K_DECLARE_PTR(KWidePoint, KThingPtr);
