// Blends the frame towards one colour by `amount`; writes opaque pixels.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class TintShader : public FragmentShader<TintShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<TintShader> create(int color = 0, double amount = 1.0);
    // The lowest 24 bits, 0xRRGGBB.
    void setColor(int color);
    void setAmount(double amount) { setProperty("amount", amount); }
};

}  // namespace com::quorbel::graphics::shaders
