/*
 * Paints a rectangle of one colour from the surface's origin, ignoring the x and y passed in, and
 * registers the class for use by name.
 */
#include "com/quorbel/models/background/ColorBackground.h"

#include "com/quorbel/models/background/DrawByName.h"

namespace com::quorbel::models::background {

ColorBackground::ColorBackground(std::int32_t color)
    : Resource(0, "Color Background", -1), bgColor(color == WHITE ? 0xFFFFFF : color) {}

void ColorBackground::draw(platform::display::Graphics& graphics, int /*x*/, int /*y*/, int width, int height) {
    // No colour leaves whatever the surface shows.
    if (bgColor == TRANSPARENT) return;
    // Drops the previous drawing first, so repeated calls do not pile up rectangles.
    graphics.clear();
    // The mask keeps the low 24 bits. The transparent check has to come before it, as -2 would
    // turn into 0xFFFFFE here and be painted.
    graphics.beginFill(static_cast<std::uint32_t>(bgColor) & 0xFFFFFFu, 1);
    graphics.drawRect(0, 0, width, height);
    graphics.endFill();
}

}  // namespace com::quorbel::models::background

using com::quorbel::models::Resource;
using com::quorbel::models::background::ColorBackground;

ORVINT_REGISTER_CLASS(ColorBackground, "com.quorbel.models.background.ColorBackground", Resource) {
    c.constructor<std::int32_t>();
    c.field("bgColor", &ColorBackground::bgColor)
        .staticReadOnly("WHITE", &ColorBackground::WHITE)
        .staticReadOnly("TRANSPARENT", &ColorBackground::TRANSPARENT);
    com::quorbel::models::background::detail::describeBackgroundCalls(c, "ColorBackground");
}
