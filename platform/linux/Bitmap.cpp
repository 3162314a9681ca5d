/*
 * Holds bitmap pixels as 32-bit words in one block and converts them to and from QImage and
 * device-independent bitmap (DIB) bytes. Impl::allocate makes the block and sets top and pitch, so
 * that row(y) counts from the picture's top row whichever way the memory runs; the factories and
 * resize build on it. DIB input goes through decodeDib, which gives a top-down picture of full
 * size and the range of rows really supplied, and setDIBits copies that range. Ordinary bitmaps
 * keep 0xFF in each pixel's top byte, while a section's memory can be written by the program
 * directly, so its top byte may hold anything.
 */
#include "platform/linux/BitmapImpl.h"
#include "platform/linux/DeviceContextImpl.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

    // 2,097,152 bytes. It is also the threshold in allocate: 1024 x 512 pixels of 4 bytes reach it
    // exactly.
    constexpr size_t kLargePage = size_t(2) << 20;

    // Pixels of a bitmap of at least one large page are mapped on their
    // own, from a large page's boundary, and the whole large pages among
    // them offered to the kernel as such: walking down the rows of a wide
    // bitmap otherwise takes a new small page, and most often a miss in
    // the processor's address translation cache, for every row.
    uint32_t* mapLarge(size_t bytes, size_t& mapped)
    {
        // The length is rounded up to whole small pages, and the same figure is later handed to
        // munmap: with 4096-byte pages, 2,100,000 bytes become 513 pages, 2,101,248 bytes.
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        mapped = (bytes + page - 1) / page * page;
        // One large page more than needed is mapped, so that an aligned start with the full length
        // behind it exists wherever the kernel places the area.
        void* area
            = mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            return nullptr;
        // Only the aligned part is kept.
        const uintptr_t start = reinterpret_cast<uintptr_t>(area);
        // Rounds up to the next 2 MiB boundary: 0x301000 becomes 0x400000, and an address already
        // on a boundary stays. Both cuts below fall on small-page boundaries, as munmap requires.
        const uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
        if (aligned > start)
            munmap(area, aligned - start);
        const uintptr_t end = start + mapped + kLargePage;
        if (end > aligned + mapped)
            munmap(reinterpret_cast<void*>(aligned + mapped), end - (aligned + mapped));
        // The hint's result is ignored, since the mapping works with small pages too. The tail
        // short of a full large page is left out of it.
        if (const size_t whole = mapped / kLargePage * kLargePage)
            madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
        return reinterpret_cast<uint32_t*>(aligned);
    }

}

// The mapped length doubles as the marker of origin: 0 means the block came from operator new[],
// anything else that it must go back through munmap with that length.
void PixelStoreRelease::operator()(uint32_t* p) const
{
    if (mapped)
        munmap(p, mapped);
    else
        ::operator delete[](p);
}

// On false the members are unchanged. The pixels are not initialised here, as memory from operator
// new[] holds leftovers, so each caller has to fill them.
bool Bitmap::Impl::allocate(int32_t w, int32_t h, bool bottomUp)
{
    // The sides are checked first and the product is taken in 64 bits, so an oversized request
    // cannot wrap into an acceptable one.
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || int64_t(w) * h > kMaxBitmapPixels)
        return false;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    PixelStoreRelease release;
    // The nothrow form reports failure as null, like mapLarge, so one check serves both.
    uint32_t* pixels = bytes >= kLargePage ? mapLarge(bytes, release.mapped)
                                           : static_cast<uint32_t*>(::operator new[](bytes, std::nothrow));
    if (!pixels)
        return false;
    // The deleter is copied in here, so it must follow mapLarge, which writes the length into
    // release.
    storage = std::unique_ptr<uint32_t[], PixelStoreRelease>(pixels, release);
    width = w;
    height = h;
    if (bottomUp) {
        // With w = 4 and h = 3, top points at word 8 and pitch is -4, so picture row 2 lies at
        // word 0. Pitch counts pixels, not bytes.
        top = storage.get() + size_t(h - 1) * size_t(w);
        pitch = -ptrdiff_t(w);
    } else {
        top = storage.get();
        pitch = w;
    }
    return true;
}

Bitmap::Bitmap()
    : d(std::make_unique<Impl>())
{
}

Bitmap::~Bitmap()
{
    // The device context is told while the pixels still exist; d is destroyed after this body.
    if (d->selectedIn)
        d->selectedIn->impl().bitmapGone(this);
}

// Negative sides give null, but a side of 0 becomes 1, so a 0 x 0 request yields a one-pixel black
// bitmap.
std::unique_ptr<Bitmap> Bitmap::createCompatible(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return nullptr;
    std::unique_ptr<Bitmap> b(new Bitmap);
    if (!b->d->allocate(std::max(width, 1), std::max(height, 1), false))
        return nullptr;
    std::fill_n(b->d->storage.get(), size_t(b->d->width) * size_t(b->d->height), 0xFF000000u);
    return b;
}

// Storage stays 32 bits a pixel. The flag changes the reported depth and makes setDIBits reduce
// colours to black or white.
std::unique_ptr<Bitmap> Bitmap::createMonochrome(int32_t width, int32_t height)
{
    auto b = createCompatible(width, height);
    if (b)
        b->d->mono = true;
    return b;
}

std::unique_ptr<Bitmap> Bitmap::createDIBSection(const BitmapInfoHeader& header, void** bits)
{
    // Cleared first, so every refusal below leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    // INT32_MIN is refused because its negation does not fit in 32 bits.
    if (header.size < 40 || header.bitCount != 32 || header.compression != kCompressionNone
        || header.width <= 0 || header.height == 0 || header.height == INT32_MIN)
        return nullptr;
    std::unique_ptr<Bitmap> b(new Bitmap);
    int32_t h = header.height < 0 ? -header.height : header.height;
    if (!b->d->allocate(header.width, h, header.height > 0))
        return nullptr;
    std::memset(b->d->storage.get(), 0, size_t(header.width) * size_t(h) * 4);
    b->d->section = true;
    // Pixels written by setDIBits then get a top byte of 0, and imageOfBitmap takes its copying
    // path.
    b->d->alphaFill = 0;
    // The lowest address, not top: for a positive height that is the bottom row, as DIB memory is
    // laid out.
    if (bits)
        *bits = b->d->storage.get();
    return b;
}

int32_t Bitmap::width() const { return d->width; }
int32_t Bitmap::height() const { return d->height; }
int Bitmap::bitsPerPixel() const { return d->mono ? 1 : 32; }
bool Bitmap::isMonochrome() const { return d->mono; }
bool Bitmap::isDIBSection() const { return d->section; }
void* Bitmap::bits() { return d->section ? d->storage.get() : nullptr; }

// Keeps the upper left part that fits. Sections are refused, as their pixel address has been
// handed out. The new block is complete before the old one is replaced, so a failure leaves the
// bitmap as it was.
bool Bitmap::resize(int32_t width, int32_t height)
{
    if (d->section || width < 0 || height < 0)
        return false;
    Impl next;
    if (!next.allocate(std::max(width, 1), std::max(height, 1), false))
        return false;
    const uint32_t fill = 0xFF000000u; // new pixels are black
    for (int32_t y = 0; y < next.height; ++y) {
        uint32_t* out = next.row(y);
        // Rows past the old height keep nothing, so d->row is not called for them. Widening from
        // 10 to 14 copies 10 pixels and blackens 4.
        int32_t kept = y < d->height ? std::min(next.width, d->width) : 0;
        if (kept)
            std::memcpy(out, d->row(y), size_t(kept) * 4);
        std::fill(out + kept, out + next.width, fill);
    }
    // Storage, top and pitch must change together, since top points into the block. Flags such as
    // mono stay with d.
    d->storage = std::move(next.storage);
    d->width = next.width;
    d->height = next.height;
    d->top = next.top;
    d->pitch = next.pitch;
    return true;
}

QImage imageOfBitmap(const Bitmap& bitmap)
{
    const Bitmap::Impl& b = bitmap.impl();
    if (!b.top)
        return QImage();
    // This image borrows the bitmap's pixels without copying, so it must not be used after the
    // bitmap is resized or destroyed. Other bitmaps are copied, either to turn the rows round or
    // to set the top byte that RGB32 expects as 0xFF.
    if (b.pitch > 0 && b.alphaFill == 0xFF000000u)
        return QImage(
            reinterpret_cast<const uchar*>(b.top), b.width, b.height, b.pitch * 4, QImage::Format_RGB32);
    QImage copy(b.width, b.height, QImage::Format_RGB32);
    for (int32_t y = 0; y < b.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(copy.scanLine(y));
        const uint32_t* in = b.row(y);
        for (int32_t x = 0; x < b.width; ++x)
            out[x] = in[x] | 0xFF000000u;
    }
    return copy;
}

std::unique_ptr<Bitmap> bitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto bitmap = Bitmap::createCompatible(image.width(), image.height());
    if (!bitmap)
        return nullptr;
    // RGB32 has the same word layout as the bitmap, which lets whole rows be copied; transparency
    // is dropped.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap::Impl& b = bitmap->impl();
    for (int32_t y = 0; y < b.height; ++y)
        std::memcpy(b.row(y), rgb.constScanLine(y), size_t(b.width) * 4);
    return bitmap;
}

namespace {

    // Entries are stored blue, green, red, unused: bytes 10 20 30 00 (hex) give 0xFF302010. An
    // index beyond the table gives black instead of reading past it.
    uint32_t tableColor(const uint8_t* table, uint32_t entries, uint32_t index)
    {
        if (index >= entries)
            return 0xFF000000u;
        const uint8_t* e = table + index * 4;
        return 0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }

    // One colour's run of bits in a pixel, widened to 8 bits.
    struct Channel {
        uint32_t mask = 0;
        int shift = 0;
        int width = 0;

        explicit Channel(uint32_t m)
            : mask(m)
        {
            // Without this return the search for the lowest set bit would find none and shift too
            // far. A mask of 0x07E0 gives shift 5 and width 6.
            if (!m)
                return;
            while (!((m >> shift) & 1))
                ++shift;
            while (width + shift < 32 && ((m >> (shift + width)) & 1))
                ++width;
        }
        uint32_t value(uint32_t pixel) const
        {
            if (!width)
                return 0;
            uint32_t v = (pixel & mask) >> shift;
            if (width >= 8)
                return v >> (width - 8);
            // Short runs repeat their bits, so that all ones is 255.
            uint32_t out = 0;
            // Five bits 10110 are written twice as 1011010110, then the two surplus low bits are
            // dropped, leaving 10110101, or 181.
            for (int filled = 0; filled < 8; filled += width)
                out = (out << width) | v;
            return (out >> (((8 + width - 1) / width) * width - 8)) & 0xFF;
        }
    };

    uint32_t maskedColor(const Channel* c, uint32_t pixel)
    {
        return 0xFF000000u | (c[0].value(pixel) << 16) | (c[1].value(pixel) << 8) | c[2].value(pixel);
    }

}

bool validColorMasks(uint16_t bitCount, const uint32_t masks[3])
{
    if (bitCount != 16 && bitCount != 32)
        return false;
    const uint32_t within = bitCount == 32 ? 0xFFFFFFFFu : 0xFFFFu;
    uint32_t seen = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = masks[i];
        // Each mask must be non-empty, lie within the pixel and share no bit with an earlier one.
        if (!m || (m & ~within) || (m & seen))
            return false;
        // One run: adding the lowest bit carries through it to a single bit.
        const uint32_t low = m & (~m + 1);
        // The sum needs 64 bits: 0xFF000000 carries to bit 32, which 32 bits would lose. A split
        // mask such as 0x0F0F gives 0x0F10, more than one bit, and is refused.
        const uint64_t carried = uint64_t(m) + low;
        if (carried & (carried - 1))
            return false;
        seen |= m;
    }
    return true;
}

// The header must be followed in memory by its masks or colour table, and bits starts at scan line
// startScan. Rows not supplied stay black in out; on false, out is untouched.
bool decodeDib(
    const BitmapInfoHeader* info, const void* bits, int32_t startScan, int32_t scanCount, DecodedDib& out)
{
    if (!info || !bits || info->size < 40 || info->width <= 0 || info->height == 0 || info->height == INT32_MIN)
        return false;
    const uint32_t bc = info->bitCount;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32)
        return false;
    // Without masks, 16 bits are 5-5-5 and 32 bits 8-8-8 with the top byte unused.
    uint32_t masks[3] = { 0x7C00u, 0x03E0u, 0x001Fu };
    if (bc == 32) {
        masks[0] = 0x00FF0000u;
        masks[1] = 0x0000FF00u;
        masks[2] = 0x000000FFu;
    }
    if (info->compression == kCompressionBitfields) {
        // The masks start 40 bytes in, whatever size the header states. The check also refuses
        // masks for depths other than 16 and 32.
        std::memcpy(masks, reinterpret_cast<const uint8_t*>(info) + 40, sizeof masks);
        if (!validColorMasks(uint16_t(bc), masks))
            return false;
    } else if (info->compression != kCompressionNone) {
        return false;
    }
    const Channel channels[3] = { Channel(masks[0]), Channel(masks[1]), Channel(masks[2]) };
    const int32_t w = info->width;
    const int32_t h = info->height < 0 ? -info->height : info->height;
    if (w > kMaxBitmapSide || h > kMaxBitmapSide)
        return false;
    const bool bottomUp = info->height > 0;
    uint32_t entries = 0;
    // A count of 0 means a full table, and a larger count than the depth can address is cut, to
    // 256 at 8 bits.
    if (bc <= 8)
        entries = info->colorsUsed ? std::min<uint32_t>(info->colorsUsed, 1u << bc) : (1u << bc);
    const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + info->size;

    // The start is limited first, so the room left is not negative: of 10 lines, start 8 and count
    // 5 become 8 and 2.
    startScan = std::clamp(startScan, 0, h);
    scanCount = std::clamp(scanCount, 0, h - startScan);
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t(w) * size_t(h), 0xFF000000u);
    out.rowCount = scanCount;
    // For 10 bottom-up lines, start 2 and count 3 fill rows 7, 6 and 5, so the first row is 5.
    out.firstRow = bottomUp ? h - startScan - scanCount : startScan;

    const uint32_t rowBytes = dibRowBytes(bc, w);
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int32_t i = 0; i < scanCount; ++i) {
        const uint8_t* in = src + size_t(i) * rowBytes;
        int32_t scan = startScan + i;
        int32_t y = bottomUp ? h - 1 - scan : scan;
        uint32_t* o = out.pixels.data() + size_t(y) * size_t(w);
        switch (bc) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            for (int32_t x = 0; x < w; ++x)
                o[x] = tableColor(table, entries, (in[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int32_t x = 0; x < w; ++x)
                o[x] = tableColor(table, entries, (x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4));
            break;
        case 8:
            for (int32_t x = 0; x < w; ++x)
                o[x] = tableColor(table, entries, in[x]);
            break;
        case 16:
            for (int32_t x = 0; x < w; ++x)
                o[x] = maskedColor(channels, in[2 * x] | (uint32_t(in[2 * x + 1]) << 8));
            break;
        case 24:
            for (int32_t x = 0; x < w; ++x)
                o[x] = 0xFF000000u | (uint32_t(in[3 * x + 2]) << 16) | (uint32_t(in[3 * x + 1]) << 8)
                    | in[3 * x];
            break;
        case 32:
            for (int32_t x = 0; x < w; ++x)
                o[x] = maskedColor(channels,
                    uint32_t(in[4 * x]) | (uint32_t(in[4 * x + 1]) << 8) | (uint32_t(in[4 * x + 2]) << 16)
                        | (uint32_t(in[4 * x + 3]) << 24));
            break;
        }
    }
    return true;
}

// Without a buffer it fills in the header and answers the bitmap's height; with one it writes 24-
// or 32-bit rows and answers how many. 0 means refusal.
int getDIBits(const Bitmap& bitmap, int32_t startScan, int32_t scanCount, void* bits, BitmapInfoHeader* info)
{
    if (!info || info->size < 40)
        return 0;
    const Bitmap::Impl& b = bitmap.impl();
    if (!bits) {
        // A depth of 0 asks for the bitmap's own description; otherwise the caller's format stands
        // and just the image size is worked out.
        if (info->bitCount == 0) {
            info->width = b.width;
            info->height = b.height;
            info->planes = 1;
            info->bitCount = uint16_t(bitmap.bitsPerPixel());
            info->compression = kCompressionNone;
        }
        int32_t h = info->height < 0 ? -info->height : info->height;
        info->imageSize = dibRowBytes(info->bitCount, info->width) * uint32_t(h);
        return b.height;
    }
    if ((info->bitCount != 24 && info->bitCount != 32) || info->compression != kCompressionNone
        || info->width <= 0 || info->height == 0 || info->height == INT32_MIN)
        return 0;
    // The caller's header sizes its buffer; the bitmap's pixels are cut or padded to it.
    const bool bottomUp = info->height > 0;
    // A shorter buffer keeps the bottom rows when bottom-up and the top rows when top-down: for
    // 100 rows into 60, rows 99 to 40 or 0 to 59.
    const int32_t rows = std::min(b.height, bottomUp ? info->height : -info->height);
    const int32_t cols = std::min(b.width, info->width);
    startScan = std::clamp(startScan, 0, rows);
    scanCount = std::clamp(scanCount, 0, rows - startScan);
    const uint32_t rowBytes = dibRowBytes(info->bitCount, info->width);
    auto* dst = static_cast<uint8_t*>(bits);
    for (int32_t i = 0; i < scanCount; ++i) {
        int32_t scan = startScan + i;
        const uint32_t* in = b.row(bottomUp ? b.height - 1 - scan : scan);
        uint8_t* o = dst + size_t(i) * rowBytes;
        // Clears the row's padding and any columns beyond the bitmap's width.
        std::memset(o, 0, rowBytes);
        if (info->bitCount == 32) {
            for (int32_t x = 0; x < cols; ++x) {
                // A section's top byte is passed on as stored; for other bitmaps the 0xFF filler
                // is replaced by 0.
                uint32_t v = b.section ? in[x] : (in[x] & 0x00FFFFFFu);
                std::memcpy(o + 4 * x, &v, 4);
            }
        } else {
            for (int32_t x = 0; x < cols; ++x) {
                o[3 * x] = uint8_t(in[x]);
                o[3 * x + 1] = uint8_t(in[x] >> 8);
                o[3 * x + 2] = uint8_t(in[x] >> 16);
            }
        }
    }
    // The size of the whole picture the header describes, even if fewer lines were copied.
    info->imageSize = rowBytes * uint32_t(bottomUp ? info->height : -info->height);
    return scanCount;
}

// Answers the number of lines decoded, including those that fall outside the bitmap; 0 when the
// picture is refused.
int setDIBits(
    Bitmap& bitmap, int32_t startScan, int32_t scanCount, const void* bits, const BitmapInfoHeader* info)
{
    DecodedDib dib;
    if (!decodeDib(info, bits, startScan, scanCount, dib))
        return 0;
    Bitmap::Impl& b = bitmap.impl();
    // Scan lines count from the bitmap's bottom row for bottom-up pictures.
    const int32_t offset = info->height > 0 ? b.height - dib.height : 0;
    for (int32_t y = dib.firstRow; y < dib.firstRow + dib.rowCount; ++y) {
        // A 100-row bottom-up picture on a 60-row bitmap has offset -40, so its rows 0 to 39 are
        // skipped here.
        if (y + offset < 0 || y + offset >= b.height)
            continue;
        uint32_t* o = b.row(y + offset);
        const uint32_t* in = dib.pixels.data() + size_t(y) * size_t(dib.width);
        for (int32_t x = 0; x < std::min(b.width, dib.width); ++x) {
            uint32_t v = (in[x] & 0x00FFFFFFu);
            // Pure white alone stays white; even 0xFFFFFE turns black.
            if (b.mono)
                v = v == 0x00FFFFFFu ? 0x00FFFFFFu : 0;
            o[x] = v | b.alphaFill;
        }
    }
    return dib.rowCount;
}

}
