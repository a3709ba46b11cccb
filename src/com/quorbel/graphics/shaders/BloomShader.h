// A glow from a block of taps, its strength chosen by the pixel's red level.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class BloomShader : public FragmentShader<BloomShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<BloomShader> create(double currPixelWeight = 0.25, double neighborPixelWeight = 0.004, double sampleX = 4.0, double sampleY = 3.0, double lowThreshold = 0.4, double mediumThreshold = 0.6, double lowMultiplier = 0.012, double mediumMultiplier = 0.009, double highMultiplier = 0.0075);
};

}  // namespace com::quorbel::graphics::shaders
