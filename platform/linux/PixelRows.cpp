#include "platform/linux/PixelRows.h"

#if defined(__SSE2__)
#include <immintrin.h>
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

    void blendConstantPlain(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, uint32_t highMask, uint32_t fillA)
    {
        for (int i = 0; i < n; ++i)
            d[i] = constantPixel(s[i], d[i], a, highMask, fillA);
    }

    inline void premultipliedStep(uint32_t& d, uint32_t s, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        // Clear and (at full opacity) opaque pixels are what the formula gives them.
        if (s == 0)
            return;
        if (a == 255 && s >> 24 == 255)
            d = (s & kColour) | (ownAlpha ? 0xFF000000u : fillA);
        else
            d = premultipliedPixel(s, d, a, ownAlpha, fillA);
    }

    void blendPremultipliedPlain(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        for (int i = 0; i < n; ++i)
            premultipliedStep(d[i], s[i], a, ownAlpha, fillA);
    }

    // Pixels to take one at a time before d + i lies on a boundary of bytes.
    inline int toBoundary(const uint32_t* d, int n, uintptr_t bytes)
    {
        const int ahead = int(((bytes - (reinterpret_cast<uintptr_t>(d) & (bytes - 1))) & (bytes - 1)) / 4);
        return ahead < n ? ahead : n;
    }

#if defined(__SSE2__)

    inline __m128i load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    inline void store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

    // (x + 127) / 255 in each 16-bit lane as floor((x + 128) * 257 / 65536),
    // exact for x up to 255 * 255.
    inline __m128i div255(__m128i x)
    {
        return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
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

    void blendConstantSse2(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, uint32_t highMask, uint32_t fillA)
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
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, zero)) == 0xFFFF)
                continue;
            if (!Scaled && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(sv, colour), ones)) == 0xFFFF) {
                store(d + i, _mm_or_si128(_mm_and_si128(sv, colour), opaqueHigh));
                continue;
            }
            const __m128i dv = load(d + i);
            const __m128i lo = over(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = over(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            __m128i out = _mm_packus_epi16(lo, hi); // saturation is the min(255, ...)
            // Over an opaque high byte the formula's own alpha is opaque.
            if (!ownAlpha && fillA != 0xFF000000u)
                out = _mm_or_si128(_mm_and_si128(out, colour), fill);
            store(d + i, out);
        }
        blendPremultipliedPlain(d + i, s + i, n - i, a, ownAlpha, fillA);
    }

    void blendPremultipliedSse2(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        if (a == 255)
            premultipliedGroups<false>(d, s, n, a, ownAlpha, fillA);
        else
            premultipliedGroups<true>(d, s, n, a, ownAlpha, fillA);
    }

#endif

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KELVARO_AVX2_ROWS 1
#define AVX2 __attribute__((target("avx2")))

    // The same loops eight pixels at a time; the 256-bit unpacks and packs
    // work within each 128-bit half, so they pair up as the SSE2 ones do.
    AVX2 inline __m256i load8(const uint32_t* p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    AVX2 inline void store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

    AVX2 inline __m256i div255x16(__m256i x)
    {
        return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
    }

    // Eight pixels of the constant blend. Each source and target byte pair,
    // side by side and taken as signed by subtracting 128, meets the
    // weights (alpha, 255 - alpha) in one multiply-add: s * a + d * (255 -
    // a) - 128 * 255, which stays within 16 signed bits. Adding 128 * 255
    // + 128 (flipping the top bit) gives x + 128, and floor((x + 128) * 257
    // / 65536) is (x + 127) / 255 for every x up to 255 * 255.
    template <bool KeepHigh> struct ConstantAvx2 {
        __m256i bias, weights, colour, high, fill;

        AVX2 ConstantAvx2(uint32_t a, uint32_t highMask, uint32_t fillA)
            : bias(_mm256_set1_epi8(char(0x80)))
            , weights(_mm256_set1_epi16(short(a | (255 - a) << 8)))
            , colour(_mm256_set1_epi32(int(kColour)))
            , high(_mm256_set1_epi32(int(highMask)))
            , fill(_mm256_set1_epi32(int(fillA)))
        {
        }

        AVX2 __m256i operator()(__m256i sv, __m256i dv) const
        {
            const __m256i sb = _mm256_xor_si256(sv, bias), db = _mm256_xor_si256(dv, bias);
            const __m256i top = _mm256_set1_epi16(short(0x8000)), by257 = _mm256_set1_epi16(257);
            const __m256i lo = _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(sb, db));
            const __m256i hi = _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(sb, db));
            const __m256i qlo = _mm256_mulhi_epu16(_mm256_xor_si256(lo, top), by257);
            const __m256i qhi = _mm256_mulhi_epu16(_mm256_xor_si256(hi, top), by257);
            const __m256i out = _mm256_and_si256(_mm256_packus_epi16(qlo, qhi), colour);
            const __m256i kept = KeepHigh ? _mm256_or_si256(out, _mm256_and_si256(dv, high)) : out;
            return _mm256_or_si256(kept, fill);
        }
    };

    // The first k (below 8) pixels, through masked loads and stores that
    // leave the words beyond untouched.
    template <class Group>
    AVX2 inline void partialGroupAvx2(uint32_t* d, const uint32_t* s, int k, const Group& group)
    {
        const __m256i mask
            = _mm256_cmpgt_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), mask);
        const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, group(sv, dv));
    }

    template <bool KeepHigh>
    AVX2 void constantGroupsAvx2(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, uint32_t highMask, uint32_t fillA)
    {
        const ConstantAvx2<KeepHigh> group(a, highMask, fillA);
        // Stores that straddle cache lines cost more.
        int i = toBoundary(d, n, 32);
        if (i > 0)
            partialGroupAvx2(d, s, i, group);
        for (; i + 8 <= n; i += 8) {
            const __m256i sv = load8(s + i), dv = _mm256_load_si256(reinterpret_cast<const __m256i*>(d + i));
            _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), group(sv, dv));
        }
        if (i < n)
            partialGroupAvx2(d + i, s + i, n - i, group);
        // Code without VEX after this would pay for the dirty upper halves.
        _mm256_zeroupper();
    }

    AVX2 void blendConstantAvx2(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, uint32_t highMask, uint32_t fillA)
    {
        if (highMask)
            constantGroupsAvx2<true>(d, s, n, a, highMask, fillA);
        else
            constantGroupsAvx2<false>(d, s, n, a, highMask, fillA);
    }

    template <bool Scaled> AVX2 inline __m256i overAvx2(__m256i s16, __m256i d16, __m256i wa)
    {
        if (Scaled)
            s16 = div255x16(_mm256_mullo_epi16(s16, wa));
        const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
        return _mm256_add_epi16(s16, div255x16(_mm256_mullo_epi16(d16, inverse)));
    }

    // Eight pixels of source over target at full opacity, with the bytes
    // split into even and odd 16-bit lanes instead of unpacked and packed:
    // fewer steps, the same sums. The saturating byte add is the min(255, ...).
    AVX2 inline __m256i overOpaqueWeightAvx2(__m256i sv, __m256i dv)
    {
        const __m256i evenBytes = _mm256_set1_epi16(0x00FF);
        const __m256i alphaTwice = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3,
            -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        const __m256i inverse = _mm256_sub_epi16(evenBytes, _mm256_shuffle_epi8(sv, alphaTwice));
        const __m256i even = div255x16(_mm256_mullo_epi16(_mm256_and_si256(dv, evenBytes), inverse));
        const __m256i odd = div255x16(_mm256_mullo_epi16(_mm256_srli_epi16(dv, 8), inverse));
        return _mm256_adds_epu8(sv, _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
    }

    template <bool Scaled>
    AVX2 inline __m256i overGroupAvx2(__m256i sv, __m256i dv, __m256i wa)
    {
        if (!Scaled)
            return overOpaqueWeightAvx2(sv, dv);
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = overAvx2<true>(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), wa);
        const __m256i hi = overAvx2<true>(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), wa);
        return _mm256_packus_epi16(lo, hi);
    }

    // The first k (below 8) pixels as premultipliedStep takes them one at a
    // time: clear ones are left alone, the others take the formula and, in
    // a target without alpha of its own, the fill. Masked loads and stores
    // leave the words beyond untouched, and a row's edges are mostly clear,
    // so this is cheaper than the pixels one by one.
    template <bool Scaled>
    AVX2 inline void premultipliedPartialAvx2(uint32_t* d, const uint32_t* s, int k, __m256i wa, __m256i colour,
        __m256i fill, bool ownAlpha)
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i inRange
            = _mm256_cmpgt_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), inRange);
        const __m256i mask = _mm256_andnot_si256(_mm256_cmpeq_epi32(sv, zero), inRange);
        if (_mm256_testz_si256(mask, mask))
            return;
        const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask);
        __m256i out = overGroupAvx2<Scaled>(sv, dv, wa);
        if (!ownAlpha)
            out = _mm256_or_si256(_mm256_and_si256(out, colour), fill);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, out);
    }

    template <bool Scaled>
    AVX2 void premultipliedGroupsAvx2(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        const __m256i alphaBytes = _mm256_set1_epi32(int(0xFF000000u));
        const __m256i wa = _mm256_set1_epi16(short(a));
        const __m256i colour = _mm256_set1_epi32(int(kColour)), fill = _mm256_set1_epi32(int(fillA));
        const __m256i opaqueHigh = _mm256_set1_epi32(int(ownAlpha ? 0xFF000000u : fillA));
        // Loads and stores of d that straddle cache lines cost more.
        int i = toBoundary(d, n, 32);
        if (i > 0)
            premultipliedPartialAvx2<Scaled>(d, s, i, wa, colour, fill, ownAlpha);
        for (; i + 8 <= n; i += 8) {
            const __m256i sv = load8(s + i);
            if (_mm256_testz_si256(sv, sv))
                continue;
            if (!Scaled && _mm256_testc_si256(sv, alphaBytes)) {
                store8(d + i, _mm256_or_si256(_mm256_and_si256(sv, colour), opaqueHigh));
                continue;
            }
            const __m256i dv = _mm256_load_si256(reinterpret_cast<const __m256i*>(d + i));
            __m256i out = overGroupAvx2<Scaled>(sv, dv, wa);
            if (!ownAlpha && fillA != 0xFF000000u)
                out = _mm256_or_si256(_mm256_and_si256(out, colour), fill);
            store8(d + i, out);
        }
        if (i < n)
            premultipliedPartialAvx2<Scaled>(d + i, s + i, n - i, wa, colour, fill, ownAlpha);
        _mm256_zeroupper();
    }

    AVX2 void blendPremultipliedAvx2(
        uint32_t* d, const uint32_t* s, int n, uint32_t a, bool ownAlpha, uint32_t fillA)
    {
        if (a == 255)
            premultipliedGroupsAvx2<false>(d, s, n, a, ownAlpha, fillA);
        else
            premultipliedGroupsAvx2<true>(d, s, n, a, ownAlpha, fillA);
    }

#undef AVX2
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

const PixelRows* avx2PixelRows()
{
#if defined(KELVARO_AVX2_ROWS)
    // Copies are bound by memory; SSE2 keeps up with it.
    static const PixelRows rows { copyWithAlphaSse2, blendConstantAvx2, blendPremultipliedAvx2 };
    return __builtin_cpu_supports("avx2") ? &rows : nullptr;
#else
    return nullptr;
#endif
}

const PixelRows& bestPixelRows()
{
    static const PixelRows& best = avx2PixelRows() ? *avx2PixelRows() : sse2PixelRows();
    return best;
}
#endif

}
