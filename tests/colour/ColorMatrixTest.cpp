// The colour matrix: composition, application to vectors and colours, the shared filter array,
// every adjustment and channel operation on a fresh matrix, and the colour-deficiency kinds.
#include "com/quorbel/utils/ARGB.h"
#include "com/quorbel/utils/ColorDeficiencyTypes.h"
#include "com/quorbel/utils/ColorMatrix.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Random.h"
#include "platform/display/ColorMatrixFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using com::quorbel::utils::ARGB;
using com::quorbel::utils::ColorDeficiencyTypes;
using com::quorbel::utils::ColorMatrix;
using com::quorbel::utils::ColorMatrixPtr;
using Values = ColorMatrix::Values;

namespace {

// The three weights add up to exactly 1, so a row made of them alone sends a grey to itself: 100
// gives 21.2671 + 71.516 + 7.2169 = 100.
constexpr double LR = 0.212671, LG = 0.71516, LB = 0.072169;
// Entries run row by row, red, green, blue, alpha, with five to a row: four channel weights and
// then an offset in 0 to 255 units. The diagonal weights are therefore entries 0, 6, 12 and 18,
// and the offsets 4, 9, 14 and 19.
constexpr Values IDENTITY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// The expected values throughout rely on a new matrix being the identity, and each call gives a
// separate one, so no test sees entries left by another matrix.
ColorMatrixPtr fresh() { return std::make_shared<ColorMatrix>(); }

// A failure names the flat entry; divide by 5 to place it: entry 14 is row 2, column 4, the blue
// offset. A NaN entry fails too, since it is near nothing.
void expectValues(const Values& got, const Values& want, const std::string& what, double tol = 1e-12) {
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " entry " << i;
}

// Rows given as three colour rows sharing one pattern, and an alpha row.
Values rows(std::array<double, 5> colour, std::array<double, 5> alpha = {0, 0, 0, 1, 0}) {
    // The colour row is copied to entries 0-4, 5-9 and 10-14, and the alpha row to 15-19. With the
    // default alpha row the alpha channel passes through unchanged.
    Values v{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 5; ++j) v[i * 5 + j] = colour[j];
    for (std::size_t j = 0; j < 5; ++j) v[15 + j] = alpha[j];
    return v;
}

// The base comes in by value, so IDENTITY itself stays as it is. Keys are flat entry numbers: {18,
// 2} doubles the alpha weight and {19, -128} sets the alpha offset.
Values with(Values base, std::initializer_list<std::pair<int, double>> changes) {
    for (const auto& [k, v] : changes) base[static_cast<std::size_t>(k)] = v;
    return base;
}

// transformVector rewrites the vector it is given, so the colour is copied first and the caller
// can send the same one through several matrices.
std::vector<double> through(const Values& m, const std::vector<double>& c) {
    auto x = fresh();
    x->set(m);
    auto v = c;
    x->transformVector(v);
    return v;
}

// One operation run on an identity matrix, with the full set of 20 entries it must leave, so a
// change to an entry the operation should not touch also fails.
struct OpCase {
    const char* name;
    std::function<void(ColorMatrix&)> op;
    Values want;
};

// A new matrix per case keeps the cases independent of each other and of their order in the table.
void runCases(const std::vector<OpCase>& cases, double tol = 1e-12) {
    for (const auto& c : cases) {
        auto m = fresh();
        c.op(*m);
        expectValues(m->values(), c.want, c.name, tol);
    }
}

}  // namespace

TEST(ColorMatrixComposition, MultiplyingIn) {
    auto m = fresh();
    m->mul(IDENTITY);
    expectValues(m->values(), IDENTITY, "identity in");

    // The argument acts on a colour first. Red goes x to 2x + 5, then the matrix adds its own 10,
    // giving 2x + 15. The other order would give 2(x + 10) + 5 = 2x + 25, so the expected offset
    // fixes the order.
    m->set({1, 0, 0, 0, 10, 0, 1, 0, 0, 20, 0, 0, 1, 0, 30, 0, 0, 0, 1, 0});
    m->mul({2, 0, 0, 0, 5, 0, 2, 0, 0, 5, 0, 0, 2, 0, 5, 0, 0, 0, 1, 0});
    expectValues(m->values(), {2, 0, 0, 0, 15, 0, 2, 0, 0, 25, 0, 0, 2, 0, 35, 0, 0, 0, 1, 0}, "offsets through B");

    // A matrix multiplied in by itself squares, not reading half-rewritten rows.
    auto s = fresh();
    s->set({1, 2, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    // values() refers to the matrix's own storage, so the operand can change while the product is
    // written. Correct red row: weight 1*2 + 2*1 = 4 for green, offset 1*1 + 2*0 + 1 = 2.
    s->mul(s->values());
    expectValues(s->values(), {1, 4, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, "self");
}

TEST(ColorMatrixComposition, NonFiniteEntries) {
    const double inf = std::numeric_limits<double>::infinity();
    auto m = fresh();
    // An infinite weight meets the identity's zeros, and infinity times 0 is NaN, so it spreads
    // along the whole red row. The other rows never read it and stay finite.
    m->values()[1] = inf;  // m12, a weight
    m->mul(IDENTITY);
    for (int j = 0; j < 5; ++j) EXPECT_FALSE(std::isfinite(m->values()[static_cast<std::size_t>(j)])) << "red entry " << j;
    for (std::size_t k = 5; k < 20; ++k) EXPECT_TRUE(std::isfinite(m->values()[k])) << k;

    auto o = fresh();
    // An offset is only added to its row's last column and is never multiplied by the operand, so
    // the infinity stays in entry 9.
    o->values()[9] = inf;  // m25, an offset
    o->mul(IDENTITY);
    for (std::size_t k = 0; k < 20; ++k) EXPECT_EQ(std::isfinite(o->values()[k]), k != 9) << k;
}

// B then M on colours is what M.mul(B) gives, over seeded random matrices and colours.
TEST(ColorMatrixComposition, MulIsBThenMOnColours) {
    // The fixed seed makes the 200 rounds repeat exactly, so a failing round number can be
    // reproduced.
    platform::core::Random::seed(1234);
    auto rnd = [](double lo, double hi) { return lo + (hi - lo) * platform::core::Random::next(); };
    for (int round = 0; round < 200; ++round) {
        Values a{}, b{};
        for (std::size_t k = 0; k < 20; ++k) {
            // Entries 4, 9, 14 and 19 are offsets and get the channel range; the rest are weights
            // between -2 and 2.
            a[k] = k % 5 == 4 ? rnd(-255, 255) : rnd(-2, 2);
            b[k] = k % 5 == 4 ? rnd(-255, 255) : rnd(-2, 2);
        }
        const std::vector<double> colour = {rnd(0, 255), rnd(0, 255), rnd(0, 255), rnd(0, 255)};
        auto m = fresh();
        m->set(a);
        m->mul(b);
        const auto combined = through(m->values(), colour);
        // This comparison needs transformVector to leave results unclamped: values between the two
        // steps run far outside 0 to 255, and cutting them there would break the equality with the
        // combined matrix.
        const auto stepwise = through(a, through(b, colour));
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(combined[i], stepwise[i], 1e-8) << "round " << round;

        auto ma = fresh(), mb = fresh(), result = fresh();
        ma->set(a);
        mb->set(b);
        // The static product takes its operands in the order of ma->mul(mb), so here too mb acts
        // on a colour first.
        ColorMatrix::mulMatrixMatrix(ma, mb, result);
        expectValues(result->values(), m->values(), "mulMatrixMatrix is the same product", 1e-9);
        // Aliased result: still the product of the values the call started with.
        ColorMatrix::mulMatrixMatrix(ma, mb, ma);
        expectValues(ma->values(), m->values(), "result aliasing a", 1e-9);
    }
}

TEST(ColorMatrixComposition, MatrixMatrixOperations) {
    auto id = fresh(), b = fresh(), r = fresh();
    // Twenty different entries, so a swapped row, column or offset shows up in the comparison.
    b->set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    EXPECT_EQ(ColorMatrix::mulMatrixMatrix(id, b, r), r);
    expectValues(r->values(), b->values(), "identity x b");
    ColorMatrix::mulMatrixMatrix(b, id, r);
    expectValues(r->values(), b->values(), "b x identity");

    auto zero = fresh();
    zero->set(Values{});
    // The blend moves from the first matrix toward the second by the given amount: 1 + (0 - 1) *
    // 0.5 = 0.5 on the diagonal. An amount of 2 is not limited to 1 and gives 1 + (0 - 1) * 2 =
    // -1.
    EXPECT_EQ(ColorMatrix::blendMatrixMatrix(id, zero, r, 0.5), r);
    expectValues(r->values(), {0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.5, 0}, "half way");
    ColorMatrix::blendMatrixMatrix(id, zero, id, 2);  // extrapolates; result may be a
    EXPECT_DOUBLE_EQ(id->values()[0], -1);

    EXPECT_EQ(ColorMatrix::mulMatrixMatrix(nullptr, b, r), r) << "null operands leave result";
    // The result argument is what comes back even when it is null itself, so a caller that passes
    // none must expect a null return.
    EXPECT_EQ(ColorMatrix::blendMatrixMatrix(b, nullptr, nullptr, 1), nullptr);
}

TEST(ColorMatrixComposition, VectorsAndArrays) {
    auto m = fresh();
    m->set({1, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, 0, 1, 0, 3, 0, 0, 0, 1, 4});
    std::vector<double> empty;
    // The call returns the very vector it was given, hence the compared addresses. Missing
    // channels count as 0 and the vector grows to four, so an empty one ends up holding just the
    // offsets 1, 2, 3, 4.
    EXPECT_EQ(&m->transformVector(empty), &empty);
    EXPECT_EQ(empty, (std::vector<double>{1, 2, 3, 4}));
    // Only the first four elements are a colour; 50 and 60 pass through unread.
    std::vector<double> six = {10, 20, 30, 40, 50, 60};
    m->transformVector(six);
    EXPECT_EQ(six, (std::vector<double>{11, 22, 33, 44, 50, 60}));

    std::vector<double> shortArray = {7};
    // A shorter array is grown to 20 elements; a longer one is written in place and not cut.
    m->toArray(shortArray);
    ASSERT_EQ(shortArray.size(), 20u);
    EXPECT_EQ(shortArray[4], 1);
    std::vector<double> longArray(22, 9);
    m->toArray(longArray);
    EXPECT_EQ(longArray[19], 4);
    EXPECT_EQ(longArray[20], 9) << "elements after the twentieth stay";
}

// ARGB holds channels as fractions of 1 while offsets are in 0 to 255 units, so results are scaled
// back by 255 before comparing. A half rounds up (127.5 to 128), NaN becomes 0, and a value as
// huge as 1e300 must clamp to 255 and not overflow on the way.
TEST(ColorMatrixComposition, ApplyMatrixRoundsAndClampsInChannelUnits) {
    struct Case {
        double offset;
        double want255;
    };
    // Zero weights on a black input: the row's sum is its offset.
    const Case cases[] = {{-3, 0}, {300, 255}, {127.5, 128}, {127.4, 127}, {0, 0}, {std::nan(""), 0}, {1e300, 255}};
    for (const auto& c : cases) {
        auto m = fresh();
        m->set({0, 0, 0, 0, c.offset, 0, 0, 0, 0, c.offset, 0, 0, 0, 0, c.offset, 0, 0, 0, 0, c.offset});
        auto colour = std::make_shared<ARGB>(0.3, 0.6, 0.9, 1);
        // Input and output are the same object, so the input channels must be read before they are
        // overwritten.
        auto out = m->applyMatrix(colour, colour);
        EXPECT_EQ(out, colour);
        for (double ch : {out->a, out->r, out->g, out->b}) EXPECT_NEAR(ch * 255, c.want255, 1e-9) << c.offset;
    }
    // The identity gives every 8-bit colour back exactly.
    auto id = fresh();
    // The top byte is above 0x7F, so the packed colour is negative as a signed 32-bit value; the
    // round trip must keep that bit as well as the channels.
    auto in = ARGB::toARGB(static_cast<std::int32_t>(0x80FF0712u));
    auto out = std::make_shared<ARGB>();
    id->applyMatrix(in, out);
    EXPECT_EQ(out->get32(), static_cast<std::int32_t>(0x80FF0712u));
    EXPECT_EQ(id->applyMatrix(nullptr, out), out);
    EXPECT_EQ(id->applyMatrix(in, nullptr), nullptr);
}

TEST(ColorMatrixComposition, FiltersShareTheMatrixArray) {
    auto m = fresh();
    auto first = m->getFilter();
    EXPECT_EQ(*first->getMatrix(), (std::vector<double>(IDENTITY.begin(), IDENTITY.end())));
    // A brightness of 1 adds 255 to each colour channel, so once the array is refreshed,
    // 0xFF102030 clamps to white.
    m->adjustBrightness(1);
    EXPECT_EQ(first->apply(0xFF102030u), 0xFF102030u) << "entries reach the array only through getFilter";
    auto second = m->getFilter();
    EXPECT_NE(first, second);
    // Both filters point at one array, which getFilter refills on each call. A filter kept from
    // earlier therefore changes with the next getFilter; it is no snapshot.
    EXPECT_EQ(first->getMatrix(), second->getMatrix());
    EXPECT_EQ(first->getMatrix(), m->matrix());
    EXPECT_EQ(first->apply(0xFF102030u), 0xFFFFFFFFu) << "the earlier filter shows the later values";
}

TEST(ColorMatrixAdjustments, OnAFreshMatrix) {
    // In the hue rows the weights of each colour row add up to 1, which keeps greys grey. In the
    // green row the constants cancel: 0.143 + 0.14 - 0.283 = 0.
    const double c90 = std::cos(90 * 0.01745329251994278), s90 = std::sin(90 * 0.01745329251994278);
    // Contrast turns x into (1 + c)x - 128c, so 128 stays put: at 1 it is 2 * 128 - 128 = 128, and
    // at -1 everything becomes 128. Brightness 0.25 adds 63.75 after a contrast chained behind it,
    // which gives -128 + 63.75 = -64.25.
    runCases({
        {"invert", [](ColorMatrix& m) { m.invert(); },
         {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}},
        {"invert twice", [](ColorMatrix& m) { m.invert()->invert(); }, IDENTITY},
        {"saturation 0", [](ColorMatrix& m) { m.adjustSaturation(0); }, rows({LR, LG, LB, 0, 0})},
        {"saturation 1", [](ColorMatrix& m) { m.adjustSaturation(1); }, IDENTITY},
        {"brightness 0", [](ColorMatrix& m) { m.adjustBrightness(0); }, IDENTITY},
        {"brightness 0.5", [](ColorMatrix& m) { m.adjustBrightness(0.5); },
         with(IDENTITY, {{4, 127.5}, {9, 127.5}, {14, 127.5}})},
        {"brightness RGB", [](ColorMatrix& m) { m.adjustBrightnessRGB(1, 0, -0.5); },
         with(IDENTITY, {{4, 255}, {14, -127.5}})},
        {"contrast 0", [](ColorMatrix& m) { m.adjustContrast(0); }, IDENTITY},
        {"contrast 1", [](ColorMatrix& m) { m.adjustContrast(1); },
         with(IDENTITY, {{0, 2}, {6, 2}, {12, 2}, {4, -128}, {9, -128}, {14, -128}})},
        {"contrast -1", [](ColorMatrix& m) { m.adjustContrast(-1); },
         with(Values{}, {{4, 128}, {9, 128}, {14, 128}, {18, 1}})},
        {"contrast RGB", [](ColorMatrix& m) { m.adjustContrastRGB(1, 0, -1); },
         with(IDENTITY, {{0, 2}, {4, -128}, {12, 0}, {14, 128}})},
        // The contrast acts on a colour first, then the brightness.
        {"brightness then contrast", [](ColorMatrix& m) { m.adjustBrightness(0.25)->adjustContrast(1); },
         with(IDENTITY, {{0, 2}, {6, 2}, {12, 2}, {4, -64.25}, {9, -64.25}, {14, -64.25}})},
        {"hue 0", [](ColorMatrix& m) { m.adjustHue(0); }, IDENTITY},
        {"hue 90 green row", [](ColorMatrix& m) { m.adjustHue(90); },
         {LR + c90 * (1 - LR) - s90 * LR, LG - c90 * LG - s90 * LG, LB - c90 * LB + s90 * (1 - LB), 0, 0,
          LR - c90 * LR + 0.143, LG + c90 * (1 - LG) + 0.14, LB - c90 * LB - 0.283, 0, 0,
          LR - c90 * LR - s90 * (1 - LR), LG - c90 * LG + s90 * LG, LB + c90 * (1 - LB) + s90 * LB, 0, 0,
          0, 0, 0, 1, 0}},
        {"luminance to alpha", [](ColorMatrix& m) { m.luminance2Alpha(); },
         rows({0, 0, 0, 0, 255}, {LR, LG, LB, 0, 0})},
        {"alpha contrast 1", [](ColorMatrix& m) { m.adjustAlphaContrast(1); }, with(IDENTITY, {{18, 2}, {19, -128}})},
        {"colorize red", [](ColorMatrix& m) { m.colorize(0xFF0000); },
         {LR, LG, LB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"colorize top byte ignored", [](ColorMatrix& m) { m.colorize(static_cast<std::int32_t>(0xAB00FF00u)); },
         {0, 0, 0, 0, 0, LR, LG, LB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"colorize amount 0", [](ColorMatrix& m) { m.colorize(0x123456, 0); }, IDENTITY},
    });
}

TEST(ColorMatrixAdjustments, WeightsAreReadWhenAnOperationRuns) {
    // The weights live in state shared by the matrices, not in each matrix. At saturation 0 the
    // red weight lands in entry 0 unchanged; at hue 90 the cosine is practically 0, so entry 5 is
    // the weight plus 0.143.
    ColorMatrix::state().LUMA_R = 0.5;
    auto m = fresh();
    m->adjustSaturation(0);
    EXPECT_DOUBLE_EQ(m->values()[0], 0.5);
    auto hue = fresh();
    hue->adjustHue(90);
    EXPECT_NEAR(hue->values()[5], 0.5 + 0.143, 1e-12);
}

TEST(ColorMatrixAdjustments, HueRotationSetUp) {
    auto m = fresh();
    m->initHue();
    ASSERT_TRUE(m->hueInitialized);
    // The pointers are kept so that the second initHue can be checked for leaving the same objects
    // in place, not merely equal ones.
    const auto pre = m->preHue, post = m->postHue;
    ASSERT_TRUE(pre && post);
    // postHue undoes preHue.
    auto both = fresh();
    ColorMatrix::mulMatrixMatrix(pre, post, both);
    expectValues(both->values(), IDENTITY, "pre x post", 1e-9);
    m->initHue();
    EXPECT_EQ(m->preHue, pre) << "a second set-up changes nothing";

    // The turn sits between the two set-up matrices, and the set-up is made once.
    auto r = fresh();
    EXPECT_EQ(r->rotateHue(120), r);
    const auto firstPre = r->preHue;
    auto blue = fresh(), want = fresh();
    blue->rotateBlue(120);
    // Products act on a colour from right to left, so postHue comes first, then the blue rotation,
    // then preHue. The second product writes into its own left operand, which mulMatrixMatrix
    // allows.
    ColorMatrix::mulMatrixMatrix(firstPre, blue, want);
    ColorMatrix::mulMatrixMatrix(want, r->postHue, want);
    expectValues(r->values(), want->values(), "pre, rotation, post", 1e-12);
    // Even a turn of 0 goes through rotateHue, and the set-up matrix must still be the one from
    // the first call.
    r->rotateHue(0);
    EXPECT_EQ(r->preHue, firstPre);
    auto turned = fresh();
    turned->rotateHue(360);
    expectValues(turned->values(), IDENTITY, "a full turn", 1e-9);

    // A set-up matrix cleared by a script is built again, not read as null.
    r->preHue = nullptr;
    r->rotateHue(10);
    EXPECT_TRUE(r->preHue);
}

TEST(ColorMatrixChannels, OnAFreshMatrix) {
    // averageRGB2Alpha uses a true third while average uses 0.33333333. They differ by about 3e-9,
    // far more than the 1e-12 tolerance, so the two cannot share an expected value.
    const double t = 1.0 / 3;
    // A channel mask has bits 1, 2, 4, 8 for red, green, blue, alpha, and the chosen sources share
    // the weight equally: mask 3 gives 0.5 each, 15 gives 0.25. Mask 16 has none of these bits and
    // clears the row like 0. Threshold scales the luminance weights by 256 unless given a factor,
    // so 0.212671 becomes 54.443776 and the offset -256 * 128 = -32768.
    runCases({
        {"setChannels defaults", [](ColorMatrix& m) { m.setChannels(); }, IDENTITY},
        {"setChannels 3 2 4 8", [](ColorMatrix& m) { m.setChannels(3, 2, 4, 8); }, with(IDENTITY, {{0, 0.5}, {1, 0.5}})},
        {"red mask 15", [](ColorMatrix& m) { m.setChannels(15); }, with(IDENTITY, {{0, 0.25}, {1, 0.25}, {2, 0.25}, {3, 0.25}})},
        {"red mask 0", [](ColorMatrix& m) { m.setChannels(0); }, with(IDENTITY, {{0, 0}})},
        {"red mask 16", [](ColorMatrix& m) { m.setChannels(16); }, with(IDENTITY, {{0, 0}})},
        {"average", [](ColorMatrix& m) { m.average(); }, rows({0.33333333, 0.33333333, 0.33333333, 0, 0})},
        {"threshold 128", [](ColorMatrix& m) { m.threshold(128); }, rows({54.443776, 183.08096, 18.475264, 0, -32768})},
        {"threshold 128 1", [](ColorMatrix& m) { m.threshold(128, 1); }, rows({LR, LG, LB, 0, -128})},
        {"desaturate", [](ColorMatrix& m) { m.desaturate(); }, rows({LR, LG, LB, 0, 0})},
        {"multiplicators", [](ColorMatrix& m) { m.setMultiplicators(2, 3, 4, 5); },
         with(IDENTITY, {{0, 2}, {6, 3}, {12, 4}, {18, 5}})},
        {"clear green", [](ColorMatrix& m) { m.clearChannels(false, true); }, with(IDENTITY, {{6, 0}})},
        {"clear none", [](ColorMatrix& m) { m.clearChannels(); }, IDENTITY},
        {"clear red takes its offset", [](ColorMatrix& m) { m.adjustBrightness(1)->clearChannels(true); },
         with(IDENTITY, {{0, 0}, {9, 255}, {14, 255}})},
        {"threshold alpha", [](ColorMatrix& m) { m.thresholdAlpha(128); }, with(IDENTITY, {{18, 256}, {19, -32768}})},
        {"average to alpha", [](ColorMatrix& m) { m.averageRGB2Alpha(); }, rows({0, 0, 0, 0, 255}, {t, t, t, 0, 0})},
        {"invert alpha", [](ColorMatrix& m) { m.invertAlpha(); }, with(IDENTITY, {{18, -1}, {19, 255}})},
        {"rgb to alpha", [](ColorMatrix& m) { m.rgb2Alpha(0.1, 0.2, 0.3); }, rows({0, 0, 0, 0, 255}, {0.1, 0.2, 0.3, 0, 0})},
        {"set alpha", [](ColorMatrix& m) { m.setAlpha(0.5); }, with(IDENTITY, {{18, 0.5}})},
        {"rotations 0, shears 0",
         [](ColorMatrix& m) { m.rotateRed(0)->rotateGreen(0)->rotateBlue(0)->shearRed(0, 0)->shearGreen(0, 0)->shearBlue(0, 0); },
         IDENTITY},
        {"rotate red 90", [](ColorMatrix& m) { m.rotateRed(90); }, with(IDENTITY, {{6, 0}, {7, -1}, {11, 1}, {12, 0}})},
        {"rotate blue back", [](ColorMatrix& m) { m.rotateBlue(30)->rotateBlue(-30); }, IDENTITY},
        {"shear red", [](ColorMatrix& m) { m.shearRed(0.5, 0.25); }, with(IDENTITY, {{1, 0.5}, {2, 0.25}})},
        {"shear green", [](ColorMatrix& m) { m.shearGreen(0.5, 0.25); }, with(IDENTITY, {{5, 0.5}, {7, 0.25}})},
        {"shear blue", [](ColorMatrix& m) { m.shearBlue(0.5, 0.25); }, with(IDENTITY, {{10, 0.5}, {11, 0.25}})},
    });
    // Exact where the Parts say so.
    auto sh = fresh();
    // Halves and quarters are exact in binary, so undoing the shear must restore the identity with
    // no tolerance at all.
    sh->shearBlue(0.5, 0.25)->shearBlue(-0.5, -0.25);
    EXPECT_EQ(sh->values(), IDENTITY);
    auto rot = fresh();
    rot->rotateRed(90);
    // The table's rotate red 90 case accepts this entry as 0 because 4.6e-14 is below its
    // tolerance. Code that compares a rotated entry with 0 exactly would not.
    EXPECT_NE(rot->values()[6], 0.0) << "the conversion constant leaves cos 90 just off zero";
    EXPECT_NEAR(rot->values()[6], 4.6e-14, 1e-14);
}

TEST(ColorMatrixChannels, ThresholdSplitsBlackFromWhite) {
    auto m = fresh();
    m->threshold(128);
    struct Case {
        double grey;  // in channel units
        double want;
    };
    // A grey g becomes 256g - 32768 and is then clamped: 128 gives 0 and stays black, while 129
    // gives 256, which clamps to 255 and so to 1. The threshold value itself falls on the black
    // side.
    for (const Case& c : {Case{0, 0}, Case{128, 0}, Case{129, 1}, Case{255, 1}}) {
        auto colour = std::make_shared<ARGB>(0.5, c.grey / 255, c.grey / 255, c.grey / 255);
        m->applyMatrix(colour, colour);
        EXPECT_DOUBLE_EQ(colour->r, c.want) << c.grey;
        // The alpha row is still the identity, but applyMatrix rounds to whole channel units, so
        // 0.5 * 255 = 127.5 comes out as 128.
        EXPECT_NEAR(colour->a * 255, 128, 1e-9) << "alpha untouched";
    }
}

TEST(ColorMatrixDeficiency, Kinds) {
    auto a = fresh();
    a->applyColorDeficiency(ColorDeficiencyTypes::Achromatopsia());
    // These grey weights are not LR, LG and LB, so the result differs from that of
    // adjustSaturation(0).
    expectValues(a->values(), rows({0.299, 0.587, 0.114, 0, 0}), "achromatopsia");
    auto t = fresh();
    t->applyColorDeficiency(ColorDeficiencyTypes::Tritanopia());
    expectValues(t->values(), {0.95, 0.05, 0, 0, 0, 0, 0.433, 0.567, 0, 0, 0, 0.475, 0.525, 0, 0, 0, 0, 0, 1, 0},
                 "tritanopia");

    for (const auto& kind : ColorDeficiencyTypes::values()) {
        auto m = fresh();
        EXPECT_EQ(m->applyColorDeficiency(kind), m);
        const auto& v = m->values();
        // These are the alpha weights and offsets of the three colour rows. Being 0, they make the
        // colour result independent of alpha and keep black at black.
        for (std::size_t k : {3u, 4u, 8u, 9u, 13u, 14u}) EXPECT_EQ(v[k], 0) << kind->toString() << " " << k;
        EXPECT_EQ(std::vector<double>(v.begin() + 15, v.end()), (std::vector<double>{0, 0, 0, 1, 0}));
        const auto grey = through(v, {255, 255, 255, 255});
        // White stays white when a row's weights add up to 1. This kind's blue row adds up to
        // 0.999, and 0.999 * 255 = 254.745.
        const bool weak = kind == ColorDeficiencyTypes::Achromatomaly();
        EXPECT_NEAR(grey[0], 255, 1e-9) << kind->toString();
        EXPECT_NEAR(grey[2], weak ? 254.745 : 255, 1e-9) << kind->toString();

        // Not idempotent: twice is the square.
        auto twice = fresh();
        // The kind is multiplied into what the matrix already holds instead of replacing it, so
        // applying it again goes on changing the result.
        twice->applyColorDeficiency(kind)->applyColorDeficiency(kind);
        auto square = fresh();
        ColorMatrix::mulMatrixMatrix(m, m, square);
        expectValues(twice->values(), square->values(), kind->toString());
    }
    auto n = fresh();
    n->applyColorDeficiency(nullptr);
    EXPECT_EQ(n->values(), IDENTITY);
}

TEST(ColorMatrixDeficiency, ConstantsByName) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.utils.ColorDeficiencyTypes");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->canCreate());
    // The order matters: the loop below requires each name's position to match both index() and
    // its place in values().
    const char* names[] = {"Protanopia", "Protanomaly", "Deuteranopia", "Deuteranomaly",
                           "Tritanopia", "Tritanomaly", "Achromatopsia", "Achromatomaly"};
    for (int i = 0; i < 8; ++i) {
        auto c = info->getStatic(names[i]).getObjectAs<ColorDeficiencyTypes>();
        ASSERT_TRUE(c) << names[i];
        EXPECT_EQ(c, ColorDeficiencyTypes::values()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(c->index(), i);
        EXPECT_EQ(c->toString(), std::string("ColorDeficiencyTypes.") + names[i]);
    }
    // By name, anything but one of the constants changes nothing.
    const auto* cm = platform::core::ClassRegistry::find("com.quorbel.utils.ColorMatrix");
    auto m = fresh();
    // The arguments are null, a number, a string and an object of another class. 6 and
    // "Achromatopsia" are the index and name of a real constant, yet neither may be converted to
    // it.
    for (auto arg : {platform::core::Dynamic(), platform::core::Dynamic(6), platform::core::Dynamic("Achromatopsia"),
                     platform::core::Dynamic(std::make_shared<ARGB>())}) {
        platform::core::DynamicArray args{arg};
        // The call must still return the matrix itself, so a chain of calls by name goes on
        // working after an argument that is ignored.
        EXPECT_EQ(cm->callMethod(*m, "applyColorDeficiency", args).getObjectAs<ColorMatrix>(), m);
        EXPECT_EQ(m->values(), IDENTITY) << arg.toString();
    }
}
