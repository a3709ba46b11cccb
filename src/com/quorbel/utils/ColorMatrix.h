// A 4 x 5 colour matrix (rows new red, green, blue, alpha; columns R, G, B, A, offset) that the
// scripting API's colour filters and text labels build filters from. Each adjustment is applied
// after what the matrix already does, so a fresh matrix holds exactly the adjustment's rows.
#pragma once

#include "platform/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>

namespace platform::display {
class ColorMatrixFilter;
}

namespace com::quorbel::utils {

class ColorMatrix : public platform::core::Object {
public:
    static constexpr double LUMA_R = 0.212671;
    static constexpr double LUMA_G = 0.71516;
    static constexpr double LUMA_B = 0.072169;
    static constexpr std::size_t SIZE = 20;
    using Values = std::array<double, SIZE>;

    // The identity.
    ColorMatrix();

    // Each returns this matrix, so calls chain.
    std::shared_ptr<ColorMatrix> identity();
    // b is a fraction: 1 adds 255 to red, green and blue.
    std::shared_ptr<ColorMatrix> adjustBrightness(double b);
    std::shared_ptr<ColorMatrix> adjustHue(double degrees);
    // s is a fraction: 1 changes nothing, 0 gives the luminance grey.
    std::shared_ptr<ColorMatrix> adjustSaturation(double s);
    // rgb 0xRRGGBB; amount 1 makes a white pixel exactly the colour, 0 changes nothing.
    std::shared_ptr<ColorMatrix> colorize(std::int32_t rgb, double amount = 1);

    // A new filter holding a copy of the 20 numbers: later changes here do not reach it.
    std::shared_ptr<platform::display::ColorMatrixFilter> getFilter() const;

    const Values& values() const { return matrix; }

private:
    // matrix = m applied after matrix.
    void concat(const Values& m);
    std::shared_ptr<ColorMatrix> self();

    Values matrix;
};

using ColorMatrixPtr = std::shared_ptr<ColorMatrix>;

}  // namespace com::quorbel::utils
