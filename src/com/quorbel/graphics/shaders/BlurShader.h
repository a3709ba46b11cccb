// Nine Gaussian taps along one direction, `radius` pixels apart in each axis; opaque.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class BlurShader : public FragmentShader<BlurShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<BlurShader> create(double radius = 2.0, double dirx = 1.0, double diry = 1.0);
    void setRadius(double radius) { setProperty("radius", radius); }
    void setDirectionX(double x) { setProperty("dirx", x); }
    void setDirectionY(double y) { setProperty("diry", y); }
};

}  // namespace com::quorbel::graphics::shaders
