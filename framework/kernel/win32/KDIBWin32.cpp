/*
 * Holds device-independent bitmaps as one memory block (header, colour table or masks, then rows)
 * and creates, checks, converts, draws, loads and saves them. A packed DIB is measured by
 * readDIBShape from its header; checkPackedDIB then demands that the whole extent is present and
 * yields a normalised 40-byte header with a pointer to the rows. Converting a DIB to a bitmap and
 * drawing one both start from that checked result. Loading and saving make their own checks
 * against the file or the block. Blocks come from allocDIB, belong to the caller once returned,
 * and go back through freeDIB.
 */
#include "kernel/win32/KDIBWin32.h"

#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "platform/GraphicDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

using platform::BitmapInfoHeader;

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p)
{
    // Widened before the shift: a byte of 0x80 or more moved up 24 places would not fit a signed
    // int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v)
{
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// At 32 bits a pixel the largest image takes 131068 * 32767 = 4294705156 bytes, which still fits
// in uint32_t with a header and a table added.
constexpr int32_t kMaxSide = 32767;

HDIB allocDIB(uint32_t size)
{
    auto* dib = new (std::nothrow) DIBMemoryWin32;
    if (!dib)
        return nullptr;
    // The trailing parentheses zero the bytes. bitmapToDIB relies on this twice: it sets bits with
    // OR, and it leaves the black table entry unwritten. A size of 0 still gets one byte.
    dib->bytes = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
    if (!dib->bytes) {
        // The holder is released here, so a failed call leaves nothing behind for the caller.
        delete dib;
        return nullptr;
    }
    dib->size = size;
    return dib;
}

// The header's fields in the in-memory layout, read from little-endian bytes.
BitmapInfoHeader readInfoHeader(const uint8_t* p)
{
    BitmapInfoHeader h;
    h.size = le32(p);
    // Width and height are signed: a negative height marks rows stored from the top down.
    h.width = int32_t(le32(p + 4));
    h.height = int32_t(le32(p + 8));
    h.planes = le16(p + 12);
    h.bitCount = le16(p + 14);
    h.compression = le32(p + 16);
    h.imageSize = le32(p + 20);
    h.xPelsPerMeter = int32_t(le32(p + 24));
    h.yPelsPerMeter = int32_t(le32(p + 28));
    h.colorsUsed = le32(p + 32);
    h.colorsImportant = le32(p + 36);
    return h;
}

void writeInfoHeader(uint8_t* p, const BitmapInfoHeader& h)
{
    // Written field by field at fixed offsets, so the block has the file's byte order whatever the
    // processor's is. The caller provides 40 bytes.
    put32(p, h.size);
    put32(p + 4, uint32_t(h.width));
    put32(p + 8, uint32_t(h.height));
    put16(p + 12, h.planes);
    put16(p + 14, h.bitCount);
    put32(p + 16, h.compression);
    put32(p + 20, h.imageSize);
    put32(p + 24, uint32_t(h.xPelsPerMeter));
    put32(p + 28, uint32_t(h.yPelsPerMeter));
    put32(p + 32, h.colorsUsed);
    put32(p + 36, h.colorsImportant);
}

bool isCompressed(uint32_t compression)
{
    // Colour masks do not count as compression: rows with masks have a fixed length, so their size
    // can be computed. For run-length data the stored image size is the one source.
    return compression == platform::kCompressionRle8 || compression == platform::kCompressionRle4;
}

// The rule of the rows, for a width and height already known to be sane.
uint64_t imageBytes(uint32_t bitCount, int32_t width, int32_t height)
{
    // Widened before the sign is changed, since the lowest int32_t has no positive counterpart.
    // Ten pixels at 24 bits make 30 bytes, padded to 32, so a height of 5 or -5 gives 160.
    int64_t h = height < 0 ? -int64_t(height) : int64_t(height);
    return uint64_t(platform::dibRowBytes(bitCount, width)) * uint64_t(h);
}

}

uint32_t getDIBColorCount(const void* dib)
{
    // No length is passed: the caller has made sure that the header is there, 12 bytes of a short
    // one or at least 36 of a long one.
    const auto* p = static_cast<const uint8_t*>(dib);
    const uint32_t headerSize = le32(p);
    uint16_t bitCount;
    if (headerSize >= 40) {
        // A non-zero count in the low 16 bits wins over the bit count; 0 means the full table for
        // that depth, such as 256 entries at 8 bits.
        uint32_t used = le32(p + 32) & 0xFFFFu;
        if (used)
            return used;
        bitCount = le16(p + 14);
    } else {
        // The 12-byte header has no colour count, and its bit count sits at byte 10 instead of 14.
        bitCount = le16(p + 10);
    }
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

uint16_t getDIBPaletteSize(const void* dib)
{
    // Entries have a fourth, unused byte from the 40-byte header on: 256 colours take 1024 bytes
    // there and 768 after a 12-byte header.
    const uint32_t entry = le32(static_cast<const uint8_t*>(dib)) >= 40 ? 4 : 3;
    return uint16_t(getDIBColorCount(dib) * entry);
}

const uint8_t* findDIBBits(const void* dib)
{
    const auto* p = static_cast<const uint8_t*>(dib);
    return p + le32(p) + getDIBPaletteSize(dib);
}

namespace {

// What a packed DIB's header says of it, once the header is valid.
struct DIBShape {
    // Kept in 64 bits so that the height can be negated and the sides multiplied without overflow.
    int64_t width = 0, height = 0;
    // maskBytes counts masks stored after the header; it stays 0 when they lie inside a longer
    // header, which headerSize covers already.
    uint32_t headerSize = 0, bitCount = 0, compression = 0, entrySize = 0, maskBytes = 0;
    uint32_t masks[3] = {};
    uint64_t colors = 0;
    uint64_t extent = 0; // header, table and rows
};

bool readDIBShape(const uint8_t* data, uint32_t length, DIBShape& s)
{
    // Twelve bytes are the smallest header and cover the reads made for it below. The extent is
    // not compared with the length here: that is left to checkPackedDIB, so packedDIBExtent can
    // work from the leading bytes alone.
    if (!data || length < 12)
        return false;
    s.headerSize = le32(data);
    uint32_t planes;
    if (s.headerSize == 12) {
        // Sides are unsigned 16-bit here, so the height cannot be negative, and compression keeps
        // its 0.
        s.width = le16(data + 4);
        s.height = le16(data + 6);
        planes = le16(data + 8);
        s.bitCount = le16(data + 10);
        s.entrySize = 3;
    } else if (s.headerSize >= 40 && s.headerSize <= length) {
        s.width = int32_t(le32(data + 4));
        s.height = int32_t(le32(data + 8));
        planes = le16(data + 12);
        s.bitCount = le16(data + 14);
        s.compression = le32(data + 16);
        s.entrySize = 4;
    } else {
        return false;
    }
    const uint32_t bitCount = s.bitCount;
    if (planes != 1)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Colour masks follow a 40-byte header and lie inside a longer one at the
    // same place; headers between the two hold no whole set.
    if (s.compression == platform::kCompressionBitfields) {
        if (s.headerSize == 40)
            s.maskBytes = 12;
        else if (s.headerSize < 52)
            return false;
        // A 40-byte header has proved just 40 bytes so far; the three masks reach to byte 52.
        if (length < 40 + 12)
            return false;
        for (int i = 0; i < 3; ++i)
            s.masks[i] = le32(data + 40 + 4 * i);
        if (!platform::validColorMasks(uint16_t(bitCount), s.masks))
            return false;
    } else if (s.compression != platform::kCompressionNone) {
        // Run-length data ends here too, as the extent below is computed from fixed-length rows.
        return false;
    }
    const int64_t absHeight = s.height < 0 ? -s.height : s.height;
    // Must come before the casts to int32_t below. The pixel limit bounds the area as well, since
    // two permitted sides can still make too large an image.
    if (s.width <= 0 || s.width > kMaxSide || absHeight == 0 || absHeight > kMaxSide
        || s.width * absHeight > platform::kMaxImagePixels)
        return false;
    s.colors = getDIBColorCount(data);
    // For 10 by 5 pixels at 8 bits, a 40-byte header and a colour count of 0: 40 + 0 + 256 * 4 +
    // 12 * 5 = 1124 bytes.
    s.extent = uint64_t(s.headerSize) + s.maskBytes + s.colors * s.entrySize
        + imageBytes(bitCount, int32_t(s.width), int32_t(absHeight));
    return true;
}

}

uint64_t packedDIBExtent(const uint8_t* data, uint32_t length)
{
    DIBShape shape;
    // The result may exceed length: it says how many bytes the DIB needs, not that they are there.
    // 0 means an unusable header.
    return readDIBShape(data, length, shape) ? shape.extent : 0;
}

bool checkPackedDIB(const uint8_t* data, uint32_t length, CheckedDIBWin32& out)
{
    // Emptied first, so a refused DIB leaves no pointer from an earlier call.
    out = CheckedDIBWin32();
    DIBShape shape;
    if (!readDIBShape(data, length, shape) || shape.extent > length)
        return false;
    const int64_t width = shape.width, height = shape.height;
    const int64_t absHeight = height < 0 ? -height : height;
    const uint32_t bitCount = shape.bitCount, compression = shape.compression;
    const uint32_t headerSize = shape.headerSize, entrySize = shape.entrySize, maskBytes = shape.maskBytes;
    const uint32_t* masks = shape.masks;
    const uint64_t colors = shape.colors;
    const uint64_t tableBytes = maskBytes + colors * entrySize;
    const uint64_t rows = imageBytes(bitCount, int32_t(width), int32_t(absHeight));

    // Only the entries a pixel can name are kept; masks go after the header
    // as the drawing layer takes them.
    const uint32_t kept = bitCount <= 8 ? uint32_t(std::min<uint64_t>(colors, 1u << bitCount)) : 0;
    const bool masked = compression == platform::kCompressionBitfields;
    // Sized for masks or for table entries, not both. The zero fill also supplies the fourth byte
    // of entries copied from a 3-byte table.
    out.info.assign(40 + (masked ? 12 : size_t(kept) * 4), 0);
    BitmapInfoHeader h;
    h.width = int32_t(width);
    h.height = int32_t(height);
    h.planes = 1;
    h.bitCount = uint16_t(bitCount);
    h.compression = compression;
    // Computed from the sides; the size stated in the data is not used.
    h.imageSize = uint32_t(rows);
    h.colorsUsed = kept;
    std::memcpy(out.info.data(), &h, sizeof h);
    if (masked)
        for (int i = 0; i < 3; ++i)
            put32(out.info.data() + 40 + 4 * i, masks[i]);
    const uint8_t* table = data + headerSize + maskBytes;
    for (uint32_t i = 0; i < kept; ++i) {
        uint8_t* e = out.info.data() + 40 + i * 4;
        e[0] = table[i * entrySize];
        e[1] = table[i * entrySize + 1];
        e[2] = table[i * entrySize + 2];
    }
    // The rows follow the whole declared table, not just the entries kept: a 4-bit DIB with a
    // 40-byte header and 20 colours keeps 16 entries but has its rows at 40 + 80 = 120. The
    // pointer leads into data, which must outlive out.
    out.bits = data + headerSize + tableBytes;
    out.width = int32_t(width);
    // The height handed out is positive; the header in info keeps the sign and with it the row
    // order.
    out.height = int32_t(absHeight);
    return true;
}

bool checkBMPFile(const uint8_t* data, uint32_t length, CheckedDIBWin32& out)
{
    out = CheckedDIBWin32();
    if (!data || length < kBMPFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        return false;
    // The rest must be a packed DIB, with its rows straight after the table. The subtraction
    // cannot wrap, as the length was checked above.
    return checkPackedDIB(data + kBMPFileHeaderSize, length - kBMPFileHeaderSize, out);
}

HDIB bitmapToDIB(const platform::Bitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    const bool mono = bitmap->isMonochrome();
    const int32_t w = bitmap->width();
    const int32_t h = bitmap->height();
    BitmapInfoHeader header;
    header.width = w;
    header.height = h;
    header.planes = 1;
    header.bitCount = mono ? 1 : 24;
    header.imageSize = platform::dibRowBytes(header.bitCount, w) * uint32_t(h);
    // Two 4-byte entries: the one at byte 40 stays black from the zeroed block, the one at byte 44
    // becomes white below.
    const uint32_t tableBytes = mono ? 8 : 0;
    HDIB dib = allocDIB(40 + tableBytes + header.imageSize);
    if (!dib)
        return nullptr;
    writeInfoHeader(dib->bytes, header);
    uint8_t* rows = dib->bytes + 40 + tableBytes;
    if (!mono) {
        // Fewer lines than asked for count as failure, so no partly filled DIB is returned.
        if (platform::getDIBits(*bitmap, 0, h, rows, &header) != h) {
            freeDIB(dib);
            return nullptr;
        }
        return dib;
    }
    // Monochrome: read as 24 bits, then one bit a pixel, 1 for white.
    put32(dib->bytes + 44, 0x00FFFFFF);
    BitmapInfoHeader wide = header;
    wide.bitCount = 24;
    std::vector<uint8_t> full(platform::dibRowBytes(24, w) * size_t(h));
    if (platform::getDIBits(*bitmap, 0, h, full.data(), &wide) != h) {
        freeDIB(dib);
        return nullptr;
    }
    const uint32_t inRow = platform::dibRowBytes(24, w);
    const uint32_t outRow = platform::dibRowBytes(1, w);
    // One colour byte is enough to test, as a monochrome pixel reads as black or white. The
    // leftmost pixel is the highest bit: x = 10 goes to byte 1 with mask 0x80 >> 2 = 0x20.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (full[size_t(y) * inRow + size_t(x) * 3] != 0)
                rows[size_t(y) * outRow + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
    return dib;
}

std::unique_ptr<platform::Bitmap> dibToBitmap(HDIB dib)
{
    CheckedDIBWin32 checked;
    // Null covers a missing DIB, one that fails the check and a bitmap that could not be created.
    // The DIB stays with the caller in each case.
    if (!dib || !checkPackedDIB(dib->bytes, dib->size, checked))
        return nullptr;
    auto bitmap = platform::Bitmap::createCompatible(checked.width, checked.height);
    if (bitmap)
        platform::setDIBits(*bitmap, 0, checked.height, checked.bits, checked.header());
    return bitmap;
}

int paintDIB(
    HDIB dib, platform::DeviceContext* dc, const platform::Rect& dcRect, const platform::Rect& dibRect)
{
    CheckedDIBWin32 checked;
    if (!dib || !dc || !checkPackedDIB(dib->bytes, dib->size, checked))
        return 0;
    // The device context keeps this stretch mode after the call.
    dc->setStretchMode(platform::kHalftone);
    return dc->stretchDIBits(dcRect.left, dcRect.top, dcRect.width(), dcRect.height(), dibRect.left,
        dibRect.top, dibRect.width(), dibRect.height(), checked.bits, checked.header(), platform::kSrcCopy);
}

int drawDIBWithPalette(
    platform::DeviceContext* dc, const platform::Rect& dcRect, HDIB dib, const platform::Rect& dibRect)
{
    CheckedDIBWin32 checked;
    if (!dib || !dc || !checkPackedDIB(dib->bytes, dib->size, checked))
        return 0;
    dc->setStretchMode(platform::kHalftone);
    // Equal sizes need no scaling. The source line is counted from the bottom here: in a DIB 100
    // high, a dibRect from 10 to 30 starts at 100 - 30 = 70.
    if (dcRect.width() == dibRect.width() && dcRect.height() == dibRect.height())
        return dc->setDIBitsToDevice(dcRect.left, dcRect.top, dcRect.width(), dcRect.height(), dibRect.left,
            checked.height - dibRect.bottom, 0, checked.height, checked.bits, checked.header());
    return dc->stretchDIBits(dcRect.left, dcRect.top, dcRect.width(), dcRect.height(), dibRect.left,
        dibRect.top, dibRect.width(), dibRect.height(), checked.bits, checked.header(), platform::kSrcCopy);
}

int drawBitmap(platform::DeviceContext* dc, const platform::Rect& dcRect, platform::Bitmap* bitmap,
    const platform::Rect& bitmapRect)
{
    if (!dc || !bitmap)
        return 0;
    // A bitmap can be a blit source only while selected into a device context, hence this
    // temporary one.
    auto memory = platform::DeviceContext::createMemory();
    if (!memory || !memory->selectBitmap(bitmap))
        return 0;
    dc->setStretchMode(platform::kHalftone);
    bool done;
    if (dcRect.width() == bitmapRect.width() && dcRect.height() == bitmapRect.height())
        done = dc->bitBlt(dcRect.left, dcRect.top, dcRect.width(), dcRect.height(), *memory, bitmapRect.left,
            bitmapRect.top, platform::kSrcCopy);
    else
        done = dc->stretchBlt(dcRect.left, dcRect.top, dcRect.width(), dcRect.height(), *memory,
            bitmapRect.left, bitmapRect.top, bitmapRect.width(), bitmapRect.height(), platform::kSrcCopy);
    // Reached after success and failure alike, so the caller's bitmap is free before the temporary
    // context goes.
    memory->selectBitmap(nullptr);
    return done ? 1 : 0;
}

int writeDIB(HDIB dib, KFile& file)
{
    if (!dib || !dib->bytes || dib->size < 40 || le32(dib->bytes) != 40)
        return 0;
    BitmapInfoHeader h = readInfoHeader(dib->bytes);
    const uint32_t tableBytes = getDIBPaletteSize(dib->bytes);
    uint64_t image = h.imageSize;
    if (!isCompressed(h.compression)) {
        // Checked before imageBytes, which expects sane sides. Run-length images skip this and
        // keep their stated size.
        if (h.width < 0 || h.width > kMaxSide || h.height < -kMaxSide || h.height > kMaxSide)
            return 0;
        image = imageBytes(h.bitCount, h.width, h.height);
    }
    const uint64_t dibSize = 40 + uint64_t(tableBytes) + image;
    // Keeps the final write from reading past the block when the header claims more than was
    // allocated.
    if (dibSize > dib->size)
        return 0;
    // Changes the caller's DIB, so the header written out carries the computed size.
    if (!isCompressed(h.compression))
        put32(dib->bytes + 20, uint32_t(image));

    uint8_t fileHeader[kBMPFileHeaderSize] = {};
    put16(fileHeader, kBMPType);
    // A 24-bit image of 10 by 5 has 160 bytes of rows: the DIB is 200 bytes, the file 214, and the
    // rows start at 54.
    put32(fileHeader + 2, uint32_t(kBMPFileHeaderSize + dibSize));
    put32(fileHeader + 10, kBMPFileHeaderSize + 40 + tableBytes);
    if (file.write(fileHeader, int32_t(kBMPFileHeaderSize)) != int32_t(kBMPFileHeaderSize))
        return 0;
    return file.write(dib->bytes, int32_t(dibSize)) == int32_t(dibSize) ? 1 : 0;
}

int saveDIB(HDIB dib, const char* fileName)
{
    if (!dib || !fileName || !*fileName)
        return 0;
    KPath path;
    path.setFromNativeString(KString(fileName));
    KFile file(path);
    // The file is created before writeDIB looks at the DIB, so a refused DIB still leaves a file
    // behind.
    file.create();
    file.open();
    if (!file.isOpen())
        return 0;
    int result = writeDIB(dib, file);
    file.close();
    return result;
}

HDIB readDIB(KFile& file)
{
    uint8_t fileHeader[kBMPFileHeaderSize];
    if (file.read(fileHeader, int32_t(kBMPFileHeaderSize)) != int32_t(kBMPFileHeaderSize)
        || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return nullptr;
    // The BMP may begin anywhere in the file; its row offset counts from this place, not from the
    // file's start.
    const int32_t start = file.getPosition() - int32_t(kBMPFileHeaderSize);
    uint8_t headerBytes[40];
    if (file.read(headerBytes, 40) != 40 || le32(headerBytes) != 40)
        return nullptr;
    BitmapInfoHeader h = readInfoHeader(headerBytes);
    if (h.width <= 0 || h.width > kMaxSide || h.height == 0 || h.height < -kMaxSide || h.height > kMaxSide)
        return nullptr;
    // Only the colours a pixel can name; wider pixels carry no table here.
    uint64_t colors = h.colorsUsed;
    if (colors == 0 && h.bitCount <= 8)
        colors = uint64_t(1) << h.bitCount;
    // Stored explicitly, so getDIBColorCount later finds the same table length that is read here.
    if (h.colorsUsed == 0)
        h.colorsUsed = uint32_t(colors);
    // A header may leave the size at 0; the rows are then measured from the sides.
    if (h.imageSize == 0)
        h.imageSize = uint32_t(imageBytes(h.bitCount, h.width, h.height));
    const uint64_t need = 40 + colors * 4 + uint64_t(h.imageSize);
    // Tested before allocating, so sizes the file cannot hold cost no memory.
    if (colors * 4 + uint64_t(h.imageSize) > uint64_t(file.getRemaining()))
        return nullptr;
    HDIB dib = allocDIB(uint32_t(need));
    if (!dib)
        return nullptr;
    writeInfoHeader(dib->bytes, h);
    const int32_t tableBytes = int32_t(colors * 4);
    bool ok = tableBytes == 0 || file.read(dib->bytes + 40, tableBytes) == tableBytes;
    const uint32_t offset = le32(fileHeader + 10);
    // An offset of 0 means that the rows follow the table. Otherwise it must lie past both headers
    // and leave room for the image: with 256 colours it is usually 14 + 40 + 1024 = 1078, so a BMP
    // starting at 500 has its rows at 1578.
    if (ok && offset != 0) {
        if (offset < kBMPFileHeaderSize + 40
            || int64_t(start) + offset + h.imageSize > int64_t(file.getSize()))
            ok = false;
        else
            file.setPosition(start + int32_t(offset));
    }
    if (ok && h.imageSize != 0)
        ok = file.read(dib->bytes + 40 + tableBytes, int32_t(h.imageSize)) == int32_t(h.imageSize);
    if (!ok) {
        freeDIB(dib);
        return nullptr;
    }
    return dib;
}

HDIB readDIBFile(const char* fileName)
{
    if (!fileName || !*fileName)
        return nullptr;
    KPath path;
    path.setFromNativeString(KString(fileName));
    KFile file(path);
    file.open();
    if (!file.isOpen())
        return nullptr;
    HDIB dib = readDIB(file);
    file.close();
    return dib;
}

int freeDIB(HDIB dib)
{
    // Null is accepted, and the result is 0 either way.
    if (dib) {
        delete[] dib->bytes;
        delete dib;
    }
    return 0;
}

HDIB createDIB(int32_t width, int32_t height, uint16_t bitCount)
{
    // Rounded up to the next depth offered: 5 becomes 8 and 16 becomes 24. Anything above 24
    // becomes 4.
    if (bitCount <= 1)
        bitCount = 1;
    else if (bitCount <= 4)
        bitCount = 4;
    else if (bitCount <= 8)
        bitCount = 8;
    else if (bitCount <= 24)
        bitCount = 24;
    else
        bitCount = 4;
    // A side of 0 passes and gives a block without rows, which checkPackedDIB refuses.
    if (width < 0 || width > kMaxSide || height < -kMaxSide || height > kMaxSide)
        return nullptr;
    BitmapInfoHeader h;
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = bitCount;
    h.imageSize = uint32_t(imageBytes(bitCount, width, height));
    const uint32_t tableBytes = bitCount <= 8 ? (1u << bitCount) * 4 : 0;
    // Table and rows start zeroed, so all colours are black until the caller fills them in.
    HDIB dib = allocDIB(40 + tableBytes + h.imageSize);
    if (dib)
        writeInfoHeader(dib->bytes, h);
    return dib;
}

bool getDIBSize(HDIB dib, int32_t& width, int32_t& height)
{
    if (!dib || !dib->bytes || dib->size < 12)
        return false;
    if (le32(dib->bytes) >= 40 && dib->size >= 40) {
        width = int32_t(le32(dib->bytes + 4));
        // The sign is kept, so a top-down DIB reports a negative height. On failure neither output
        // is touched.
        height = int32_t(le32(dib->bytes + 8));
    } else {
        width = le16(dib->bytes + 4);
        height = le16(dib->bytes + 6);
    }
    return true;
}

int32_t getDIBWidth(HDIB dib)
{
    // These zeros are the answer when getDIBSize fails.
    int32_t w = 0, h = 0;
    getDIBSize(dib, w, h);
    return w;
}

int32_t getDIBHeight(HDIB dib)
{
    int32_t w = 0, h = 0;
    getDIBSize(dib, w, h);
    return h;
}

uint32_t getDeviceColorCount(const platform::DeviceContext& dc)
{
    const int32_t bits
        = dc.getDeviceCaps(platform::DeviceCap::BitsPixel) * dc.getDeviceCaps(platform::DeviceCap::Planes);
    // The remainder keeps the shift within the type's 32 bits: 8 bits a pixel give 256, 24 give
    // 16777216, and 32 come round to 1.
    return 1u << (uint32_t(bits) % 32);
}
