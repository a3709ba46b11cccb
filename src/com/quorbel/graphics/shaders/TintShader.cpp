/*
 * Supplies the GLSL for a colour blend and registers the class for dynamic creation; a packed
 * colour is split into three float uniforms beside amount.
 */
#include "com/quorbel/graphics/shaders/TintShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// A linear blend: amount 0 keeps the frame's colour, 1 replaces it with the tint.
const char* const TintShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float red;
uniform float green;
uniform float blue;
uniform float amount;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(c.rgb * (1.0 - amount) + vec3(red, green, blue) * amount, 1.0);
}
)";

std::shared_ptr<TintShader> TintShader::create(int color, double amount) {
    auto self = make();
    self->setColor(color);
    self->setAmount(amount);
    return self;
}

void TintShader::setColor(int color) {
    // Each channel is shifted down, masked to 8 bits and scaled to 0..1: 0xFF8000 gives 1.0, about
    // 0.502 and 0.0. The mask also drops higher bits, so a negative int with a set alpha byte
    // works too.
    setProperty("red", ((color >> 16) & 0xFF) / 255.0);
    setProperty("green", ((color >> 8) & 0xFF) / 255.0);
    setProperty("blue", (color & 0xFF) / 255.0);
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::TintShader;
using com::quorbel::graphics::shaders::intArg;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(TintShader, "com.quorbel.graphics.shaders.TintShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        // With neither argument given, the fallbacks ask for black at full strength.
        return TintShader::create(intArg(a, 0, 0), numberArg(a, 1, 1.0));
    });
    c
        .method("setColor", &TintShader::setColor)
        .method("setAmount", &TintShader::setAmount);
}
