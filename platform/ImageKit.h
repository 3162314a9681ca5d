#pragma once

#include "platform/GraphicTypes.h"

#include <memory>
#include <string_view>

namespace platform {

class Bitmap;
class DeviceContext;

// Format codes of the picture files the kit reads.
enum ImageKitFormat : int32_t { kKitGif = 2, kKitJpeg = 3, kKitPng = 4, kKitTiff = 6 };

// A picture file decoded at construction. A file that is missing, damaged,
// of another format or too large to hold gives a picture of 0 x 0.
class ImageKitImage {
public:
    // path: the file's full path as cp1252 bytes.
    ImageKitImage(std::string_view path, int32_t format);
    ~ImageKitImage();
    ImageKitImage(const ImageKitImage&) = delete;
    ImageKitImage& operator=(const ImageKitImage&) = delete;

    int32_t width() const;
    int32_t height() const;
    bool isValid() const { return width() > 0 && height() > 0; }
    // Draws the picture into (x, y, width, height) of the device, stretched
    // when the sizes differ (smoothly when smooth), within clip when given;
    // transparent parts let the device's pixels show. False when there is
    // nothing to draw.
    bool draw(DeviceContext& dc, int32_t x, int32_t y, int32_t width, int32_t height,
        const Rect* clip = nullptr, bool smooth = false) const;
    // The picture over black as a display-compatible bitmap, handed over
    // without a copy; the picture is 0 x 0 afterwards. Null when there is
    // none.
    std::unique_ptr<Bitmap> takeOpaqueBitmap();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
