#include "com/quorbel/utils/ColorMatrix.h"

#include "platform/core/ClassBuilder.h"
#include "platform/display/ColorMatrixFilter.h"

#include <cmath>

namespace com::quorbel::utils {

namespace {
constexpr ColorMatrix::Values IDENTITY = {1, 0, 0, 0, 0,  //
                                          0, 1, 0, 0, 0,  //
                                          0, 0, 1, 0, 0,  //
                                          0, 0, 0, 1, 0};
}  // namespace

ColorMatrix::ColorMatrix() : matrix(IDENTITY) {}

std::shared_ptr<ColorMatrix> ColorMatrix::self() {
    return std::static_pointer_cast<ColorMatrix>(shared_from_this());
}

void ColorMatrix::concat(const Values& m) {
    // Both as 5 x 5 affine matrices (a last row 0 0 0 0 1): result = m * matrix.
    Values out{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 5; ++col) {
            double v = col == 4 ? m[row * 5 + 4] : 0.0;
            for (std::size_t k = 0; k < 4; ++k) v += m[row * 5 + k] * matrix[k * 5 + col];
            out[row * 5 + col] = v;
        }
    }
    matrix = out;
}

std::shared_ptr<ColorMatrix> ColorMatrix::identity() {
    matrix = IDENTITY;
    return self();
}

std::shared_ptr<ColorMatrix> ColorMatrix::adjustBrightness(double b) {
    const double o = 255.0 * b;
    concat({1, 0, 0, 0, o,  //
            0, 1, 0, 0, o,  //
            0, 0, 1, 0, o,  //
            0, 0, 0, 1, 0});
    return self();
}

std::shared_ptr<ColorMatrix> ColorMatrix::adjustHue(double degrees) {
    const double t = degrees * 0.01745329251994278;
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    // The green row's 0.143, 0.14 and -0.283 are fixed constants, not derived from the weights.
    concat({lr + c * (1 - lr) - s * lr, lg - c * lg - s * lg, lb - c * lb + s * (1 - lb), 0, 0,
            lr - c * lr + 0.143 * s, lg + c * (1 - lg) + 0.14 * s, lb - c * lb - 0.283 * s, 0, 0,
            lr - c * lr - s * (1 - lr), lg - c * lg + s * lg, lb + c * (1 - lb) + s * lb, 0, 0,
            0, 0, 0, 1, 0});
    return self();
}

std::shared_ptr<ColorMatrix> ColorMatrix::adjustSaturation(double s) {
    const double i = 1 - s;
    const double r = LUMA_R * i, g = LUMA_G * i, b = LUMA_B * i;
    concat({r + s, g, b, 0, 0,  //
            r, g + s, b, 0, 0,  //
            r, g, b + s, 0, 0,  //
            0, 0, 0, 1, 0});
    return self();
}

std::shared_ptr<ColorMatrix> ColorMatrix::colorize(std::int32_t rgb, double amount) {
    const auto bits = static_cast<std::uint32_t>(rgb);
    const double r = ((bits >> 16) & 0xFF) / 255.0;
    const double g = ((bits >> 8) & 0xFF) / 255.0;
    const double b = (bits & 0xFF) / 255.0;
    const double a = amount;
    const double i = 1 - a;
    const double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    concat({i + a * r * lr, a * r * lg, a * r * lb, 0, 0,  //
            a * g * lr, i + a * g * lg, a * g * lb, 0, 0,  //
            a * b * lr, a * b * lg, i + a * b * lb, 0, 0,  //
            0, 0, 0, 1, 0});
    return self();
}

std::shared_ptr<platform::display::ColorMatrixFilter> ColorMatrix::getFilter() const {
    auto values = std::make_shared<platform::display::ColorMatrixFilter::Values>(matrix.begin(), matrix.end());
    return std::make_shared<platform::display::ColorMatrixFilter>(std::move(values));
}

}  // namespace com::quorbel::utils

using com::quorbel::utils::ColorMatrix;

ORVINT_REGISTER_CLASS(ColorMatrix, "com.quorbel.utils.ColorMatrix", platform::core::Object) {
    c.constructor<>()
        .staticReadOnly("LUMA_R", &ColorMatrix::LUMA_R)
        .staticReadOnly("LUMA_G", &ColorMatrix::LUMA_G)
        .staticReadOnly("LUMA_B", &ColorMatrix::LUMA_B)
        .method("identity", &ColorMatrix::identity)
        .method("adjustBrightness", &ColorMatrix::adjustBrightness)
        .method("adjustHue", &ColorMatrix::adjustHue)
        .method("adjustSaturation", &ColorMatrix::adjustSaturation)
        .method("colorize", &ColorMatrix::colorize, {0, 1.0})
        .method("getFilter", &ColorMatrix::getFilter);
}
