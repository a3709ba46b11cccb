/*
 * Adds a glow to each pixel by summing a block of neighbouring samples, squaring the sum, scaling
 * it and adding the original colour. The fragment source declares the uniforms, create fills them
 * by name on a new effect, and the registered factory does the same from dynamic arguments.
 */
#include "com/quorbel/graphics/shaders/BloomShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

const char* const BloomShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float currPixelWeight;
uniform float neighborPixelWeight;
uniform float sampleX;
uniform float sampleY;
uniform float lowThreshold;
uniform float mediumThreshold;
uniform float lowMultiplier;
uniform float mediumMultiplier;
uniform float highMultiplier;
void main() {
    vec4 o = texture2D(uImage0, vTexCoord);
    vec4 sum = vec4(0.0);
    int rows = int(sampleX);
    int cols = int(sampleY);
    float n = neighborPixelWeight;
    for (int i = -rows; i < rows; i++) {
        for (int j = -cols; j < cols; j++) {
            sum += texture2D(uImage0, vTexCoord + vec2(float(j) * n, float(i) * n)) * currPixelWeight;
        }
    }
    float m = o.r < lowThreshold ? lowMultiplier : (o.r < mediumThreshold ? mediumMultiplier : highMultiplier);
    gl_FragColor = sum * sum * m + o;
}
)";

std::shared_ptr<BloomShader> BloomShader::create(double currPixelWeight, double neighborPixelWeight, double sampleX, double sampleY, double lowThreshold, double mediumThreshold, double lowMultiplier, double mediumMultiplier, double highMultiplier) {
    auto self = make();
    // Each name must match a uniform in FRAGMENT exactly, since the link is by string.
    self->setProperty("currPixelWeight", currPixelWeight);
    self->setProperty("neighborPixelWeight", neighborPixelWeight);
    self->setProperty("sampleX", sampleX);
    self->setProperty("sampleY", sampleY);
    self->setProperty("lowThreshold", lowThreshold);
    self->setProperty("mediumThreshold", mediumThreshold);
    self->setProperty("lowMultiplier", lowMultiplier);
    self->setProperty("mediumMultiplier", mediumMultiplier);
    self->setProperty("highMultiplier", highMultiplier);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::BloomShader;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(BloomShader, "com.quorbel.graphics.shaders.BloomShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // These fallbacks repeat the defaults of create in the header, in the same order; change both
    // together.
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return BloomShader::create(numberArg(a, 0, 0.25),
                                   numberArg(a, 1, 0.004),
                                   numberArg(a, 2, 4.0),
                                   numberArg(a, 3, 3.0),
                                   numberArg(a, 4, 0.4),
                                   numberArg(a, 5, 0.6),
                                   numberArg(a, 6, 0.012),
                                   numberArg(a, 7, 0.009),
                                   numberArg(a, 8, 0.0075));
    });
}
