// Turns the chroma about the grey axis in YIQ space by `hue` radians; opaque.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class HueShader : public FragmentShader<HueShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<HueShader> create(double angle = 0.0, bool degrees = true);
    // The angle in degrees unless `degrees` is false.
    void setHue(double angle, bool degrees = true);
};

}  // namespace com::quorbel::graphics::shaders
