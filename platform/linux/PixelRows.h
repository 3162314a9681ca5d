#pragma once

#include <cstdint>

// The row loops of copies and blends over 32-bit 0xAARRGGBB pixels, written
// once plainly and once with SSE2, chosen when the build is made, and with
// AVX2 for processors that have it; pixelRows() is the form used.
// Both give the same bits: every colour byte of a blend is rounded as
// (x + 127) / 255 of its exact product sum.
namespace platform {

struct PixelRows {
    // d := s's colours with fillA as the high byte.
    void (*copyWithAlpha)(uint32_t* d, const uint32_t* s, int n, uint32_t fillA);
    // Each colour byte := (s * alpha + d * (255 - alpha) + 127) / 255; the
    // high byte := (d & highMask) | fillA.
    void (*blendConstant)(
        uint32_t* d, const uint32_t* s, int n, uint32_t alpha, uint32_t highMask, uint32_t fillA);
    // A premultiplied source scaled by alpha over d: with s' := (s * alpha +
    // 127) / 255 for all four bytes, each colour byte := min(255, s' + (d *
    // (255 - s'alpha) + 127) / 255); the high byte the same formula when
    // ownAlpha, else fillA, which d's high bytes must hold already (as
    // display bitmaps keep them), so that clear pixels need not be touched.
    void (*blendPremultiplied)(
        uint32_t* d, const uint32_t* s, int n, uint32_t alpha, bool ownAlpha, uint32_t fillA);
};

const PixelRows& portablePixelRows();
#if defined(__SSE2__)
const PixelRows& sse2PixelRows();
// The AVX2 form where the processor has it (null elsewhere), and the best
// form this processor runs.
const PixelRows* avx2PixelRows();
const PixelRows& bestPixelRows();
#endif

inline const PixelRows& pixelRows()
{
#if defined(__SSE2__)
    return bestPixelRows();
#else
    return portablePixelRows();
#endif
}

}
