// Strengthens edges against the four neighbours, one pixel away in each axis; opaque.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class SharpenShader : public FragmentShader<SharpenShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<SharpenShader> create(double amount = 2.0);
    void setAmount(double amount) { setProperty("amount", amount); }
};

}  // namespace com::quorbel::graphics::shaders
