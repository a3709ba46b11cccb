#include "com/quorbel/models/background/GradientBackground.h"

#include "com/quorbel/models/background/DrawByName.h"
#include "platform/geom/Matrix.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace com::quorbel::models::background {

namespace {

// The gradient axis runs from -819.2 to 819.2 in the fill's own space; this maps it across a
// width x height box turned by `rotation` about the box's centre.
platform::geom::Matrix gradientBox(double width, double height, double rotation) {
    constexpr double SPAN = 1638.4;
    const double cs = std::cos(rotation);
    const double sn = std::sin(rotation);
    return {cs * width / SPAN, sn * height / SPAN, -sn * width / SPAN, cs * height / SPAN, width / 2, height / 2};
}

}  // namespace

GradientBackground::GradientBackground(std::int32_t topColor, std::int32_t bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}

void GradientBackground::draw(platform::display::Graphics& graphics, int /*x*/, int /*y*/, int width, int height) {
    graphics.clear();
    // An empty box would give the fill a singular matrix; there is nothing to paint anyway.
    if (width <= 0 || height <= 0) return;
    const std::vector<std::uint32_t> colors{static_cast<std::uint32_t>(topColor) & 0xFFFFFFu,
                                            static_cast<std::uint32_t>(bottomColor) & 0xFFFFFFu};
    // Alphas of 1 and above are fully opaque.
    const std::vector<double> alphas{100, 100};
    const std::vector<double> ratios{0, 255};
    // A quarter turn makes the gradient run from top to bottom.
    const platform::geom::Matrix box = gradientBox(width, height, 0.5 * std::numbers::pi);
    graphics.beginGradientFill(platform::display::Graphics::GradientType::LINEAR, colors, alphas, ratios, &box);
    graphics.drawRect(0, 0, width, height);
    graphics.endFill();
}

}  // namespace com::quorbel::models::background

using com::quorbel::models::Resource;
using com::quorbel::models::background::GradientBackground;

ORVINT_REGISTER_CLASS(GradientBackground, "com.quorbel.models.background.GradientBackground", Resource) {
    c.constructor<std::int32_t, std::int32_t>();
    c.field("topColor", &GradientBackground::topColor).field("bottomColor", &GradientBackground::bottomColor);
    com::quorbel::models::background::detail::describeBackgroundCalls(c, "GradientBackground");
}
