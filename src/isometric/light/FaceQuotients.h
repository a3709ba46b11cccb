// The quotients of a face's pixel parameters (numerator / d, the face's integer cross product)
// without the divider, for the relight's face points (WallFaceLighting.cpp) and their tests: each
// is the product with d's correctly rounded reciprocal, corrected once by its fused residual, and
// equals the division's double wherever `byReciprocal` holds for the face.
//
// Why one correction is exact. The numerators are integers a with |a| < 2^53 and d an integer with
// 1 <= |d| <= 2^49 (byReciprocal checks both for every pixel of the face). With y = RN(1/d),
// q0 = RN(a y) lies within (2u + u^2)|Q| of Q = a / d (u = 2^-53); the fused residual
// r = RN(a - q0 d) and the fused sum v = q0 + r y (one rounding) leave |v - Q| <= (2u + u^2)^2 |Q|,
// under 2^-103.9 |Q|. A quotient Q in [2^e, 2^e+1) (e <= 52) lies at least 2^(e-53) / |d| >= 2^(e-102)
// from every midpoint between two doubles (Q - m = (a 2^(53-e) - odd d) / (d 2^(53-e)), an
// integer over that, never 0: a would be a multiple of the midpoint's odd 54-bit significand), and
// |v - Q| < 2^(e-102.9): no midpoint lies between v and Q, so RN(v) = RN(Q). Nothing underflows (a
// nonzero |Q| is at least 2^-49, a nonzero residual a multiple of 2^-102) and nothing overflows. A
// zero numerator gives q0 = 0 with the division's sign (y's), and so does v; numerators are never
// -0 where q1 and q2 are not -0 (an exact zero sum rounds to +0).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace face_quotients {

// Whether every numerator of the face's points, (q1 - b1y X) + b1x Y and (b0y X + q2) - b0x Y for
// X = fx + i, Y = fy + j over its W x H pixels, is an integer below 2^53 in every step (each term
// at most 2^51), d is an integer of magnitude 1 to 2^49, and neither q1 nor q2 is -0.
inline bool byReciprocal(double q1, double q2, double d, std::int32_t b0x, std::int32_t b0y, std::int32_t b1x,
                         std::int32_t b1y, std::int32_t fx, std::int32_t fy, int W, int H) {
    auto integer = [](double v) { return v == std::trunc(v); };
    auto positiveZeroOrOther = [](double v) { return v != 0 || !std::signbit(v); };
    if (!(std::abs(d) >= 1 && std::abs(d) <= 0x1p49) || !integer(d)) return false;
    if (!(std::abs(q1) <= 0x1p51 && std::abs(q2) <= 0x1p51) || !integer(q1) || !integer(q2)) return false;
    if (!positiveZeroOrOther(q1) || !positiveZeroOrOther(q2) || W < 1 || H < 1) return false;
    const double X = std::max(std::abs(double(fx)), std::abs(double(fx) + double(W - 1)));
    const double Y = std::max(std::abs(double(fy)), std::abs(double(fy) + double(H - 1)));
    for (const double term : {std::abs(double(b0x)) * Y, std::abs(double(b0y)) * X, std::abs(double(b1x)) * Y,
                              std::abs(double(b1y)) * X}) {
        if (!(term <= 0x1p51)) return false;
    }
    return true;
}

#if defined(__GNUC__) && defined(__x86_64__)
// a / d of four lanes, given y = 1 / d correctly rounded (see above).
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d quotient(__m256d a, __m256d d, __m256d y) {
    const __m256d q0 = _mm256_mul_pd(a, y);
    return _mm256_fmadd_pd(_mm256_fnmadd_pd(q0, d, a), y, q0);
}

// The quotients of n numerators by d into `out` (n a multiple of 4): the test's road to the lanes.
[[gnu::target("avx2,fma")]] inline void divide(const double* a, double d, double* out, std::size_t n) {
    const __m256d dv = _mm256_set1_pd(d), y = _mm256_set1_pd(1.0 / d);
    for (std::size_t m = 0; m + 4 <= n; m += 4) _mm256_storeu_pd(out + m, quotient(_mm256_loadu_pd(a + m), dv, y));
}
#endif

}  // namespace face_quotients
