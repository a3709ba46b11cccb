// Grey levels by the Rec. 601 luma weights; opaque.
#pragma once

#include "com/quorbel/graphics/shaders/BasicShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class GrayscaleShader : public BasicShader {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<GrayscaleShader> create();
};

}  // namespace com::quorbel::graphics::shaders
