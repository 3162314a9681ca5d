#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

// A width and a height in pixels, signed 16-bit; negative values are kept.
class KGraphicSize : public KThing {
    K_DECLARE_CLASS(KGraphicSize)
public:
    KGraphicSize() = default;
    KGraphicSize(int16_t W, int16_t H)
        : width(W)
        , height(H)
    {
    }
    KGraphicSize(const KGraphicSize& other)
        : KThing(other)
        , width(other.width)
        , height(other.height)
    {
    }
    ~KGraphicSize() override = default;

    KGraphicSize& operator=(const KGraphicSize& other)
    {
        width = other.width;
        height = other.height;
        return *this;
    }
    bool operator==(const KGraphicSize& other) const
    {
        return width == other.width && height == other.height;
    }
    bool operator!=(const KGraphicSize& other) const { return !(*this == other); }
    // Sizes add but never subtract.
    KGraphicSize& operator+=(const KGraphicSize& other);

    // One class block whose section 1 holds the fields; the version
    // argument is not used. A block of another class, a first section of
    // another tag or a damaged block leaves the value as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    void clear() { set(0, 0); }
    void set(int16_t W, int16_t H)
    {
        width = W;
        height = H;
    }
    void setWidth(int16_t W) { width = W; }
    void setHeight(int16_t H) { height = H; }
    void get(int16_t& W, int16_t& H) const
    {
        W = width;
        H = height;
    }
    int16_t getWidth() const { return width; }
    int16_t getHeight() const { return height; }

private:
    int16_t width = 0;
    int16_t height = 0;
};

K_DECLARE_PTR(KGraphicSize, KThingPtr);
