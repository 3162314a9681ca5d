#include "platform/linux/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

    constexpr uint32_t kColour = 0x00FFFFFFu;

    inline uint32_t div255(uint32_t x) { return (x + 127) / 255; }

    inline uint32_t constantPixel(uint32_t sp, uint32_t dp, uint32_t a, uint32_t highMask, uint32_t fillA)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
            out |= div255(sc * a + dc * (255 - a)) << shift;
        }
        return out | (dp & highMask) | fillA;
    }

    inline uint32_t premultipliedPixel(uint32_t sp, uint32_t dp, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        const uint32_t sa = div255((sp >> 24) * a);
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sc = div255(((sp >> shift) & 0xFF) * a), dc = (dp >> shift) & 0xFF;
            const uint32_t v = sc + div255(dc * (255 - sa));
            out |= (v > 255 ? 255 : v) << shift;
        }
        if (!ownAlpha)
            return out | fillA;
        const uint32_t v = sa + div255((dp >> 24) * (255 - sa));
        return out | (v > 255 ? 255 : v) << 24;
    }

    void copyWithAlphaPlain(uint32_t* d, const uint32_t* s, int n, uint32_t fillA)
    {
        for (int i = 0; i < n; ++i)
            d[i] = (s[i] & kColour) | fillA;
    }

    void blendConstantPlain(uint32_t* d, const uint32_t* s, int n, uint32_t a, uint32_t highMask, uint32_t fillA)
    {
        for (int i = 0; i < n; ++i)
            d[i] = constantPixel(s[i], d[i], a, highMask, fillA);
    }

    void blendPremultipliedPlain(uint32_t* d, const uint32_t* s, int n, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        for (int i = 0; i < n; ++i) {
            // Clear and (at full opacity) opaque pixels are what the formula gives them.
            if (s[i] == 0)
                d[i] = ownAlpha ? d[i] : (d[i] & kColour) | fillA;
            else if (a == 255 && s[i] >> 24 == 255)
                d[i] = (s[i] & kColour) | (ownAlpha ? 0xFF000000u : fillA);
            else
                d[i] = premultipliedPixel(s[i], d[i], a, ownAlpha, fillA);
        }
    }

#if defined(__SSE2__)

    inline __m128i load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    inline void store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

    // (x + 127) / 255 in each 16-bit lane, exact for x up to 255 * 255.
    inline __m128i div255(__m128i x)
    {
        const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(127));
        return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(short(0x8081))), 7);
    }

    void copyWithAlphaSse2(uint32_t* d, const uint32_t* s, int n, uint32_t fillA)
    {
        const __m128i colour = _mm_set1_epi32(int(kColour)), fill = _mm_set1_epi32(int(fillA));
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m128i a = load(s + i), b = load(s + i + 4);
            store(d + i, _mm_or_si128(_mm_and_si128(a, colour), fill));
            store(d + i + 4, _mm_or_si128(_mm_and_si128(b, colour), fill));
        }
        copyWithAlphaPlain(d + i, s + i, n - i, fillA);
    }

    void blendConstantSse2(uint32_t* d, const uint32_t* s, int n, uint32_t a, uint32_t highMask, uint32_t fillA)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i wa = _mm_set1_epi16(short(a)), wna = _mm_set1_epi16(short(255 - a));
        const __m128i colour = _mm_set1_epi32(int(kColour)), high = _mm_set1_epi32(int(highMask));
        const __m128i fill = _mm_set1_epi32(int(fillA));
        // Sums stay below 65536, so 16-bit lanes hold them exactly.
        auto mix = [&](__m128i s16, __m128i d16) {
            return div255(_mm_add_epi16(_mm_mullo_epi16(s16, wa), _mm_mullo_epi16(d16, wna)));
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i sv = load(s + i), dv = load(d + i);
            const __m128i lo = mix(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = mix(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            const __m128i out = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
            store(d + i, _mm_or_si128(_mm_or_si128(out, _mm_and_si128(dv, high)), fill));
        }
        blendConstantPlain(d + i, s + i, n - i, a, highMask, fillA);
    }

    template <bool Scaled>
    void premultipliedGroups(uint32_t* d, const uint32_t* s, int n, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
        const __m128i wa = _mm_set1_epi16(short(a)), w255 = _mm_set1_epi16(255);
        const __m128i colour = _mm_set1_epi32(int(kColour)), fill = _mm_set1_epi32(int(fillA));
        const __m128i opaqueHigh = _mm_set1_epi32(int(ownAlpha ? 0xFF000000u : fillA));
        // Two pixels of four 16-bit lanes each; the alpha lane takes the
        // colour formula too, which is the destination's new alpha.
        auto over = [&](__m128i s16, __m128i d16) {
            if (Scaled)
                s16 = div255(_mm_mullo_epi16(s16, wa));
            const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            return _mm_add_epi16(s16, div255(_mm_mullo_epi16(d16, _mm_sub_epi16(w255, sa))));
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i sv = load(s + i);
            // Wholly clear and (at full opacity) wholly opaque groups are
            // what the formula gives them, without the arithmetic.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, zero)) == 0xFFFF) {
                if (!ownAlpha)
                    store(d + i, _mm_or_si128(_mm_and_si128(load(d + i), colour), fill));
                continue;
            }
            if (!Scaled && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(sv, colour), ones)) == 0xFFFF) {
                store(d + i, _mm_or_si128(_mm_and_si128(sv, colour), opaqueHigh));
                continue;
            }
            const __m128i dv = load(d + i);
            const __m128i lo = over(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = over(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            __m128i out = _mm_packus_epi16(lo, hi); // saturation is the min(255, ...)
            if (!ownAlpha)
                out = _mm_or_si128(_mm_and_si128(out, colour), fill);
            store(d + i, out);
        }
        blendPremultipliedPlain(d + i, s + i, n - i, a, ownAlpha, fillA);
    }

    void blendPremultipliedSse2(uint32_t* d, const uint32_t* s, int n, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        if (a == 255)
            premultipliedGroups<false>(d, s, n, a, ownAlpha, fillA);
        else
            premultipliedGroups<true>(d, s, n, a, ownAlpha, fillA);
    }

#endif

}

const PixelRows& portablePixelRows()
{
    static const PixelRows rows { copyWithAlphaPlain, blendConstantPlain, blendPremultipliedPlain };
    return rows;
}

#if defined(__SSE2__)
const PixelRows& sse2PixelRows()
{
    static const PixelRows rows { copyWithAlphaSse2, blendConstantSse2, blendPremultipliedSse2 };
    return rows;
}
#endif

}
