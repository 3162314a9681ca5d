/*
 * Checks how a KAlphaImage combines its picture, an optional mask image and a transparency from 0
 * to 1 when it is drawn, copied, turned, stored and read back. Black in the mask means opaque and
 * white means invisible, while the alpha mode decides whether mask and transparency count. The
 * tests paint tiny images and read single pixels back from a target or from the prepared
 * premultiplied bitmap. That bitmap is made on demand from picture and mask, so after painting
 * into the picture directly, updateAlpha is called before the next draw.
 */
#include "ImageTestSupport.h"

#include "graphics/NativeImageWin32.h"
#include "platform/Bitmap.h"
#include "support/ErrorRecorder.h"

using namespace imagetest;

namespace {

class AlphaImageTest : public ImageTestBase { };

constexpr uint32_t kPicture = 0xC08040;
constexpr uint32_t kBackground = 0x2040A0;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Channel by channel: picture * alpha + destination * (1 - alpha), alpha of 255.
uint32_t blend(uint32_t picture, uint32_t destination, int alpha)
{
    uint32_t out = 0;
    // The division drops the fraction: the low byte 0x40 over 0xA0 at alpha 128 is (64 * 128 + 160
    // * 127) / 255 = 28512 / 255, which gives 111.
    for (int shift : { 0, 8, 16 }) {
        const int p = int((picture >> shift) & 0xFF), d = int((destination >> shift) & 0xFF);
        out |= uint32_t((p * alpha + d * (255 - alpha)) / 255) << shift;
    }
    return out;
}

// Allows each channel to be off by 2, because a drawing may round where blend() truncates. The
// channels are compared one by one, since in the packed value a single step of red would count as
// 65536.
void expectClose(uint32_t got, uint32_t want, const char* what)
{
    for (int shift : { 0, 8, 16 })
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2)
            << what << ": " << std::hex << got << " wanted " << want;
}

// A heap mask: held by the image it is given to.
KImage& maskOf(int w, int h, const Pattern& pixels)
{
    // Not deleted anywhere in these tests, so a result has to go to setMaskImage once: dropped, it
    // would leak, and given to two images, it would be held by both.
    auto* mask = new KImage();
    paint(*mask, w, h, pixels);
    return *mask;
}
KImage& maskOf(std::vector<uint32_t> row)
{
    return maskOf(int(row.size()), 1, [row](int x, int) { return row[size_t(x)]; });
}

TEST_F(AlphaImageTest, DrawsInEachMode)
{
    struct Case {
        const char* what;
        int32_t mode;
        double transparency;
        std::vector<uint32_t> mask; // empty: none
        std::vector<uint32_t> expected;
    };
    // A transparency of 0.5 becomes an opacity of 128, as TransparencyIsClamped pins down, so the
    // blend uses 128 and not 127.
    const uint32_t half = blend(kPicture, kBackground, 128);
    // The mask is alpha turned round: grey 0x80 leaves 255 - 128 = 127, hence the blend with 127
    // in the per-pixel case. Where a mask and a transparency are both given, a black pixel gets
    // the transparency alone and a white one stays invisible.
    const std::vector<Case> cases = {
        { "mode 0 masked", 0, 0.0, { kBlack, kWhite }, { kPicture, kBackground } },
        { "mode 0 plain ignores transparency", 0, 0.7, {}, { kPicture, kPicture } },
        { "mode 1 plain at 0.5", 1, 0.5, {}, { half, half } },
        { "mode 1 invisible", 1, 1.0, {}, { kBackground, kBackground } },
        { "mode 1 masked at 0.5", 1, 0.5, { kBlack, kWhite }, { half, kBackground } },
        { "mode 2 plain is mode 1", 2, 0.5, {}, { half, half } },
        { "mode 2 per-pixel alpha", 2, 0.0, { kBlack, kWhite, 0x808080 },
            { kPicture, kBackground, blend(kPicture, kBackground, 127) } },
        { "mode 2 masked at 0.5", 2, 0.5, { kBlack, kWhite }, { half, kBackground } },
        { "mode 3 draws nothing", 3, 0.0, {}, { kBackground, kBackground } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected row sets the width of picture and target, so a mask in the table needs one
        // entry for each expected pixel.
        const int w = int(c.expected.size());
        KAlphaImage image;
        paint(image, w, 1, [](int, int) { return kPicture; });
        // An empty row means no mask at all; passed on, it would become a mask image of width 0.
        if (!c.mask.empty())
            image.setMaskImage(maskOf(c.mask));
        image.setAlphaMode(c.mode);
        image.setTransparency(c.transparency);
        KImage target;
        paint(target, w, 1, [](int, int) { return kBackground; });
        image.draw(target.getGraphicDevice(), KGraphicPoint(0, 0));
        for (int x = 0; x < w; ++x)
            expectClose(pixelOf(target, x, 0), c.expected[size_t(x)], c.what);
    }
}

// Looks at the prepared bitmap itself: alpha in the top byte and colour channels already
// multiplied by it, the form that Win32's AlphaBlend takes.
TEST_F(AlphaImageTest, PremultipliedPicture)
{
    KAlphaImage image;
    paint(image, 3, 1, [](int, int) { return kPicture; });
    image.setAlphaMode(2);
    image.setMaskImage(maskOf({ kBlack, kWhite, 0x808080 }));
    // Made when first needed, not with the mask.
    EXPECT_EQ(image.getNativeAlpha()->bitmap, nullptr);
    const NativeAlphaWin32* alpha = image.getPreparedAlpha();
    ASSERT_NE(alpha->bitmap, nullptr);
    const auto* bits = static_cast<const uint32_t*>(alpha->bitmap->bits());
    EXPECT_EQ(bits[0], 0xFF000000u | kPicture);
    // Premultiplying by alpha 0 wipes out the colour as well, so the whole pixel is 0 and not just
    // its top byte.
    EXPECT_EQ(bits[1], 0u);
    // The products are cut, not rounded: 0xC0, 0x80 and 0x40 times 127/255 are 95.6, 63.7 and
    // 31.9, so the pixel is 0x7F5F3F1F.
    const float f = 127.0f / 255.0f;
    EXPECT_EQ(
        bits[2], (127u << 24) | (uint32_t(0xC0 * f) << 16) | (uint32_t(0x80 * f) << 8) | uint32_t(0x40 * f));

    image.removeMaskImage();
    // The mode is still 2 here, but without a mask there is no per-pixel alpha to prepare; such an
    // image draws as in mode 1.
    EXPECT_EQ(image.getPreparedAlpha()->bitmap, nullptr);
}

// The prepared picture follows the picture it was made from, whether it was
// drawn before the change or not.
TEST_F(AlphaImageTest, APictureChangedAndUpdatedDrawsItsNewPixels)
{
    const uint32_t kNew = 0x10E070;
    struct Case {
        const char* what;
        int32_t mode;
        bool drawnBefore;
        bool byRectangle;
    };
    const Case cases[] = {
        { "mode 0, drawn before", 0, true, false },
        { "mode 0, not drawn", 0, false, false },
        { "mode 1, drawn before, by rectangle", 1, true, true },
        { "mode 1, not drawn, by rectangle", 1, false, true },
        { "mode 2, drawn before", 2, true, false },
        { "mode 2, drawn before, by rectangle", 2, true, true },
        { "mode 2, not drawn", 2, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KAlphaImage image;
        paint(image, 2, 1, [](int, int) { return kPicture; });
        image.setMaskImage(maskOf({ kBlack, kWhite }));
        image.setAlphaMode(c.mode);
        KImage target;
        paint(target, 2, 1, [](int, int) { return kBackground; });
        // An earlier draw can leave a bitmap prepared from the old pixels, while without one
        // updateAlpha may find nothing to refresh. Both ways must end in the same picture.
        if (c.drawnBefore) {
            image.draw(target.getGraphicDevice(), KGraphicPoint(0, 0));
            ASSERT_EQ(pixelOf(target, 0, 0), kPicture);
        }
        image.getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 2, 1), colourOf(kNew));
        // Both pixels were repainted, but the rectangle names only (0, 0). That is enough, because
        // (1, 0) is masked out and its colour cannot show.
        if (c.byRectangle)
            image.updateAlpha(KGraphicRectangle(0, 0, 1, 1));
        else
            image.updateAlpha();
        image.draw(target.getGraphicDevice(), KGraphicPoint(0, 0));
        // Compared without tolerance: the transparency was never set, so the unmasked pixel is
        // fully opaque in all three modes. The target still shows the first draw where there was
        // one, so the new colour has to replace the old.
        EXPECT_EQ(pixelOf(target, 0, 0), kNew);
        EXPECT_EQ(pixelOf(target, 1, 0), kBackground);
    }
}

TEST_F(AlphaImageTest, TransparencyIsClamped)
{
    struct Case {
        double given, kept;
        int opacity;
    };
    // Values outside 0 to 1 are pulled to the nearer end. The opacities fit 255 minus the whole
    // part of 255 * t: 0.5 gives 255 - 127 = 128 and 0.25 gives 255 - 63 = 192, where rounding
    // 191.25 would give 191.
    for (Case c :
        { Case { 1.5, 1.0, 0 }, Case { -0.2, 0.0, 255 }, Case { 0.5, 0.5, 128 }, Case { 0.25, 0.25, 192 } }) {
        KAlphaImage image;
        image.setTransparency(c.given);
        EXPECT_EQ(image.getTransparency(), c.kept);
        EXPECT_EQ(image.getConstantOpacity(), c.opacity);
    }
}

TEST_F(AlphaImageTest, TurnsKeepPictureAndMaskTogether)
{
    KAlphaImage image;
    paint(image, 3, 2, gradient);
    // A single opaque pixel marks one place in the picture: if only the picture or only the mask
    // were turned, the wrong colour or the wrong place would show.
    image.setMaskImage(maskOf(3, 2, [](int x, int y) { return x == 0 && y == 0 ? kBlack : kWhite; }));

    image.flipHorizontal();
    image.rotateClockwise();
    // The quarter turn swaps 3 x 2 to 2 x 3, and it must do so for both images before their pixels
    // can be matched.
    ASSERT_EQ(image.getSize(), KGraphicSize(2, 3));
    ASSERT_EQ(image.getMaskImage().getSize(), KGraphicSize(2, 3));
    KImage target;
    paint(target, 2, 3, [](int, int) { return kBackground; });
    image.draw(target.getGraphicDevice(), KGraphicPoint(0, 0));
    // The opaque pixel (0, 0) went to (2, 0) and then to (1, 2).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(pixelOf(target, x, y), x == 1 && y == 2 ? gradient(0, 0) : kBackground)
                << x << ", " << y;
}

TEST_F(AlphaImageTest, CopiesIntoAnotherAlphaImage)
{
    KAlphaImage source;
    paint(source, 2, 2, gradient);
    KAlphaImage target;
    paint(target, 4, 4, [](int, int) { return kBackground; });
    target.setMaskImage(maskOf(4, 4, [](int, int) { return kWhite; }));
    // The copy must not blend: the target receives the full gradient colours, and the source has
    // its 0.6 back afterwards.
    source.setTransparency(0.6);

    // The source rectangle comes first, and the last two numbers are width and height, so (1, 1,
    // 2, 2) covers columns and rows 1 and 2. Having no mask, the source makes the target's mask
    // black there, that is opaque.
    source.copyInto(target, KGraphicRectangle(0, 0, 2, 2), KGraphicRectangle(1, 1, 2, 2));
    EXPECT_EQ(source.getTransparency(), 0.6);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(pixelOf(target.getMaskImage(), x, y), inside ? kBlack : kWhite);
            EXPECT_EQ(pixelOf(target, x, y), inside ? gradient(x - 1, y - 1) : kBackground);
        }

    // A masked source hands its mask over as it is.
    source.setMaskImage(maskOf(2, 2, [](int x, int y) { return x == 1 && y == 1 ? kWhite : kBlack; }));
    // This copy lands on (0, 0), overlapping the first. Target mask pixel (1, 1) was black and
    // turns white, and (0, 0) was white and turns black, so both checks can only pass if the mask
    // was really copied.
    source.copyInto(target, KGraphicRectangle(0, 0, 2, 2), KGraphicRectangle(0, 0, 2, 2));
    EXPECT_TRUE(source.hasMaskImage());
    EXPECT_EQ(pixelOf(target.getMaskImage(), 1, 1), kWhite);
    EXPECT_EQ(pixelOf(target.getMaskImage(), 0, 0), kBlack);
}

// Builds by hand the layout the next tests compare with: one section holding picture, mask,
// position, mode and transparency, in this order. The mask's place is filled even when there is no
// mask, with an empty image block.
Bytes alphaBlock(
    const Bytes& picture, const Bytes& mask, int16_t x, int16_t y, int16_t mode, double transparency)
{
    return block("KAlphaImage",
        { section(1, cat({ picture, mask, pointBlock(x, y), shortBE(mode), doubleBE(transparency) })) });
}

TEST_F(AlphaImageTest, StoredFormWithAMask)
{
    KAlphaImage image;
    paint(image, 2, 1, gradient);
    image.setMaskImage(maskOf({ kBlack, kWhite }));
    image.setPosition(KGraphicPoint(-3, 12));
    image.setAlphaMode(2);
    image.setTransparency(0.25);
    // Writing and reading are each held against this block and not just against each other, so an
    // error made the same way in both directions still shows.
    const Bytes expected = alphaBlock(imageBlock(2, 1, bmp24(2, 1, gradient)),
        imageBlock(2, 1, bmp24(2, 1, [](int x, int) { return x ? kWhite : kBlack; })), -3, 12, 2, 0.25);
    EXPECT_EQ(written([&](KFile& f) { image.writeToFile(f, 1); }), expected);

    KAlphaImage back;
    EXPECT_EQ(read(expected, [&](KFile& f) { back.readFromFile(f); }), int32_t(expected.size()));
    expectPixels(back, 2, 1, gradient);
    ASSERT_TRUE(back.hasMaskImage());
    expectPixels(back.getMaskImage(), 2, 1, [](int x, int) { return x ? kWhite : kBlack; });
    EXPECT_EQ(back.getPosition(), KGraphicPoint(-3, 12));
    EXPECT_EQ(back.getAlphaMode(), 2);
    EXPECT_EQ(back.getTransparency(), 0.25);
    // Reading alone restores enough, namely picture, mask and mode 2, for the premultiplied bitmap
    // to be made; no draw or updateAlpha comes before.
    EXPECT_NE(back.getPreparedAlpha()->bitmap, nullptr);
}

TEST_F(AlphaImageTest, AnImageWithoutAMaskIsStoredAndReadBack)
{
    KAlphaImage image;
    paint(image, 2, 1, gradient);
    image.setAlphaMode(1);
    image.setTransparency(0.5);
    ErrorRecorder errors;
    const Bytes expected
        = alphaBlock(imageBlock(2, 1, bmp24(2, 1, gradient)), imageBlock(0, 0, {}), 0, 0, 1, 0.5);
    EXPECT_EQ(written([&](KFile& f) { image.writeToFile(f, 1); }), expected);

    // Also into an image that held a mask: it holds none afterwards.
    KAlphaImage back;
    paint(back, 1, 1, gradient);
    back.setMaskImage(maskOf({ kBlack }));
    EXPECT_EQ(read(expected, [&](KFile& f) { back.readFromFile(f); }), int32_t(expected.size()));
    // The 0 x 0 block in the mask's place is a normal way to say "no mask" and must not be
    // reported as an error.
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(back.hasMaskImage());
    EXPECT_EQ(back.getPreparedAlpha()->bitmap, nullptr);
    expectPixels(back, 2, 1, gradient);
    EXPECT_EQ(back.getAlphaMode(), 1);
    EXPECT_EQ(back.getTransparency(), 0.5);
}

TEST_F(AlphaImageTest, ADamagedTailChangesNothingButThePicture)
{
    KAlphaImage image;
    paint(image, 2, 1, gradient);
    Bytes bytes = written([&](KFile& f) { image.writeToFile(f, 1); });
    bytes.resize(bytes.size() - 4); // the transparency cut short; the block lengths now lie
    KAlphaImage back;
    back.setAlphaMode(3);
    ErrorRecorder errors;
    read(bytes, [&](KFile& f) { back.readFromFile(f); });
    // The stored mode lies before the cut and is still whole in the bytes, yet it is not taken
    // over, because the transparency after it cannot be read.
    EXPECT_EQ(back.getAlphaMode(), 3);
}

}
