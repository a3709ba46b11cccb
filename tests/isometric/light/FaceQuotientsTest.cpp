// The face points' quotients by the face's d without the divider: equal to the division's double,
// bit for bit and zero signs too, wherever the guard lets a face take them (the hardest cases are
// quotients nearest a midpoint between two doubles), and the guard's own limits.
#include "isometric/light/FaceQuotients.h"

#include "isometric/light/WallFaceLighting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

#if defined(__GNUC__) && defined(__x86_64__)
// Each quotient of `a` by d through the lanes, against a / d bit for bit.
void expectTheDivisions(const std::vector<double>& a, double d, const char* what) {
    std::vector<double> numerators = a;
    while (numerators.size() % 4 != 0) numerators.push_back(0);
    std::vector<double> got(numerators.size());
    face_quotients::divide(numerators.data(), d, got.data(), numerators.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(a[k] / d))
            << what << ": " << a[k] << " / " << d << " gave " << got[k];
    }
}

struct FaceQuotients : ::testing::Test {
    void SetUp() override {
        if (!WallFaceLighting::hasLanes(WallFaceLighting::Lanes::AVX2)) GTEST_SKIP() << "no AVX2 and FMA here";
    }
};

TEST_F(FaceQuotients, EqualTheDivisionAtTheEndsOfTheRanges) {
    const double top = 0x1p53 - 1, most = 0x1p49;
    const struct {
        double d;
        std::vector<double> a;
    } cases[] = {
        {1, {0, 1, -1, top, -top}},
        {-1, {0, 1, -1, top, -top}},
        {3, {0, 1, 2, 10, -10, top, -top}},  // 0 / 3 is +0, 0 / -3 below is -0
        {-3, {0, 1, 2, 10, -10, top, -top}},
        {most, {0, 1, -1, top, -top, most - 1, most + 1}},
        {-(most - 1), {0, 1, -1, top, -top, most, 3 * most}},
        {512, {1234, -1234, 511, 513}},  // a power of two: the quotients are exact
    };
    for (const auto& c : cases) expectTheDivisions(c.a, c.d, "at the ends");
}

// For an odd d, the numerator whose quotient lies 1 / (d 2^53) from a midpoint of [1, 2): the odd
// significand m with m d = 1 or -1 modulo 2^53 (m = d⁻¹ or -d⁻¹), a = (m d - 1) / 2^53 or
// (m d + 1) / 2^53.
TEST_F(FaceQuotients, EqualTheDivisionNextToMidpoints) {
    std::mt19937_64 rng(7);
    for (int k = 0; k < 4000; ++k) {
        const int bits = 2 + int(rng() % 48);  // d up to 2^49
        std::uint64_t d = (rng() >> (64 - bits)) | 1u;
        std::uint64_t inverse = d;  // d⁻¹ modulo 2^64 by Newton's steps
        for (int s = 0; s < 6; ++s) inverse *= 2 - d * inverse;
        const std::uint64_t mask = (std::uint64_t(1) << 53) - 1;
        for (const int side : {-1, 1}) {
            const std::uint64_t m = ((side < 0 ? inverse : 0 - inverse) & mask) | (std::uint64_t(1) << 53);
            const unsigned __int128 product = (unsigned __int128)m * d;
            const unsigned __int128 a = (side < 0 ? product - 1 : product + 1) >> 53;
            ASSERT_TRUE((a << 53) - product == (side < 0 ? ~(unsigned __int128)0 : (unsigned __int128)1));
            const double numerator = double(std::uint64_t(a));
            ASSERT_LT(numerator, 0x1p53);
            expectTheDivisions({numerator, -numerator}, double(d), "next to a midpoint");
            expectTheDivisions({numerator}, -double(d), "next to a midpoint");
        }
    }
}

TEST_F(FaceQuotients, EqualTheDivisionOverRandomFaces) {
    std::mt19937_64 rng(11);
    for (int k = 0; k < 2000; ++k) {
        const int bits = 1 + int(rng() % 49);
        const double d = double((rng() >> (64 - bits)) | 1u) * (rng() % 2 ? 1 : -1);
        std::vector<double> a(64);
        for (double& v : a) v = double(std::int64_t(rng() >> 11) - (std::int64_t(1) << 52));
        expectTheDivisions(a, d, "random");
    }
}

#endif

TEST(FaceQuotientsGuard, TakesOnlyFacesWhoseNumeratorsAndDStayExact) {
    const double inf = __builtin_inf(), nan = __builtin_nan("");
    const struct {
        const char* what;
        double q1, q2, d;
        std::int32_t b0x, b0y, b1x, b1y, fx, fy;
        int W, H;
        bool taken;
    } cases[] = {
        {"a wall of the hall", 1234, -567, 512, 32, -16, 32, 16, 100, 200, 64, 48, true},
        {"d at 2^49", 0, 0, 0x1p49, 1, 0, 0, 1, 0, 0, 4, 4, true},
        {"d negative", 5, 6, -0x1p49, 1, 0, 0, 1, 0, 0, 4, 4, true},
        {"d past 2^49", 0, 0, 0x1p49 + 1, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"d not an integer", 0, 0, 3.5, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"d below 1", 0, 0, 0.5, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"d not a number", 0, 0, nan, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"q1 not an integer", 0.25, 0, 7, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"q2 not an integer", 0, -3.5, 7, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"q1 is -0", -0.0, 0, 7, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"q2 is -0", 0, -0.0, 7, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"q1 at 2^51", 0x1p51, 0, 7, 1, 0, 0, 1, 0, 0, 4, 4, true},
        {"q1 past 2^51", 0x1p52, 0, 7, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"q2 infinite", 0, inf, 7, 1, 0, 0, 1, 0, 0, 4, 4, false},
        {"a product at 2^51", 0, 0, 7, 0, 0, 0, 1 << 30, (1 << 21) - 3, 0, 4, 4, true},
        {"a product past 2^51", 0, 0, 7, 0, 0, 0, 1 << 30, (1 << 21) - 2, 0, 4, 4, false},
        {"the far row's product at 2^51", 0, 0, 7, 1 << 30, 0, 0, 0, 0, (1 << 21) - 1, 4, 2, true},
        {"the far row's product past 2^51", 0, 0, 7, 1 << 30, 0, 0, 0, 0, 1 << 21, 4, 2, false},
        {"the near column's product past 2^51", 0, 0, 7, 0, 1 << 30, 0, 0, -(1 << 21) - 1, 0, 1, 4, false},
        {"no pixels", 0, 0, 7, 1, 0, 0, 1, 0, 0, 0, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(face_quotients::byReciprocal(c.q1, c.q2, c.d, c.b0x, c.b0y, c.b1x, c.b1y, c.fx, c.fy, c.W, c.H),
                  c.taken)
            << c.what;
    }
}

}  // namespace
