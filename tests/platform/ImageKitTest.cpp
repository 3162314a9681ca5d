/*
 * Writes small PNG, JPEG, GIF and TIFF files with the format libraries themselves, then reads them
 * back through ImageKitImage and checks size and pixels. The writers for PNG, GIF and TIFF take
 * their colours from sample(), and expectSample() compares the drawn result with that same
 * function, so a picture has one definition. JPEG is lossy and gets a plain colour and tolerances
 * instead. The fixture gives a test its own folder, emptied before and removed after. The last
 * test feeds broken or wrongly labelled files and expects an empty image that refuses to draw.
 */
#include "platform/ImageKit.h"
#include "DrawingSurface.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class ImageKit : public testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep parallel runs and different tests out of each
        // other's files.
        dir = fs::path(testing::TempDir())
            / ("imagekit-" + std::to_string(::getpid()) + "-"
                + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that crashed under the same process id may have left files here; they must not be
        // read as this test's.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

// A 4 x 3 picture: the left half red, the right half blue, pixel (3, 2) green.
uint32_t sample(int x, int y)
{
    // The single green pixel in the last corner makes the picture asymmetric: a reader that swaps
    // top and bottom or left and right puts it elsewhere and fails.
    if (x == 3 && y == 2)
        return 0x00FF00;
    return x < 2 ? 0xFF0000 : 0x0000FF;
}

// ASSERT_TRUE in a helper like this leaves only the helper, so after a failed write the calling
// test still runs on and reports its own failures too.
void writePng(const std::string& path, bool transparentCorner)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 3;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(4 * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four bytes a pixel, rows without padding: (3, 2) starts at 4 * (2 * 4 + 3) = 44, the
            // last four of the 48 bytes.
            uint8_t* p = &px[size_t(4 * (y * 4 + x))];
            uint32_t c = sample(x, y);
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
            // The corner keeps its red and loses only its alpha, so a reader that ignores alpha
            // shows red there instead of the background.
            p[3] = transparentCorner && x == 0 && y == 0 ? 0 : 255;
        }
    // The row stride of 0 tells libpng that the rows are tightly packed.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr));
}

void writeJpeg(const std::string& path, bool grey = false)
{
    // 16 x 8 of one colour, so compression keeps it close.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, since
    // the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Sized for three components; the grey picture uses only the first 16 bytes.
    std::vector<uint8_t> row(16 * 3);
    for (int x = 0; x < 16; ++x) {
        if (grey) {
            row[size_t(x)] = 120;
            continue;
        }
        row[size_t(3 * x)] = 200;
        row[size_t(3 * x + 1)] = 100;
        row[size_t(3 * x + 2)] = 50;
    }
    // The same row goes out eight times; the library advances next_scanline itself, which ends the
    // loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Finishing flushes the last compressed bytes to f, so it must come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

void writeGif(const std::string& path, bool interlaced)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_TRUE(gif);
    // Indexes 0 to 2 are the red, blue and green of sample(). The fourth entry also fills the map
    // up to a power of two, which giflib demands.
    GifColorType colours[4] = { { 255, 0, 0 }, { 0, 0, 255 }, { 0, 255, 0 }, { 0, 0, 0 } };
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, 4, 3, 2, 0, map);
    // Index 3 is transparent.
    GraphicsControlBlock gcb {};
    gcb.TransparentColor = 3;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // A graphics control extension applies to the image after it, so it must be written before the
    // image descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, 0, 0, 4, 3, interlaced, nullptr);
    auto index = [](int x, int y) -> GifPixelType {
        if (x == 0 && y == 0)
            return 3;
        uint32_t c = sample(x, y);
        return c == 0xFF0000 ? 0 : c == 0x0000FF ? 1 : 2;
    };
    const int order[3] = { 0, 2, 1 }; // rows 0, then 2 (pass 3 of 3 rows), then 1
    for (int i = 0; i < 3; ++i) {
        // EGifPutLine stores lines in the order given and does not interlace by itself. The green
        // pixel of row 2 is thus in the second stored line, and a reader that ignores the
        // interlace flag shows it in row 1.
        int y = interlaced ? order[i] : i;
        GifPixelType line[4];
        for (int x = 0; x < 4; ++x)
            line[x] = index(x, y);
        EGifPutLine(gif, line, 4);
    }
    EGifCloseFile(gif, &error);
    // giflib made its own copy of the map for the screen descriptor, so this one is still ours to
    // free.
    GifFreeMapObject(map);
}

void writeTiff(const std::string& path)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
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
        for (int x = 0; x < 4; ++x) {
            uint32_t c = sample(x, y);
            row[3 * x] = uint8_t(c >> 16);
            row[3 * x + 1] = uint8_t(c >> 8);
            row[3 * x + 2] = uint8_t(c);
        }
        TIFFWriteScanline(t, row, uint32_t(y), 0);
    }
    TIFFClose(t);
}

// Draws the picture onto black and checks it against the sample.
void expectSample(const ImageKitImage& image, bool cornerTransparent)
{
    ASSERT_EQ(image.width(), 4);
    ASSERT_EQ(image.height(), 3);
    DrawingSurface s(4, 3);
    // Black is a colour the sample lacks, so a pixel left undrawn reads as 0 and cannot pass for a
    // drawn one.
    s.dc->fillRect({ 0, 0, 4, 3 }, Brush::solid(0));
    EXPECT_TRUE(image.draw(*s.dc, 0, 0, 4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t c = cornerTransparent && x == 0 && y == 0 ? 0 : sample(x, y);
            EXPECT_EQ(s.dc->getPixel(x, y), rgb(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)))
                << x << "," << y;
        }
}

}

TEST_F(ImageKit, ReadsPng)
{
    writePng(file("a.png"), true);
    expectSample(ImageKitImage(file("a.png"), kKitPng), true);
}

TEST_F(ImageKit, ReadsGifPlainAndInterlaced)
{
    writeGif(file("plain.gif"), false);
    expectSample(ImageKitImage(file("plain.gif"), kKitGif), true);
    writeGif(file("interlaced.gif"), true);
    expectSample(ImageKitImage(file("interlaced.gif"), kKitGif), true);
}

TEST_F(ImageKit, ReadsTiffTopRowFirst)
{
    writeTiff(file("a.tif"));
    // The TIFF has three samples and no alpha, so the corner must come out red.
    expectSample(ImageKitImage(file("a.tif"), kKitTiff), false);
}

TEST_F(ImageKit, ReadsJpeg)
{
    writeJpeg(file("a.jpg"));
    ImageKitImage image(file("a.jpg"), kKitJpeg);
    ASSERT_EQ(image.width(), 16);
    ASSERT_EQ(image.height(), 8);
    DrawingSurface s(16, 8);
    image.draw(*s.dc, 0, 0, 16, 8);
    ColorRef c = s.dc->getPixel(5, 5);
    // A few steps of tolerance cover the loss from compression and the change of colour space.
    EXPECT_NEAR(redOf(c), 200, 4);
    EXPECT_NEAR(greenOf(c), 100, 4);
    EXPECT_NEAR(blueOf(c), 50, 4);

    writeJpeg(file("grey.jpg"), true);
    ImageKitImage grey(file("grey.jpg"), kKitJpeg);
    ASSERT_EQ(grey.width(), 16);
    // Drawn over the colour picture on the same surface, so leftovers of that one would show as
    // unequal channels.
    grey.draw(*s.dc, 0, 0, 16, 8);
    c = s.dc->getPixel(3, 3);
    EXPECT_NEAR(redOf(c), 120, 3);
    // The level may drift a little, but one grey sample must spread to three identical channels.
    EXPECT_EQ(redOf(c), greenOf(c));
    EXPECT_EQ(redOf(c), blueOf(c));
}

TEST_F(ImageKit, DrawStretchesAndClips)
{
    writeTiff(file("a.tif"));
    ImageKitImage image(file("a.tif"), kKitTiff);
    DrawingSurface s(8, 6);
    Rect clip { 0, 0, 4, 6 };
    // The 4 x 3 picture is doubled to 8 x 6: target (3, 1) falls on source column 1, red, and (5,
    // 1) on column 2, which would be blue without the clip at x = 4.
    EXPECT_TRUE(image.draw(*s.dc, 0, 0, 8, 6, &clip));
    EXPECT_EQ(s.dc->getPixel(1, 1), rgb(255, 0, 0));
    EXPECT_EQ(s.dc->getPixel(3, 1), rgb(255, 0, 0));
    EXPECT_EQ(s.dc->getPixel(5, 1), 0x00FFFFFFu); // clipped away
    EXPECT_FALSE(s.dc->hasClipRegion()); // the device's own clip is back
}

TEST_F(ImageKit, DamagedMissingOrMislabelledFilesGiveZeroByZero)
{
    writePng(file("good.png"), false);
    // Cut short halfway.
    std::ifstream in(file("good.png"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary stream closes at the end of the statement, so the half file is on disk before
    // the cases open it.
    std::ofstream(file("short.png"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    std::ofstream(file("noise.gif"), std::ios::binary) << "GIF89a\x04\x00\x03\x00garbage";
    std::ofstream(file("noise.jpg"), std::ios::binary) << "\xFF\xD8\xFF\xE0 not really";
    std::ofstream(file("noise.tif"), std::ios::binary) << "II*\x00\x08\x00\x00\x00\xFF\xFF";
    struct Case {
        const char* name;
        int32_t format;
    };
    // The last two cases use the intact PNG, once under the JPEG format and once under the number
    // 99: the format passed in decides, not the file's content.
    const Case cases[] = { { "short.png", kKitPng }, { "noise.gif", kKitGif }, { "noise.jpg", kKitJpeg },
        { "noise.tif", kKitTiff }, { "missing.png", kKitPng }, { "good.png", kKitJpeg }, { "good.png", 99 } };
    for (const Case& c : cases) {
        ImageKitImage image(file(c.name), c.format);
        EXPECT_EQ(image.width(), 0) << c.name;
        EXPECT_EQ(image.height(), 0) << c.name;
        DrawingSurface s(2, 2);
        EXPECT_FALSE(image.draw(*s.dc, 0, 0, 2, 2)) << c.name;
    }
}
