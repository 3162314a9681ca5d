// Copies and blends of rows long enough for the row loops' blocks of
// pixels, checked pixel by pixel against the plain formulas: the row loops
// of each form the build has, then through the device calls with offsets,
// clipping and copies within one bitmap.
#include "DrawingSurface.h"
#include "platform/linux/BitmapImpl.h"
#include "platform/linux/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace platform;

namespace {

// Colours that differ in every channel and from pixel to pixel.
ColorRef colourAt(int x, int y, int seed)
{
    // The casts wrap at 256. The factors of x are odd, so along a row a channel does not repeat
    // within 256 pixels, and a copy that is off by one pixel shows in every channel.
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
    // Adding 127 before the division rounds to the nearest value. Source 10 over target 20 at
    // alpha 77 is 770 + 3560 = 4330; with 127 added, dividing gives 17, where cutting off would
    // give 16. Alpha 0 gives back the target exactly and alpha 255 the source.
    return uint8_t((source * alpha + target * (255 - alpha) + 127) / 255);
}

TEST(BlitRows, ConstantAlphaBlendOfLongRowsIsExact)
{
    // The blend covers w - 1 = 22 pixels: five blocks of four and two left over.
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
                // Column 0 lies outside the blend and must keep its colour; every other column x
                // takes source column x - 1.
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
    // 27 pixels make six whole groups of four and three pixels of a seventh.
    constexpr int w = 27;
    auto premultiplied = [](int x) -> uint32_t {
        const int group = x / 4;
        const uint32_t a = group % 3 == 0 ? 255u : group % 3 == 1 ? 0u : uint32_t(x * 29 % 256);
        // Scaling by the alpha keeps each colour at or below it, as premultiplied pixels require.
        // For x = 9 the alpha is 261 % 256 = 5 and c is 221 x 5 / 255 = 4.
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
            // The constant opacity scales the pixel's own alpha first: an opaque pixel at constant
            // 200 covers with 200, and the target keeps 55 parts of 255.
            const uint32_t sa = ((sp >> 24) * constant + 127) / 255;
            const ColorRef t = colourAt(x, 0, 9);
            // The source colour is premultiplied, so it is scaled by the constant only, not by its
            // alpha again. The two products are rounded separately; rounding their sum once could
            // differ by one.
            auto over = [&](uint32_t sc, uint8_t dc) {
                return uint8_t(
                    std::min<uint32_t>(255, (sc * constant + 127) / 255 + (dc * (255 - sa) + 127) / 255));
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
    // The alpha bytes run from 0 to 160, so a copy that let alpha touch the colours would show.
    // From x = 5 the lowest channel passes 255 and carries into the next, which does no harm
    // because the expected value is made by the same sum.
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
    // The negative height asks for the row top-down, and the call returns the number of rows it
    // copied.
    ASSERT_EQ(getDIBits(*dst.bitmap, 0, 1, row, &info), 1);
    // Only the colours are compared; the top byte is masked off on both sides.
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(row[x] & 0x00FFFFFFu, (0x00102030u * uint32_t(x + 1)) & 0x00FFFFFFu) << x;
    sdc->selectBitmap(nullptr);
}

// ---- random rows against the formulas ----------------------------------------

uint32_t div255(uint32_t x) { return (x + 127) / 255; }

// Blends the three colour bytes and leaves the source's top byte out altogether. The result's top
// byte is the target's bits under highMask, with fillA set on top: (0, 0xFF000000) always gives an
// opaque pixel, (0xFF000000, 0) keeps the target's alpha.
uint32_t constantFormula(uint32_t s, uint32_t d, uint32_t a, uint32_t highMask, uint32_t fillA)
{
    uint32_t out = (d & highMask) | fillA;
    for (int shift : { 0, 8, 16 })
        out |= div255(((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a)) << shift;
    return out;
}

// With ownAlpha the top byte is blended like the colours; without it the loop stops before that
// byte and fillA supplies it.
uint32_t premultipliedFormula(uint32_t s, uint32_t d, uint32_t a, bool ownAlpha, uint32_t fillA)
{
    // A source alpha of 128 at constant 200 gives 25600 / 255, rounded to 100, so the target keeps
    // 155 parts of 255.
    const uint32_t sa = div255((s >> 24) * a);
    uint32_t out = ownAlpha ? 0 : fillA;
    for (int shift : { 0, 8, 16, 24 }) {
        if (shift == 24 && !ownAlpha)
            break;
        const uint32_t sc = div255(((s >> shift) & 0xFF) * a);
        // The cap matters when a colour is above its alpha: a source byte of 255 with alpha 0 over
        // a target byte of 255 adds up to 510, which must become 255 and not spill into the next
        // channel.
        out |= std::min<uint32_t>(255, sc + div255(((d >> shift) & 0xFF) * (255 - sa))) << shift;
    }
    return out;
}

// Runs of clear, opaque, premultiplied and arbitrary pixels (colour above
// alpha, which saturates), of lengths that straddle the loops' blocks.
std::vector<uint32_t> randomSource(std::mt19937& random, size_t n)
{
    std::vector<uint32_t> px;
    while (px.size() < n) {
        // Runs of 1 to 9 pixels of one kind give blocks that are uniform as well as blocks where
        // kinds meet.
        const unsigned kind = random() % 4, run = 1 + random() % 9;
        for (unsigned k = 0; k < run && px.size() < n; ++k) {
            const uint32_t any = uint32_t(random());
            const uint32_t a = kind == 1 ? 255 : any >> 24;
            uint32_t p = any;
            // Kind 0 is all zero, 1 opaque, 2 premultiplied with a random alpha, and 3 keeps the
            // random word as it is.
            if (kind == 0)
                p = 0;
            else if (kind < 3) {
                // Dividing without rounding up keeps each colour at or below the alpha: 200 at
                // alpha 128 becomes 100.
                p = a << 24;
                for (int shift : { 0, 8, 16 })
                    p |= (((any >> shift) & 0xFF) * a / 255) << shift;
            }
            px.push_back(p);
        }
    }
    return px;
}

// One implementation of the row loops and the name that failures report it by. The table is
// pointed to, not owned.
struct RowForm {
    const char* name;
    const PixelRows* rows;
};

std::vector<RowForm> rowForms()
{
    std::vector<RowForm> forms { { "portable", &portablePixelRows() } };
#if defined(__SSE2__)
    forms.push_back({ "sse2", &sse2PixelRows() });
    // The SSE2 table exists whenever the build has it, but this call can return null, and then the
    // form is left out.
    if (avx2PixelRows())
        forms.push_back({ "avx2", avx2PixelRows() });
#endif
    return forms;
}

TEST(PixelRows, EveryFormMatchesTheFormulasAtEveryAlpha)
{
    struct Length {
        int n, offset; // offset: pixels from the buffers' start, so starts are unaligned
    };
    const Length lengths[]
        = { { 1, 0 }, { 3, 1 }, { 4, 0 }, { 7, 3 }, { 9, 2 }, { 64, 1 }, { 301, 3 }, { 1029, 2 } };
    // The pixels before the offset and these after the row belong to the compared buffers, so a
    // loop that writes outside its n pixels is caught.
    constexpr int guard = 5;
    // A fixed seed gives the same rows on every run, so a failing pixel can be reproduced. The
    // forms share one generator, so each of them gets different rows.
    std::mt19937 random(7);
    for (const RowForm& form : rowForms()) {
        SCOPED_TRACE(form.name);
        for (uint32_t alpha = 0; alpha < 256; ++alpha)
            for (const Length& l : lengths) {
                const size_t size = size_t(l.n + l.offset + guard);
                const std::vector<uint32_t> source = randomSource(random, size);
                std::vector<uint32_t> target(size), displayTarget(size);
                for (size_t i = 0; i < size; ++i) {
                    target[i] = uint32_t(random());
                    displayTarget[i] = target[i] | 0xFF000000u; // as display bitmaps hold them
                }
                enum Op { Constant, ConstantOwnAlpha, Premultiplied, PremultipliedOwnAlpha, Copy };
                for (Op op : { Constant, ConstantOwnAlpha, Premultiplied, PremultipliedOwnAlpha, Copy }) {
                    // The formula for this case does not look at the target's alpha, so the loops
                    // are held to it only for opaque targets, the kind they are given by display
                    // bitmaps.
                    const std::vector<uint32_t>& before = op == Premultiplied ? displayTarget : target;
                    // Both buffers start as the same copy, so a pixel outside the row must come
                    // out unchanged.
                    std::vector<uint32_t> got = before, want = before;
                    uint32_t* d = got.data() + l.offset;
                    const uint32_t* s = source.data() + l.offset;
                    for (int i = l.offset; i < l.offset + l.n; ++i) {
                        const uint32_t sp = source[size_t(i)], dp = before[size_t(i)];
                        uint32_t& w = want[size_t(i)];
                        switch (op) {
                        case Constant:
                            w = constantFormula(sp, dp, alpha, 0, 0xFF000000u);
                            break;
                        case ConstantOwnAlpha:
                            w = constantFormula(sp, dp, alpha, 0xFF000000u, 0);
                            break;
                        case Premultiplied:
                            w = premultipliedFormula(sp, dp, alpha, false, 0xFF000000u);
                            break;
                        case PremultipliedOwnAlpha:
                            w = premultipliedFormula(sp, dp, alpha, true, 0);
                            break;
                        case Copy:
                            // The source's own alpha is replaced and the target is not read at
                            // all.
                            w = (sp & 0x00FFFFFFu) | (alpha << 24);
                            break;
                        }
                    }
                    switch (op) {
                    case Constant:
                        form.rows->blendConstant(d, s, l.n, alpha, 0, 0xFF000000u);
                        break;
                    case ConstantOwnAlpha:
                        form.rows->blendConstant(d, s, l.n, alpha, 0xFF000000u, 0);
                        break;
                    case Premultiplied:
                        form.rows->blendPremultiplied(d, s, l.n, alpha, false, 0xFF000000u);
                        break;
                    case PremultipliedOwnAlpha:
                        form.rows->blendPremultiplied(d, s, l.n, alpha, true, 0);
                        break;
                    case Copy:
                        // This call takes the alpha already shifted into the top byte; the blends
                        // take it as 0 to 255.
                        form.rows->copyWithAlpha(d, s, l.n, alpha << 24);
                        break;
                    }
                    // The whole buffer is compared, not only the row.
                    for (size_t i = 0; i < size; ++i)
                        ASSERT_EQ(got[i], want[i]) << "operation " << int(op) << ", alpha " << alpha
                                                   << ", length " << l.n << ", pixel " << i << " of source "
                                                   << std::hex << source[i] << " over " << before[i];
                }
            }
    }
}

// Every (source, target) pair of bytes in each colour channel at every
// alpha, from one row of all 65536 pairs: the extremes where a
// multiply-add or a pack would saturate, and every remainder of the
// division by 255.
TEST(PixelRows, EveryFormMixesEveryPairOfBytesExactly)
{
    constexpr int pairs = 256 * 256;
    std::vector<uint32_t> source(pairs), target(pairs);
    for (uint32_t i = 0; i < uint32_t(pairs); ++i) {
        // The low byte of i is s and the high byte t. For i = 0x1234 the channels mix 0x34 over
        // 0x12, 0x12 over 0x34 and 0xCB over 0xED.
        const uint32_t s = i & 0xFF, t = i >> 8;
        // Each channel takes the pairs in another order.
        source[i] = 0x5A000000u | s << 16 | t << 8 | (255 - s);
        target[i] = 0xFF000000u | t << 16 | s << 8 | (255 - t);
    }
    const std::vector<RowForm> forms = rowForms();
    std::vector<uint32_t> want(pairs), got(pairs);
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        // The expected row is worked out once for each alpha and shared by all the forms.
        for (size_t i = 0; i < size_t(pairs); ++i)
            want[i] = constantFormula(source[i], target[i], alpha, 0, 0xFF000000u);
        for (const RowForm& form : forms) {
            // The blend writes over its target, so each form needs a fresh copy.
            got = target;
            form.rows->blendConstant(got.data(), source.data(), pairs, alpha, 0, 0xFF000000u);
            // Each form has 65536 x 256 pixels to check, so whole vectors are compared and the
            // first differing pixel is looked for only after a mismatch.
            if (got == want)
                continue;
            const size_t i = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
            FAIL() << form.name << ", alpha " << alpha << ": " << std::hex << source[i] << " over "
                   << target[i] << " gave " << got[i] << ", not " << want[i];
        }
    }
}

// A 32-bit surface of either kind, its words written and read directly.
struct Words {
    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<DeviceContext> dc = DeviceContext::createMemory();

    Words(int w, int h, bool section)
    {
        if (section) {
            BitmapInfoHeader header;
            header.width = w;
            // A negative height makes the section top-down, so row 0 is the top row.
            header.height = -h;
            header.bitCount = 32;
            void* bits = nullptr;
            bitmap = Bitmap::createDIBSection(header, &bits);
        } else {
            bitmap = Bitmap::createCompatible(w, h);
        }
        dc->selectBitmap(bitmap.get());
    }
    // Deselects the bitmap while both it and the context exist. The context is declared after the
    // bitmap and so is destroyed before it.
    ~Words() { dc->selectBitmap(nullptr); }
    // Gives the stored word itself, alpha byte included, for reading or writing; x and y must lie
    // inside the surface.
    uint32_t& at(int x, int y) { return bitmap->impl().row(y)[x]; }
    int width() const { return bitmap->width(); }
    int height() const { return bitmap->height(); }
    std::vector<uint32_t> all()
    {
        std::vector<uint32_t> v;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                v.push_back(at(x, y));
        return v;
    }
    // Takes width x height words, row after row from the top, the same order in which all()
    // returns them.
    void fill(const std::vector<uint32_t>& v)
    {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                at(x, y) = v[size_t(y * width() + x)];
    }
};

TEST(BlitRows, BlendsOfRandomRowsMatchTheFormulasAtEveryAlpha)
{
    constexpr int w = 61, h = 3;
    // Onto x 3 .. 57 from source x 1: unaligned and of odd length.
    constexpr int x0 = 3, width = 55, sx = 1;
    std::mt19937 random(11);
    // The source is only read by the blends, so one filling serves every round and can be looked
    // up afterwards.
    Words source(w, h, true);
    source.fill(randomSource(random, size_t(w * h)));
    for (bool section : { false, true }) {
        Words target(w, h, section);
        // Sections keep an alpha of their own, so nothing is filled in; display bitmaps hold 255
        // there. The choice of formula arguments below follows the same split.
        const uint32_t fillA = section ? 0 : 0xFF000000u;
        for (uint32_t alpha = 0; alpha < 256; ++alpha)
            for (bool perPixel : { false, true }) {
                std::vector<uint32_t> before(size_t(w * h));
                // A section's target pixels get a random alpha too, while a display bitmap's are
                // made opaque, as it would hold them.
                for (uint32_t& p : before)
                    p = (uint32_t(random()) & (section ? 0xFFFFFFFFu : 0x00FFFFFFu)) | fillA;
                target.fill(before);
                ASSERT_TRUE(target.dc->alphaBlend(
                    x0, 0, width, h, *source.dc, sx, 0, width, h, { uint8_t(alpha), perPixel }));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t d = before[size_t(y * w + x)];
                        uint32_t want = d;
                        if (x >= x0 && x < x0 + width) {
                            // Target column 3 takes source column 1 and column 57 takes 55;
                            // columns outside that span must be untouched.
                            const uint32_t s = source.at(x - x0 + sx, y);
                            want = perPixel ? premultipliedFormula(s, d, alpha, section, fillA)
                                            : constantFormula(s, d, alpha, section ? 0xFF000000u : 0, fillA);
                        }
                        ASSERT_EQ(target.at(x, y), want)
                            << (section ? "section" : "display") << ", alpha " << alpha
                            << (perPixel ? " per pixel" : "") << " at " << x << "," << y;
                    }
            }
    }
}

// Copies and blends within one bitmap read the source as it was before the
// call, in every direction of overlap (scrolling).
TEST(BlitRows, OverlappingCopiesWithinOneBitmapTakeTheSourceAsItWas)
{
    constexpr int w = 23, h = 9, bw = 15, bh = 5, bx = 4, by = 2;
    struct Shift {
        int dx, dy;
    };
    // The block covers x 4 to 18 and y 2 to 6, and every shift overlaps it. The shift by 5 puts
    // its last column at x = 23, one past the last pixel, so that call is clipped as well.
    const Shift shifts[]
        = { { 3, 0 }, { -3, 0 }, { 0, 2 }, { 0, -2 }, { 2, 1 }, { -2, -1 }, { 1, -2 }, { 5, 0 } };
    enum Op { Copy, Invert, Constant, PerPixel };
    std::mt19937 random(3);
    for (bool section : { false, true })
        for (Op op : { Copy, Invert, Constant, PerPixel })
            for (const Shift& shift : shifts) {
                SCOPED_TRACE(testing::Message() << (section ? "section" : "display") << ", operation "
                                                << int(op) << ", by " << shift.dx << "," << shift.dy);
                Words s(w, h, section);
                const uint32_t fillA = section ? 0 : 0xFF000000u;
                std::vector<uint32_t> before = randomSource(random, size_t(w * h));
                // Random source pixels have any alpha, but a display bitmap holds 255, so the top
                // byte is set before filling.
                if (!section)
                    for (uint32_t& p : before)
                        p = (p & 0x00FFFFFFu) | fillA;
                s.fill(before);
                const int tx = bx + shift.dx, ty = by + shift.dy;
                switch (op) {
                case Copy:
                    ASSERT_TRUE(s.dc->bitBlt(tx, ty, bw, bh, *s.dc, bx, by, kSrcCopy));
                    break;
                case Invert:
                    ASSERT_TRUE(s.dc->bitBlt(tx, ty, bw, bh, *s.dc, bx, by, kSrcInvert));
                    break;
                case Constant:
                    ASSERT_TRUE(s.dc->alphaBlend(tx, ty, bw, bh, *s.dc, bx, by, bw, bh, { 90, false }));
                    break;
                case PerPixel:
                    ASSERT_TRUE(s.dc->alphaBlend(tx, ty, bw, bh, *s.dc, bx, by, bw, bh, { 200, true }));
                    break;
                }
                const std::vector<uint32_t> after = s.all();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t d = before[size_t(y * w + x)];
                        uint32_t want = d;
                        if (x >= tx && x < tx + bw && y >= ty && y < ty + bh) {
                            // Looked up in the copy made before the call, never in the bitmap,
                            // whose source pixels may have been overwritten. With a shift of (2,
                            // 1), target (6, 3) takes (4, 2).
                            const uint32_t src = before[size_t((y - shift.dy) * w + x - shift.dx)];
                            switch (op) {
                            case Copy:
                                // Between sections the copy carries the alpha along; on a display
                                // bitmap it stays 255.
                                want = section ? src : (src & 0x00FFFFFFu) | fillA;
                                break;
                            case Invert:
                                // Only the colours are inverted. The result's alpha is the fill: 0
                                // in a section, 255 on a display bitmap.
                                want = ((src ^ d) & 0x00FFFFFFu) | fillA;
                                break;
                            case Constant:
                                want = constantFormula(src, d, 90, section ? 0xFF000000u : 0, fillA);
                                break;
                            case PerPixel:
                                want = premultipliedFormula(src, d, 200, section, fillA);
                                break;
                            }
                        }
                        ASSERT_EQ(after[size_t(y * w + x)], want) << "at " << x << "," << y;
                    }
            }
}

// Every one of the 256 raster operation codes against its truth table, bit
// by bit over (pattern, source, destination), on rows of random pixels.
TEST(BlitRows, EveryRasterOperationFollowsItsTruthTable)
{
    constexpr int w = 13;
    std::mt19937 random(5);
    for (uint32_t code = 0; code < 256; ++code) {
        Words source(w, 1, false), target(w, 1, false);
        std::vector<uint32_t> s(w), d(w);
        for (int x = 0; x < w; ++x) {
            s[size_t(x)] = (uint32_t(random()) & 0x00FFFFFFu) | 0xFF000000u;
            d[size_t(x)] = (uint32_t(random()) & 0x00FFFFFFu) | 0xFF000000u;
        }
        source.fill(s);
        target.fill(d);
        const ColorRef brush = rgb(uint8_t(random()), uint8_t(random()), uint8_t(random()));
        target.dc->selectBrush(Brush::solid(brush));
        // A ColorRef has red in its lowest byte, while the pixel words have it in bits 16 to 23,
        // so the outer bytes change places: 0x030201 becomes 0x010203.
        const uint32_t pattern = ((brush & 0xFF) << 16) | (brush & 0xFF00) | ((brush >> 16) & 0xFF);
        // The operation code sits in bits 16 to 23 of the raster operation. The first and last
        // columns are left out of the call and must stay as they were.
        ASSERT_TRUE(target.dc->bitBlt(1, 0, w - 2, 1, *source.dc, 1, 0, code << 16));
        for (int x = 0; x < w; ++x) {
            uint32_t want = d[size_t(x)];
            if (x > 0 && x < w - 1) {
                // The alpha stays 255 whatever the code; the truth table is applied to the 24
                // colour bits only.
                want = 0xFF000000u;
                for (int bit = 0; bit < 24; ++bit) {
                    // The three input bits form a number from 0 to 7 that picks a bit of the code.
                    // Code 0xCC has bits 2, 3, 6 and 7 set, exactly the numbers with the source
                    // bit on, so it yields the source.
                    const uint32_t index = ((pattern >> bit) & 1) * 4 + ((s[size_t(x)] >> bit) & 1) * 2
                        + ((d[size_t(x)] >> bit) & 1);
                    want |= ((code >> index) & 1) << bit;
                }
            }
            ASSERT_EQ(target.at(x, 0), want) << "code 0x" << std::hex << code << " at " << std::dec << x;
        }
    }
}

}
