/*
 * Holds a width and a height as a plain value that rectangles embed and copy. Both sides start at
 * 0, and the setters store what they get without a range check. Addition and the stored form are
 * defined in the source file.
 */
#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KGraphicSize;

// A width and a height, signed 32-bit, in pixels; negative values are kept
// and computed with as they are.
class KWideSize : public KThing {
    K_DECLARE_CLASS(KWideSize)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KWideSize() = default;
    KWideSize(int32_t Width, int32_t Height) : width(Width), height(Height) { }
    // Names the base explicitly, since a hand-written copy constructor that left it out would
    // default-construct KThing.
    KWideSize(const KWideSize& other) : KThing(other), width(other.width), height(other.height) { }
    // Sign-extends the 16-bit size; defined with the drawing layer's values.
    KWideSize(const KGraphicSize& other);
    ~KWideSize() override = default;

    // Copies the two sides only and leaves the KThing base untouched. It returns nothing, so
    // assignments cannot be chained.
    void operator=(const KWideSize& other)
    {
        width = other.width;
        height = other.height;
    }
    void operator=(const KGraphicSize& other);
    void operator+=(const KWideSize& other);
    bool operator==(const KWideSize& other) const { return width == other.width && height == other.height; }
    bool operator!=(const KWideSize& other) const { return !(*this == other); }

    void set(int32_t Width, int32_t Height)
    {
        width = Width;
        height = Height;
    }
    void setWidth(int32_t Width) { width = Width; }
    void setHeight(int32_t Height) { height = Height; }
    void get(int32_t& Width, int32_t& Height) const
    {
        Width = width;
        Height = height;
    }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    // KWideRectangle::intersectWith uses this for its result without an overlap.
    void clear() { set(0, 0); }

private:
    int32_t width = 0;
    int32_t height = 0;
};

K_DECLARE_PTR(KWideSize, KThingPtr);
