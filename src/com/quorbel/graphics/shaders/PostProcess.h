// One post-processing pass over the rendered frame. Here only what the engine's shader chain
// calls; the post-processing passes complete it.
#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace com::quorbel::graphics::shaders {

class BasicShader;

class PostProcess : public platform::display::Sprite {
public:
    static constexpr bool isSupported = true;
    // The next stage rendering goes into this pass's texture.
    virtual void capture() {}
    // Recreates the render texture at the current window size.
    virtual void rebuild() {}
    std::shared_ptr<BasicShader> basicShader;
};

using PostProcessPtr = std::shared_ptr<PostProcess>;

}  // namespace com::quorbel::graphics::shaders
