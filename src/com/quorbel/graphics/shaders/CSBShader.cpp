#include "com/quorbel/graphics/shaders/CSBShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

const char* const CSBShader::FRAGMENT = R"(#version 120
uniform sampler2D uImage0;
uniform vec2 uResolution;
uniform float uTime;
varying vec2 vTexCoord;
uniform float contrast;
uniform float brightness;
uniform float saturation;
void main() {
    vec3 bright = texture2D(uImage0, vTexCoord).rgb * brightness;
    float l = 0.2125 * bright.r + 0.7154 * bright.g + 0.0721 * bright.b;
    vec3 sat = vec3(l) * (1.0 - saturation) + bright * saturation;
    gl_FragColor = vec4(vec3(0.5) * (1.0 - contrast) + sat * contrast, 1.0);
}
)";

std::shared_ptr<CSBShader> CSBShader::create(double contrast, double brightness, double saturation) {
    auto self = std::make_shared<CSBShader>();
    attach(self, FRAGMENT, true);
    self->setContrast(contrast);
    self->setBrightness(brightness);
    self->setSaturation(saturation);
    return self;
}

std::shared_ptr<CSBShader> CSBShader::createNamed(const std::string& name, double value) {
    if (name == "contrast") return create(value, 1.0, 1.0);
    if (name == "saturation") return create(1.0, 1.0, value);
    return create(1.0, value, 1.0);
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::CSBShader;

ORVINT_REGISTER_CLASS(CSBShader, "com.quorbel.graphics.shaders.CSBShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return CSBShader::create(a.size() > 0 && !a[0].isNull() ? a[0].asNumber() : 1.0,
                              a.size() > 1 && !a[1].isNull() ? a[1].asNumber() : 1.0,
                              a.size() > 2 && !a[2].isNull() ? a[2].asNumber() : 1.0);
    });
    c
        .method("setContrast", &CSBShader::setContrast)
        .method("setBrightness", &CSBShader::setBrightness)
        .method("setSaturation", &CSBShader::setSaturation);
    c.staticMethod("create", +[](const Dynamic& name, const Dynamic& value) {
        return CSBShader::createNamed(name.isNull() ? std::string("contrast") : name.toString(),
                                      value.isNull() ? 1.0 : value.asNumber());
    }, {Dynamic(), Dynamic()});
}
