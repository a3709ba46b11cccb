// A fade from a still picture of a display object (the engine's root, as scripts pass it) to the
// live scene: taken once in start, shown over the whole screen, its opacity tweened from 1 to 0.
// Meant as the enter transition, whose start runs while the old scene is still in place.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"

#include <memory>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class CrossfadeTransition : public Transition {
public:
    CrossfadeTransition(platform::display::DisplayObjectPtr oldImg, double duration);

    void start() override;
    void update(double elapsed) override;
    // The picture is never refreshed.
    void draw(platform::display::Graphics* graphics) override;
    void cleanup() override;

    platform::display::DisplayObjectPtr oldImg;            // what start pictures; null after cleanup
    platform::display::BitmapDataPtr bitmap;               // the screen-sized picture
    platform::display::ShapePtr rect;                      // shows the picture, from start to cleanup
    std::shared_ptr<utils::motion::TweenFloat> rectAlpha;  // the picture's opacity, 1 to 0
};

using CrossfadeTransitionPtr = std::shared_ptr<CrossfadeTransition>;

}  // namespace com::quorbel::graphics::transitions
