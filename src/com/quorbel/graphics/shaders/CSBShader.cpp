/*
 * Adjusts brightness, then saturation, then contrast in one pass, writing opaque pixels. Effects
 * are made from all three values or from one named value with the other two left neutral.
 */
#include "com/quorbel/graphics/shaders/CSBShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// A value of 1.0 makes its step neutral. Saturation 0 leaves only the grey level l, and contrast
// stretches around 0.5: contrast 2 takes 0.75 to -0.5 + 1.5 = 1.0.
const char* const CSBShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float contrast;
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
    auto self = make();
    self->setContrast(contrast);
    self->setBrightness(brightness);
    self->setSaturation(saturation);
    return self;
}

// Any name other than "contrast" or "saturation" sets the brightness, so a misspelt name raises no
// error.
std::shared_ptr<CSBShader> CSBShader::createNamed(const std::string& name, double value) {
    if (name == "contrast") return create(value, 1.0, 1.0);
    if (name == "saturation") return create(1.0, 1.0, value);
    return create(1.0, value, 1.0);
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::CSBShader;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(CSBShader, "com.quorbel.graphics.shaders.CSBShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return CSBShader::create(numberArg(a, 0, 1.0), numberArg(a, 1, 1.0), numberArg(a, 2, 1.0));
    });
    c
        .method("setContrast", &CSBShader::setContrast)
        .method("setBrightness", &CSBShader::setBrightness)
        .method("setSaturation", &CSBShader::setSaturation);
    // The static create takes a name and one value, unlike the factory's three numbers. Left out,
    // they become "contrast" and 1.0, which leaves the colours as they are.
    c.staticMethod("create", +[](const Dynamic& name, const Dynamic& value) {
        return CSBShader::createNamed(name.isNull() ? std::string("contrast") : name.toString(),
                                      value.isNull() ? 1.0 : value.asNumber());
    }, {Dynamic(), Dynamic()});
}
