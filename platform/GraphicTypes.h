#pragma once

#include <cstdint>

// Plain values shared by the drawing layer: device coordinates are signed
// 32-bit pixels, y growing downwards; rectangles exclude their right and
// bottom edges.
namespace platform {

// A colour as the drawing functions take it: 0x00BBGGRR.
using ColorRef = uint32_t;

constexpr ColorRef rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr uint8_t redOf(ColorRef c) { return uint8_t(c); }
constexpr uint8_t greenOf(ColorRef c) { return uint8_t(c >> 8); }
constexpr uint8_t blueOf(ColorRef c) { return uint8_t(c >> 16); }

// What a pixel read outside the surface or the clip region gives.
constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}
