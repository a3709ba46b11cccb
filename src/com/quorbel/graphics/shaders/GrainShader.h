// Animated film grain, monochrome or coloured, strongest in the darker mid-tones; opaque.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class GrainShader : public FragmentShader<GrainShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<GrainShader> create(double grainamount = 0.05, bool colored = false, double coloramount = 0.6, double grainsize = 1.6, double lumamount = 1.0);
    void setGrainAmount(double v) { setProperty("grainamount", v); }
    void setColorAmount(double v) { setProperty("coloramount", v); }
    // Cell size in pixels, as the program divides the resolution by it: 1.6 on a 1280 pixel wide
    // frame gives 800 cells. It must not be 0.
    void setGrainSize(double v) { setProperty("grainsize", v); }
    // Scales the luma the mask sees, not the grain itself.
    void setLuminance(double v) { setProperty("lumamount", v); }
    // The program tests for exactly 1.0, so this is a switch and not an amount.
    void enableColor() { setProperty("colored", 1.0); }
    void disableColor() { setProperty("colored", 0.0); }
};

}  // namespace com::quorbel::graphics::shaders
