// The colour loop's bound growth a light, as the lanes make it from three figures, never below the
// form it stands for, over the ranges the loop takes: the lights' ends and seeded lanes between.
#include "isometric/light/ColourBound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct Light {
    const char* what;
    float Mmax, PFe, aMost;
};

// PFe is P N 20u and aMost P (N + 1) (1 + 2^-16), as the loop's lights make them.
Light lightOf(const char* what, double P, double N, double Mmax) {
    return {what, float(Mmax), float(P * N * 20 * colour_bound::U), float(P * (N + 1) * (1 + 0x1p-16))};
}

void expectAtLeastTheForm(const Light& l, float F, float a) {
    const colour_bound::Figures f = colour_bound::figures(l.Mmax, l.PFe, l.aMost);
    const long double form = colour_bound::growth(l.Mmax, l.PFe, F, a);
    EXPECT_GE(static_cast<long double>(colour_bound::lane(f, F, a)), form)
        << l.what << ": F " << F << ", a " << a;
}

TEST(ColourBound, TheLanesGrowthIsNeverBelowTheForm) {
    const Light lights[] = {
        lightOf("the hall's lamp", 0.5, 1, 1),
        lightOf("a bright spot", 64, 1, 0.75),
        lightOf("the smallest power and normal", 0x1p-20, 0x1p-10, 1),
        lightOf("the largest power and normal", 0x1p20, 0x1p10, 0x1p20),
        lightOf("the largest multiplier", 1, 1, 0x1p20),
        lightOf("no power", 0, 1, 1),
        lightOf("no colour", 1, 1, 0),
    };
    std::mt19937 rng(36);
    for (const auto& l : lights) {
        // The ends: no light at the lane, the largest a at full strength, and at no scaling.
        for (const float F : {0.0f, 0x1p-40f, 0.5f, 1.0f}) {
            for (const float a : {0.0f, -0.0f, l.aMost, -l.aMost, l.aMost * 0.5f, l.aMost * F}) expectAtLeastTheForm(l, F, a);
        }
        std::uniform_real_distribution<float> unit(0, 1);
        for (int k = 0; k < 2000; ++k) {
            const float F = unit(rng), a = (unit(rng) * 2 - 1) * l.aMost * F;
            expectAtLeastTheForm(l, F, a);
        }
    }
}

}  // namespace
