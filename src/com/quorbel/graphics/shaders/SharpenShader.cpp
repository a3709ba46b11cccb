/*
 * Supplies the GLSL for a sharpening effect and registers the class for dynamic creation; amount
 * reaches the fragment code as a uniform through setProperty.
 */
#include "com/quorbel/graphics/shaders/SharpenShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// The weights, 1 + 4 * amount for the centre and -amount for each neighbour, add up to 1, so flat
// areas keep their colour. With amount 2 they are 9 and -2: a centre of 0.5 among neighbours of
// 0.45 becomes 4.5 - 3.6 = 0.9. An amount of 0 leaves the colour unchanged.
const char* const SharpenShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float amount;
void main() {
    vec2 d = 1.0 / uResolution;
    vec4 c = texture2D(uImage0, vTexCoord);
    vec4 n = texture2D(uImage0, vTexCoord + vec2(d.x, 0.0)) + texture2D(uImage0, vTexCoord - vec2(d.x, 0.0))
           + texture2D(uImage0, vTexCoord + vec2(0.0, d.y)) + texture2D(uImage0, vTexCoord - vec2(0.0, d.y));
    vec4 sum = c * (1.0 + 4.0 * amount) - amount * n;
    gl_FragColor = vec4(sum.rgb, 1.0);
}
)";

std::shared_ptr<SharpenShader> SharpenShader::create(double amount) {
    auto self = make();
    self->setAmount(amount);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::SharpenShader;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(SharpenShader, "com.quorbel.graphics.shaders.SharpenShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return SharpenShader::create(numberArg(a, 0, 2.0));
    });
    c
        .method("setAmount", &SharpenShader::setAmount);
}
