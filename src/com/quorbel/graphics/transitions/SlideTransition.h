// Pushes the old scene off the screen while the new one slides in beside it. start takes a still
// picture of the old scene (colour layer, then the scene's layers); every drawn frame takes a
// fresh picture of the same objects, which by then show the new scene, and composes the two at
// the positions two linear tweens give. Meant as the enter transition: its start runs while the
// old scene is still in place.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Matrix.h"

#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::utils::motion {
class TweenFloat2;
}

namespace com::quorbel::graphics::transitions {

class SlideTransition : public Transition {
public:
    static constexpr const char* SLIDE_UP = "up";
    static constexpr const char* SLIDE_DOWN = "down";
    static constexpr const char* SLIDE_LEFT = "left";
    static constexpr const char* SLIDE_RIGHT = "right";

    // A direction other than the four (exact text; null included) is traced and leaves the slide
    // complete from construction, its pictures unmoved.
    SlideTransition(platform::display::DisplayObjectPtr sceneSpr, platform::display::DisplayObjectPtr sceneCol,
                    double duration, std::optional<std::string> direction);

    void start() override;
    void update(double elapsed) override;
    void draw(platform::display::Graphics* graphics) override;
    void cleanup() override;

    platform::display::DisplayObjectPtr sceneSpr;  // the scene's layers; null after cleanup
    platform::display::DisplayObjectPtr sceneCol;  // the colour background, drawn under sceneSpr
    platform::display::BitmapDataPtr oldBitmap;    // the old scene, taken in start
    platform::display::BitmapDataPtr newBitmap;    // the live scene, taken every drawn frame
    platform::display::BitmapDataPtr drawBitmap;   // the two composed
    std::shared_ptr<platform::display::Graphics> graphics;  // rect's
    platform::geom::Matrix oldSceneMatrix;
    platform::geom::Matrix newSceneMatrix;
    std::shared_ptr<utils::motion::TweenFloat2> osm_xy;
    std::shared_ptr<utils::motion::TweenFloat2> nsm_xy;  // its end stops the slide
    double tx = 0;  // where the old picture ends
    double ty = 0;
    platform::display::ShapePtr rect;  // shows drawBitmap, from start to cleanup

private:
    // Where the new picture starts; kept so that a replay starts from the side again.
    double newStartX = 0;
    double newStartY = 0;
};

using SlideTransitionPtr = std::shared_ptr<SlideTransition>;

}  // namespace com::quorbel::graphics::transitions
