#pragma once

#include "core/KWidePoint.h"
#include "core/KWideSize.h"

#include <cstdint>

class KGraphicRectangle;

// A size and an origin held by value. The left and top edges belong to the
// rectangle, the right and bottom edges do not; it is empty when its width
// or its height is 0. Nothing ever normalises it: negative sizes are kept.
// Sums such as x + width wrap in 32 bits.
class KWideRectangle : public KThing {
    K_DECLARE_CLASS(KWideRectangle)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KWideRectangle() = default;
    KWideRectangle(int32_t X, int32_t Y, int32_t Width, int32_t Height) : size(Width, Height), origin(X, Y) { }
    KWideRectangle(const KWideRectangle& other) : KThing(other), size(other.size), origin(other.origin) { }
    // Sign-extends the 16-bit rectangle; defined with the drawing layer's values.
    KWideRectangle(const KGraphicRectangle& other);
    ~KWideRectangle() override = default;

    void operator=(const KWideRectangle& other)
    {
        size = other.size;
        origin = other.origin;
    }
    void operator=(const KGraphicRectangle& other);
    bool operator==(const KWideRectangle& other) const { return size == other.size && origin == other.origin; }
    bool operator!=(const KWideRectangle& other) const { return !(*this == other); }

    void set(int32_t X, int32_t Y, int32_t Width, int32_t Height)
    {
        origin.set(X, Y);
        size.set(Width, Height);
    }
    void get(int32_t& X, int32_t& Y, int32_t& Width, int32_t& Height) const
    {
        origin.get(X, Y);
        size.get(Width, Height);
    }
    void getOrigin(int32_t& X, int32_t& Y) const { origin.get(X, Y); }
    void getSize(int32_t& Width, int32_t& Height) const { size.get(Width, Height); }
    KWidePoint& getOrigin() { return origin; }
    const KWidePoint& getOrigin() const { return origin; }
    KWideSize& getSize() { return size; }
    const KWideSize& getSize() const { return size; }
    int32_t getX() const { return origin.getX(); }
    int32_t getY() const { return origin.getY(); }
    int32_t getWidth() const { return size.getWidth(); }
    int32_t getHeight() const { return size.getHeight(); }

    void setOrigin(int32_t X, int32_t Y) { origin.set(X, Y); }
    void setOrigin(const KWidePoint& Origin) { origin = Origin; }
    void setSize(int32_t Width, int32_t Height) { size.set(Width, Height); }
    void setSize(const KWideSize& Size) { size = Size; }
    void setX(int32_t X) { origin.setX(X); }
    void setY(int32_t Y) { origin.setY(Y); }
    void setWidth(int32_t Width) { size.setWidth(Width); }
    void setHeight(int32_t Height) { size.setHeight(Height); }

    // Origin (Left, Top), size (Right - Left, Bottom - Top).
    void setBounds(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    void getBounds(int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom) const;

    void offset(int32_t DX, int32_t DY);
    // Both ignore the signs of DX and DY. An inset takes at most half the
    // width and height off each side.
    void inset(int32_t DX, int32_t DY);
    void outset(int32_t DX, int32_t DY);

    bool contains(const KWidePoint& P) const;
    // The other lies wholly inside; edges may coincide.
    bool contains(const KWideRectangle& R) const;
    // Rectangles that only touch along an edge do not intersect, and an
    // empty one intersects nothing.
    bool intersects(const KWideRectangle& R) const;
    bool isEmpty() const { return getWidth() == 0 || getHeight() == 0; }

    void unionWith(const KWideRectangle& R);
    // Without an overlap this keeps its origin and gets the size (0, 0).
    void intersectWith(const KWideRectangle& R);
    // Keeps the size; the centres meet (halves truncated toward zero).
    void centerIn(const KWideRectangle& R);
    // Takes R's size, or with KeepProportions the largest size of this
    // rectangle's proportions that fits, then centres in R. A rectangle
    // with a zero width or height on either side is only centred.
    void scaleToFit(const KWideRectangle& R, bool KeepProportions);

private:
    KWideSize size;
    KWidePoint origin;
};

K_DECLARE_PTR(KWideRectangle, KThingPtr);
