// Scene 42's driver: draws every shape of the drawing context, a generated image at two
// opacities and turned, text in two fonts and each control's live state on the screen; outlines
// the cursor, marks the HUD, keeps a HUD label that "action1" and the wheel change, and moves
// the cursor with the controls (keys or a gamepad) while the camera follows it. Traces each
// control's press and release and where the cursor stopped, so a windowed run can be checked.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::display {
class BitmapData;
}
namespace com::quorbel::graphics {
class G;
class BitmapWrapper;
namespace fonts {
class Label;
}
}  // namespace com::quorbel::graphics

namespace scripts::enginetest {

class DrawingTest : public com::quorbel::behavior::SceneScript {
public:
    DrawingTest(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    Dyn _Plain;
    Dyn _Large;

    // The names of the controls shown, in the order of their rows.
    static constexpr const char* CONTROLS[] = {"up", "down", "left", "right", "action1", "enter"};
    // Logical pixels per 10 ms step at full pressure.
    static constexpr double SPEED = 2;

    // An image with a transparent middle and a gap in its border, so fades and turns show.
    static std::shared_ptr<platform::display::BitmapData> makeImage();

private:
    void step();
    void drawScene(com::quorbel::graphics::G& g);
    void drawOnCursor(com::quorbel::graphics::G& g);
    void drawOnMarker(com::quorbel::graphics::G& g);
    void updateLabel();
    void bindGamepad();

    com::quorbel::ActorPtr cursor;
    com::quorbel::ActorPtr marker;
    std::shared_ptr<platform::display::BitmapData> image;
    std::shared_ptr<com::quorbel::graphics::fonts::Label> label;
    std::shared_ptr<com::quorbel::graphics::BitmapWrapper> badge;
    int lastKey = -1;
    std::string lastGamepad = "none";
    int actions = 0;
    int wheel = 0;
    bool moving = false;
};

}  // namespace scripts::enginetest
