// How far the eight-lane colour loop's error bound grows under one light (the guarded loop of
// WallFaceLighting.cpp): three figures a light, three operations a lane, and the form they stand
// for, for the loop and its tests.
//
// Why the figures bound the form. A light's growth is Mmax ((2|a| + Da) Da + 4u a²) + 4u with
// Da = F PFe + 34u |a| (u = 2^-24; a, F and PFe the loop's floats), which is
// Mmax (2 PFe F|a| + 72u a² + Da²) + 4u. In range F is at most 1 and |a| at most aMost, so Da is at
// most D = PFe + 34u aMost and the growth at most α F|a| + β a² + γ with α = 2 Mmax PFe,
// β = 72u Mmax, γ = Mmax D² + 4u (D² is some 2^-14 of 4u). A lane makes that in four roundings of
// non-negative terms (F|a|, a², two fused steps; the float a² is a² within u), each at most u low:
// each figure, made in doubles, times 1 + 2^-18 and rounded once to float, lies 2^-19 above its
// value and covers them. Three multiplies a light fewer than the form's own operations.
#pragma once

#include <cmath>

namespace colour_bound {

constexpr double U = 0x1p-24;

struct Figures {
    float alpha, beta, gamma;
};

// The figures of a light whose channels' largest multiplier is `Mmax`, whose cosine's bound is
// `PFe` and whose |a| is at most `aMost`.
inline Figures figures(float Mmax, float PFe, float aMost) {
    const double up = 1 + 0x1p-18, M = Mmax, P = PFe;
    const double D = P + 34 * U * double(aMost);
    return {float(2 * M * P * up), float(72 * U * M * up), float((M * D * D + 4 * U) * up)};
}

// One lane's growth as the loop makes it: (F |a|) α + (a² β + γ), each step rounded once.
inline float lane(const Figures& f, float F, float a) {
    const float Fa = F * std::fabs(a), a2 = a * a;
    return std::fma(Fa, f.alpha, std::fma(a2, f.beta, f.gamma));
}

// The form the figures stand for, in long doubles (64-bit significands, far inside the margin).
inline long double growth(float Mmax, float PFe, float F, float a) {
    const long double absA = std::fabs(static_cast<long double>(a)), u = U;
    const long double Da = static_cast<long double>(F) * PFe + 34 * u * absA;
    return Mmax * ((2 * absA + Da) * Da + 4 * u * absA * absA) + 4 * u;
}

}  // namespace colour_bound
