/*
 * Changes images pixel by pixel and prepares the 32-bit section of an alpha image. The pixel
 * operations copy a bitmap into a Pixels buffer, work on its values and write them back; a failed
 * read ends them with the image unchanged. Rows lie bottom first, so the top h rows of a picture
 * start at row height - h. The alpha functions share the image's NativeAlphaWin32 record, which
 * makeSection fills and freeAlphaBitmapWin32 empties.
 */
#include "graphics/NativeImageWin32.h"

#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"
#include "kernel/KNativeOS.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The pixels of a bitmap as 32-bit values 0x00RRGGBB, bottom row first.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> values;

    platform::BitmapInfoHeader header() const
    {
        platform::BitmapInfoHeader h;
        h.width = width;
        h.height = height;
        h.planes = 1;
        h.bitCount = 32;
        // Rows of 32-bit pixels need no padding, so the values form one block of exactly width *
        // height entries.
        h.imageSize = uint32_t(width) * uint32_t(height) * 4;
        return h;
    }
    // Unchecked: x must lie in 0 to width - 1 and row in 0 to height - 1. At width 10, x 3 in row
    // 2 is values[23].
    uint32_t& at(int32_t x, int32_t row) { return values[size_t(row) * size_t(width) + size_t(x)]; }

    bool read(const platform::Bitmap& bitmap)
    {
        // The size comes from the bitmap and the buffer is made anew. True only when every row was
        // delivered.
        width = bitmap.width();
        height = bitmap.height();
        values.assign(size_t(width) * size_t(height), 0);
        platform::BitmapInfoHeader h = header();
        return platform::getDIBits(bitmap, 0, height, values.data(), &h) == height;
    }
    bool write(platform::Bitmap& bitmap) const
    {
        const platform::BitmapInfoHeader h = header();
        // The bitmap must still have the size it was read with, since the header is built from
        // that.
        return platform::setDIBits(bitmap, 0, height, values.data(), &h) == height;
    }
};

constexpr uint32_t kWhite = 0x00FFFFFF;

uint32_t blueOf(uint32_t p) { return p & 0xFF; }
uint32_t greenOf(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t redOf(uint32_t p) { return (p >> 16) & 0xFF; }

// The picture's bitmap and device, after the image's hook; null when either is missing.
NativeImageWin32* pictureOf(KImage& image)
{
    image.createGraphicDevice();
    NativeImageWin32* native = image.hasNativeImage() ? image.getNativeImage() : nullptr;
    return native && native->bitmap && native->dc ? native : nullptr;
}

// The part of the picture the image's size covers.
void coveredSize(KImage& image, const Pixels& pixels, int32_t& w, int32_t& h)
{
    // An image size beyond the bitmap would index past the buffer, and a negative one must give
    // empty loops: for a bitmap 100 wide, 120 becomes 100 and -5 becomes 0.
    w = std::clamp<int32_t>(image.getSize().getWidth(), 0, pixels.width);
    h = std::clamp<int32_t>(image.getSize().getHeight(), 0, pixels.height);
}

uint32_t pixelOfColorRef(platform::ColorRef c)
{
    // A colour reference has red in its lowest byte, a pixel has blue there: the reference
    // 0x000000FF becomes the pixel 0x00FF0000.
    return (uint32_t(platform::redOf(c)) << 16) | (uint32_t(platform::greenOf(c)) << 8) | platform::blueOf(c);
}

void thresholdPixels(Pixels& pixels, int32_t w, int32_t h, uint32_t threshold)
{
    for (int32_t row = 0; row < h; ++row)
        for (int32_t x = 0; x < w; ++x) {
            // The covered part is the top of the picture, thus the last h rows: with height 10 and
            // h 4, rows 6 to 9.
            uint32_t& p = pixels.at(x, pixels.height - h + row);
            // Components 100, 150 and 200 give 256 * 450 / 3 = 38400, white for a threshold of
            // 32768. The greatest mean is 65280, so a higher threshold turns even white black.
            const uint32_t mean = (256 * blueOf(p) + 256 * greenOf(p) + 256 * redOf(p)) / 3;
            p = mean >= threshold ? kWhite : 0;
        }
}

bool pictureAndMask(KAlphaImage& image, NativeImageWin32*& picture, NativeImageWin32*& mask)
{
    KImagePtr maskImage;
    // On false the two pointers may be unset or null and must not be used.
    if (!image.getNativeAlpha() || !image.getMaskImage(maskImage))
        return false;
    picture = pictureOf(image);
    mask = pictureOf(maskImage.getObject());
    return picture && mask;
}

// A fresh 32-bit section of the picture's size holding a copy of the
// picture; null when it could not be made.
uint32_t* makeSection(KAlphaImage& image, NativeImageWin32& picture, bool tellFailures)
{
    // Each failure is told once per run, not again at every redraw or retry.
    static bool toldContext = false, toldBitmap = false;
    // The old section goes first, so a failure below leaves the record empty, not holding an
    // outdated picture.
    freeAlphaBitmapWin32(image);
    NativeAlphaWin32& alpha = *image.getNativeAlpha();
    auto dc = platform::DeviceContext::createMemory();
    if (!dc) {
        if (tellFailures && !toldContext) {
            toldContext = true;
            knsAlert("resource manager", "AlphaDC=NULL");
        }
        return nullptr;
    }
    platform::BitmapInfoHeader header;
    header.width = picture.bitmap->width();
    header.height = picture.bitmap->height();
    header.planes = 1;
    header.bitCount = 32;
    header.imageSize = uint32_t(header.width) * uint32_t(header.height) * 4;
    void* bits = nullptr;
    auto section = platform::Bitmap::createDIBSection(header, &bits);
    if (!section || !bits) {
        if (tellFailures && !toldBitmap) {
            toldBitmap = true;
            knsAlert("resource manager", "AlphaBitmap=NULL");
        }
        return nullptr;
    }
    alpha.previousObject = dc->selectBitmap(section.get());
    dc->setStretchMode(platform::kHalftone);
    dc->bitBlt(0, 0, header.width, header.height, *picture.dc, 0, 0, platform::kSrcCopy);
    // The record takes ownership only after everything has succeeded; on the early returns above,
    // the local owners free what was made. From here freeAlphaBitmapWin32 deletes both.
    alpha.bitmap = section.release();
    alpha.dc = dc.release();
    // The pixels belong to the section, so the pointer ends with the next freeAlphaBitmapWin32.
    return static_cast<uint32_t*>(bits);
}

}

void thresholdImageWin32(KImage& Image, uint16_t Threshold)
{
    NativeImageWin32* picture = pictureOf(Image);
    Pixels pixels;
    if (!picture || !pixels.read(*picture->bitmap))
        return;
    int32_t w, h;
    coveredSize(Image, pixels, w, h);
    if (Threshold == 65535) {
        // Both colours are brought into pixel form first, or red and blue would be compared
        // crosswise.
        const uint32_t back = pixelOfColorRef(picture->dc->bkColor());
        const uint32_t text = pixelOfColorRef(picture->dc->textColor());
        for (int32_t row = pixels.height - h; row < pixels.height; ++row)
            for (int32_t x = 0; x < w; ++x) {
                uint32_t& p = pixels.at(x, row);
                p = (p & kWhite) == back ? back : text;
            }
    } else {
        thresholdPixels(pixels, w, h, Threshold);
    }
    if (pixels.write(*picture->bitmap))
        Image.compactNativeImage();
}

void thresholdAndSmoothImageWin32(KImage& Image, uint16_t Threshold)
{
    // Unlike pictureOf, this neither calls createGraphicDevice nor asks for a device: a bitmap is
    // enough.
    NativeImageWin32* native = Image.hasNativeImage() ? Image.getNativeImage() : nullptr;
    Pixels pixels;
    if (!native || !native->bitmap || !pixels.read(*native->bitmap))
        return;
    int32_t w, h;
    coveredSize(Image, pixels, w, h);
    // The threshold's high byte times 3 is compared with the plain sum, which saves a division per
    // pixel. 32768 gives 128 * 3 = 384, so components 100, 150 and 200 with their sum of 450 turn
    // white. 65535 has no special meaning here: it gives 765, which only full white reaches.
    const uint32_t t = (uint32_t(Threshold) >> 8) * 3;
    const int32_t top = pixels.height - h;
    for (int32_t row = top; row < pixels.height; ++row)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = pixels.at(x, row);
            p = blueOf(p) + greenOf(p) + redOf(p) >= t ? kWhite : 0;
        }
    // In place, columns outermost: smoothed pixels feed the ones after them.
    for (int32_t x = 1; x + 1 < w; ++x)
        for (int32_t row = top + 1; row + 1 < pixels.height; ++row) {
            // Blue stands for all three channels, as every covered pixel is grey by now. The loops
            // leave out the outermost rows and columns, which lack neighbours and stay black or
            // white; an area under 3 pixels wide or high is not smoothed at all.
            uint32_t s = 0;
            for (int32_t i = -1; i <= 1; ++i)
                for (int32_t j = -1; j <= 1; ++j)
                    s += blueOf(pixels.at(x + i, row + j));
            // Four white pixels among nine black or white ones give 1020 / 9 = 113.
            const uint32_t g = s / 9;
            pixels.at(x, row) = (g << 16) | (g << 8) | g;
        }
    pixels.write(*native->bitmap);
}

void splitFromBackdropsWin32(KImage& OverBlack, KImage& OverWhite, KImage& Mask)
{
    NativeImageWin32* black = pictureOf(OverBlack);
    NativeImageWin32* white = pictureOf(OverWhite);
    NativeImageWin32* mask = pictureOf(Mask);
    Pixels onBlack, onWhite, grey;
    if (!black || !white || !mask || !onBlack.read(*black->bitmap) || !onWhite.read(*white->bitmap)
        || !grey.read(*mask->bitmap) || onWhite.width != onBlack.width || onWhite.height != onBlack.height
        || grey.width != onBlack.width || grey.height != onBlack.height)
        return;
    // Runs over the whole bitmaps, not the image's size. One index fits all three buffers because
    // their sizes were found equal above.
    for (size_t i = 0; i < onBlack.values.size(); ++i) {
        uint32_t& p = onBlack.values[i];
        const uint32_t q = onWhite.values[i];
        // Over black a pixel of opacity a shows c * a, over white c * a + 255 - a.
        const auto apart = [](uint32_t b, uint32_t w) { return w > b ? w - b : 0u; };
        // In exact numbers the three differences are equal; where rounding sets them apart, the
        // largest counts. A channel darker over white than over black counts as 0, as the unsigned
        // difference would wrap round.
        const uint32_t d = std::max({ apart(redOf(p), redOf(q)), apart(greenOf(p), greenOf(q)),
            apart(blueOf(p), blueOf(q)) });
        grey.values[i] = (d << 16) | (d << 8) | d;
        // Red 100 over black and 155 over white gives d = 55 and a = 200; undo then yields (100 *
        // 255 + 100) / 200 = 128.
        const uint32_t a = 255 - d;
        // Nothing was drawn here, so there is no colour to win back, and undo would divide by
        // zero.
        if (a == 0) {
            p = 0;
            continue;
        }
        // Adding a / 2 rounds to the nearest value. The cap matters when c is above a: 210 with a
        // = 200 would give 268 and spill into the next channel.
        const auto undo = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (undo(redOf(p)) << 16) | (undo(greenOf(p)) << 8) | undo(blueOf(p));
    }
    if (onBlack.write(*black->bitmap))
        OverBlack.compactNativeImage();
    if (grey.write(*mask->bitmap))
        Mask.compactNativeImage();
}

void makeGreyImageWin32(KImage& Image)
{
    NativeImageWin32* picture = pictureOf(Image);
    Pixels pixels;
    if (!picture || !pixels.read(*picture->bitmap))
        return;
    int32_t w, h;
    coveredSize(Image, pixels, w, h);
    for (int32_t row = pixels.height - h; row < pixels.height; ++row)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = pixels.at(x, row);
            // The mean of the 16-bit components, back to a native channel.
            const uint32_t g = ((256 * redOf(p) + 256 * greenOf(p) + 256 * blueOf(p)) / 3) >> 8;
            // Components 10, 20 and 33 give 256 * 63 / 3 = 5376, and shifted by 8 the level 21.
            p = (g << 16) | (g << 8) | g;
        }
    if (pixels.write(*picture->bitmap))
        Image.compactNativeImage();
}

void mapComponentsImageWin32(KImage& Image, const uint8_t (&Table)[256])
{
    NativeImageWin32* picture = pictureOf(Image);
    Pixels pixels;
    if (!picture || !pixels.read(*picture->bitmap))
        return;
    // Asked of the bitmap, as the pixels read are 32-bit whatever its own depth.
    const bool mono = picture->bitmap->isMonochrome();
    int32_t w, h;
    coveredSize(Image, pixels, w, h);
    for (int32_t row = pixels.height - h; row < pixels.height; ++row)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = pixels.at(x, row);
            const uint32_t r = Table[redOf(p)], g = Table[greenOf(p)], b = Table[blueOf(p)];
            p = mono ? (r + g + b >= 3 * 128 ? kWhite : 0) : (r << 16) | (g << 8) | b;
        }
    if (pixels.write(*picture->bitmap))
        Image.compactNativeImage();
}

void mergeMaskIntoAlphaWin32(KAlphaImage& Image)
{
    NativeImageWin32 *picture, *mask;
    // The picture and mask are looked up first, so a missing mask leaves an earlier section as it
    // was.
    if (!pictureAndMask(Image, picture, mask) || !makeSection(Image, *picture, false))
        return;
    NativeAlphaWin32& alpha = *Image.getNativeAlpha();
    // Picture OR mask: white wherever the mask is white.
    alpha.dc->bitBlt(
        0, 0, alpha.bitmap->width(), alpha.bitmap->height(), *mask->dc, 0, 0, platform::kSrcPaint);
}

void mergeMaskIntoAlphaRectWin32(KAlphaImage& Image, const platform::Rect& Area)
{
    NativeImageWin32 *picture, *mask;
    NativeAlphaWin32* alpha = Image.getNativeAlpha();
    // The record is tested inside pictureAndMask, so this order keeps alpha->dc from being reached
    // through null. A section must have been made before; none is made here.
    if (!pictureAndMask(Image, picture, mask) || !alpha->dc)
        return;
    // The picture is copied anew first: the OR below can only add white, so areas the mask no
    // longer covers would otherwise stay white.
    alpha->dc->bitBlt(Area.left, Area.top, Area.width(), Area.height(), *picture->dc, Area.left, Area.top,
        platform::kSrcCopy);
    alpha->dc->bitBlt(Area.left, Area.top, Area.width(), Area.height(), *mask->dc, Area.left, Area.top,
        platform::kSrcPaint);
}

void makePremultipliedAlphaWin32(KAlphaImage& Image)
{
    NativeImageWin32 *picture, *mask;
    if (!pictureAndMask(Image, picture, mask))
        return;
    Pixels maskPixels;
    // Read before makeSection frees the old section, so an unreadable mask leaves that in place.
    if (!maskPixels.read(*mask->bitmap))
        return;
    uint32_t* bits = makeSection(Image, *picture, true);
    if (!bits)
        return;
    const int32_t w = picture->bitmap->width();
    const int32_t h = picture->bitmap->height();
    for (int32_t r = 0; r < h; ++r) {
        // Row r of the section counts from the bottom; y from the top.
        const int32_t y = h - 1 - r;
        for (int32_t c = 0; c < w; ++c) {
            uint32_t& p = bits[size_t(r) * size_t(w) + size_t(c)];
            // Outside a smaller mask the picture stays opaque.
            uint32_t red = 0;
            // Both images are aligned at their top left corner. With a mask 60 rows high, y = 10
            // reads mask row 49, while y = 70 gives -11 and lies outside.
            const int32_t maskRow = maskPixels.height - 1 - y;
            if (c < maskPixels.width && maskRow >= 0)
                red = redOf(maskPixels.at(c, maskRow));
            // The mask works in reverse: white (255) gives alpha 0, black gives full opacity.
            const uint32_t a = 255 - red;
            const float f = float(a) / 255.0f;
            if (f == 0.0f) {
                p = 0;
                continue;
            }
            // The fraction is cut off: with a mask level of 55, alpha is 200 and a red of 100
            // becomes 78.
            const uint32_t R = uint32_t(float(redOf(p)) * f);
            const uint32_t G = uint32_t(float(greenOf(p)) * f);
            const uint32_t B = uint32_t(float(blueOf(p)) * f);
            p = (a << 24) | (R << 16) | (G << 8) | B;
        }
    }
}

void remakeAlphaBitmapWin32(KAlphaImage& Image)
{
    // Freed here as well, since makePremultipliedAlphaWin32 returns early without a usable mask
    // and would then keep the old section.
    freeAlphaBitmapWin32(Image);
    makePremultipliedAlphaWin32(Image);
}

void freeAlphaBitmapWin32(KAlphaImage& Image)
{
    NativeAlphaWin32* alpha = Image.getNativeAlpha();
    if (!alpha)
        return;
    // The context lets go of the section before either is deleted.
    if (alpha->dc)
        alpha->dc->selectBitmap(nullptr);
    delete alpha->bitmap;
    delete alpha->dc;
    // Cleared so that a second call finds nothing to delete and getAlphaDCWin32 answers null.
    alpha->bitmap = nullptr;
    alpha->previousObject = nullptr;
    alpha->dc = nullptr;
}

platform::DeviceContext* getAlphaDCWin32(const KAlphaImage& Image)
{
    return Image.getNativeAlpha() ? Image.getNativeAlpha()->dc : nullptr;
}

platform::Region createRegionFromBitmapWin32(const platform::Bitmap& Bitmap, uint32_t TransparentColor)
{
    platform::Region region;
    Pixels pixels;
    if (!pixels.read(Bitmap))
        return region;
    // The colour reference in the pixels' own form: blue and red swapped.
    const uint32_t transparent
        = ((TransparentColor & 0xFF) << 16) | (TransparentColor & 0xFF00) | ((TransparentColor >> 16) & 0xFF);
    std::vector<platform::Rect> runs;
    runs.reserve(size_t(pixels.height));
    // The region counts rows from the top, the buffer from the bottom: at height 5, y = 0 reads
    // row 4.
    for (int32_t y = 0; y < pixels.height; ++y) {
        const int32_t row = pixels.height - 1 - y;
        // Skips transparent pixels, then takes the others as one run, its right end exclusive. A
        // row of two transparent, two solid, one transparent and one solid pixel gives the runs 2
        // to 4 and 5 to 6.
        int32_t x = 0;
        while (x < pixels.width) {
            while (x < pixels.width && (pixels.at(x, row) & 0xFFFFFF) == transparent)
                ++x;
            const int32_t start = x;
            while (x < pixels.width && (pixels.at(x, row) & 0xFFFFFF) != transparent)
                ++x;
            // Start equals x when the row ended in transparent pixels.
            if (x > start)
                runs.push_back(platform::Rect { start, y, x, y + 1 });
        }
    }
    for (const platform::Rect& r : runs)
        region.unite(platform::Region(r));
    return region;
}
