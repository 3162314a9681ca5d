#pragma once

#include "platform/GraphicTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// The 40-byte information header of a device-independent bitmap, in its
// little-endian file layout. A colour table of 4-byte entries (blue, green,
// red, 0) follows it in memory when the bit count is 8 or less.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0; // positive: rows bottom first; negative: top first
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

enum : uint32_t { kCompressionNone = 0, kCompressionRle8 = 1, kCompressionRle4 = 2, kCompressionBitfields = 3 };

// With kCompressionBitfields (16 and 32 bits only) the red, green and blue
// masks are three 32-bit words at byte 40 of the header: after a 40-byte
// header, or inside a longer one. Each must be one run of bits within the
// pixel, and no two may share a bit.
bool validColorMasks(uint16_t bitCount, const uint32_t masks[3]);

// The largest picture any reader decodes: 32767 pixels a side and 64
// megapixels in all (256 MB at 32 bits), so that no file costs more.
constexpr int32_t kMaxImageSide = 32767;
constexpr int64_t kMaxImagePixels = int64_t(64) << 20;

// Bytes of one row of pixels, padded to a multiple of four.
constexpr uint32_t dibRowBytes(uint32_t bitCount, int32_t width)
{
    return ((bitCount * uint32_t(width < 0 ? -width : width) + 31) >> 5) * 4;
}

class DeviceContext;

// A picture in device memory. Display-compatible bitmaps hold 32-bit pixels
// 0x00RRGGBB; monochrome bitmaps hold black or white; a DIB section hands out
// its pixel memory, rows in the order its header gave. A bitmap may be
// selected into one memory device at a time; destroying it while selected
// puts the device's own 1x1 bitmap back.
class Bitmap {
public:
    // Black; a zero width or height gives 1x1.
    static std::unique_ptr<Bitmap> createCompatible(int32_t width, int32_t height);
    static std::unique_ptr<Bitmap> createMonochrome(int32_t width, int32_t height);
    // A zero-filled 32-bit section; bits receives its memory. Null for any
    // other bit count, compression or an unreasonable size.
    static std::unique_ptr<Bitmap> createDIBSection(const BitmapInfoHeader& header, void** bits);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int32_t width() const;
    int32_t height() const;
    int bitsPerPixel() const; // 32, or 1 for monochrome
    bool isMonochrome() const;
    bool isDIBSection() const;
    void* bits(); // the section's memory; null for other bitmaps
    // A new size, keeping the top-left pixels (a window's backing image
    // follows its window this way). False for DIB sections.
    bool resize(int32_t width, int32_t height);

    struct Impl;
    Impl& impl() { return *d; }
    const Impl& impl() const { return *d; }

private:
    Bitmap();
    std::unique_ptr<Impl> d;
};

// Reads scan lines [startScan, startScan + scanCount) (counted from the bottom
// row when info->height is positive) into bits as 24- or 32-bit rows, filling
// in info's image size. With bits null only the header is completed (bit count
// 0 asks for the bitmap's own format). Returns the number of lines copied, or
// 0 for a format it does not write.
int getDIBits(const Bitmap& bitmap, int32_t startScan, int32_t scanCount, void* bits, BitmapInfoHeader* info);

// Writes device-independent pixels (1, 4, 8, 16, 24 or 32 bits, uncompressed,
// the colour table following the header) into the bitmap. Returns the lines set.
int setDIBits(
    Bitmap& bitmap, int32_t startScan, int32_t scanCount, const void* bits, const BitmapInfoHeader* info);

}
