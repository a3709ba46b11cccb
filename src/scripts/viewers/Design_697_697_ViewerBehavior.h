// "Viewer Behavior": the image viewer the console's "view" opens. It shows the image handed over
// in "imagetoload" at its own size in the top-left corner of the HUD, or "Image not found." when
// none came, until escape returns to the console.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::graphics {
class G;
}
namespace platform::display {
class BitmapData;
}

namespace scripts {

class Design_697_697_ViewerBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Viewer Behavior";
    static constexpr std::int32_t FONT = 1024;
    static constexpr std::int32_t CONSOLE_SCENE = 6;

    Design_697_697_ViewerBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void draw(com::quorbel::graphics::G& g);
    void escape();

    platform::core::Dynamic _A;
    std::shared_ptr<platform::display::BitmapData> _img;
    bool _NullImage = false;
};

}  // namespace scripts
