#include "com/quorbel/models/background/GradientBackground.h"

namespace com::quorbel::models::background {

GradientBackground::GradientBackground(std::int32_t topColor, std::int32_t bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}

void GradientBackground::draw(platform::display::Graphics& /*graphics*/, int /*x*/, int /*y*/, int /*width*/,
                              int /*height*/) {}

}  // namespace com::quorbel::models::background
