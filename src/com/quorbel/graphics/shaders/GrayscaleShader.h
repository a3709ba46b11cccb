// Grey levels by the Rec. 601 luma weights; opaque.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class GrayscaleShader : public FragmentShader<GrayscaleShader> {
public:
    static const char* const FRAGMENT;
};

}  // namespace com::quorbel::graphics::shaders
