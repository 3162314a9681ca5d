#pragma once

#include "platform/GraphicDevice.h"

#include <string>

// A white memory device of a given size, and a picture of its pixels as
// text: '.' for white, '#' for black, '?' for anything else.
struct DrawingSurface {
    std::unique_ptr<platform::Bitmap> bitmap;
    std::unique_ptr<platform::DeviceContext> dc;

    DrawingSurface(int32_t w, int32_t h)
        : bitmap(platform::Bitmap::createCompatible(w, h))
        , dc(platform::DeviceContext::createMemory())
    {
        dc->selectBitmap(bitmap.get());
        dc->fillRect({ 0, 0, w, h }, platform::Brush::solid(platform::rgb(255, 255, 255)));
    }

    std::string picture() const
    {
        std::string s;
        for (int32_t y = 0; y < bitmap->height(); ++y) {
            for (int32_t x = 0; x < bitmap->width(); ++x) {
                platform::ColorRef c = dc->getPixel(x, y);
                s += c == 0x00FFFFFF ? '.' : c == 0 ? '#' : '?';
            }
            s += '\n';
        }
        return s;
    }

    // Number of pixels of exactly this colour.
    int count(platform::ColorRef c) const
    {
        int n = 0;
        for (int32_t y = 0; y < bitmap->height(); ++y)
            for (int32_t x = 0; x < bitmap->width(); ++x)
                n += dc->getPixel(x, y) == c;
        return n;
    }
};
