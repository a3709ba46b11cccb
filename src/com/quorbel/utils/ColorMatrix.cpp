/*
 * Composes colour operations into one 4 x 5 matrix and applies it to colours or hands it to a
 * filter. Nearly all the adjustments build a small operand matrix and pass it to mul, so a chain
 * of calls folds into the same twenty entries. The luminance weights sit in one class-wide State
 * that operations read as they run, except that the hue set-up matrices keep the weights they were
 * built with. The registration at the end exposes the class to scripts, with wrappers that convert
 * loose arguments and arrays before calling the same methods.
 */
#include "com/quorbel/utils/ColorMatrix.h"

#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/display/ColorMatrixFilter.h"

#include <cmath>
#include <string>

namespace com::quorbel::utils {

namespace {
// Entry i * 5 + j is row i, column j, so the offsets sit at 4, 9, 14 and 19.
constexpr ColorMatrix::Values IDENTITY = {1, 0, 0, 0, 0,  //
                                          0, 1, 0, 0, 0,  //
                                          0, 0, 1, 0, 0,  //
                                          0, 0, 0, 1, 0};
// Degrees to radians; this constant, not the exact pi/180, is the one the operations are held to.
constexpr double DEG = 0.01745329251994278;

// Red, green and blue output rows (first three columns) of each deficiency, in index order; the
// alpha column and offsets are 0, the alpha row the identity's.
constexpr double DEFICIENCY[ColorDeficiencyTypes::COUNT][9] = {
    {0.567, 0.433, 0, 0.558, 0.442, 0, 0, 0.242, 0.758},              // Protanopia
    {0.817, 0.183, 0, 0.333, 0.667, 0, 0, 0.125, 0.875},              // Protanomaly
    {0.625, 0.375, 0, 0.7, 0.3, 0, 0, 0.3, 0.7},                      // Deuteranopia
    {0.8, 0.2, 0, 0.258, 0.742, 0, 0, 0.142, 0.858},                  // Deuteranomaly
    {0.95, 0.05, 0, 0, 0.433, 0.567, 0, 0.475, 0.525},                // Tritanopia
    {0.967, 0.033, 0, 0, 0.733, 0.267, 0, 0.183, 0.817},              // Tritanomaly
    {0.299, 0.587, 0.114, 0.299, 0.587, 0.114, 0.299, 0.587, 0.114},  // Achromatopsia
    {0.618, 0.32, 0.062, 0.163, 0.775, 0.062, 0.163, 0.32, 0.516},    // Achromatomaly
};

// Row-major products of a x b: the rule of multiplying in, with b acting first.
ColorMatrix::Values product(const ColorMatrix::Values& a, const ColorMatrix::Values& b) {
    ColorMatrix::Values out{};
    for (std::size_t i = 0; i < 4; ++i) {
        const double r0 = a[i * 5], r1 = a[i * 5 + 1], r2 = a[i * 5 + 2], r3 = a[i * 5 + 3], r4 = a[i * 5 + 4];
        // All four products in every sum, zeros included: 0 x infinity must give NaN.
        for (std::size_t j = 0; j < 4; ++j) out[i * 5 + j] = r0 * b[j] + r1 * b[5 + j] + r2 * b[10 + j] + r3 * b[15 + j];
        // Both matrices act as if they had a fifth row 0 0 0 0 1, so a's own offset is added
        // unscaled. If a doubles red and adds 10 while b adds 5 to red, the combined offset is 2 x
        // 5 + 10 = 20.
        out[i * 5 + 4] = r0 * b[4] + r1 * b[9] + r2 * b[14] + r3 * b[19] + r4;
    }
    return out;
}
}  // namespace

// The function-local static is built on the first call, so code running during static
// initialisation can already read the weights.
ColorMatrix::State& ColorMatrix::state() {
    static State s;
    return s;
}

// Only the weights go back to their start values; matrices keep their entries and any hue set-up
// already derived from other weights.
void ColorMatrix::resetStatics() { state() = State{}; }

// The shared array starts empty but never null, since getFilter dereferences it without a check.
ColorMatrix::ColorMatrix() : entries(IDENTITY), _matrix(std::make_shared<std::vector<double>>()) {}

// shared_from_this needs an existing owner, so operations that return the matrix must be called on
// one held by a shared_ptr, not on a local object. set and mul do not come through here.
std::shared_ptr<ColorMatrix> ColorMatrix::self() {
    return std::static_pointer_cast<ColorMatrix>(shared_from_this());
}

// --- Representation and composition

std::shared_ptr<ColorMatrix> ColorMatrix::identity() {
    entries = IDENTITY;
    return self();
}

void ColorMatrix::set(const Values& v) { entries = v; }

void ColorMatrix::mul(Values b) {
    // Rows do not depend on each other: each is read whole before it is rewritten.
    for (std::size_t i = 0; i < 4; ++i) {
        double* row = &entries[i * 5];
        const double r0 = row[0], r1 = row[1], r2 = row[2], r3 = row[3], r4 = row[4];
        for (std::size_t j = 0; j < 4; ++j) row[j] = r0 * b[j] + r1 * b[5 + j] + r2 * b[10 + j] + r3 * b[15 + j];
        // Because b acts first, the call order is the reverse of the order in which a colour meets
        // the steps. invert() followed by adjustBrightness(0.1) gives a red offset of -1 x 25.5 +
        // 255 = 229.5: black is brightened to 25.5 and then inverted.
        row[4] = r0 * b[4] + r1 * b[9] + r2 * b[14] + r3 * b[19] + r4;
    }
}

std::vector<double>& ColorMatrix::toArray(std::vector<double>& target) const {
    if (target.size() < SIZE) target.resize(SIZE);
    for (std::size_t k = 0; k < SIZE; ++k) target[k] = entries[k];
    return target;
}

// Neither rounds nor limits the results, unlike applyMatrix, and adds the offsets as they stand,
// so the inputs must be in the same units as the offsets. initHue relies on the unrounded values.
std::vector<double>& ColorMatrix::transformVector(std::vector<double>& values) const {
    auto in = [&](std::size_t k) { return k < values.size() ? values[k] : 0.0; };
    const double r = in(0), g = in(1), b = in(2), a = in(3);
    double out[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const double* m = &entries[i * 5];
        out[i] = m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4];
    }
    // Grown only after the inputs were read through the bounds check above; elements past the
    // fourth are left alone.
    if (values.size() < 4) values.resize(4);
    for (std::size_t i = 0; i < 4; ++i) values[i] = out[i];
    return values;
}

ARGBPtr ColorMatrix::applyMatrix(const ARGBPtr& colour, const ARGBPtr& result) const {
    if (!colour || !result) return result;
    // The offsets are in 0..255 units, so the fractional channels are scaled up on the way in.
    const double r = colour->r * 255, g = colour->g * 255, b = colour->b * 255, a = colour->a * 255;
    double out[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const double* m = &entries[i * 5];
        // Adding 0.5 before the truncation rounds to the nearest whole unit. With the identity, a
        // channel of 0.5 becomes 127.5 + 0.5 = 128, which is stored as 128 x INV255. The limit
        // comes after the truncation, so sums below 0 or above 255 end at the bounds.
        const double x = 0.5 + m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4];
        const auto whole = static_cast<double>(platform::core::truncTo<std::int64_t>(x));
        out[i] = Utils::clamp(whole, 0, 255) * colour::INV255;
    }
    result->r = out[0];
    result->g = out[1];
    result->b = out[2];
    result->a = out[3];
    return result;
}

std::shared_ptr<platform::display::ColorMatrixFilter> ColorMatrix::getFilter() {
    if (_matrix->size() < SIZE) _matrix->resize(SIZE);
    // Refills the existing vector instead of replacing it, because filters from earlier calls hold
    // the same pointer. Later operations change only the entries; the shared array keeps these
    // numbers until the next call.
    for (std::size_t k = 0; k < SIZE; ++k) (*_matrix)[k] = entries[k];
    return std::make_shared<platform::display::ColorMatrixFilter>(_matrix);
}

ColorMatrixPtr ColorMatrix::mulMatrixMatrix(const ColorMatrixPtr& a, const ColorMatrixPtr& b, const ColorMatrixPtr& result) {
    if (!a || !b || !result) return result;
    // Computed whole before it is stored, so result may be a or b.
    result->entries = product(a->entries, b->entries);
    return result;
}

ColorMatrixPtr ColorMatrix::blendMatrixMatrix(const ColorMatrixPtr& a, const ColorMatrixPtr& b, const ColorMatrixPtr& result,
                                              double amount) {
    if (!a || !b || !result) return result;
    // Entry k of both inputs is read before entry k of result is written, so result may be a or b.
    // With amount 0.25, an entry that is 1 in a and 0 in b becomes 0.75.
    for (std::size_t k = 0; k < SIZE; ++k) result->entries[k] = b->entries[k] * amount + a->entries[k] * (1 - amount);
    return result;
}

// --- Colour adjustments

ColorMatrixPtr ColorMatrix::invert() {
    // Each colour channel becomes 255 minus itself, so 200 turns into 55; alpha passes through.
    mul({-1, 0, 0, 0, 255,  //
         0, -1, 0, 0, 255,  //
         0, 0, -1, 0, 255,  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::adjustSaturation(double s) {
    const State& w = state();
    const double t = 1 - s;
    // Each row mixes the luminance grey, weighted 1 - s, with the channel itself, weighted s. The
    // start weights sum to 1, so each row does too and greys stay as they are. At s = 0.5 the red
    // row is about 0.606, 0.358, 0.036; above 1 the grey share turns negative and colours move
    // away from grey.
    const double r = w.LUMA_R * t, g = w.LUMA_G * t, b = w.LUMA_B * t;
    mul({r + s, g, b, 0, 0,  //
         r, g + s, b, 0, 0,  //
         r, g, b + s, 0, 0,  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::adjustBrightness(double b) { return adjustBrightnessRGB(b, b, b); }

ColorMatrixPtr ColorMatrix::adjustBrightnessRGB(double r, double g, double b) {
    // The fractions become offsets in 0..255 units: -0.2 subtracts 51 from its channel.
    mul({1, 0, 0, 0, r * 255,  //
         0, 1, 0, 0, g * 255,  //
         0, 0, 1, 0, b * 255,  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::adjustContrast(double v) { return adjustContrastRGB(v, v, v); }

ColorMatrixPtr ColorMatrix::adjustContrastRGB(double r, double g, double b) {
    // The offset 128 x (1 - k) holds 128 in place while the rest spreads around it. For v = 0.5, k
    // is 1.5 and the offset -64: 128 stays 128 and 200 becomes 236. At v = -1 the channel is flat
    // at 128.
    const double kr = 1 + r, kg = 1 + g, kb = 1 + b;
    mul({kr, 0, 0, 0, 128 * (1 - kr),  //
         0, kg, 0, 0, 128 * (1 - kg),  //
         0, 0, kb, 0, 128 * (1 - kb),  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::adjustHue(double degrees) {
    const State& w = state();
    const double t = degrees * DEG;
    const double c = std::cos(t);
    const double s = std::sin(t);
    // With weights that sum to 1, the cosine and sine terms of each row cancel across its three
    // columns, so rows sum to 1 and greys keep their value. The green row's constants do this too:
    // 0.143 + 0.14 - 0.283 = 0. New constants there must keep that sum. At 0 degrees the result is
    // the identity.
    const double lr = w.LUMA_R, lg = w.LUMA_G, lb = w.LUMA_B;
    // The green row's 0.143, 0.14 and -0.283 are fixed constants, not derived from the weights.
    mul({lr + c * (1 - lr) - s * lr, lg - c * lg - s * lg, lb - c * lb + s * (1 - lb), 0, 0,
         lr - c * lr + 0.143 * s, lg + c * (1 - lg) + 0.14 * s, lb - c * lb - 0.283 * s, 0, 0,
         lr - c * lr - s * (1 - lr), lg - c * lg + s * lg, lb + c * (1 - lb) + s * lb, 0, 0,
         0, 0, 0, 1, 0});
    return self();
}

// Builds the pair of matrices that rotateHue wraps around a blue-axis turn. postHue is the inverse
// of preHue: the same steps with negated arguments in the opposite order, so a turn by 0 degrees
// cancels out apart from rounding. The weights are read once here, so reassigning them later has
// no effect on this matrix until the pair is rebuilt.
void ColorMatrix::initHue() {
    if (hueInitialized) return;
    hueInitialized = true;
    const State& w = state();
    // The constructor leaves a new matrix's own hue set-up unbuilt, so creating one here does not
    // recurse.
    preHue = std::make_shared<ColorMatrix>();
    preHue->rotateRed(45)->rotateGreen(-39.182655);
    std::vector<double> v{w.LUMA_R2, w.LUMA_G2, w.LUMA_B2, 1};
    // Carries the weight vector through the two rotations alone; this has to happen before the
    // shear is multiplied in, because the shear's factors are computed from the result.
    preHue->transformVector(v);
    const double red = v[0] / v[2];
    const double green = v[1] / v[2];
    preHue->shearBlue(red, green);
    // Must use the same two ratios and the same angles as preHue with the signs turned, or the
    // pair no longer cancels.
    postHue = std::make_shared<ColorMatrix>();
    postHue->shearBlue(-red, -green)->rotateGreen(39.182655)->rotateRed(-45);
}

ColorMatrixPtr ColorMatrix::rotateHue(double degrees) {
    // A script may have cleared a set-up matrix by name: build both again rather than read null.
    if (!preHue || !postHue) hueInitialized = false;
    initHue();
    // Held here: a script may replace the fields while this runs (one may even be this matrix).
    const ColorMatrixPtr pre = preHue, post = postHue;
    // Since the operand of each mul acts first, a colour meets postHue, then the blue turn, then
    // preHue, and only then what this matrix did before. Swapping the two mul calls would change
    // the result.
    mul(pre->entries);
    rotateBlue(degrees);
    mul(post->entries);
    return self();
}

ColorMatrixPtr ColorMatrix::luminance2Alpha() {
    const State& w = state();
    // Colour turns white through the 255 offsets and alpha becomes the weighted luminance; the
    // incoming alpha has no part in it. An input of pure red at 255 gets an alpha of about 54.2.
    mul({0, 0, 0, 0, 255,  //
         0, 0, 0, 0, 255,  //
         0, 0, 0, 0, 255,  //
         w.LUMA_R, w.LUMA_G, w.LUMA_B, 0, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::adjustAlphaContrast(double v) {
    // The contrast rule of adjustContrastRGB on the alpha row alone, again holding 128 still: v =
    // 1 gives k = 2 and offset -128, so alpha 64 becomes 0.
    const double k = 1 + v;
    mul({1, 0, 0, 0, 0,  //
         0, 1, 0, 0, 0,  //
         0, 0, 1, 0, 0,  //
         0, 0, 0, k, 128 * (1 - k)});
    return self();
}

ColorMatrixPtr ColorMatrix::colorize(std::int32_t rgb, double amount) {
    const State& w = state();
    const double r = RGB::getRf(rgb), g = RGB::getGf(rgb), b = RGB::getBf(rgb);
    const double a = amount;
    const double q = 1 - a;
    const double lr = w.LUMA_R, lg = w.LUMA_G, lb = w.LUMA_B;
    // Each output is q times the input channel plus a times the tint scaled by the pixel's
    // luminance. For white, tint 0xFF0000 and amount 0.5, red is 127.5 + 127.5 = 255 while green
    // and blue are 127.5. White reaches the full tint only while the weights sum to 1.
    mul({q + a * r * lr, a * r * lg, a * r * lb, 0, 0,  //
         a * g * lr, q + a * g * lg, a * g * lb, 0, 0,  //
         a * b * lr, a * b * lg, q + a * b * lb, 0, 0,  //
         0, 0, 0, 1, 0});
    return self();
}

// --- Channel, alpha, threshold, rotation and shear operations

ColorMatrixPtr ColorMatrix::setChannels(int red, int green, int blue, int alpha) {
    Values a{};
    const int masks[4] = {red, green, blue, alpha};
    for (std::size_t i = 0; i < 4; ++i) {
        int n = 0;
        // Counts only the low four bits; higher mask bits are ignored here and in the loop below.
        // A red mask of 3 has two bits set, so red becomes 0.5 x red + 0.5 x green. The default
        // masks 1, 2, 4, 8 give the identity.
        for (int bit = 0; bit < 4; ++bit) n += (masks[i] >> bit) & 1;
        // An empty mask gives a zero row, never a division by zero.
        const double w = n > 0 ? 1.0 / n : 0.0;
        for (std::size_t bit = 0; bit < 4; ++bit)
            if ((masks[i] >> bit) & 1) a[i * 5 + bit] = w;
    }
    mul(a);
    return self();
}

ColorMatrixPtr ColorMatrix::average(double r, double g, double b) {
    // The three factors are used as given, not normalised, so a sum above 1 brightens the grey and
    // a sum below 1 darkens it.
    mul({r, g, b, 0, 0,  //
         r, g, b, 0, 0,  //
         r, g, b, 0, 0,  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::threshold(double t, double factor) {
    const State& w = state();
    // t is a luminance in 0..255 units, and the output is factor x (luminance - t). With t = 128
    // and factor 256, luminance 128 gives 0 and 129 gives 256, which applyMatrix limits to 255: a
    // hard black and white cut. A smaller factor leaves a ramp of greys above t.
    const double r = factor * w.LUMA_R, g = factor * w.LUMA_G, b = factor * w.LUMA_B, o = -factor * t;
    mul({r, g, b, 0, o,  //
         r, g, b, 0, o,  //
         r, g, b, 0, o,  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::desaturate() {
    const State& w = state();
    // The same matrix as adjustSaturation(0), written out directly.
    mul({w.LUMA_R, w.LUMA_G, w.LUMA_B, 0, 0,  //
         w.LUMA_R, w.LUMA_G, w.LUMA_B, 0, 0,  //
         w.LUMA_R, w.LUMA_G, w.LUMA_B, 0, 0,  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::setMultiplicators(double r, double g, double b, double a) {
    mul({r, 0, 0, 0, 0,  //
         0, g, 0, 0, 0,  //
         0, 0, b, 0, 0,  //
         0, 0, 0, a, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::clearChannels(bool red, bool green, bool blue, bool alpha) {
    const bool flags[4] = {red, green, blue, alpha};
    // Works on the output side, after what the matrix already does, whereas an operand given to
    // mul acts on the input side. A zeroed row stays zero through later operations with finite
    // operands, because mul only scales and sums the row's own entries; identity or set brings the
    // channel back.
    for (std::size_t i = 0; i < 4; ++i)
        if (flags[i])
            for (std::size_t j = 0; j < 5; ++j) entries[i * 5 + j] = 0;
    return self();
}

ColorMatrixPtr ColorMatrix::thresholdAlpha(double t, double factor) {
    // The cut of threshold applied to alpha only: with t = 100 and factor 256, alpha 100 becomes 0
    // and 101 becomes 256 before limiting.
    mul({1, 0, 0, 0, 0,  //
         0, 1, 0, 0, 0,  //
         0, 0, 1, 0, 0,  //
         0, 0, 0, factor, -factor * t});
    return self();
}

ColorMatrixPtr ColorMatrix::averageRGB2Alpha() {
    // Read from the shared state at call time, so a reassigned INV3 changes the weight of all
    // three channels.
    const double third = state().INV3;
    return rgb2Alpha(third, third, third);
}

ColorMatrixPtr ColorMatrix::invertAlpha() {
    mul({1, 0, 0, 0, 0,  //
         0, 1, 0, 0, 0,  //
         0, 0, 1, 0, 0,  //
         0, 0, 0, -1, 255});
    return self();
}

ColorMatrixPtr ColorMatrix::rgb2Alpha(double r, double g, double b) {
    // Replaces colour with white and builds alpha from the three factors, dropping the incoming
    // alpha; luminance2Alpha has the same form with the luminance weights.
    mul({0, 0, 0, 0, 255,  //
         0, 0, 0, 0, 255,  //
         0, 0, 0, 0, 255,  //
         r, g, b, 0, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::setAlpha(double a) {
    mul({1, 0, 0, 0, 0,  //
         0, 1, 0, 0, 0,  //
         0, 0, 1, 0, 0,  //
         0, 0, 0, a, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::rotateRed(double degrees) {
    const double p = degrees * DEG, c = std::cos(p), s = std::sin(p);
    // Turns the green-blue plane around 0, not around mid-grey: at 90 degrees green takes minus
    // blue and blue takes green. The opposite angle undoes it, which initHue depends on for
    // postHue.
    mul({1, 0, 0, 0, 0,   //
         0, c, -s, 0, 0,  //
         0, s, c, 0, 0,   //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::rotateGreen(double degrees) {
    const double p = degrees * DEG, c = std::cos(p), s = std::sin(p);
    // The sine signs are mirrored compared with the other two rotations: at 90 degrees red takes
    // blue and blue takes minus red.
    mul({c, 0, s, 0, 0,   //
         0, 1, 0, 0, 0,   //
         -s, 0, c, 0, 0,  //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::rotateBlue(double degrees) {
    const double p = degrees * DEG, c = std::cos(p), s = std::sin(p);
    // At 90 degrees red takes minus green and green takes red, with blue unchanged. This is the
    // turn that rotateHue places between its two set-up matrices.
    mul({c, -s, 0, 0, 0,  //
         s, c, 0, 0, 0,   //
         0, 0, 1, 0, 0,   //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::shearRed(double green, double blue) {
    // Adds green x G + blue x B to red and leaves the other channels alone: shearRed(0.5, 0) turns
    // red 100, green 40 into red 120.
    mul({1, green, blue, 0, 0,  //
         0, 1, 0, 0, 0,         //
         0, 0, 1, 0, 0,         //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::shearGreen(double red, double blue) {
    mul({1, 0, 0, 0, 0,        //
         red, 1, blue, 0, 0,   //
         0, 0, 1, 0, 0,        //
         0, 0, 0, 1, 0});
    return self();
}

ColorMatrixPtr ColorMatrix::shearBlue(double red, double green) {
    // Blue gains red x R + green x G. As red and green pass through unchanged, calling it with
    // both factors negated restores blue exactly in principle, which is how postHue undoes
    // preHue's shear.
    mul({1, 0, 0, 0, 0,         //
         0, 1, 0, 0, 0,         //
         red, green, 1, 0, 0,   //
         0, 0, 0, 1, 0});
    return self();
}

// --- Colour-deficiency simulation

ColorMatrixPtr ColorMatrix::applyColorDeficiency(const ColorDeficiencyTypesPtr& type) {
    // The constructor of the type is public and accepts any index, so the range is checked before
    // it selects a table row; an index outside it changes nothing, like null.
    if (!type || type->index() < 0 || type->index() >= ColorDeficiencyTypes::COUNT) return self();
    const double* d = DEFICIENCY[type->index()];
    // Spreads the nine factors over the colour rows with zero offsets. For Protanopia, pure red at
    // 255 comes out as red 144.585, green 142.29 and blue 0.
    mul({d[0], d[1], d[2], 0, 0,  //
         d[3], d[4], d[5], 0, 0,  //
         d[6], d[7], d[8], 0, 0,  //
         0, 0, 0, 1, 0});
    return self();
}

}  // namespace com::quorbel::utils

using com::quorbel::utils::ColorMatrix;

ORVINT_STATIC_STATE_PROCESS(ColorMatrix, "ColorMatrix");

namespace {

using platform::core::ClassBuilder;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// A method whose optional arguments take their defaults when left out or given as null (a null
// required number counts as 0 through the usual conversion).
template <class M>
void withDefaults(ClassBuilder<ColorMatrix>& c, const char* name, M fn, DynamicArray defaults) {
    c.rawMethod(name, [fn, defaults = std::move(defaults)](ColorMatrix& self, DynamicArray& args) {
        DynamicArray filled = args;
        if (filled.size() < defaults.size()) filled.resize(defaults.size());
        // Replaces only nulls, both those passed and those added by the resize. threshold(100)
        // grows to two arguments and the second becomes 256. A null in the defaults marks a
        // required argument: it stays null and is left to the conversion.
        for (std::size_t i = 0; i < defaults.size(); ++i)
            if (filled[i].isNull()) filled[i] = defaults[i];
        return platform::core::detail::invokeConverted<typename platform::core::detail::Callable<M>::Args>(
            [&](auto&... a) -> decltype(auto) { return (self.*fn)(a...); }, filled);
    });
}

// Twenty numbers for set and mul: the arguments themselves, or one array of them; missing, null
// and non-numbers count as 0.
ColorMatrix::Values twenty(const DynamicArray& args) {
    const DynamicArray* list = &args;
    // Only a sole argument that is an array is unpacked. A sole number stays an ordinary argument
    // and fills m11, with the other nineteen at 0. Values past the twentieth are dropped.
    if (args.size() == 1 && args[0].isArray()) list = args[0].getArray().get();
    ColorMatrix::Values v{};
    for (std::size_t k = 0; k < v.size() && k < list->size(); ++k) v[k] = (*list)[k].numberOrZero();
    return v;
}

std::vector<double> numbers(const DynamicArray& a) {
    std::vector<double> out;
    out.reserve(a.size());
    for (const auto& e : a) out.push_back(e.numberOrZero());
    return out;
}

// Writes the first `count` numbers back into the script's own array, growing it as needed.
void writeBack(DynamicArray& target, const std::vector<double>& values, std::size_t count) {
    // Grows but never shrinks, so elements after the first count keep what the script stored
    // there.
    if (target.size() < count) target.resize(count, Dynamic(0.0));
    for (std::size_t k = 0; k < count; ++k) target[k] = Dynamic(values[k]);
}

// Must follow the row-major order of Values, as position k names entry k: k = 5 is m21, the start
// of the second row. The names ending in 5 are the offsets.
const char* const ENTRY_NAMES[ColorMatrix::SIZE] = {"m11", "m12", "m13", "m14", "m15", "m21", "m22",
                                                    "m23", "m24", "m25", "m31", "m32", "m33", "m34",
                                                    "m35", "m41", "m42", "m43", "m44", "m45"};

}  // namespace

ORVINT_REGISTER_CLASS(ColorMatrix, "com.quorbel.utils.ColorMatrix", platform::core::Object) {
    using State = ColorMatrix::State;
    auto& info = c.classInfo();
    c.constructor<>();
    for (std::size_t k = 0; k < ColorMatrix::SIZE; ++k) {
        // k is captured by value, so each accessor keeps its own index after the loop ends.
        info.addField(
            ENTRY_NAMES[k], [k](platform::core::Object& self) { return Dynamic(static_cast<ColorMatrix&>(self).values()[k]); },
            [k](platform::core::Object& self, const Dynamic& v) {
                static_cast<ColorMatrix&>(self).values()[k] = v.numberOrZero();
            });
    }
    // A snapshot of the numbers the filters share; the array itself stays the matrix's own.
    info.addField(
        "matrix",
        [](platform::core::Object& self) { return platform::core::toDynamic(*static_cast<ColorMatrix&>(self).matrix()); },
        nullptr);
    // Scripts can write these fields, which is why rotateHue checks both pointers. Clearing
    // hueInitialized makes the next rotateHue build the pair again from the current weights.
    c.field("preHue", &ColorMatrix::preHue).field("postHue", &ColorMatrix::postHue).field("hueInitialized", &ColorMatrix::hueInitialized);

    const std::pair<const char*, double State::*> weights[] = {
        {"LUMA_R", &State::LUMA_R},   {"LUMA_G", &State::LUMA_G},   {"LUMA_B", &State::LUMA_B},
        {"LUMA_R2", &State::LUMA_R2}, {"LUMA_G2", &State::LUMA_G2}, {"LUMA_B2", &State::LUMA_B2},
        {"INV3", &State::INV3},
    };
    // The entry is named, not unpacked: clang 14 (the fuzz build) captures no structured bindings.
    for (const auto& weight : weights) {
        const auto member = weight.second;
        // The accessors hold a member pointer and call state() each time, so they follow both
        // script writes and resetStatics.
        info.addStaticField(
            weight.first, [member] { return Dynamic(ColorMatrix::state().*member); },
            [member](const Dynamic& v) { ColorMatrix::state().*member = v.numberOrZero(); });
    }

    c.method("identity", &ColorMatrix::identity)
        .rawMethod("set",
                   [](ColorMatrix& self, DynamicArray& args) {
                       self.set(twenty(args));
                       // set and mul hand back an empty value, so a script cannot chain from them
                       // as it can from the operations that return the matrix.
                       return Dynamic();
                   })
        .rawMethod("mul",
                   [](ColorMatrix& self, DynamicArray& args) {
                       self.mul(twenty(args));
                       return Dynamic();
                   })
        .rawMethod("toArray",
                   [](ColorMatrix& self, DynamicArray& args) {
                       auto target = args.empty() ? nullptr : args[0].getArray();
                       // Without an array to fill there is nothing to return, so the script gets
                       // an empty value.
                       if (!target) return Dynamic();
                       std::vector<double> values;
                       self.toArray(values);
                       writeBack(*target, values, ColorMatrix::SIZE);
                       return Dynamic(target);
                   })
        .rawMethod("transformVector",
                   [](ColorMatrix& self, DynamicArray& args) {
                       auto target = args.empty() ? nullptr : args[0].getArray();
                       if (!target) return Dynamic();
                       auto values = numbers(*target);
                       self.transformVector(values);
                       // Only the four results go back, although numbers() converted the whole
                       // array; otherwise later non-numeric elements would be overwritten with 0.
                       writeBack(*target, values, 4);
                       return Dynamic(target);
                   })
        .method("applyMatrix", &ColorMatrix::applyMatrix)
        .method("getFilter", &ColorMatrix::getFilter)
        .staticMethod("mulMatrixMatrix", &ColorMatrix::mulMatrixMatrix)
        .staticMethod("blendMatrixMatrix", &ColorMatrix::blendMatrixMatrix)
        .method("invert", &ColorMatrix::invert)
        .method("adjustSaturation", &ColorMatrix::adjustSaturation)
        .method("adjustBrightness", &ColorMatrix::adjustBrightness)
        .method("adjustBrightnessRGB", &ColorMatrix::adjustBrightnessRGB)
        .method("adjustContrast", &ColorMatrix::adjustContrast)
        .method("adjustContrastRGB", &ColorMatrix::adjustContrastRGB)
        .method("adjustHue", &ColorMatrix::adjustHue)
        .method("rotateHue", &ColorMatrix::rotateHue)
        .method("initHue", &ColorMatrix::initHue)
        .method("luminance2Alpha", &ColorMatrix::luminance2Alpha)
        .method("adjustAlphaContrast", &ColorMatrix::adjustAlphaContrast)
        .method("desaturate", &ColorMatrix::desaturate)
        .method("averageRGB2Alpha", &ColorMatrix::averageRGB2Alpha)
        .method("invertAlpha", &ColorMatrix::invertAlpha)
        .method("rgb2Alpha", &ColorMatrix::rgb2Alpha)
        .method("setAlpha", &ColorMatrix::setAlpha)
        .method("rotateRed", &ColorMatrix::rotateRed)
        .method("rotateGreen", &ColorMatrix::rotateGreen)
        .method("rotateBlue", &ColorMatrix::rotateBlue)
        .method("shearRed", &ColorMatrix::shearRed)
        .method("shearGreen", &ColorMatrix::shearGreen)
        .method("shearBlue", &ColorMatrix::shearBlue)
        .method("applyColorDeficiency", &ColorMatrix::applyColorDeficiency);
    // A member pointer carries no default arguments, so those declared in the header are repeated
    // here and must be kept in step with it. The null first entry marks the required colour, which
    // counts as 0 when left out.
    withDefaults(c, "colorize", &ColorMatrix::colorize, {Dynamic(), Dynamic(1.0)});
    withDefaults(c, "setChannels", &ColorMatrix::setChannels, {1, 2, 4, 8});
    withDefaults(c, "average", &ColorMatrix::average, {0.33333333, 0.33333333, 0.33333333});
    withDefaults(c, "threshold", &ColorMatrix::threshold, {Dynamic(), 256.0});
    withDefaults(c, "setMultiplicators", &ColorMatrix::setMultiplicators, {1.0, 1.0, 1.0, 1.0});
    withDefaults(c, "clearChannels", &ColorMatrix::clearChannels, {false, false, false, false});
    withDefaults(c, "thresholdAlpha", &ColorMatrix::thresholdAlpha, {Dynamic(), 256.0});
}
