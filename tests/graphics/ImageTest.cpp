/*
 * Exercises KImage from creation through storing, drawing, turning and recolouring, and judges the
 * results by pixels and by exact file bytes. Pictures are painted from a function of x and y,
 * changed by one or more calls, then compared with that function at moved coordinates or with
 * recoloured values. Storing tests hold the written bytes against separately built ones and feed
 * such bytes back through a temporary file. Several tests run successive steps on one image, so a
 * later expectation depends on the earlier steps having restored or replaced the picture.
 */
#include "ImageTestSupport.h"

#include "core/KFileType.h"
#include "graphics/NativeDeviceWin32.h"
#include "platform/GraphicDevice.h"
#include "support/ErrorRecorder.h"

#include <cmath>

using namespace imagetest;

namespace {

class ImageTest : public ImageTestBase { };

// White where x + y is odd. The other colour has three different bytes, 0x20, 0x40 and 0x80, so
// swapped components would show in a comparison.
uint32_t checker(int x, int y) { return (x + y) % 2 ? 0xFFFFFF : 0x204080; }

TEST_F(ImageTest, NewAndCreatedImages)
{
    KImage empty;
    EXPECT_TRUE(empty.hasNativeImage());
    EXPECT_FALSE(empty.hasBitmap());
    EXPECT_EQ(empty.getSize(), KGraphicSize(0, 0));
    EXPECT_FALSE(empty.getGraphicDevice().hasNativeDevice());

    KImage image;
    // Painted first so that the next create has coloured pixels to replace; otherwise the black
    // check would not show that the old picture is gone.
    paint(image, 3, 2, gradient);
    image.create(KGraphicSize(4, 3));
    // One picture at a time, black all over.
    expectPixels(image, 4, 3, [](int, int) { return 0u; });
    EXPECT_EQ(image.getGraphicDevice().getBounds(), KGraphicRectangle(0, 0, 4, 3));

    // A picture of 0 by 0 still counts as a bitmap, unlike the default image above, which has the
    // same size but no bitmap.
    image.create(KGraphicSize(0, 0));
    EXPECT_TRUE(image.hasBitmap());
    EXPECT_EQ(image.getSize(), KGraphicSize(0, 0));
}

TEST_F(ImageTest, StoredFormsFollowTheLayout)
{
    // A default image: its size and a count of 0.
    KImage empty;
    // Setting a size makes no bitmap, so the stored block carries 7 by 9 and no picture bytes.
    empty.setSize(KGraphicSize(7, 9));
    EXPECT_EQ(written([&](KFile& f) { empty.writeToFile(f, 1); }), imageBlock(7, 9, {}));

    // A picture: its BMP file, counted.
    KImage picture;
    paint(picture, 3, 2, gradient);
    // A row of 3 pixels takes 9 bytes, padded to 12, so the counted file is 54 + 2 * 12 = 78
    // bytes.
    const Bytes expected = imageBlock(3, 2, bmp24(3, 2, gradient));
    EXPECT_EQ(written([&](KFile& f) { picture.writeToFile(f, 1); }), expected);

    KImage back;
    const int32_t stopped = read(expected, [&](KFile& f) { back.readFromFile(f); });
    // Stopping at the end of the block shows that reading takes as many bytes as writing gave, so
    // whatever is stored behind an image stays in step.
    EXPECT_EQ(stopped, int32_t(expected.size()));
    expectPixels(back, 3, 2, gradient);

    // No picture stored: the stored size, no bitmap.
    KImage none;
    read(imageBlock(7, 9, {}), [&](KFile& f) { none.readFromFile(f); });
    EXPECT_EQ(none.getSize(), KGraphicSize(7, 9));
    EXPECT_FALSE(none.hasBitmap());
}

TEST_F(ImageTest, LargePicturesKeepEveryPixel)
{
    KImage picture;
    paint(picture, 100, 50, gradient);
    const Bytes bytes = written([&](KFile& f) { picture.writeToFile(f, 1); });
    // A row of 100 pixels fills 300 bytes without padding, so the file is 54 + 50 * 300 = 15054
    // bytes. The assert ends the test here if the bytes differ, before they are read back.
    ASSERT_EQ(bytes, imageBlock(100, 50, bmp24(100, 50, gradient)));
    KImage back;
    read(bytes, [&](KFile& f) { back.readFromFile(f); });
    expectPixels(back, 100, 50, gradient);
}

TEST_F(ImageTest, DamagedPicturesInAStreamLeaveNoPictureAndTakeTheirCount)
{
    const Bytes good = bmp24(3, 2, gradient);
    // The file loses 4 of its 24 row bytes while the headers still announce them all.
    Bytes shortRows(good.begin(), good.end() - 4);
    Bytes notBM = good;
    notBM[1] = 'X';
    Bytes hugeWidth = good;
    hugeWidth[18 + 3] = 0x7F; // width 0x7F000003
    Bytes coreSized = good;
    // The header size sits at offset 14, right behind the file header; the good file has 40 there.
    coreSized[14] = 12;
    Bytes manyColours = good;
    // The number of colours used sits at offset 46. A table of 0xFFFF entries of 4 bytes would
    // take 262140 bytes in a file of 78.
    manyColours[46] = 0xFF;
    manyColours[47] = 0xFF;
    struct Case {
        const char* what;
        Bytes bmp;
    };
    const Case cases[] = { { "rows cut short", shortRows }, { "not a BMP", notBM },
        { "huge width", hugeWidth }, { "header size 12", coreSized },
        { "colour table past the end", manyColours },
        { "only a file header", Bytes(good.begin(), good.begin() + 14) }, { "one byte", Bytes { 'B' } } };
    // Follows the image block directly. Reading it back intact shows that the reader moved on by
    // the stored count, however little of the picture it could use.
    const Bytes sentinel = longBE(0x12345678);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KImage image;
        // With a picture already there, the missing bitmap below shows that a failed read also
        // drops the old one. The size of 3 by 2 comes from the graphic object's block, which is
        // undamaged.
        paint(image, 2, 2, gradient);
        const Bytes bytes = cat({ imageBlock(3, 2, c.bmp), sentinel });
        int32_t after = 0;
        read(bytes, [&](KFile& f) {
            image.readFromFile(f);
            f.readLong(after);
        });
        EXPECT_FALSE(image.hasBitmap());
        EXPECT_EQ(image.getSize(), KGraphicSize(3, 2));
        EXPECT_EQ(after, 0x12345678);
    }
}

TEST_F(ImageTest, ACountPastTheBlockIsRefused)
{
    Bytes bytes = imageBlock(3, 2, bmp24(3, 2, gradient));
    // The count sits after the graphic object's block, at the end of section 1's head.
    const size_t countAt = 16 + 8 + graphicObjectBlock(3, 2).size();
    // One count is far larger than the bytes that follow, the other is negative. Neither may yield
    // a picture, although the BMP bytes themselves are good.
    for (int32_t count : { 1 << 30, -5 }) {
        Bytes damaged = bytes;
        const Bytes c = longBE(count);
        std::copy(c.begin(), c.end(), damaged.begin() + ptrdiff_t(countAt));
        KImage image;
        ErrorRecorder errors;
        read(damaged, [&](KFile& f) { image.readFromFile(f); });
        EXPECT_FALSE(image.hasBitmap());
    }
}

TEST_F(ImageTest, DrawsOntoImagesAndOtherDevices)
{
    KImage source;
    paint(source, 4, 4, gradient);

    KImage target;
    target.create(KGraphicSize(6, 6));
    // The source covers x 2 to 5 and y 1 to 4 of the target, so the pixel at (1, 1), just left of
    // it, has to stay black.
    source.draw(target.getGraphicDevice(), KGraphicPoint(2, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(pixelOf(target, x + 2, y + 1), gradient(x, y));
    EXPECT_EQ(pixelOf(target, 1, 1), 0u);

    // Stretched: a checkerboard of 2 x 2 pixels doubled keeps its corners.
    KImage small;
    paint(small, 2, 2, checker);
    KImage big;
    big.create(KGraphicSize(4, 4));
    small.draw(big.getGraphicDevice(), KGraphicRectangle(0, 0, 4, 4));
    // Source pixels grow to 2 by 2, so target x = 3 comes from source x = 1. Corner (3, 3)
    // therefore shows checker(1, 1), the same colour as (0, 0).
    EXPECT_EQ(pixelOf(big, 0, 0), checker(0, 0));
    EXPECT_EQ(pixelOf(big, 3, 0), checker(1, 0));
    EXPECT_EQ(pixelOf(big, 3, 3), checker(1, 1));

    // Another kind of device gets the picture through device-independent
    // rows; a part of the picture lands where asked.
    KImage printer;
    printer.create(KGraphicSize(4, 4));
    // Only the kind is changed; the device still belongs to an image, so the result can be read
    // back pixel by pixel.
    printer.getGraphicDevice().setKind(kGraphicDeviceOther);
    // The first rectangle picks the part by left, top, width and height: columns 1 and 2, rows 0
    // to 2. Target pixel (1, 2) must then show gradient(2, 2), which is 0x040A04.
    source.draw(printer.getGraphicDevice(), KGraphicRectangle(1, 0, 2, 3), KGraphicRectangle(0, 0, 2, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_EQ(pixelOf(printer, x, y), gradient(x + 1, y)) << x << ", " << y;

    // Nothing to draw from or onto.
    KImage empty;
    // These two draws pass if they return; no pixels are compared afterwards.
    empty.draw(target.getGraphicDevice(), KGraphicPoint(0, 0));
    KGraphicDevice bare;
    source.draw(bare, KGraphicPoint(0, 0));
}

TEST_F(ImageTest, BitmapDataRecords)
{
    // Both lookups rely on the associations made in SetUp.
    KFileType bmp = KFileTypeHandler::getAssociation(KString("BMP"));
    KFileType png = KFileTypeHandler::getAssociation(KString("PNG"));
    KImage picture;
    paint(picture, 3, 2, gradient);
    KImage empty;
    empty.setSize(KGraphicSize(5, 6));

    const Bytes bytes = written([&](KFile& f) {
        picture.writeBitmapData(f, bmp);
        empty.writeBitmapData(f, bmp); // no picture: a head only
        // A PNG record is a head without picture bytes too, though its length is not 0. The BMP
        // record behind it shows whether reading stays in step.
        picture.writeBitmapData(f, png);
        picture.writeBitmapData(f, bmp);
    });
    // The length in a head follows the device's colour depth, not the BMP file: 18 at 24 bits or
    // 24 at 32 bits, while the file behind the head takes 78 bytes. It therefore does not give the
    // distance to the next record.
    const int32_t depth = picture.getGraphicDevice().getColorDepth();
    const Bytes head
        = cat({ longBE(bmp.getFileTypeID()), longBE(depth * 3 * 2 / 8), shortBE(3), shortBE(2) });
    const Bytes expected = cat({ head, bmp24(3, 2, gradient), longBE(bmp.getFileTypeID()), longBE(0),
        shortBE(5), shortBE(6), longBE(png.getFileTypeID()), longBE(depth * 3 * 2 / 8), shortBE(3),
        shortBE(2), head, bmp24(3, 2, gradient) });
    ASSERT_EQ(bytes, expected);

    KImage a, b, c, d;
    // The four reads share one file position, so they must run in the order of writing; each
    // starts where the one before stopped.
    const int32_t stopped = read(bytes, [&](KFile& f) {
        a.readBitmapData(f);
        b.readBitmapData(f);
        c.readBitmapData(f);
        d.readBitmapData(f);
    });
    EXPECT_EQ(stopped, int32_t(bytes.size()));
    expectPixels(a, 3, 2, gradient);
    EXPECT_FALSE(b.hasBitmap());
    EXPECT_FALSE(c.hasBitmap());
    expectPixels(d, 3, 2, gradient);
}

TEST_F(ImageTest, ARecordOfAnUnknownTypeLeavesTheImageEmpty)
{
    KImage image;
    paint(image, 2, 2, gradient);
    ErrorRecorder errors;
    // A lone head of an unknown type. Reading it must drop the painted picture without recording
    // an error.
    read(cat({ longBE(0x7A7A7A7A), longBE(0), shortBE(2), shortBE(2) }),
        [&](KFile& f) { image.readBitmapData(f); });
    EXPECT_FALSE(image.hasBitmap());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImageTest, FlipsAndTurns)
{
    KImage image;
    paint(image, 5, 3, gradient);
    image.flipHorizontal();
    expectPixels(image, 5, 3, [](int x, int y) { return gradient(4 - x, y); });
    // A second flip undoes the first and leaves the picture as painted for the next step.
    image.flipHorizontal();
    expectPixels(image, 5, 3, gradient);
    image.flipVertical();
    expectPixels(image, 5, 3, [](int x, int y) { return gradient(x, 2 - y); });
    image.flipVertical();
    expectPixels(image, 5, 3, gradient);

    KImage wide;
    paint(wide, 100, 50, gradient);
    wide.rotateClockwise();
    ASSERT_EQ(wide.getSize(), KGraphicSize(50, 100));
    // The top left pixel moves to the top right: new (x, y) shows old (y, 49 - x), so new (49, 0)
    // shows old (0, 0).
    EXPECT_EQ(pixelOf(wide, 49, 0), gradient(0, 0));
    expectPixels(wide, 50, 100, [](int x, int y) { return gradient(y, 49 - x); });
    // Together with the turn above this makes four quarter turns, which must give back the first
    // size and pixels.
    for (int i = 0; i < 3; ++i)
        wide.rotateClockwise();
    expectPixels(wide, 100, 50, gradient);

    // The paired flips left this image as painted. Old (0, 0) lands at the bottom left, new (0,
    // 4).
    image.rotateCounterClockwise();
    expectPixels(image, 3, 5, [](int x, int y) { return gradient(4 - y, x); });

    KImage empty;
    // Without a bitmap these changes have nothing to work on and must not create one.
    empty.flipHorizontal();
    empty.rotateClockwise();
    EXPECT_FALSE(empty.hasBitmap());
}

TEST_F(ImageTest, ColourChanges)
{
    auto channels = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    KImage image;
    paint(image, 4, 3, gradient);
    image.invert();
    expectPixels(image, 4, 3, [](int x, int y) { return gradient(x, y) ^ 0xFFFFFF; });
    image.invert();
    expectPixels(image, 4, 3, gradient);

    image.darken(0.0);
    expectPixels(image, 4, 3, gradient);
    // The picture still equals the gradient here. White is mixed in with a weight of 128 / 255, so
    // a component of 0 becomes 128 and 255 would stay; one level of rounding is allowed.
    image.lighten(0.5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int shift : { 0, 8, 16 }) {
                const int before = channels(gradient(x, y), shift);
                EXPECT_NEAR(channels(pixelOf(image, x, y), shift), before + (255 - before) * 128 / 255, 1);
            }
    image.darken(1.0);
    expectPixels(image, 4, 3, [](int, int) { return 0u; });

    paint(image, 4, 3, gradient);
    image.adjustBrightnessContrast(0.0, 0.0);
    expectPixels(image, 4, 3, gradient);
    image.adjustBrightnessContrast(1.0, 0.0);
    expectPixels(image, 4, 3, [](int, int) { return 0xFFFFFFu; });
    paint(image, 4, 3, gradient);
    // Levels are drawn together around the middle without quite meeting: by the formula of the
    // next test, black becomes (0 - 32768) * 0.01 + 32768 = 32440, which is level 126. Hence the
    // tolerance of 2.
    image.adjustBrightnessContrast(0.0, -1.0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int shift : { 0, 8, 16 })
                EXPECT_NEAR(channels(pixelOf(image, x, y), shift), 128, 2);

    paint(image, 3, 1, [](int x, int) { return x == 0 ? 0xFFFFFFu : x == 1 ? 0xFFFFFEu : 0x102030u; });
    image.makeGrey();
    // Grey is the plain average, rounded down: (16 + 32 + 48) / 3 = 32 = 0x20, and (255 + 255 +
    // 254) / 3 gives 254 = 0xFE.
    expectPixels(image, 3, 1, [](int x, int) { return x == 0 ? 0xFFFFFFu : x == 1 ? 0xFEFEFEu : 0x202020u; });
}

// Every level of every component, on rows that differ: the change reaches
// each pixel of the picture where it stands.
TEST_F(ImageTest, BrightnessAndContrastChangeEveryLevelInPlace)
{
    // Red rises and green falls across all 256 levels. Blue also meets each level once per row,
    // because 7 is odd, and the shift of 50 per row exposes a pixel taken from the wrong row.
    const Pattern levels = [](int x, int y) {
        return uint32_t(x) << 16 | uint32_t(255 - x) << 8 | uint32_t((x * 7 + y * 50) & 0xFF);
    };
    struct Case {
        double brightness, contrast;
    };
    for (const Case& c :
        { Case { 0.3, -0.2 }, Case { -0.25, 0.6 }, Case { 0.0, -1.0 }, Case { 0.1, -2.0 } }) {
        KImage image;
        paint(image, 256, 3, levels);
        image.adjustBrightnessContrast(c.brightness, c.contrast);
        // A factor of 0 is replaced by 0.01. A contrast of -2 gives -1, which reverses the levels
        // around the middle.
        const double factor = c.contrast + 1.0 == 0.0 ? 0.01 : c.contrast + 1.0;
        auto adjusted = [&](uint32_t level) {
            // Works on 16-bit levels and cuts the two parts to whole numbers separately. For level
            // 0 with 0.3 and -0.2 that is 6553 + 19660 = 26213, and 26213 >> 8 = 102. Sums outside
            // the range are clamped to 0 or 255.
            const double v = std::trunc((double(level << 8) - 32768.0) * factor + 32768.0)
                + std::trunc(c.brightness * 65536.0);
            return v <= 0.0 ? 0u : v >= 65535.0 ? 255u : uint32_t(v) >> 8;
        };
        expectPixels(image, 256, 3, [&](int x, int y) {
            const uint32_t p = levels(x, y);
            return adjusted(p >> 16) << 16 | adjusted((p >> 8) & 0xFF) << 8 | adjusted(p & 0xFF);
        });
    }
}

TEST_F(ImageTest, Thresholds)
{
    const Pattern mixed = [](int x, int) { return x == 0 ? 0xFFFFFFu : x == 1 ? 0xFFFFFEu : 0x000000u; };
    struct Case {
        uint16_t threshold;
        Pattern expected;
    };
    // A pixel that reaches the threshold turns white. White itself stands at 255 * 256 = 65280 and
    // just passes the second case, while 0xFFFFFE falls short; a threshold of 1 stops only black.
    const Case cases[] = {
        { 0, [](int, int) { return 0xFFFFFFu; } },
        { 65280, [](int x, int) { return x == 0 ? 0xFFFFFFu : 0u; } },
        { 1, [](int x, int) { return x < 2 ? 0xFFFFFFu : 0u; } },
    };
    for (const Case& c : cases) {
        KImage image;
        paint(image, 3, 1, mixed);
        image.threshold(c.threshold);
        expectPixels(image, 3, 1, c.expected);
    }

    // 65535: the device's background colour stays, all else becomes its text colour.
    KImage image;
    paint(image, 3, 1, mixed);
    // Both colours are set on the device context beforehand because the result is made of them.
    // 0xFFFFFE differs from the background by one level and so turns black.
    image.getNativeImage()->dc->setBkColor(0x00FFFFFF);
    image.getNativeImage()->dc->setTextColor(0x00000000);
    image.threshold(65535);
    expectPixels(image, 3, 1, [](int x, int) { return x == 0 ? 0xFFFFFFu : 0u; });

    // Smoothing: a white dot in the middle of black spreads a ninth of itself.
    KImage dot;
    paint(dot, 3, 3, [](int x, int y) { return x == 1 && y == 1 ? 0xFFFFFFu : 0u; });
    dot.thresholdAndSmooth(32768);
    // 255 / 9 gives 28 = 0x1C. The corner also touches the white dot but stays black, so edge
    // pixels are not averaged.
    EXPECT_EQ(pixelOf(dot, 1, 1), 0x1C1C1Cu);
    EXPECT_EQ(pixelOf(dot, 0, 0), 0u);
    // One row: thresholded only.
    KImage row;
    paint(row, 3, 1, mixed);
    row.thresholdAndSmooth(32768);
    expectPixels(row, 3, 1, [](int x, int) { return x < 2 ? 0xFFFFFFu : 0u; });
}

}
