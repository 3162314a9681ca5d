// Copies and constant-alpha blends of rows long enough for the row loops'
// four-pixel blocks, checked pixel by pixel against the plain formulas.
#include "DrawingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// Colours that differ in every channel and from pixel to pixel.
ColorRef colourAt(int x, int y, int seed)
{
    return rgb(
        uint8_t(x * 37 + y * 11 + seed), uint8_t(x * 5 + y * 71 + 2 * seed), uint8_t(x * 97 + y * 3 + seed));
}

void paint(DrawingSurface& s, int w, int h, int seed)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.dc->setPixel(x, y, colourAt(x, y, seed));
}

uint8_t mixed(uint8_t source, uint8_t target, uint32_t alpha)
{
    return uint8_t((source * alpha + target * (255 - alpha) + 127) / 255);
}

TEST(BlitRows, ConstantAlphaBlendOfLongRowsIsExact)
{
    constexpr int w = 23, h = 3; // blocks of four and a remainder
    for (uint8_t alpha : { 0, 1, 77, 128, 254, 255 }) {
        DrawingSurface src(w, h), dst(w, h);
        paint(src, w, h, 1);
        paint(dst, w, h, 200);
        // Inside the destination, from a shifted source origin too.
        ASSERT_TRUE(dst.dc->alphaBlend(1, 0, w - 1, h, *src.dc, 0, 0, w - 1, h, { alpha, false }));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const ColorRef t = colourAt(x, y, 200);
                const ColorRef want = x == 0 ? t
                                             : rgb(mixed(redOf(colourAt(x - 1, y, 1)), redOf(t), alpha),
                                                 mixed(greenOf(colourAt(x - 1, y, 1)), greenOf(t), alpha),
                                                 mixed(blueOf(colourAt(x - 1, y, 1)), blueOf(t), alpha));
                ASSERT_EQ(dst.dc->getPixel(x, y), want) << int(alpha) << " at " << x << "," << y;
            }
    }
}

// Premultiplied pixels in groups of four that are wholly opaque, wholly
// clear or mixed, at full and partial constant opacity.
TEST(BlitRows, PerPixelAlphaBlendOfLongRowsIsExact)
{
    constexpr int w = 27;
    auto premultiplied = [](int x) -> uint32_t {
        const int group = x / 4;
        const uint32_t a = group % 3 == 0 ? 255u : group % 3 == 1 ? 0u : uint32_t(x * 29 % 256);
        const uint32_t c = uint32_t(x * 53 % 256) * a / 255;
        return a << 24 | c << 16 | (c / 2) << 8 | (255 - c) * a / 255;
    };
    BitmapInfoHeader header;
    header.width = w;
    header.height = -1;
    header.bitCount = 32;
    void* bits = nullptr;
    auto section = Bitmap::createDIBSection(header, &bits);
    ASSERT_TRUE(section);
    auto* px = static_cast<uint32_t*>(bits);
    for (int x = 0; x < w; ++x)
        px[x] = premultiplied(x);
    auto sdc = DeviceContext::createMemory();
    sdc->selectBitmap(section.get());
    for (uint8_t constant : { 255, 200 }) {
        DrawingSurface dst(w, 1);
        paint(dst, w, 1, 9);
        ASSERT_TRUE(dst.dc->alphaBlend(0, 0, w, 1, *sdc, 0, 0, w, 1, { constant, true }));
        for (int x = 0; x < w; ++x) {
            const uint32_t sp = premultiplied(x);
            const uint32_t sa = ((sp >> 24) * constant + 127) / 255;
            const ColorRef t = colourAt(x, 0, 9);
            auto over = [&](uint32_t sc, uint8_t dc) {
                return uint8_t(std::min<uint32_t>(255, (sc * constant + 127) / 255 + (dc * (255 - sa) + 127) / 255));
            };
            const ColorRef want = rgb(over((sp >> 16) & 0xFF, redOf(t)), over((sp >> 8) & 0xFF, greenOf(t)),
                over(sp & 0xFF, blueOf(t)));
            ASSERT_EQ(dst.dc->getPixel(x, 0), want) << int(constant) << " at " << x;
        }
    }
    sdc->selectBitmap(nullptr);
}

TEST(BlitRows, SectionPixelsCopyOntoADisplayBitmapWithTheirColours)
{
    constexpr int w = 9;
    BitmapInfoHeader header;
    header.width = w;
    header.height = -1;
    header.bitCount = 32;
    void* bits = nullptr;
    auto section = Bitmap::createDIBSection(header, &bits);
    ASSERT_TRUE(section);
    auto* px = static_cast<uint32_t*>(bits);
    for (int x = 0; x < w; ++x)
        px[x] = (uint32_t(x * 20) << 24) | 0x00102030u * uint32_t(x + 1);
    auto sdc = DeviceContext::createMemory();
    sdc->selectBitmap(section.get());
    DrawingSurface dst(w, 1);
    ASSERT_TRUE(dst.dc->bitBlt(0, 0, w, 1, *sdc, 0, 0, kSrcCopy));
    uint32_t row[w] = {};
    BitmapInfoHeader info;
    info.width = w;
    info.height = -1;
    info.bitCount = 32;
    ASSERT_EQ(getDIBits(*dst.bitmap, 0, 1, row, &info), 1);
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(row[x] & 0x00FFFFFFu, (0x00102030u * uint32_t(x + 1)) & 0x00FFFFFFu) << x;
    sdc->selectBitmap(nullptr);
}

}
