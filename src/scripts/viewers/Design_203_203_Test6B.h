// The light update test scene's behaviour: a one-level isometric scene drawn by the engine every
// frame, every isometric actor's light recomputed every 2 s ("Update all lights"); "restart" or
// an engine error leaves for the boot console, the error with red fades.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_203_203_Test6B : public com::quorbel::behavior::SceneScript {
public:
    static constexpr std::int32_t CONSOLE_SCENE = 6;
    static constexpr std::int32_t ERROR_FILL = 0x990000;

    Design_203_203_Test6B(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void draw(com::quorbel::graphics::G& g);
    void updateLights();
    void restart();
};

}  // namespace scripts
