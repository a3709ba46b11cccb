// The base of the post-processing effects: owns one pass, switched on and off through the engine,
// and linked to the pass that feeds it in a chain.
#pragma once

#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "platform/core/Object.h"

#include <memory>

namespace com::quorbel::graphics::shaders {

class BasicShader : public platform::core::Object {
public:
    std::shared_ptr<PostProcess> model;
    std::shared_ptr<BasicShader> multipassParent;
};

}  // namespace com::quorbel::graphics::shaders
