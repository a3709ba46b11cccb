// An image background that also scrolls by itself; its layer shows it as a ScrollingBitmap moving
// xVelocity / 10 x SCALE pixels per logic step.
#pragma once

#include "com/quorbel/models/background/ImageBackground.h"

namespace com::quorbel::models::background {

class ScrollingBackground : public ImageBackground {
public:
    ScrollingBackground(std::int32_t ID, std::int32_t atlasID, std::string name, std::vector<std::int32_t> durations,
                        double parallaxX, double parallaxY, bool repeats, double xVelocity, double yVelocity);

    void update() override {}
    void draw(platform::display::Graphics& graphics, int x, int y, int width, int height) override;

    double xVelocity;
    double yVelocity;
};

using ScrollingBackgroundPtr = std::shared_ptr<ScrollingBackground>;

}  // namespace com::quorbel::models::background
