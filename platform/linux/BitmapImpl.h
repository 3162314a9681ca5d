#pragma once

#include "platform/Bitmap.h"

#include <QImage>

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

// Gives back a bitmap's pixel store: a mapping of its own (large stores),
// else from the heap.
struct PixelStoreRelease {
    size_t mapped = 0; // bytes of the mapping
    void operator()(uint32_t* p) const;
};

// Pixels are 32-bit 0xAARRGGBB words (blue in the low byte, as in 32-bit
// device-independent rows). Row 0 is the top row; pitch, in words, is
// negative for bottom-up sections.
struct Bitmap::Impl {
    std::unique_ptr<uint32_t[], PixelStoreRelease> storage;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t* top = nullptr;
    ptrdiff_t pitch = 0;
    bool mono = false;
    bool section = false;
    // The high byte of every pixel drawn: opaque for display bitmaps (so
    // they show as they are), 0 for sections as the platform leaves it.
    // Every pixel of a display bitmap holds it, from creation on; whatever
    // writes their words keeps it so (the raster loops count on it).
    uint32_t alphaFill = 0xFF000000u;
    DeviceContext* selectedIn = nullptr;

    uint32_t* row(int32_t y) const { return top + y * pitch; }
    bool allocate(int32_t w, int32_t h, bool bottomUp);
};

// The backing pixels as an image for showing on screen; shares the memory of
// top-down bitmaps (valid while the bitmap keeps its size) and copies others.
QImage imageOfBitmap(const Bitmap& bitmap);
// A display-compatible bitmap holding the image's colours (alpha is not
// kept); null for an empty or oversized image.
std::unique_ptr<Bitmap> bitmapFromImage(const QImage& image);

// Pixels of a device-independent picture decoded into a top-down 32-bit
// buffer of width x height (0xFFRRGGBB). Only the rows the bits hold, from
// startScan as the classic calls count them, are filled; valid says which.
struct DecodedDib {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    int32_t firstRow = 0; // top-down index of the first filled row
    int32_t rowCount = 0;
};
bool decodeDib(
    const BitmapInfoHeader* info, const void* bits, int32_t startScan, int32_t scanCount, DecodedDib& out);

// Largest side and pixel count accepted for any bitmap, so that damaged
// sizes fail instead of exhausting memory.
constexpr int32_t kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 28;

}
