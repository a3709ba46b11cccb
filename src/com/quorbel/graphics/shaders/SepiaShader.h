// Sepia tones; keeps the frame's alpha.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class SepiaShader : public FragmentShader<SepiaShader> {
public:
    static const char* const FRAGMENT;
};

}  // namespace com::quorbel::graphics::shaders
