// Contrast, saturation and brightness; opaque.
#pragma once

#include "com/quorbel/graphics/shaders/FragmentShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class CSBShader : public FragmentShader<CSBShader> {
public:
    static const char* const FRAGMENT;
    static std::shared_ptr<CSBShader> create(double contrast = 1.0, double brightness = 1.0, double saturation = 1.0);
    void setContrast(double contrast) { setProperty("contrast", contrast); }
    void setBrightness(double brightness) { setProperty("brightness", brightness); }
    void setSaturation(double saturation) { setProperty("saturation", saturation); }
    // One parameter set by name ("contrast", "saturation", anything else the brightness), the
    // others at 1.
    static std::shared_ptr<CSBShader> createNamed(const std::string& name, double value);
};

}  // namespace com::quorbel::graphics::shaders
