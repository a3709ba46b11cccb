// A 4 x 5 colour matrix (rows new red, green, blue, alpha; columns R, G, B, A, offset in 0..255
// units) that the scripting API's colour filters and text labels build filters from, and scripts
// reach by name. Every operation changes the matrix in place and returns it, so calls chain.
// Multiplying in B (`mul`, and the last step of every adjustment) makes the matrix apply B to a
// colour first and what it did before after it.
#pragma once

#include "com/quorbel/utils/ARGB.h"
#include "com/quorbel/utils/ColorDeficiencyTypes.h"
#include "platform/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {
class ColorMatrixFilter;
}

namespace com::quorbel::utils {

class ColorMatrix : public platform::core::Object {
public:
    static constexpr std::size_t SIZE = 20;
    // The twenty entries m11 ... m45 in row-major order.
    using Values = std::array<double, SIZE>;

    // The class-wide weights: variables scripts may reassign; every operation reads them when it
    // runs. Reset to these start values with the engine's statics.
    struct State {
        double LUMA_R = 0.212671;
        double LUMA_G = 0.71516;
        double LUMA_B = 0.072169;
        double LUMA_R2 = 0.3086;
        double LUMA_G2 = 0.6094;
        double LUMA_B2 = 0.082;
        double INV3 = 1.0 / 3.0;
    };
    static State& state();
    static void resetStatics();

    // The identity, with an empty `matrix` array and no hue set-up.
    ColorMatrix();

    // --- Representation and composition
    // The entries only: `matrix` and the hue set-up stay.
    std::shared_ptr<ColorMatrix> identity();
    void set(const Values& entries);
    // B multiplied in: B acts on a colour first. Taken by value, so a matrix may multiply in itself.
    void mul(Values b);
    // target[0..19] := the entries; a shorter target grows to twenty, later elements stay.
    std::vector<double>& toArray(std::vector<double>& target) const;
    // values[0..3] := the matrix applied to them (missing inputs read 0; grows to four).
    std::vector<double>& transformVector(std::vector<double>& values) const;
    // result's channels from colour's, through 0..255 units: each row's sum plus 0.5 truncated,
    // limited to 0..255, stored as a fraction. colour may be result; a null either returns result.
    ARGBPtr applyMatrix(const ARGBPtr& colour, const ARGBPtr& result) const;
    // A new filter over this matrix's `matrix` array, rewritten with the entries: every filter of
    // one matrix shares the array and shows the latest call's values.
    std::shared_ptr<platform::display::ColorMatrixFilter> getFilter();
    // result := a x b (b acts first). Null matrices return result untouched; result may be a or b.
    static std::shared_ptr<ColorMatrix> mulMatrixMatrix(const std::shared_ptr<ColorMatrix>& a,
                                                        const std::shared_ptr<ColorMatrix>& b,
                                                        const std::shared_ptr<ColorMatrix>& result);
    // result := b * amount + a * (1 - amount), entry by entry, amount unlimited.
    static std::shared_ptr<ColorMatrix> blendMatrixMatrix(const std::shared_ptr<ColorMatrix>& a,
                                                          const std::shared_ptr<ColorMatrix>& b,
                                                          const std::shared_ptr<ColorMatrix>& result,
                                                          double amount);

    // --- Colour adjustments
    std::shared_ptr<ColorMatrix> invert();
    // s is a fraction: 1 changes nothing, 0 gives the luminance grey.
    std::shared_ptr<ColorMatrix> adjustSaturation(double s);
    // b is a fraction: 1 adds 255 to red, green and blue.
    std::shared_ptr<ColorMatrix> adjustBrightness(double b);
    std::shared_ptr<ColorMatrix> adjustBrightnessRGB(double r, double g, double b);
    // 0 changes nothing; scales each colour channel by 1 + v about 128.
    std::shared_ptr<ColorMatrix> adjustContrast(double v);
    std::shared_ptr<ColorMatrix> adjustContrastRGB(double r, double g, double b);
    std::shared_ptr<ColorMatrix> adjustHue(double degrees);
    // A hue turn about the grey axis through the two set-up matrices (built on first use).
    std::shared_ptr<ColorMatrix> rotateHue(double degrees);
    void initHue();
    std::shared_ptr<ColorMatrix> luminance2Alpha();
    std::shared_ptr<ColorMatrix> adjustAlphaContrast(double v);
    // rgb 0xRRGGBB (higher bits ignored); amount 1 makes a white pixel exactly the colour, 0
    // changes nothing.
    std::shared_ptr<ColorMatrix> colorize(std::int32_t rgb, double amount = 1);

    // --- Channel, alpha, threshold, rotation and shear operations
    // Masks: bit 0 red, 1 green, 2 blue, 3 alpha input; each output the mean of those it names.
    std::shared_ptr<ColorMatrix> setChannels(int red = 1, int green = 2, int blue = 4, int alpha = 8);
    std::shared_ptr<ColorMatrix> average(double r = 0.33333333, double g = 0.33333333, double b = 0.33333333);
    std::shared_ptr<ColorMatrix> threshold(double t, double factor = 256);
    std::shared_ptr<ColorMatrix> desaturate();
    std::shared_ptr<ColorMatrix> setMultiplicators(double r = 1, double g = 1, double b = 1, double a = 1);
    // Zeroes whole rows of this matrix (offsets included); multiplies nothing in.
    std::shared_ptr<ColorMatrix> clearChannels(bool red = false, bool green = false, bool blue = false,
                                               bool alpha = false);
    std::shared_ptr<ColorMatrix> thresholdAlpha(double t, double factor = 256);
    std::shared_ptr<ColorMatrix> averageRGB2Alpha();
    std::shared_ptr<ColorMatrix> invertAlpha();
    std::shared_ptr<ColorMatrix> rgb2Alpha(double r, double g, double b);
    // Scales the alpha input; not an absolute alpha.
    std::shared_ptr<ColorMatrix> setAlpha(double a);
    std::shared_ptr<ColorMatrix> rotateRed(double degrees);
    std::shared_ptr<ColorMatrix> rotateGreen(double degrees);
    std::shared_ptr<ColorMatrix> rotateBlue(double degrees);
    std::shared_ptr<ColorMatrix> shearRed(double green, double blue);
    std::shared_ptr<ColorMatrix> shearGreen(double red, double blue);
    std::shared_ptr<ColorMatrix> shearBlue(double red, double green);

    // --- Colour-deficiency simulation. A null type changes nothing.
    std::shared_ptr<ColorMatrix> applyColorDeficiency(const ColorDeficiencyTypesPtr& type);

    const Values& values() const { return entries; }
    Values& values() { return entries; }
    const std::shared_ptr<std::vector<double>>& matrix() const { return _matrix; }

    std::shared_ptr<ColorMatrix> preHue;
    std::shared_ptr<ColorMatrix> postHue;
    bool hueInitialized = false;

private:
    std::shared_ptr<ColorMatrix> self();

    Values entries;
    std::shared_ptr<std::vector<double>> _matrix;
};

using ColorMatrixPtr = std::shared_ptr<ColorMatrix>;

}  // namespace com::quorbel::utils
