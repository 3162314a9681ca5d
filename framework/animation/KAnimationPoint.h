/*
 * Holds a float position that starts at (0, 0) and can be set, read, compared and moved by a
 * vector.
 */
#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

class KAnimationVector;
class KGraphicPoint;

// A position with float coordinates; stored as a class block.
class KAnimationPoint : public KThing {
    K_DECLARE_CLASS(KAnimationPoint)
public:
    KAnimationPoint() = default;
    KAnimationPoint(float X, float Y) : x(X), y(Y) { }
    // Explicit, so a graphic point is not converted silently where an animation point is expected;
    // assigning one still works through the overload below.
    explicit KAnimationPoint(const KGraphicPoint& P);
    KAnimationPoint(const KAnimationPoint& P) : KThing(P), x(P.x), y(P.y) { }
    ~KAnimationPoint() override = default;
    // Copies the coordinates only; the KThing base is not assigned.
    KAnimationPoint& operator=(const KAnimationPoint& P)
    {
        x = P.x;
        y = P.y;
        return *this;
    }
    KAnimationPoint& operator=(const KGraphicPoint& P);

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void setPoint(float X, float Y)
    {
        x = X;
        y = Y;
    }
    void getPoint(float& X, float& Y) const
    {
        X = x;
        Y = y;
    }
    float getX() const { return x; }
    float getY() const { return y; }

    // Exact comparison without tolerance; a NaN coordinate makes a point unequal even to itself.
    bool operator==(const KAnimationPoint& P) const { return x == P.x && y == P.y; }
    bool operator!=(const KAnimationPoint& P) const { return !(*this == P); }
    KAnimationPoint& operator+=(const KAnimationVector& V);

private:
    float x = 0.0f;
    float y = 0.0f;
};

K_DECLARE_PTR(KAnimationPoint, KThingPtr);
