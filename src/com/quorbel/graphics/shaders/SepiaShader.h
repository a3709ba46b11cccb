// Sepia tones; keeps the frame's alpha.
#pragma once

#include "com/quorbel/graphics/shaders/BasicShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class SepiaShader : public BasicShader {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<SepiaShader> create();
};

}  // namespace com::quorbel::graphics::shaders
