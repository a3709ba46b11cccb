/*
 * Checks the colour matrix against rows worked out independently by small helpers, first one
 * adjustment at a time and then in chains, where order matters. It goes on to the filter made from
 * the matrix, applied to single ARGB pixels, and last reaches the same calls by name through the
 * class registry. A matrix is 20 numbers, four rows of five, and a filter keeps the numbers it was
 * given when it was made.
 */
#include "com/quorbel/utils/ColorMatrix.h"

#include "platform/core/ClassRegistry.h"
#include "platform/display/ColorMatrixFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using com::quorbel::utils::ColorMatrix;
using Values = ColorMatrix::Values;

namespace {

// The three weights sum to 1. Because of that, grey mixing keeps white white and leaves equal
// offsets unchanged.
constexpr double LR = 0.212671, LG = 0.71516, LB = 0.072169;
// Each row holds the factors for red, green, blue and alpha and then an offset, so the offsets of
// the colour rows are entries 4, 9 and 14.
constexpr Values IDENTITY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

void expectRows(const Values& got, const Values& want, const std::string& what) {
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " entry " << i;
}

// The factor turns degrees into radians. At 0 the cosine is 1 and the sine 0, which leaves the
// identity. In each colour row the sine terms cancel, in the second 0.143 + 0.14 - 0.283 = 0, so
// each row sums to 1 and greys keep their value at any angle.
Values hueRows(double degrees) {
    const double t = degrees * 0.01745329251994278, c = std::cos(t), s = std::sin(t);
    return {LR + c * (1 - LR) - s * LR, LG - c * LG - s * LG, LB - c * LB + s * (1 - LB), 0, 0,
            LR - c * LR + 0.143 * s,    LG + c * (1 - LG) + 0.14 * s, LB - c * LB - 0.283 * s, 0, 0,
            LR - c * LR - s * (1 - LR), LG - c * LG + s * LG, LB + c * (1 - LB) + s * LB, 0, 0,
            0, 0, 0, 1, 0};
}

// Blends the grey weights with the identity: 0 gives pure grey and 1 the identity. Above 1 the
// grey share turns negative: for 2.5 it is -1.5, and the first entry is 0.212671 * -1.5 + 2.5,
// about 2.181.
Values saturationRows(double s) {
    const double i = 1 - s;
    return {LR * i + s, LG * i, LB * i, 0, 0, LR * i, LG * i + s, LB * i, 0, 0,
            LR * i, LG * i, LB * i + s, 0, 0, 0, 0, 0, 1, 0};
}

}  // namespace

TEST(ColorMatrixTest, FreshMatrixHoldsEachAdjustmentsRows) {
    struct Case {
        const char* name;
        std::function<void(ColorMatrix&)> op;
        Values want;
    };
    // The channels of 0x1280FE scaled to 0..1, the amount a, and i = 1 - a, the share of the
    // original colour that remains.
    const double r = 0x12 / 255.0, g = 0x80 / 255.0, b = 0xFE / 255.0, a = 0.25, i = 0.75;
    const Case cases[] = {
        {"fresh", [](ColorMatrix&) {}, IDENTITY},
        {"brightness 0.5", [](ColorMatrix& m) { m.adjustBrightness(0.5); },
         {1, 0, 0, 0, 127.5, 0, 1, 0, 0, 127.5, 0, 0, 1, 0, 127.5, 0, 0, 0, 1, 0}},
        {"brightness -1", [](ColorMatrix& m) { m.adjustBrightness(-1); },
         {1, 0, 0, 0, -255, 0, 1, 0, 0, -255, 0, 0, 1, 0, -255, 0, 0, 0, 1, 0}},
        {"hue 0", [](ColorMatrix& m) { m.adjustHue(0); }, hueRows(0)},
        {"hue 90", [](ColorMatrix& m) { m.adjustHue(90); }, hueRows(90)},
        {"hue -200", [](ColorMatrix& m) { m.adjustHue(-200); }, hueRows(-200)},
        {"saturation 0", [](ColorMatrix& m) { m.adjustSaturation(0); }, saturationRows(0)},
        {"saturation 1", [](ColorMatrix& m) { m.adjustSaturation(1); }, IDENTITY},
        {"saturation 2.5", [](ColorMatrix& m) { m.adjustSaturation(2.5); }, saturationRows(2.5)},
        {"colorize 0x1280FE 0.25", [](ColorMatrix& m) { m.colorize(0x1280FE, 0.25); },
         {i + a * r * LR, a * r * LG, a * r * LB, 0, 0, a * g * LR, i + a * g * LG, a * g * LB, 0, 0,
          a * b * LR, a * b * LG, i + a * b * LB, 0, 0, 0, 0, 0, 1, 0}},
        {"colorize amount 0", [](ColorMatrix& m) { m.colorize(0xFF0000, 0); }, IDENTITY},
        // Only the colour's low 24 bits count.
        {"colorize top byte ignored", [](ColorMatrix& m) { m.colorize(static_cast<std::int32_t>(0xFF000000u), 1); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        // A new matrix for each case, because adjustments build on what is already there.
        auto m = std::make_shared<ColorMatrix>();
        c.op(*m);
        expectRows(m->values(), c.want, c.name);
    }
    // Checks the helper itself, so that a slip in hueRows is not mistaken for a correct
    // expectation.
    EXPECT_NEAR(hueRows(0)[0], 1.0, 1e-15);
}

TEST(ColorMatrixTest, AdjustmentsChainAndApplyAfterWhatIsThere) {
    auto m = std::make_shared<ColorMatrix>();
    EXPECT_EQ(m->adjustHue(40)->adjustSaturation(1), m) << "each call returns the matrix";
    expectRows(m->values(), hueRows(40), "saturation 1 after hue changes nothing");

    auto b = std::make_shared<ColorMatrix>();
    // Offsets are in 0..255 units: 0.1 * 255 + 0.2 * 255 = 25.5 + 51 = 76.5.
    b->adjustBrightness(0.1)->adjustBrightness(0.2);
    expectRows(b->values(), {1, 0, 0, 0, 76.5, 0, 1, 0, 0, 76.5, 0, 0, 1, 0, 76.5, 0, 0, 0, 1, 0}, "offsets add");

    // Grey then brighten: the brightening acts first and the grey mixes its offsets, whose weights
    // sum to 1, so the offsets stay 127.5.
    auto gb = std::make_shared<ColorMatrix>();
    gb->adjustSaturation(0)->adjustBrightness(0.5);
    Values want = saturationRows(0);
    want[4] = want[9] = want[14] = 127.5;
    expectRows(gb->values(), want, "grey then brighten");
    // Brighten then grey: the grey acts first, then the offsets are added.
    auto bg = std::make_shared<ColorMatrix>();
    bg->adjustBrightness(0.5)->adjustSaturation(0);
    EXPECT_NEAR(bg->values()[4], 127.5 * (LR + LG + LB), 1e-9);

    m->identity();
    expectRows(m->values(), IDENTITY, "identity resets");
}

TEST(ColorMatrixTest, FilterTakesTheNumbersAtGetFilterAndTintsWhiteExactly) {
    auto m = std::make_shared<ColorMatrix>();
    // The amount is left out and counts as 1, so nothing of the original colour remains. Each row
    // is then a channel times the three weights, and white gives 255 * (51 / 255) * 1 = 51, which
    // is 0x33.
    m->colorize(0x3366CC);
    auto filter = m->getFilter();
    ASSERT_TRUE(filter);
    ASSERT_EQ(filter->getMatrix()->size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ((*filter->getMatrix())[i], m->values()[i]);
    // Amount 1: a white pixel takes the colour exactly, alpha unchanged, black stays black.
    EXPECT_EQ(filter->apply(0x80FFFFFFu), 0x803366CCu);
    EXPECT_EQ(filter->apply(0xFF000000u), 0xFF000000u);

    // Resets the matrix after the filter was made. The filter still tints, which shows that it
    // holds its own numbers.
    m->identity();
    EXPECT_EQ(filter->apply(0xFFFFFFFFu), 0xFF3366CCu) << "a later change of the matrix reaches the filter only through getFilter";
    EXPECT_NE(m->getFilter(), m->getFilter()) << "a new filter per call";
}

TEST(ColorMatrixTest, ReachableByName) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.utils.ColorMatrix");
    ASSERT_NE(info, nullptr);
    platform::core::DynamicArray none;
    auto m = std::dynamic_pointer_cast<ColorMatrix>(info->create(none));
    ASSERT_TRUE(m);
    platform::core::DynamicArray args{platform::core::Dynamic(0xFF0000)};
    auto back = info->callMethod(*m, "colorize", args);  // amount defaults to 1
    EXPECT_EQ(back.getObjectAs<ColorMatrix>(), m);
    // Full red with amount 1 leaves 1 * LR in entry 0. Entry 6, green's share of itself, is 0
    // because the colour has no green.
    EXPECT_NEAR(m->values()[0], LR, 1e-12);
    EXPECT_NEAR(m->values()[6], 0.0, 1e-12);
    auto filter = info->callMethod(*m, "getFilter", none).getObjectAs<platform::display::ColorMatrixFilter>();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->apply(0xFFFFFFFFu), 0xFFFF0000u);
}
