#pragma once

// Device-independent bitmaps held in memory blocks of their own, and BMP
// files: converting bitmaps to DIBs and back, drawing DIBs, writing and
// reading BMP files. Every routine reports failure by its result only.
//
// A packed DIB is a 40-byte information header (or a 12-byte core header),
// its colour table (4-byte entries after a 40-byte header, 3-byte entries
// after a 12-byte one) and the pixel rows, bottom row first unless the
// height is negative, each row padded to four bytes. Numbers inside it and
// in BMP files are little-endian.
#include "platform/Bitmap.h"
#include "platform/GraphicTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class KFile;

namespace platform {
class DeviceContext;
}

// The memory of one DIB; made by the routines below, freed by freeDIB.
struct DIBMemoryWin32 {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
};
using HDIB = DIBMemoryWin32*;

constexpr uint32_t kBMPFileHeaderSize = 14;
constexpr uint16_t kBMPType = 0x4D42; // "BM"

// A DIB of the bitmap's pixels: 1 bit for monochrome bitmaps, else 24 bits,
// bottom row first. Null for no bitmap or no memory.
HDIB bitmapToDIB(const platform::Bitmap* bitmap);
// A display-compatible bitmap of a DIB (null when the DIB does not check).
std::unique_ptr<platform::Bitmap> dibToBitmap(HDIB dib);
// Draws dibRect of the DIB stretched (halftone) onto dcRect; the scan lines
// drawn, 0 for no DIB or device or a DIB that does not check.
int paintDIB(
    HDIB dib, platform::DeviceContext* dc, const platform::Rect& dcRect, const platform::Rect& dibRect);
// As paintDIB, but unstretched when both rectangles have the same size.
int drawDIBWithPalette(
    platform::DeviceContext* dc, const platform::Rect& dcRect, HDIB dib, const platform::Rect& dibRect);
// Copies bitmapRect of the bitmap onto dcRect through a memory device.
int drawBitmap(platform::DeviceContext* dc, const platform::Rect& dcRect, platform::Bitmap* bitmap,
    const platform::Rect& bitmapRect);

// Writes the DIB as a BMP file at the file's position. 1 only when every
// byte of file header and DIB was written; 0 for no DIB, a header other
// than 40 bytes, a DIB shorter than its header says, or a failed write.
int writeDIB(HDIB dib, KFile& file);
// Creates the file and writes the DIB into it; 0 on any failure.
int saveDIB(HDIB dib, const char* fileName);
// A DIB read from a BMP file at the position, or null: the file must begin
// with "BM", carry a 40-byte header and hold every byte the header asks for.
HDIB readDIB(KFile& file);
HDIB readDIBFile(const char* fileName);
int freeDIB(HDIB dib);

// A zero-filled DIB with a 40-byte header; the bit count becomes 1, 4, 8 or
// 24 (counts above 24 become 4).
HDIB createDIB(int32_t width, int32_t height, uint16_t bitCount);

// On the DIB's own bytes (at least the header's first 16 bytes).
uint32_t getDIBColorCount(const void* dib);
uint16_t getDIBPaletteSize(const void* dib);
const uint8_t* findDIBBits(const void* dib);
bool getDIBSize(HDIB dib, int32_t& width, int32_t& height);
int32_t getDIBWidth(HDIB dib);
int32_t getDIBHeight(HDIB dib);

uint32_t getDeviceColorCount(const platform::DeviceContext& dc);

// A packed DIB checked against the bytes that hold it, in the form the
// drawing layer takes: a 40-byte header followed by its colour table, and
// the rows, which stay in the checked bytes.
struct CheckedDIBWin32 {
    std::vector<uint8_t> info;
    const uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0; // the absolute height

    const platform::BitmapInfoHeader* header() const
    {
        return reinterpret_cast<const platform::BitmapInfoHeader*>(info.data());
    }
};

// True when the bytes hold a whole uncompressed DIB of 1, 4, 8, 16, 24 or
// 32 bits with one plane, at most 32767 pixels a side: header, colour table
// and every row inside length. 16 and 32 bits may carry colour masks
// (compression 3), after a 40-byte header or inside a longer one (52 bytes
// and up); they must be valid runs of bits (platform::validColorMasks). The
// checked header then keeps compression 3, followed by the three masks.
bool checkPackedDIB(const uint8_t* data, uint32_t length, CheckedDIBWin32& out);
// The bytes a packed DIB takes (header, colour table and rows) as its header
// tells, from the first length bytes of it; 0 when checkPackedDIB would
// refuse that header.
uint64_t packedDIBExtent(const uint8_t* data, uint32_t length);
// The packed DIB inside a BMP file's bytes, checked: the file header must
// begin with "BM". The pixel-offset field is not used.
bool checkBMPFile(const uint8_t* data, uint32_t length, CheckedDIBWin32& out);
