#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

// A displacement, or a pair of factors (the hot spots and scales of
// animation objects), with float components; stored as a class block.
class KAnimationVector : public KThing {
    K_DECLARE_CLASS(KAnimationVector)
public:
    KAnimationVector() = default;
    KAnimationVector(float X, float Y) : x(X), y(Y) { }
    KAnimationVector(const KAnimationVector& V) : KThing(V), x(V.x), y(V.y) { }
    ~KAnimationVector() override = default;
    KAnimationVector& operator=(const KAnimationVector& V)
    {
        x = V.x;
        y = V.y;
        return *this;
    }

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void setVector(float X, float Y)
    {
        x = X;
        y = Y;
    }
    void getVector(float& X, float& Y) const
    {
        X = x;
        Y = y;
    }
    float getX() const { return x; }
    float getY() const { return y; }

    // Float comparison: a NaN component is never equal.
    bool operator==(const KAnimationVector& V) const { return x == V.x && y == V.y; }
    bool operator!=(const KAnimationVector& V) const { return !(*this == V); }
    KAnimationVector& operator+=(const KAnimationVector& V);
    KAnimationVector operator+(const KAnimationVector& V) const;
    // Component by component.
    KAnimationVector operator*(const KAnimationVector& V) const;

    float getLength() const;
    // A zero vector stays zero.
    void normalize();
    // A unit vector at right angles; (0, 0) for the zero vector.
    KAnimationVector getNormal() const;

private:
    float x = 0.0f;
    float y = 0.0f;
};

K_DECLARE_PTR(KAnimationVector, KThingPtr);
