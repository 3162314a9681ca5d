/*
 * Checks how device contexts and bitmaps move pixels: plain copies, raster operations, stretches,
 * alpha blends, transfers to and from device-independent rows, and conversion to QImage. A typical
 * test paints a small source surface, transfers it to a second one and reads single pixels back.
 * New surfaces start white, which several tests use to show that pixels outside the target
 * rectangle stay untouched. Tests of sections also read and write the pixel memory directly, so
 * they fix the row order and word layout as well as the drawn result. The test of large bitmaps
 * reads the process's own memory map, which ties it to Linux.
 */
#include "DrawingSurface.h"
#include "platform/linux/BitmapImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A surface whose pixel (x, y) is rgb(x * 10, y * 10, 7).
DrawingSurface gradient(int32_t w, int32_t h)
{
    DrawingSurface s(w, h);
    // The casts wrap above 255, so colours are distinct only for coordinates up to 25; x = 26
    // would give 260, stored as 4.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            s.dc->setPixel(x, y, rgb(uint8_t(x * 10), uint8_t(y * 10), 7));
    return s;
}

}

TEST(DeviceBlit, SameSizeCopyIsPixelForPixel)
{
    DrawingSurface src = gradient(8, 6);
    DrawingSurface dst(12, 10);
    // The target covers x 3 to 7 and y 2 to 5, and (3, 2) reads source (1, 1). The far corner (7,
    // 5) therefore reads (5, 4), which is rgb(50, 40, 7).
    EXPECT_TRUE(dst.dc->bitBlt(3, 2, 5, 4, *src.dc, 1, 1, kSrcCopy));
    EXPECT_EQ(dst.dc->getPixel(3, 2), rgb(10, 10, 7));
    EXPECT_EQ(dst.dc->getPixel(7, 5), rgb(50, 40, 7));
    // These two pixels lie one step right of and one step below the target, so a copy that is one
    // column or row too large would overwrite their white.
    EXPECT_EQ(dst.dc->getPixel(8, 5), 0x00FFFFFFu);
    EXPECT_EQ(dst.dc->getPixel(7, 6), 0x00FFFFFFu);
}

TEST(DeviceBlit, TernaryRopsCombineSourceAndDestination)
{
    struct Case {
        uint32_t rop;
        ColorRef src, dst, expected;
    };
    // Each channel is combined bit by bit. For kSrcAnd, F0 & 3C = 30, 0F & 3C = 0C and FF & 3C =
    // 3C. The last three operations ignore the source, so its colour there must leave no trace in
    // the result.
    const Case cases[] = {
        { kSrcAnd, rgb(0xF0, 0x0F, 0xFF), rgb(0x3C, 0x3C, 0x3C), rgb(0x30, 0x0C, 0x3C) },
        { kSrcPaint, rgb(0xF0, 0x0F, 0x00), rgb(0x0C, 0x30, 0x00), rgb(0xFC, 0x3F, 0x00) },
        { kSrcInvert, rgb(0xFF, 0x00, 0x0F), rgb(0x0F, 0x0F, 0x0F), rgb(0xF0, 0x0F, 0x00) },
        { kMergePaint, rgb(0xFF, 0x00, 0xF0), rgb(0x00, 0x0F, 0x0F),
            rgb(0x00, 0xFF, 0x0F) }, // NOT src OR dst
        { kNotSrcCopy, rgb(0xFF, 0x00, 0x0F), rgb(1, 1, 1), rgb(0x00, 0xFF, 0xF0) },
        { kDstInvert, rgb(1, 2, 3), rgb(0x0F, 0xF0, 0x00), rgb(0xF0, 0x0F, 0xFF) },
        { kBlackness, rgb(1, 2, 3), rgb(9, 9, 9), 0 },
        { kWhiteness, rgb(1, 2, 3), rgb(9, 9, 9), 0x00FFFFFF },
    };
    for (const Case& c : cases) {
        // Both surfaces are made anew for each case, so no result can depend on what an earlier
        // operation left behind.
        DrawingSurface src(2, 2), dst(2, 2);
        src.dc->fillRect({ 0, 0, 2, 2 }, Brush::solid(c.src));
        dst.dc->fillRect({ 0, 0, 2, 2 }, Brush::solid(c.dst));
        dst.dc->bitBlt(0, 0, 2, 2, *src.dc, 0, 0, c.rop);
        EXPECT_EQ(dst.dc->getPixel(1, 1), c.expected) << std::hex << c.rop;
    }
}

TEST(DeviceBlit, MaskPairShowsPictureWhereTheMaskIsBlack)
{
    // The two passes of masked drawing: NOT mask OR dest, then picture AND dest.
    DrawingSurface picture(2, 1), mask(2, 1), dst(2, 1);
    picture.dc->fillRect({ 0, 0, 2, 1 }, Brush::solid(rgb(200, 0, 0)));
    // Pixel 1 of the mask is not set: it keeps the white of a new surface, which marks it
    // transparent.
    mask.dc->setPixel(0, 0, 0); // opaque
    dst.dc->fillRect({ 0, 0, 2, 1 }, Brush::solid(rgb(0, 0, 200)));
    // A masked picture is white where transparent, so AND keeps the destination there.
    picture.dc->setPixel(1, 0, 0x00FFFFFF);
    // This pass must come first. Pixel 0 becomes NOT black OR blue = white, and pixel 1 becomes
    // NOT white OR blue = blue; the AND then gives red and blue. In the other order pixel 0 would
    // be red AND blue = black, and this pass would turn it white.
    dst.dc->bitBlt(0, 0, 2, 1, *mask.dc, 0, 0, kMergePaint);
    dst.dc->bitBlt(0, 0, 2, 1, *picture.dc, 0, 0, kSrcAnd);
    EXPECT_EQ(dst.dc->getPixel(0, 0), rgb(200, 0, 0));
    EXPECT_EQ(dst.dc->getPixel(1, 0), rgb(0, 0, 200));
}

TEST(DeviceBlit, StretchDoublesAndHalves)
{
    DrawingSurface src = gradient(4, 4);
    DrawingSurface big(8, 8);
    // Each source pixel fills a 2 x 2 block, so (1, 1) still shows source (0, 0), and (7, 6) shows
    // source (3, 3).
    big.dc->stretchBlt(0, 0, 8, 8, *src.dc, 0, 0, 4, 4, kSrcCopy);
    EXPECT_EQ(big.dc->getPixel(0, 0), rgb(0, 0, 7));
    EXPECT_EQ(big.dc->getPixel(1, 1), rgb(0, 0, 7));
    EXPECT_EQ(big.dc->getPixel(7, 6), rgb(30, 30, 7));

    // Halftone averages the source pixels that fall into a destination pixel.
    DrawingSurface small(2, 2);
    // The call returns the mode that was set before, which also shows that a new context starts in
    // kBlackOnWhite.
    EXPECT_EQ(small.dc->setStretchMode(kHalftone), kBlackOnWhite);
    small.dc->stretchBlt(0, 0, 2, 2, *src.dc, 0, 0, 4, 4, kSrcCopy);
    // Source columns 0 and 1 hold red 0 and 10, which average to 5; columns 2 and 3 hold 20 and
    // 30, which average to 25. Green does the same down the rows.
    EXPECT_EQ(small.dc->getPixel(0, 0), rgb(5, 5, 7));
    EXPECT_EQ(small.dc->getPixel(1, 1), rgb(25, 25, 7));
    EXPECT_EQ(small.dc->stretchMode(), kHalftone); // the mode stays set
}

TEST(DeviceBlit, NegativeExtentsMirror)
{
    DrawingSurface src = gradient(5, 3);
    DrawingSurface flipped(5, 3);
    // With a negative width the origin is the rightmost column and is itself drawn: x = 4 and
    // width -5 cover columns 4 down to 0, so column x shows source column 4 - x.
    flipped.dc->stretchBlt(4, 0, -5, 3, *src.dc, 0, 0, 5, 3, kSrcCopy);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(flipped.dc->getPixel(x, y), src.dc->getPixel(4 - x, y)) << x << "," << y;
    // Mirroring twice must restore the picture exactly; an error of one column in the mirrored
    // origin would show here as a shift.
    DrawingSurface back(5, 3);
    back.dc->stretchBlt(4, 0, -5, 3, *flipped.dc, 0, 0, 5, 3, kSrcCopy);
    EXPECT_EQ(back.picture(), src.picture());
    EXPECT_EQ(back.dc->getPixel(4, 2), src.dc->getPixel(4, 2));

    DrawingSurface upsideDown(5, 3);
    // The same rule holds for rows: y = 2 and height -3 cover rows 2 down to 0, so the top row
    // shows source row 2.
    upsideDown.dc->stretchBlt(0, 2, 5, -3, *src.dc, 0, 0, 5, 3, kSrcCopy);
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(upsideDown.dc->getPixel(x, 0), src.dc->getPixel(x, 2));
}

TEST(DeviceBlit, CopiesWithinOneSurfaceMayOverlap)
{
    DrawingSurface s = gradient(6, 1);
    // Source and target share columns 1 to 4. A plain left-to-right copy would read pixels it had
    // already overwritten and spread pixel 0 over the whole row, so the copy has to behave as if
    // the source were read first.
    s.dc->bitBlt(1, 0, 5, 1, *s.dc, 0, 0, kSrcCopy);
    for (int32_t x = 1; x < 6; ++x)
        EXPECT_EQ(s.dc->getPixel(x, 0), rgb(uint8_t((x - 1) * 10), 0, 7));
}

TEST(DeviceBlit, ConstantAlphaBlendsOverTheDestination)
{
    struct Case {
        uint8_t alpha;
        ColorRef expected;
    };
    // The source is a new, white surface and the target is black, so the result equals the alpha
    // itself: 255 * 128 / 255 = 128. The false in the blend argument leaves the source's own alpha
    // out of use.
    const Case cases[] = { { 0, rgb(0, 0, 0) }, { 255, rgb(255, 255, 255) }, { 128, rgb(128, 128, 128) } };
    for (const Case& c : cases) {
        DrawingSurface src(3, 3), dst(3, 3);
        dst.dc->fillRect({ 0, 0, 3, 3 }, Brush::solid(0));
        EXPECT_TRUE(dst.dc->alphaBlend(0, 0, 3, 3, *src.dc, 0, 0, 3, 3, { c.alpha, false }));
        EXPECT_EQ(dst.dc->getPixel(1, 1), c.expected) << int(c.alpha);
    }
}

TEST(DeviceBlit, PerPixelPremultipliedAlphaBlend)
{
    BitmapInfoHeader h;
    h.width = 3;
    h.height = 1; // bottom-up, one row
    h.bitCount = 32;
    void* bits = nullptr;
    auto section = Bitmap::createDIBSection(h, &bits);
    ASSERT_TRUE(section);
    auto* px = static_cast<uint32_t*>(bits);
    // Section words hold alpha in the top byte, then red, green and blue.
    px[0] = 0xFFFF0000u; // opaque red
    px[1] = 0x00000000u; // fully transparent
    px[2] = 0x80800000u; // half-transparent red, premultiplied
    auto sdc = DeviceContext::createMemory();
    // The context is given a plain pointer while section keeps the bitmap. As sdc is declared
    // later, it is destroyed first and never outlives the bitmap it has selected.
    sdc->selectBitmap(section.get());
    DrawingSurface dst(3, 1);
    dst.dc->fillRect({ 0, 0, 3, 1 }, Brush::solid(rgb(0, 0, 255)));
    EXPECT_TRUE(dst.dc->alphaBlend(0, 0, 3, 1, *sdc, 0, 0, 3, 1, { 255, true }));
    EXPECT_EQ(dst.dc->getPixel(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(dst.dc->getPixel(1, 0), rgb(0, 0, 255));
    // Premultiplied red is added as it is, 0x80 = 128, while the destination is scaled by the
    // remaining alpha: 255 * (255 - 128) / 255 = 127 for blue.
    EXPECT_EQ(dst.dc->getPixel(2, 0), rgb(128, 0, 127));
    // Mirrored or out-of-source blends are refused.
    EXPECT_FALSE(dst.dc->alphaBlend(2, 0, -3, 1, *sdc, 0, 0, 3, 1, { 255, true }));
    // Starting at source x 1 with a width of 3 would need column 3, but the section ends at column
    // 2.
    EXPECT_FALSE(dst.dc->alphaBlend(0, 0, 3, 1, *sdc, 1, 0, 3, 1, { 255, true }));
}

TEST(DeviceBlit, SectionMemoryIsBottomUpForPositiveHeights)
{
    BitmapInfoHeader h;
    h.width = 2;
    h.height = 2;
    h.bitCount = 32;
    void* bits = nullptr;
    auto section = Bitmap::createDIBSection(h, &bits);
    ASSERT_TRUE(section);
    static_cast<uint32_t*>(bits)[0] = 0x00112233u; // first row in memory is the bottom row
    auto dc = DeviceContext::createMemory();
    dc->selectBitmap(section.get());
    EXPECT_EQ(dc->getPixel(0, 1), rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(dc->getPixel(0, 0), 0u);
    dc->setPixel(1, 0, rgb(0xAA, 0xBB, 0xCC));
    // Pixel (1, 0) is in the top row, the second row in memory, so its index is 1 * 2 + 1 = 3. The
    // mask drops the top byte, whose value after setPixel is not tested here.
    EXPECT_EQ(static_cast<uint32_t*>(bits)[3] & 0xFFFFFF, 0x00AABBCCu);

    h.bitCount = 24;
    // A refused call also sets the pointer to null, so the address from the earlier section does
    // not remain in bits.
    EXPECT_FALSE(Bitmap::createDIBSection(h, &bits));
    EXPECT_EQ(bits, nullptr);
}

TEST(DeviceBlit, DeviceIndependentRowsRoundTrip)
{
    DrawingSurface src = gradient(3, 2);
    for (uint16_t bitCount : { uint16_t(24), uint16_t(32) }) {
        BitmapInfoHeader info;
        info.width = 3;
        info.height = 2;
        info.bitCount = bitCount;
        // Without a buffer the call only fills in the header, including imageSize, and still
        // returns the row count. The buffer below is sized from that answer, so this call has to
        // come first.
        ASSERT_EQ(getDIBits(*src.bitmap, 0, 2, nullptr, &info), 2);
        EXPECT_EQ(info.imageSize, dibRowBytes(bitCount, 3) * 2);
        std::vector<uint8_t> rows(info.imageSize);
        ASSERT_EQ(getDIBits(*src.bitmap, 0, 2, rows.data(), &info), 2);
        // Bottom row first: the first pixel is (0, 1) = rgb(0, 10, 7) as blue, green, red.
        EXPECT_EQ(rows[0], 7);
        EXPECT_EQ(rows[1], 10);
        EXPECT_EQ(rows[2], 0);
        DrawingSurface back(3, 2);
        // The same header and rows go back into a second bitmap, so both directions must agree on
        // row order, channel order and padding for the pictures to match.
        EXPECT_EQ(setDIBits(*back.bitmap, 0, 2, rows.data(), &info), 2);
        EXPECT_EQ(back.picture(), src.picture());
        EXPECT_EQ(back.dc->getPixel(2, 1), src.dc->getPixel(2, 1));
    }
}

TEST(DeviceBlit, StretchDIBitsDrawsPalettedAndTopDownPictures)
{
    // An 8-bit, 2 x 2, top-down picture with a two-entry colour table.
    struct {
        BitmapInfoHeader header;
        // The table has to follow the header directly in memory, because stretchDIBits receives
        // only the header's address and has to find the colours behind it.
        uint8_t table[8];
    } info {};
    info.header.width = 2;
    // The negative height makes the first row in memory the top one.
    info.header.height = -2;
    info.header.bitCount = 8;
    info.header.colorsUsed = 2;
    // Each entry takes four bytes, blue, green, red and an unused one, so 0, 0, 255, 0 is red.
    const uint8_t table[8] = { 0, 0, 255, 0, 0, 255, 0, 0 }; // red, green
    std::memcpy(info.table, table, 8);
    // Each row is two index bytes and two bytes of padding, as rows are filled up to a multiple of
    // four. The indices are 0, 1 for the top row and 1, 1 for the bottom one.
    const uint8_t rows[8] = { 0, 1, 0, 0, 1, 1, 0, 0 };
    DrawingSurface dst(4, 4);
    // The result counts source rows, 2, and not the 4 rows drawn. At twice the size, (3, 0) shows
    // source (1, 0) and (1, 3) shows source (0, 1), both green.
    EXPECT_EQ(dst.dc->stretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, rows, &info.header, kSrcCopy), 2);
    EXPECT_EQ(dst.dc->getPixel(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(dst.dc->getPixel(3, 0), rgb(0, 255, 0));
    EXPECT_EQ(dst.dc->getPixel(1, 3), rgb(0, 255, 0));

    // Run-length data is not drawn, and the call reports this by returning 0 rows.
    info.header.compression = kCompressionRle8;
    EXPECT_EQ(dst.dc->stretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, rows, &info.header, kSrcCopy), 0);
}

TEST(DeviceBlit, SetDIBitsToDeviceCountsTheSourceFromTheBottom)
{
    DrawingSurface src = gradient(4, 4);
    BitmapInfoHeader info;
    info.width = 4;
    info.height = 4;
    info.bitCount = 24;
    std::vector<uint8_t> rows(dibRowBytes(24, 4) * 4);
    getDIBits(*src.bitmap, 0, 4, rows.data(), &info);
    DrawingSurface dst(4, 4);
    // The lower-left 2 x 2 of the picture: source y 0 from the bottom.
    EXPECT_EQ(dst.dc->setDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 4, rows.data(), &info), 4);
    // The lower two rows of a 4-row picture are rows 2 and 3 from the top, so target row 0 shows
    // source row 2. The returned 4 is the number of rows supplied, not the 2 rows drawn.
    EXPECT_EQ(dst.dc->getPixel(0, 0), src.dc->getPixel(0, 2));
    EXPECT_EQ(dst.dc->getPixel(1, 1), src.dc->getPixel(1, 3));
    EXPECT_EQ(dst.dc->getPixel(2, 2), 0x00FFFFFFu);
}

TEST(DeviceBlit, BitmapsOfUnreasonableSizeAreRefused)
{
    EXPECT_FALSE(Bitmap::createCompatible(40000, 10));
    EXPECT_FALSE(Bitmap::createCompatible(-1, 10));
    // A size of zero is not an error, unlike a negative one: it yields a usable bitmap one pixel
    // wide.
    auto tiny = Bitmap::createCompatible(0, 0);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width(), 1);
    auto b = Bitmap::createCompatible(3, 3);
    EXPECT_TRUE(b->resize(5, 2));
    EXPECT_EQ(b->width(), 5);
    EXPECT_EQ(b->height(), 2);
}

// Whether any mapping of this process holds the address.
bool isMapped(const void* p)
{
    const auto at = reinterpret_cast<uintptr_t>(p);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // A line of the map starts with two hexadecimal addresses joined by a hyphen. The parse
        // stops at the hyphen here, and at the space after the second address below.
        const uintptr_t from = std::stoull(line, nullptr, 16);
        const uintptr_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
        // The end address is the first byte past the mapping, so it does not belong to it.
        if (at >= from && at < to)
            return true;
    }
    return false;
}

// Stores of a large page or more have mappings of their own: their pixels
// survive resizes across that size either way, both row orders of a section
// work, and each store is given back when its bitmap goes or changes size.
TEST(DeviceBlit, LargeBitmapsKeepTheirPixelsAndGiveTheirStoresBack)
{
    struct Step {
        int32_t w, h;
    };
    // At four bytes a pixel these take 3145728, 3520000, 240000, 8800000 and 4800 bytes, so the
    // steps go from small to large, large to large, and back down, twice crossing the limit in
    // each direction.
    const Step sizes[] = { { 1024, 768 }, { 1100, 800 }, { 300, 200 }, { 2000, 1100 }, { 40, 30 } };
    auto b = Bitmap::createCompatible(20, 20);
    ASSERT_TRUE(b);
    std::vector<const void*> given;
    for (const Step& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        // Row 5, column 7 exists at every size used, including the first 20 x 20, so this pixel
        // has to survive each resize.
        b->impl().row(5)[7] = 0xFF123456u;
        // The address must be taken before the resize, which may replace the store.
        const void* before = b->impl().top;
        ASSERT_TRUE(b->resize(s.w, s.h));
        EXPECT_EQ(b->impl().row(5)[7], 0xFF123456u);
        // In the two shrinking steps this corner is not new: it has been black since the step to
        // 1024 x 768 and must have been kept.
        EXPECT_EQ(b->impl().row(s.h - 1)[s.w - 1], 0xFF000000u); // new pixels are black
        given.push_back(before);
    }
    const void* last = b->impl().top;
    b.reset();
    // The list now holds the stores in order of size change: 0 is 20 x 20, 1 is 1024 x 768, 2 is
    // 1100 x 800, 3 is 300 x 200, 4 is 2000 x 1100 and 5 is 40 x 30. Small stores are not tested,
    // as an allocator may keep freed memory mapped.
    given.push_back(last);
    // The large ones among them (the first is small, as are 300 x 200 and 40 x 30).
    for (size_t i : { size_t(1), size_t(2), size_t(4) })
        EXPECT_FALSE(isMapped(given[i])) << "store " << i;

    for (int32_t height : { 700, -700 }) {
        BitmapInfoHeader header;
        header.width = 1000;
        header.height = height;
        header.bitCount = 32;
        void* bits = nullptr;
        auto section = Bitmap::createDIBSection(header, &bits);
        ASSERT_TRUE(section);
        auto* words = static_cast<uint32_t*>(bits);
        EXPECT_EQ(words[0], 0u);
        EXPECT_EQ(words[1000 * 700 - 1], 0u);
        words[0] = 0x00ABCDEFu; // the first row in memory: the bottom one of a bottom-up section
        auto dc = DeviceContext::createMemory();
        dc->selectBitmap(section.get());
        EXPECT_EQ(dc->getPixel(0, height > 0 ? 699 : 0), rgb(0xAB, 0xCD, 0xEF));
        // The section is released while dc still exists, so it has to be deselected first.
        dc->selectBitmap(nullptr);
        section.reset();
        // Here bits serves only as an address to look up; the memory behind it is gone and must
        // not be read.
        EXPECT_FALSE(isMapped(bits));
    }
}

TEST(DeviceBlit, ReadingIntoASmallerHeaderStaysInsideTheBuffer)
{
    DrawingSurface src = gradient(8, 8);
    BitmapInfoHeader info;
    info.width = 2;
    info.height = 2;
    info.bitCount = 24;
    // Two 24-bit pixels take 6 bytes, padded to 8, so the picture needs 16 bytes. The 16 bytes
    // after it hold 0xEE to reveal any write past the end.
    std::vector<uint8_t> rows(dibRowBytes(24, 2) * 2 + 16, 0xEE);
    // Eight rows are requested, but the header has room for two, and the result is the number
    // really written.
    EXPECT_EQ(getDIBits(*src.bitmap, 0, 8, rows.data(), &info), 2);
    for (size_t i = dibRowBytes(24, 2) * 2; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], 0xEE) << i;
    // Scan line 0 of a bottom-up picture is the bitmap's bottom row.
    EXPECT_EQ(rows[1], 70); // green of (0, 7)
}

TEST(DeviceBlit, BitmapsConvertToAndFromScreenImages)
{
    DrawingSurface src = gradient(5, 4);
    QImage image = imageOfBitmap(*src.bitmap);
    ASSERT_EQ(image.size(), QSize(5, 4));
    // Pixel (3, 2) is rgb(30, 20, 7), or 1E, 14, 07 in hexadecimal; the mask removes the image's
    // alpha.
    EXPECT_EQ(image.pixel(3, 2) & 0xFFFFFF, 0x1E1407u);
    auto back = bitmapFromImage(image);
    ASSERT_TRUE(back);
    auto dc = DeviceContext::createMemory();
    dc->selectBitmap(back.get());
    EXPECT_EQ(dc->getPixel(3, 2), src.dc->getPixel(3, 2));
    // An empty image gives no bitmap instead of one of minimal size.
    EXPECT_FALSE(bitmapFromImage(QImage()));
}

TEST(DeviceBlit, StretchOntoAHugeRectangleDrawsItsVisiblePart)
{
    // The surface sees the middle of the stretched picture, where its four pixels meet.
    DrawingSurface src = gradient(2, 2);
    DrawingSurface nearest(4, 4);
    nearest.dc->setStretchMode(kColorOnColor);
    EXPECT_TRUE(nearest.dc->stretchBlt(-20000, -20000, 40000, 40000, *src.dc, 0, 0, 2, 2, kSrcCopy));
    // Each source pixel covers 20000 columns and rows, and the border between them is at 0. The
    // visible pixels 0 to 3 all lie just past it, so all 16 show source (1, 1).
    EXPECT_EQ(nearest.count(src.dc->getPixel(1, 1)), 16);

    DrawingSurface smooth(4, 4);
    smooth.dc->setStretchMode(kHalftone);
    EXPECT_TRUE(smooth.dc->stretchBlt(-20000, -20000, 40000, 40000, *src.dc, 0, 0, 2, 2, kSrcCopy));
    ColorRef c = smooth.dc->getPixel(3, 3);
    // Pixel 3 is only 3 steps from a border between areas 20000 wide, so both neighbours weigh
    // almost the same: (0 + 10) / 2 = 5, with 1 allowed for rounding. Blue is 7 everywhere and
    // must stay exact.
    EXPECT_NEAR(redOf(c), 5, 1);
    EXPECT_NEAR(greenOf(c), 5, 1);
    EXPECT_EQ(blueOf(c), 7);
}

namespace {

// Stretches of every shape, in both modes, from a 32-bit section with its
// own alpha onto a section, compared with checksums of the pixels the code
// made before its filter loops were rewritten: a change of any weight,
// rounding or mirrored index shows.
TEST(DeviceBlit, StretchesKeepTheirPixels)
{
    struct Case {
        int mode;
        int32_t x, y, w, h, sx, sy, sw, sh;
        uint64_t sum;
    };
    const Case cases[] = {
        { kHalftone, 0, 0, 61, 45, 0, 0, 23, 17, 0x4036cb66216e9602ull }, // up
        { kHalftone, 3, 2, 9, 7, 1, 2, 23, 15, 0x7813e6fa0b670577ull }, // down
        { kHalftone, 60, 0, -61, 45, 0, 0, 23, 17, 0x91564688f847bc26ull }, // mirrored across
        { kHalftone, 0, 44, 40, -45, 2, 0, 19, 17, 0x3c32956e78beff89ull }, // and down
        { kHalftone, -17, -9, 90, 70, 0, 0, 23, 17, 0xb9207b7293b7a13cull }, // cut by the edges
        { kHalftone, 5, 5, 37, 11, 4, 3, 13, 9, 0xd25c00e2f6773477ull }, // up across, down down
        { kColorOnColor, 0, 0, 61, 45, 0, 0, 23, 17, 0x968857f2ca5823ceull },
        { kColorOnColor, 60, 44, -50, -30, 3, 1, 20, 16, 0x18bf942716d7cff7ull },
    };
    BitmapInfoHeader header;
    header.width = 23;
    // Top-down order makes the index in memory follow the picture from its top left, for the
    // source and for the targets below.
    header.height = -17;
    header.bitCount = 32;
    void* bits = nullptr;
    auto source = Bitmap::createDIBSection(header, &bits);
    ASSERT_TRUE(source);
    auto* px = static_cast<uint32_t*>(bits);
    // Unsigned arithmetic wraps by definition, so the pattern is the same on every run. It fills
    // the top byte too, giving pixels varied alpha.
    for (uint32_t i = 0; i < 23 * 17; ++i)
        px[i] = (i * 2654435761u) ^ (i << 7);
    auto sdc = DeviceContext::createMemory();
    sdc->selectBitmap(source.get());
    for (const Case& c : cases) {
        header.width = 61;
        header.height = -45;
        void* out = nullptr;
        auto target = Bitmap::createDIBSection(header, &out);
        ASSERT_TRUE(target);
        auto tdc = DeviceContext::createMemory();
        tdc->selectBitmap(target.get());
        tdc->setStretchMode(c.mode);
        ASSERT_TRUE(tdc->stretchBlt(c.x, c.y, c.w, c.h, *sdc, c.sx, c.sy, c.sw, c.sh, kSrcCopy));
        // Each step mixes in a whole 32-bit word and then multiplies, so the sum depends on the
        // order of pixels as well as their values. It covers the entire target, including alpha
        // and the pixels the stretch does not reach.
        uint64_t sum = 14695981039346656037ull;
        for (int i = 0; i < 61 * 45; ++i) {
            sum ^= static_cast<uint32_t*>(out)[i];
            sum *= 1099511628211ull;
        }
        EXPECT_EQ(sum, c.sum) << "stretch to " << c.x << "," << c.y << " " << c.w << "x" << c.h << ": 0x"
                              << std::hex << sum;
        tdc->selectBitmap(nullptr);
    }
    sdc->selectBitmap(nullptr);
}

}
