#pragma once

#include "graphics/KGraphicDevice.h"
#include "graphics/NativeDeviceWin32.h"
#include "platform/GraphicDevice.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A graphic device drawing into a white 32-bit memory bitmap of a given
// size, and pictures of its pixels as text: '.' white, '#' black, '?' any
// other colour. The context outlives the device, which lets go of it first.
struct DeviceSurface {
    std::unique_ptr<platform::Bitmap> bitmap;
    std::unique_ptr<platform::DeviceContext> dc;
    KGraphicDevice device { kGraphicDeviceImage };

    DeviceSurface(int16_t w, int16_t h)
        : bitmap(platform::Bitmap::createCompatible(w, h))
        , dc(platform::DeviceContext::createMemory())
    {
        dc->selectBitmap(bitmap.get());
        dc->fillRect({ 0, 0, w, h }, platform::Brush::solid(0x00FFFFFF));
        device.setNativeDevice(createAndInitNativeDeviceWin32(dc.get()));
        device.setBounds(KGraphicRectangle(0, 0, w, h));
    }
    ~DeviceSurface() { device.disposeNativeDevice(); }

    // Read from the bitmap itself, so that the clip region does not hide pixels.
    platform::ColorRef at(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= bitmap->width() || y >= bitmap->height())
            return platform::kInvalidColor;
        platform::BitmapInfoHeader info;
        info.width = bitmap->width();
        info.height = -bitmap->height();
        info.bitCount = 32;
        std::vector<uint32_t> row(static_cast<size_t>(bitmap->width()));
        // Top-down rows: scan line y is row y.
        platform::getDIBits(*bitmap, y, 1, row.data(), &info);
        const uint32_t v = row[static_cast<size_t>(x)];
        return platform::rgb(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    }

    std::string picture(int32_t x0, int32_t y0, int32_t w, int32_t h) const
    {
        std::string s;
        for (int32_t y = y0; y < y0 + h; ++y) {
            for (int32_t x = x0; x < x0 + w; ++x) {
                const platform::ColorRef c = at(x, y);
                s += c == 0x00FFFFFF ? '.' : c == 0 ? '#' : '?';
            }
            s += '\n';
        }
        return s;
    }
    std::string picture() const { return picture(0, 0, bitmap->width(), bitmap->height()); }

    // The smallest rectangle holding every pixel that is not white; empty
    // (right <= left) when all are white.
    platform::Rect inkBox() const
    {
        platform::Rect r { bitmap->width(), bitmap->height(), 0, 0 };
        for (int32_t y = 0; y < bitmap->height(); ++y)
            for (int32_t x = 0; x < bitmap->width(); ++x)
                if (at(x, y) != 0x00FFFFFF) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    }

    // Every pixel as it is now, to compare with later.
    std::string snapshot() const
    {
        std::string s;
        for (int32_t y = 0; y < bitmap->height(); ++y)
            for (int32_t x = 0; x < bitmap->width(); ++x)
                s += std::to_string(at(x, y)) + ',';
        return s;
    }
};
