#pragma once

#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicSize.h"

#include <cstdint>

class KWideRectangle;

// A size and an origin, signed 16-bit pixels. The left and top edges belong
// to the rectangle, the right (x + width) and bottom (y + height) edges do
// not. It is empty when its width or its height is 0; a negative size is
// kept as it is and does not make it empty. Sums and comparisons run in
// 32 bits; what is stored back keeps only its low 16 bits.
class KGraphicRectangle : public KThing {
    K_DECLARE_CLASS(KGraphicRectangle)
public:
    KGraphicRectangle() = default;
    KGraphicRectangle(int16_t X, int16_t Y, int16_t W, int16_t H)
        : size(W, H)
        , origin(X, Y)
    {
    }
    KGraphicRectangle(const KGraphicRectangle& other)
        : KThing(other)
        , size(other.size)
        , origin(other.origin)
    {
    }
    // Each value of the 32-bit rectangle cut to its low 16 bits.
    KGraphicRectangle(const KWideRectangle& other);
    ~KGraphicRectangle() override = default;

    KGraphicRectangle& operator=(const KGraphicRectangle& other)
    {
        size = other.size;
        origin = other.origin;
        return *this;
    }
    bool operator==(const KGraphicRectangle& other) const
    {
        return origin == other.origin && size == other.size;
    }
    bool operator!=(const KGraphicRectangle& other) const { return !(*this == other); }

    // One class block whose section 1 holds the fields; the version
    // argument is not used. A block of another class, a first section of
    // another tag or a damaged block leaves the value as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    void set(int16_t X, int16_t Y, int16_t W, int16_t H)
    {
        origin.set(X, Y);
        size.set(W, H);
    }
    void get(int16_t& X, int16_t& Y, int16_t& W, int16_t& H) const
    {
        origin.get(X, Y);
        size.get(W, H);
    }

    void setOrigin(int16_t X, int16_t Y) { origin.set(X, Y); }
    void setOrigin(const KGraphicPoint& P) { origin = P; }
    void getOrigin(int16_t& X, int16_t& Y) const { origin.get(X, Y); }
    KGraphicPoint& getOrigin() { return origin; }
    const KGraphicPoint& getOrigin() const { return origin; }

    void setSize(int16_t W, int16_t H) { size.set(W, H); }
    void setSize(const KGraphicSize& S) { size = S; }
    void getSize(int16_t& W, int16_t& H) const { size.get(W, H); }
    KGraphicSize& getSize() { return size; }
    const KGraphicSize& getSize() const { return size; }

    void setX(int16_t X) { origin.setX(X); }
    void setY(int16_t Y) { origin.setY(Y); }
    void setWidth(int16_t W) { size.setWidth(W); }
    void setHeight(int16_t H) { size.setHeight(H); }
    int16_t getX() const { return origin.getX(); }
    int16_t getY() const { return origin.getY(); }
    int16_t getWidth() const { return size.getWidth(); }
    int16_t getHeight() const { return size.getHeight(); }

    // Origin (L, T), size (R - L, B - T).
    void setBounds(int16_t L, int16_t T, int16_t R, int16_t B);
    // R = x + width and B = y + height, cut to 16 bits.
    void getBounds(int16_t& L, int16_t& T, int16_t& R, int16_t& B) const;
    // The drawing layer's rectangle of the same bounds, widened with the
    // sign; on the way in each edge keeps only its low 16 bits.
    void getNativeRect(platform::Rect& R) const;
    void setNativeRect(const platform::Rect& R);

    void offset(int16_t DX, int16_t DY);
    // Both ignore the signs of DX and DY; an inset never passes the centre
    // of a rectangle of non-negative size.
    void inset(int16_t DX, int16_t DY);
    void outset(int16_t DX, int16_t DY);

    void unionWith(const KGraphicRectangle& R);
    // Without an overlap this keeps its origin and gets the size (0, 0).
    void intersectWith(const KGraphicRectangle& R);

    // Emptiness is not tested by the rectangle forms: an empty rectangle
    // lying inside is contained and intersects.
    bool contains(const KGraphicPoint& P) const;
    bool contains(const KGraphicRectangle& R) const;
    bool intersects(const KGraphicRectangle& R) const;
    bool isEmpty() const { return getWidth() == 0 || getHeight() == 0; }

    // Halves by arithmetic shift (toward minus infinity).
    KGraphicPoint getCenter() const;
    void setCenter(const KGraphicPoint& P);
    // Keeps the size; the centres meet, halves truncated toward zero.
    void centerIn(const KGraphicRectangle& R);
    // Takes R's size, or with KeepProportions the largest size of this
    // rectangle's proportions that fits, then centres in R. The ratios are
    // single precision, so a side can come out one pixel short.
    void scaleToFit(const KGraphicRectangle& R, bool KeepProportions);

private:
    KGraphicSize size;
    KGraphicPoint origin;
};

K_DECLARE_PTR(KGraphicRectangle, KThingPtr);
