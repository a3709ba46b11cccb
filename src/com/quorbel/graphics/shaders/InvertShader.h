// Inverts the colours; keeps the frame's alpha.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class InvertShader : public FragmentShader<InvertShader> {
public:
    static const char* const FRAGMENT;
};

}  // namespace com::quorbel::graphics::shaders
