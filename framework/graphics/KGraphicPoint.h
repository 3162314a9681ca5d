#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "platform/GraphicTypes.h"

#include <cstdint>

// A pixel position with signed 16-bit coordinates, x to the right and y
// downwards. Arithmetic runs in 32 bits; what is stored back keeps only its
// low 16 bits.
class KGraphicPoint : public KThing {
    K_DECLARE_CLASS(KGraphicPoint)
public:
    KGraphicPoint() = default;
    KGraphicPoint(int16_t X, int16_t Y)
        : x(X)
        , y(Y)
    {
    }
    KGraphicPoint(const KGraphicPoint& other)
        : KThing(other)
        , x(other.x)
        , y(other.y)
    {
    }
    ~KGraphicPoint() override = default;

    KGraphicPoint& operator=(const KGraphicPoint& other)
    {
        x = other.x;
        y = other.y;
        return *this;
    }
    bool operator==(const KGraphicPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const KGraphicPoint& other) const { return !(*this == other); }
    KGraphicPoint& operator+=(const KGraphicPoint& other);
    KGraphicPoint& operator-=(const KGraphicPoint& other);

    // One class block whose section 1 holds the fields; the version
    // argument is not used. A block of another class, a first section of
    // another tag or a damaged block leaves the value as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    void set(int16_t X, int16_t Y)
    {
        x = X;
        y = Y;
    }
    void setX(int16_t X) { x = X; }
    void setY(int16_t Y) { y = Y; }
    void get(int16_t& X, int16_t& Y) const
    {
        X = x;
        Y = y;
    }
    int16_t getX() const { return x; }
    int16_t getY() const { return y; }

    // The drawing layer's 32-bit point: widened with the sign, and cut back
    // to the low 16 bits on the way in.
    void getNativePoint(platform::Point& P) const;
    void setNativePoint(const platform::Point& P);

private:
    int16_t x = 0;
    int16_t y = 0;
};

K_DECLARE_PTR(KGraphicPoint, KThingPtr);
