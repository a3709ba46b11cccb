// The error screen (scene 33): while the isometric engine is in its error state, the code of its
// first reported error in the top-left corner, font 1387. Its way back to the console is the
// scene's press-to-start behaviour, not this one.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_778_778_ErrorScreenBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr std::int32_t FONT = 1387;

    Design_778_778_ErrorScreenBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void draw(com::quorbel::graphics::G& g);

    std::string _m;
};

}  // namespace scripts
