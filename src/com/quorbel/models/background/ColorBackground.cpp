#include "com/quorbel/models/background/ColorBackground.h"

namespace com::quorbel::models::background {

ColorBackground::ColorBackground(std::int32_t color)
    : Resource(0, "Color Background", -1), bgColor(color == WHITE ? 0xFFFFFF : color) {}

void ColorBackground::draw(platform::display::Graphics& /*graphics*/, int /*x*/, int /*y*/, int /*width*/,
                           int /*height*/) {}

}  // namespace com::quorbel::models::background
