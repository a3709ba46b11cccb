/*
 * Extends the image background by two velocities and stores them; nothing here applies them.
 * Loading, tiling and unloading are inherited, and both draw and update are empty, so the movement
 * is left to the layer that shows the bitmaps.
 */
#include "com/quorbel/models/background/ScrollingBackground.h"

#include "com/quorbel/models/background/DrawByName.h"

namespace com::quorbel::models::background {

// The base constructor may load the frames before the velocities are set, so loading must not
// depend on them.
ScrollingBackground::ScrollingBackground(std::int32_t ID, std::int32_t atlasID, std::string name,
                                         std::vector<std::int32_t> durations, double parallaxX, double parallaxY,
                                         bool repeats, double xVelocity, double yVelocity)
    : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats),
      xVelocity(xVelocity), yVelocity(yVelocity) {}

void ScrollingBackground::draw(platform::display::Graphics& /*graphics*/, int /*x*/, int /*y*/, int /*width*/,
                               int /*height*/) {}

}  // namespace com::quorbel::models::background

using com::quorbel::models::background::ImageBackground;
using com::quorbel::models::background::ScrollingBackground;

ORVINT_REGISTER_CLASS(ScrollingBackground, "com.quorbel.models.background.ScrollingBackground", ImageBackground) {
    // The image arguments come first in the same order, then the two velocities.
    c.constructor<std::int32_t, std::int32_t, std::string, std::vector<std::int32_t>, double, double, bool, double,
                  double>();
    c.field("xVelocity", &ScrollingBackground::xVelocity).field("yVelocity", &ScrollingBackground::yVelocity);
    com::quorbel::models::background::detail::describeBackgroundCalls(c, "ScrollingBackground");
}
