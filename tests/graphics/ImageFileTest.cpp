/*
 * Loads and saves KImage pictures through files and compares the pixels with what was stored. The
 * test files come from two sources: the image libraries' own writers for PNG, TIFF, GIF and JPEG,
 * and bytes put together by hand for BMP variants, damaged files and headers that claim huge
 * sizes. A typical test saves a file, loads it by reference and checks pixels, the reported error
 * codes and, for large pictures, the growth of the process's peak memory. Failed loads fall into
 * two groups that must stay apart: those that reach a reader replace the old picture with an empty
 * one, while those that reach none leave it as it was.
 */
#include "ImageTestSupport.h"

#include "core/KFileReference.h"
#include "support/ErrorRecorder.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>

#include <sys/resource.h>
#include <zlib.h>

#include <jpeglib.h>

using namespace imagetest;

namespace {

class ImageFileTest : public ImageTestBase {
protected:
    KFileReference ref(const std::string& name) const { return KFileReference(path(name)); }
};

// The picture the format writers below store: 4 x 3 pixels.
uint32_t sample(int x, int y)
{
    // Colours are 0xRRGGBB, and the rows of the table are the rows of the picture, so it is
    // indexed by y first.
    static const uint32_t colours[3][4] = { { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF },
        { 0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF }, { 0x804020, 0x0A141E, 0xC86432, 0x5AB42D } };
    return colours[y][x];
}

// The libraries' own writers, for test pictures only.
void writePng(const std::string& file)
{
    // libpng requires the structure to be zeroed and its version set before use.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 3;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> px;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int shift : { 16, 8, 0 })
                px.push_back(uint8_t(sample(x, y) >> shift));
    // A row stride of 0 tells libpng that the rows follow each other without padding, here 4 * 3 =
    // 12 bytes each.
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, px.data(), 0, nullptr));
}

void writeTiff(const std::string& file)
{
    TIFF* t = TIFFOpen(file.c_str(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 3);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    for (int y = 0; y < 3; ++y) {
        uint8_t row[12];
        // The shift runs 16, 8, 0 as i goes from 0 to 2, so each pixel is stored as red, green,
        // blue.
        for (int x = 0; x < 4; ++x)
            for (int i = 0; i < 3; ++i)
                row[3 * x + i] = uint8_t(sample(x, y) >> (16 - 8 * i));
        TIFFWriteScanline(t, row, uint32_t(y), 0);
    }
    TIFFClose(t);
}

void writeGif(const std::string& file)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    ASSERT_TRUE(gif);
    // giflib accepts only colour maps whose size is a power of two, so there are 16 entries for 12
    // colours. Each pixel has an entry of its own, number 4 * y + x: entry 6 belongs to pixel (2,
    // 1).
    GifColorType colours[16] = {};
    for (int i = 0; i < 12; ++i) {
        const uint32_t c = sample(i % 4, i / 4);
        colours[i] = { uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c) };
    }
    ColorMapObject* map = GifMakeMapObject(16, colours);
    EGifPutScreenDesc(gif, 4, 3, 4, 0, map);
    EGifPutImageDesc(gif, 0, 0, 4, 3, false, nullptr);
    for (int y = 0; y < 3; ++y) {
        GifPixelType line[4] = { GifPixelType(4 * y), GifPixelType(4 * y + 1), GifPixelType(4 * y + 2),
            GifPixelType(4 * y + 3) };
        EGifPutLine(gif, line, 4);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
}

// 16 x 8: the left half one colour, the right half another, so that
// compression keeps them close.
constexpr uint32_t kJpegLeft = 0xC86432;
constexpr uint32_t kJpegRight = 0x3264C8;

void writeJpeg(const std::string& file)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error handler must be in place before the compressor is created, because that call can
    // already report an error.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < 16; ++x)
        for (int shift : { 16, 8, 0 })
            row.push_back(uint8_t((x < 8 ? kJpegLeft : kJpegRight) >> shift));
    // The same row is written eight times; libjpeg advances next_scanline itself.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

void expectNear(uint32_t got, uint32_t want)
{
    // Each channel is compared by itself, so 0xC8 (200) accepts 188 to 212. Comparing whole values
    // would let a small difference in red outweigh a large one in blue.
    for (int shift : { 0, 8, 16 })
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 12)
            << std::hex << got << " " << want;
}

TEST_F(ImageFileTest, ReadsBMPFilesBottomUpAndTopDown)
{
    // Both row orders must give the same picture, which catches a reader that ignores the sign of
    // the height.
    for (bool topDown : { false, true }) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        save("picture.bmp", bmp24(5, 3, gradient, topDown));
        KImage image;
        image.createFromFile(ref("picture.bmp"));
        expectPixels(image, 5, 3, gradient);
    }
}

TEST_F(ImageFileTest, ReadsBMPFilesWithColourTablesAndCoreHeaders)
{
    // 8 bits, two colours used; 2 x 2, rows of 4 bytes, bottom first.
    const Bytes table = cat({ le32(0x00112233), le32(0x00AABBCC) });
    // The first stored row is the bottom one, and two bytes pad each row to four. Index 0 at (0,
    // 1) is 0x112233, which the pattern below gives for an odd x + y.
    const Bytes rows = { 0, 1, 0, 0, 1, 0, 0, 0 };
    // The pixels start at 14 + 40 + 8 = 62: file header, info header and two table entries of 4
    // bytes.
    save("eight.bmp",
        cat({ le16(0x4D42), le32(14 + 40 + 8 + 8), le32(0), le32(62), le32(40), le32(2), le32(2), le16(1),
            le16(8), le32(0), le32(0), le32(0), le32(0), le32(2), le32(0), table, rows }));
    const Pattern eight = [](int x, int y) { return (x + y) % 2 ? 0x112233u : 0xAABBCCu; };
    KImage image;
    image.createFromFile(ref("eight.bmp"));
    expectPixels(image, 2, 2, eight);

    // A 12-byte header: 3-byte colour entries, 1 bit a pixel.
    const Bytes core
        = cat({ le32(12), le16(2), le16(2), le16(1), le16(1), Bytes { 0, 0, 0, 0xFF, 0xFF, 0xFF } });
    // The highest bit is the leftmost pixel. 0x40 sets the second pixel of the bottom row, (1, 1),
    // and 0x80 the first of the top row, (0, 0).
    const Bytes bits = { 0x40, 0, 0, 0, 0x80, 0, 0, 0 };
    // The header of 12 bytes and two colours of 3 bytes make 18, so the pixels start at 14 + 18 =
    // 32.
    save("core.bmp", cat({ le16(0x4D42), le32(14 + 18 + 8), le32(0), le32(32), core, bits }));
    KImage coreImage;
    coreImage.createFromFile(ref("core.bmp"));
    expectPixels(coreImage, 2, 2,
        [](int x, int y) { return (y == 0 && x == 0) || (y == 1 && x == 1) ? 0xFFFFFFu : 0u; });
}

// A BMP file of 16 or 32 bits with colour masks (compression 3), laid out as
// the format gives it: after a 40-byte header the three masks follow it; a
// BITMAPV4 (108 bytes) or V5 (124 bytes) header holds them at byte 40, the
// alpha mask after them, then the colour space ("sRGB" here).
struct MaskedBmp {
    // The size decides where the masks end up: at 40 they are appended to the header, at 108 and
    // 124 they are part of it.
    uint32_t headerSize;
    uint16_t bits;
    // Masks apply to the pixel read as a little-endian number. An alpha of 0 means that the pixels
    // carry none.
    uint32_t red, green, blue, alpha;
    bool topDown = false;
};

// A channel of 8 bits cut to the mask's run and placed there.
uint32_t packChannel(uint32_t value8, uint32_t mask)
{
    // A mask without bits has no place to put a value, and the search for its lowest bit below
    // would not end within the 32 bits.
    if (!mask)
        return 0;
    int shift = 0, width = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    while (shift + width < 32 && ((mask >> (shift + width)) & 1))
        ++width;
    // Fewer than 8 bits keep the top ones, more are filled with zeros below. For mask 0x07E0 the
    // shift is 5 and the width 6, so 200 becomes 200 >> 2 = 50 and is stored as 50 << 5 = 0x0640.
    const uint32_t v = width >= 8 ? value8 << (width - 8) : value8 >> (8 - width);
    return (v << shift) & mask;
}

// What a reader makes of the cut channel: its bits repeated to 8 bits.
uint32_t widenChannel(uint32_t value8, uint32_t mask)
{
    int width = 0;
    for (uint32_t m = mask; m; m >>= 1)
        width += int(m & 1);
    // With 8 bits or more nothing was lost in packing, so the original value must come back.
    if (width >= 8)
        return value8;
    const uint32_t v = value8 >> (8 - width);
    uint32_t out = 0;
    // Copies the bits from the top down and starts again at the highest when they run out. With 5
    // bits, 200 is cut to 11001 and widened to 11001110, which is 206.
    for (int bit = 7, from = width - 1; bit >= 0; --bit, from = from == 0 ? width - 1 : from - 1)
        out |= ((v >> from) & 1) << bit;
    return out;
}

Bytes maskedBmp(const MaskedBmp& m, int w, int h, const Pattern& colour)
{
    // Rows are padded to whole groups of 4 bytes. Five pixels of 16 bits take 10 bytes, and (80 +
    // 31) / 32 * 4 gives 12.
    const uint32_t rowBytes = uint32_t((m.bits * w + 31) / 32 * 4);
    const uint32_t image = rowBytes * uint32_t(h);
    Bytes header = cat({ le32(m.headerSize), le32(uint32_t(w)), le32(uint32_t(m.topDown ? -h : h)), le16(1),
        le16(m.bits), le32(3), le32(image), le32(2835), le32(2835), le32(0), le32(0), le32(m.red),
        le32(m.green), le32(m.blue) });
    // The 52 bytes so far already contain the three masks. Alpha, colour space and 48 bytes of end
    // points and gamma bring them to 108, and four more fields to 124. The check below guards this
    // sum, since the pixel offset is derived from it.
    if (m.headerSize >= 108) {
        header = cat({ header, le32(m.alpha), le32(0x73524742), Bytes(36 + 12, 0) });
        if (m.headerSize == 124)
            header = cat({ header, le32(4), le32(0), le32(0), le32(0) });
    }
    EXPECT_EQ(header.size(), m.headerSize == 40 ? 52u : m.headerSize);
    const uint32_t offset = 14 + uint32_t(header.size());
    Bytes out = cat({ le16(0x4D42), le32(offset + image), le32(0), le32(offset), header });
    for (int r = 0; r < h; ++r) {
        // Rows are written in file order: bottom-up files begin with y = h - 1, top-down files
        // with y = 0.
        const int y = m.topDown ? r : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            uint32_t v = packChannel((c >> 16) & 0xFF, m.red) | packChannel((c >> 8) & 0xFF, m.green)
                | packChannel(c & 0xFF, m.blue);
            // Alpha varies across the picture; an opaque reader ignores it.
            if (m.alpha)
                v |= packChannel(uint32_t(x * 60 + y * 20) & 0xFF, m.alpha);
            // Pixels are stored low byte first, which fits the way the masks are meant.
            for (int b = 0; b < m.bits / 8; ++b)
                out.push_back(uint8_t(v >> (8 * b)));
        }
        for (uint32_t pad = uint32_t(m.bits / 8 * w); pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

TEST_F(ImageFileTest, ReadsBMPFilesWithColourMasks)
{
    struct Case {
        const char* what;
        MaskedBmp layout;
    };
    const Case cases[] = {
        { "V5, 32 bits with alpha", { 124, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 } },
        { "V4, 32 bits without alpha", { 108, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0 } },
        { "V4, 32 bits, alpha in the low byte, top-down",
            { 108, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, true } },
        { "40-byte header and masks, red in the low byte", { 40, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0 } },
        { "40-byte header, 10 bits a channel", { 40, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0 } },
        { "40-byte header, 16 bits 5-6-5", { 40, 16, 0xF800, 0x07E0, 0x001F, 0 } },
        { "V5, 16 bits 4-4-4 with alpha", { 124, 16, 0x0F00, 0x00F0, 0x000F, 0xF000 } },
    };
    // For y = 0 the full channel moves from red to green to blue with x, which exposes swapped
    // masks. The other rows mix in uneven values, so that the low bits of narrow channels are
    // tested too.
    const Pattern colours = [](int x, int y) { return uint32_t(0xFF0000 >> (8 * (x % 3))) ^ uint32_t(y * 0x2A4E93); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save("masked.bmp", maskedBmp(c.layout, 5, 3, colours));
        KImage image;
        // Created before the load, so that a picture which loads with an error reported still
        // fails the test.
        ErrorRecorder errors;
        image.createFromFile(ref("masked.bmp"));
        EXPECT_TRUE(errors.codes().empty());
        const MaskedBmp& m = c.layout;
        // The expected colour is what remains after cutting to the mask and widening again. For
        // masks of 8 or 10 bits that is the source colour itself.
        expectPixels(image, 5, 3, [&](int x, int y) {
            const uint32_t v = colours(x, y);
            return widenChannel((v >> 16) & 0xFF, m.red) << 16 | widenChannel((v >> 8) & 0xFF, m.green) << 8
                | widenChannel(v & 0xFF, m.blue);
        });
    }
}

TEST_F(ImageFileTest, BMPFilesWithUnusableColourMasksReportAndLeaveNoPicture)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const MaskedBmp plain { 40, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0 };
    auto with = [&](MaskedBmp m) { return maskedBmp(m, 3, 2, gradient); };
    // Three pixels of 4 bytes in two rows make 24 bytes after 14 + 52 = 66, so the file has 90.
    // Taking out the 12 mask bytes from 54 on leaves 78, which would hold a header of 54 and both
    // rows.
    const Bytes whole = with(plain);
    Bytes noRoomForRows(whole.begin(), whole.end() - 1);
    // The masks counted in: without them the rows would fit.
    Bytes masksMissing = cat({ Bytes(whole.begin(), whole.begin() + 54), Bytes(whole.begin() + 66, whole.end()) });
    Bytes header44 = whole;
    // Byte 14 is the low byte of the header size, right after the file header.
    header44[14] = 44;
    Bytes twentyFourBits = maskedBmp({ 40, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0 }, 4, 2, gradient);
    const Case cases[] = {
        { "last row short", noRoomForRows },
        { "masks missing", masksMissing },
        { "header of 44 bytes", header44 },
        { "24 bits", twentyFourBits },
        { "zero mask", with({ 40, 32, 0x00FF0000, 0, 0x000000FF, 0 }) },
        { "masks overlap", with({ 40, 32, 0x00FF0000, 0x00FFFF00, 0x000000FF, 0 }) },
        { "mask in two runs", with({ 40, 32, 0x00F0F000, 0x00000F00, 0x000000FF, 0 }) },
        { "16-bit mask past the pixel", with({ 108, 16, 0x000F0000, 0x00F0, 0x000F, 0 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save("bad.bmp", c.bytes);
        KImage image;
        // The image starts with a picture, so the check below proves that a failed load removes it
        // rather than that none was ever there.
        paint(image, 2, 2, gradient);
        ErrorRecorder errors;
        image.createFromFile(ref("bad.bmp"));
        EXPECT_FALSE(image.hasBitmap());
        // The comparison covers the whole list: one report with code 57, neither none nor two.
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 57 });
    }
}

TEST_F(ImageFileTest, DamagedBMPFilesReportAndLeaveNoPicture)
{
    const Bytes good = bmp24(3, 2, gradient);
    Bytes shortRows(good.begin(), good.end() - 1);
    Bytes notBM = good;
    notBM[0] = 'P';
    Bytes planes = good;
    // Byte 26 is the low byte of the number of planes, which has to be 1 in a BMP file.
    planes[26] = 3;
    Bytes hugeHeight = good;
    // The height begins at byte 22. Setting its top byte to 0x40 claims more than a billion rows,
    // which would also overflow a 32-bit row size calculation.
    hugeHeight[22 + 3] = 0x40;
    Bytes runLength = good;
    // Byte 30 holds the compression; 1 stands for run-length coding.
    runLength[30] = 1;
    // The last two cases are a file that ends within the info header and one with no bytes at all.
    for (const Bytes& bad : { shortRows, notBM, planes, hugeHeight, runLength,
             Bytes(good.begin(), good.begin() + 16), Bytes {} }) {
        save("bad.bmp", bad);
        KImage image;
        paint(image, 2, 2, gradient);
        ErrorRecorder errors;
        image.createFromFile(ref("bad.bmp"));
        EXPECT_FALSE(image.hasBitmap());
        // An ASSERT, because the next check takes the first report and needs one to exist.
        ASSERT_EQ(errors.codes(), std::vector<int32_t> { 57 });
        EXPECT_EQ(
            errors.reports()[0].signature, "KImage::createFromFile(const KFileReference& Ref) - bad.bmp");
    }
}

TEST_F(ImageFileTest, ReadsPicturesOfTheImageKit)
{
    writePng(file("picture.png"));
    writeTiff(file("picture.tif"));
    writeGif(file("picture.gif"));
    for (const char* name : { "picture.png", "picture.tif", "picture.gif" }) {
        SCOPED_TRACE(name);
        KImage image;
        image.createFromFile(ref(name));
        expectPixels(image, 4, 3, sample);
    }

    writeJpeg(file("picture.jpg"));
    KImage jpeg;
    jpeg.createFromFile(ref("picture.jpg"));
    ASSERT_EQ(jpeg.getSize(), KGraphicSize(16, 8));
    // Both samples lie well away from the change of colour between columns 7 and 8, where JPEG
    // compression blurs most.
    expectNear(pixelOf(jpeg, 2, 4), kJpegLeft);
    expectNear(pixelOf(jpeg, 13, 4), kJpegRight);
}

// The most memory the process has held so far, in MB.
long peakMegabytes()
{
    // Linux gives the peak in KB. It never falls, so callers compare it before and after a step,
    // and a step that stays below an earlier peak shows no growth.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

Bytes be32(uint32_t v) { return { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) }; }

// The length counts the data alone, while the checksum covers type and data together. An empty
// IEND chunk thus takes 12 bytes and has a length of 0.
Bytes pngChunk(const char* type, const Bytes& data)
{
    Bytes typed = cat({ Bytes(type, type + 4), data });
    return cat({ be32(uint32_t(data.size())), typed, be32(uint32_t(crc32(0, typed.data(), uInt(typed.size())))) });
}

// A black-and-white PNG: one bit a pixel, so that even a large picture is
// a small file. Without rows it is a header that claims the size.
Bytes bilevelPng(uint32_t width, uint32_t height, bool withRows)
{
    // After the size come bit depth 1, colour type 0 for greyscale, and zeros for compression,
    // filter and interlacing.
    const Bytes header = cat({ be32(width), be32(height), Bytes { 1, 0, 0, 0, 0 } });
    Bytes out = cat({ Bytes { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A }, pngChunk("IHDR", header) });
    if (withRows) {
        // Each row begins with a filter byte, then the pixels rounded up to whole bytes: 4096
        // pixels give 1 + 512 = 513.
        const size_t row = 1 + (width + 7) / 8;
        Bytes raw(row * height, 0x55);
        // Puts filter type 0, no filtering, at the start of each row; the 0x55 left by the fill
        // would not be a valid type.
        for (size_t y = 0; y < height; ++y)
            raw[y * row] = 0;
        uLongf packedSize = compressBound(uLong(raw.size()));
        Bytes packed(packedSize);
        // packedSize goes in as the room available and comes out as the bytes used, so the buffer
        // is cut to it afterwards.
        compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
        packed.resize(packedSize);
        out = cat({ out, pngChunk("IDAT", packed) });
    }
    return cat({ out, pngChunk("IEND", {}) });
}

// Files that claim a picture far beyond their bytes are refused before
// anything of that size is made.
TEST_F(ImageFileTest, HeadersClaimingHugePicturesCostNothing)
{
    // A complete screen descriptor, a table of two colours and an image descriptor, with no
    // picture data after them.
    const Bytes gif = cat({ Bytes { 'G', 'I', 'F', '8', '9', 'a' }, le16(16384), le16(16384), Bytes { 0x80, 0, 0 },
        Bytes { 0, 0, 0, 0xFF, 0xFF, 0xFF }, Bytes { ',' }, le16(0), le16(0), le16(16384), le16(16384), Bytes { 0 } });
    auto entry = [](uint16_t tag, uint16_t type, uint32_t value) { return cat({ le16(tag), le16(type), le32(1), le32(value) }); };
    // Nine directory entries of 12 bytes follow the count at offset 8, so the file ends at 122.
    // The strip it points to, 100 bytes from offset 200, lies past that end.
    const Bytes tiff = cat({ Bytes { 'I', 'I', 42, 0 }, le32(8), le16(9), entry(256, 4, 16384), entry(257, 4, 16384),
        entry(258, 3, 8), entry(259, 3, 1), entry(262, 3, 2), entry(273, 4, 200), entry(277, 3, 3),
        entry(278, 4, 16384), entry(279, 4, 100), le32(0) });
    save("huge.png", bilevelPng(16384, 16384, false));
    save("huge.gif", gif);
    save("huge.tif", tiff);
    for (const char* name : { "huge.png", "huge.gif", "huge.tif" }) {
        SCOPED_TRACE(name);
        const long before = peakMegabytes();
        ErrorRecorder errors;
        KImage image;
        image.createFromFile(ref(name));
        // Either no bitmap or one without width is accepted. The claimed 16384 x 16384 pixels
        // would take a gigabyte at 4 bytes each.
        EXPECT_FALSE(image.hasBitmap() && image.getSize().getWidth() > 0);
        EXPECT_LT(peakMegabytes() - before, 32);
    }
}

// A BMP file far larger than the picture its header describes (sparse, so
// the test costs no disk): only the picture's bytes are read, whatever
// follows them.
TEST_F(ImageFileTest, BMPFilesAreReadNoFurtherThanTheirPicture)
{
    constexpr int kSide = 64;
    // A row of 64 * 3 = 192 bytes is already a multiple of four and needs no padding, so the
    // picture is 12288 bytes.
    const uint32_t rows = uint32_t(kSide * 3 * kSide);
    const Bytes picture = cat({ Bytes { 'B', 'M' }, le32(54 + rows), le32(0), le32(54),
        le32(40), le32(kSide), le32(kSide), le16(1), le16(24), le32(0), le32(rows), le32(2835), le32(2835),
        le32(0), le32(0), Bytes(rows, 0x40) });
    // The second size no longer fits in 32 bits, which would upset a reader that keeps the file's
    // length in such a number.
    for (const uintmax_t size : { uintmax_t(1) << 30, uintmax_t(10) << 30 }) {
        SCOPED_TRACE(size);
        save("sparse.bmp", picture);
        // Growing the file appends zeros after the picture. A reader that loaded the whole file
        // would raise the peak by its full size.
        std::filesystem::resize_file(file("sparse.bmp"), size);
        const long before = peakMegabytes();
        ErrorRecorder errors;
        KImage image;
        image.createFromFile(ref("sparse.bmp"));
        EXPECT_LT(peakMegabytes() - before, 32);
        EXPECT_TRUE(image.hasBitmap());
        EXPECT_EQ(image.getSize(), KGraphicSize(kSide, kSide));
        std::filesystem::remove(file("sparse.bmp"));
    }
}

// A picture within the budget of 64 megapixels is decoded into the one
// bitmap the image keeps; beyond it, a small file of many pixels is refused.
TEST_F(ImageFileTest, PicturesDecodeOnceWithinTheBudget)
{
    save("within.png", bilevelPng(4096, 4096, true));
    // 8192 x 8192 is exactly 64 * 1024 * 1024 pixels, so this picture goes beyond the budget by a
    // single column.
    save("beyond.png", bilevelPng(8193, 8192, true));
    // Taken after both files are built, so that the memory used for making them does not count as
    // growth.
    const long before = peakMegabytes();
    {
        KImage image;
        image.createFromFile(ref("within.png"));
        ASSERT_EQ(image.getSize(), KGraphicSize(4096, 4096));
        // Bits 0101...: black, then white.
        EXPECT_EQ(pixelOf(image, 0, 7), 0x000000u);
        EXPECT_EQ(pixelOf(image, 1, 7), 0xFFFFFFu);
    }
    // 64 MB of pixels, once.
    EXPECT_LT(peakMegabytes() - before, 100);

    ErrorRecorder errors;
    KImage beyond;
    beyond.createFromFile(ref("beyond.png"));
    EXPECT_FALSE(beyond.hasBitmap() && beyond.getSize().getWidth() > 0);
}

TEST_F(ImageFileTest, TypesFollowTheExtensionInAnyCase)
{
    writeJpeg(file("photo.JPeG"));
    KImage image;
    image.createFromFile(ref("photo.JPeG"));
    EXPECT_EQ(image.getSize(), KGraphicSize(16, 8));

    // A JPEG under a BMP name is not a BMP file.
    writeJpeg(file("photo.bmp"));
    ErrorRecorder errors;
    KImage mislabelled;
    mislabelled.createFromFile(ref("photo.bmp"));
    EXPECT_FALSE(mislabelled.hasBitmap());
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 57 });

    // A reference's own type wins over its extension.
    KFileReference typed = ref("photo.bmp");
    // The path still ends in .bmp and the load above failed on it, so success here can come from
    // the type alone.
    typed.setFileTypeID(KFileTypeHandler::getFileTypeID(KString("JPG")));
    KImage viaType;
    viaType.createFromFile(typed);
    EXPECT_EQ(viaType.getSize(), KGraphicSize(16, 8));
}

TEST_F(ImageFileTest, LoadsThatReachNoReaderLeaveThePicture)
{
    save("picture.xpm", Bytes { '/', '*', ' ', 'X', 'P', 'M' });
    save("picture.pct", Bytes(600, 0));
    // The content is a good BMP file, which shows that the unknown extension is what keeps it from
    // being read.
    save("picture.zzz", bmp24(1, 1, gradient));
    for (const char* name : { "missing.bmp", "picture.xpm", "picture.pct", "picture.zzz" }) {
        SCOPED_TRACE(name);
        KImage image;
        paint(image, 3, 2, gradient);
        ErrorRecorder errors;
        image.createFromFile(ref(name));
        expectPixels(image, 3, 2, gradient);
        // These loads end silently, unlike a damaged BMP file, which reports code 57.
        EXPECT_TRUE(errors.empty());
    }

    // A damaged kit picture gives an empty picture.
    save("broken.png", Bytes { 0x89, 'P', 'N', 'G', 1, 2, 3 });
    KImage broken;
    paint(broken, 3, 2, gradient);
    broken.createFromFile(ref("broken.png"));
    EXPECT_EQ(broken.getSize(), KGraphicSize(0, 0));
}

TEST_F(ImageFileTest, LoadsAtARequestedSize)
{
    save("picture.bmp", bmp24(2, 2, [](int x, int) { return x ? 0xFFFFFFu : 0x204080u; }));
    KImage image;
    image.createFromFile(path("picture.bmp"), KGraphicSize(8, 4));
    ASSERT_EQ(image.getSize(), KGraphicSize(8, 4));
    // Opposite corners are checked because they lie farthest from the colour edge in the middle,
    // where scaling may mix the two colours.
    EXPECT_EQ(pixelOf(image, 0, 0), 0x204080u);
    EXPECT_EQ(pixelOf(image, 7, 3), 0xFFFFFFu);
}

TEST_F(ImageFileTest, WritesBMPFilesOnly)
{
    KImage image;
    paint(image, 100, 50, gradient);
    image.writeToImageFile(path("out.bmp"), KFileTypeHandler::getAssociation(KString("BMP")));
    // Compares the whole file, so header fields and row order are fixed along with the pixels.
    EXPECT_EQ(load("out.bmp"), bmp24(100, 50, gradient));

    ErrorRecorder errors;
    image.writeToImageFile(path("out.png"), KFileTypeHandler::getAssociation(KString("PNG")));
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 57 });
    // The refusal must come before the file is created, or an empty one would be left behind.
    EXPECT_FALSE(std::filesystem::exists(file("out.png")));

    // Nothing to write: no file.
    KImage empty;
    empty.writeToImageFile(path("empty.bmp"), KFileTypeHandler::getAssociation(KString("BMP")));
    EXPECT_FALSE(std::filesystem::exists(file("empty.bmp")));

    // What was written reads back.
    KImage back;
    back.createFromFile(path("out.bmp"));
    expectPixels(back, 100, 50, gradient);
}

// Does nothing, since the test below only needs the hook to be set and never loads a picture
// through it.
void readPicture(KImage&, const KFileReference&) { }

TEST_F(ImageFileTest, OffersOnlyTypesItCanRead)
{
    auto extensions = [](const KBag& bag) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < bag.getSize(); ++i) {
            std::string e = static_cast<KFileType&>(bag[i]).getExtension().getText();
            for (char& c : e)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            out.push_back(e);
        }
        return out;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(extensions(KImage::getReadableFileTypes()),
        (List { "BMP", "JPG", "JPEG", "PNG", "GIF", "TIF", "TIFF" }));
    // Setting the hook makes the three PICT extensions appear after the built-in ones, so the list
    // has to be worked out anew at each call.
    pictReaderHook = &readPicture;
    EXPECT_EQ(extensions(KImage::getReadableFileTypes()),
        (List { "BMP", "JPG", "JPEG", "PNG", "GIF", "TIF", "TIFF", "PIC", "PICT", "PCT" }));
    // The hook is shared by the whole process and must be cleared again, or later tests would find
    // PICT files readable. The checks before it do not end the test on failure, so this line is
    // reached either way.
    pictReaderHook = nullptr;
    EXPECT_EQ(extensions(KImage::getWritableFileTypes()), (List { "BMP" }));
}

}
