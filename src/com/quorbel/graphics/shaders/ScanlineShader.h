// Blacks out every other band of `scale` rows, from the bottom row up. A scale of 0 or less shows the frame unchanged.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class ScanlineShader : public FragmentShader<ScanlineShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<ScanlineShader> create(double scale = 1.0);
    void setScale(double scale) { setProperty("scale", scale); }
};

}  // namespace com::quorbel::graphics::shaders
