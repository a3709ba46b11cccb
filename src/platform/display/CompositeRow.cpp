/*
 * Composites one row of premultiplied pixels over another, picking the AVX2 loop when the
 * processor has it and a pixel-by-pixel loop otherwise. Both scale the source by the solid alpha
 * first, then add the target weighted by what the scaled source alpha leaves free. Clear and
 * opaque source pixels take shortcuts that avoid the arithmetic.
 */
#include "platform/display/CompositeRow.h"

#include "platform/display/PixelOps.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::display {

namespace {

// Scaling comes first because the tests below depend on the scaled pixel: a faint source can round
// to 0 and then leaves the target as it is.
inline uint32_t overOne(uint32_t s, uint32_t d, uint32_t alpha) {
    if (alpha != 255) s = scalePixel(s, alpha);
    if (s == 0) return d;
    if (s >= 0xFF000000u) return s;
    return overPremultiplied(s, d);
}

void overRowPlain(const uint32_t* src, uint32_t* dst, int n, uint32_t alpha) {
    for (int i = 0; i < n; ++i) dst[i] = overOne(src[i], dst[i], alpha);
}

#if defined(__x86_64__) && defined(__GNUC__)
// x·y/255 on 16-bit lanes holding bytes: (x·y + 128)·257 >> 16 is mul255.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i mul255x16(__m256i x, __m256i y) {
    // The largest case is 255·255 + 128 = 65153, which still fits 16 bits; times 257 and shifted
    // right by 16 it gives 255.
    const __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x101));
}

// Eight pixels at a time, the last few through masked loads and stores; eight clear ones are
// left as they are and, at full alpha, eight opaque ones copied, as the arithmetic would give.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i overEight(__m256i s, __m256i d, uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ff = _mm256_set1_epi16(0xFF);
    // Each pixel's alpha word spread over its four words.
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6, 7, 14,
                                            15, 14, 15, 14, 15, 14, 15);
    // Unpacking works inside each 128-bit half, and so does the packing at the end, so the pixels
    // come back in their original order without a permute.
    __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    if (alpha != 255) {
        const __m256i k = _mm256_set1_epi16(static_cast<short>(alpha));
        sl = mul255x16(sl, k);
        sh = mul255x16(sh, k);
    }
    // For a byte value, xor with 255 equals 255 minus it, so a scaled source alpha of 128 weights
    // the target by 127. The alpha must be taken from sl and sh after the scaling above.
    const __m256i dl = mul255x16(_mm256_unpacklo_epi8(d, zero), _mm256_xor_si256(_mm256_shuffle_epi8(sl, spread), ff));
    const __m256i dh = mul255x16(_mm256_unpackhi_epi8(d, zero), _mm256_xor_si256(_mm256_shuffle_epi8(sh, spread), ff));
    return _mm256_adds_epu8(_mm256_packus_epi16(sl, sh), _mm256_packus_epi16(dl, dh));
}

// With n = 19 the loop handles two blocks of eight and the masked part the last three. The loads
// and stores are the unaligned kind, so a row may start at any pixel.
[[gnu::target("avx2")]] void overRowAvx2(const uint32_t* src, uint32_t* dst, int n, uint32_t alpha) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, s)) continue;
        // Copying is right only at full alpha, since a smaller one would make these pixels
        // translucent. The byte mask is -1 when all 32 bytes compared equal, that is, all eight
        // alphas are 255.
        if (alpha == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), overEight(s, d, alpha));
    }
    if (i < n) {
        // With three pixels left, 3 is greater than lane numbers 0, 1 and 2, so just those lanes
        // are set. The masked loads give 0 in the others and the masked store skips them, so
        // nothing past the row's end is read or written.
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
        if (_mm256_testz_si256(s, s)) return;
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, overEight(s, d, alpha));
    }
}

// The processor is asked once and the answer kept. The check is needed at run time because the
// target attribute compiles the AVX2 code even when the rest of the build does not assume AVX2.
bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

// A count of zero or less leaves the target untouched on either path.
void compositeOverRow(const uint32_t* src, uint32_t* dst, int n, uint32_t alpha) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx2()) return overRowAvx2(src, dst, n, alpha);
#endif
    overRowPlain(src, dst, n, alpha);
}

}  // namespace platform::display
