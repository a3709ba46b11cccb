#include "com/quorbel/graphics/shaders/BloomShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

const char* const BloomShader::FRAGMENT = R"(#version 120
uniform sampler2D uImage0;
uniform vec2 uResolution;
uniform float uTime;
varying vec2 vTexCoord;
uniform float currPixelWeight;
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
    auto self = std::make_shared<BloomShader>();
    attach(self, FRAGMENT, true);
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

ORVINT_REGISTER_CLASS(BloomShader, "com.quorbel.graphics.shaders.BloomShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return BloomShader::create(a.size() > 0 && !a[0].isNull() ? a[0].asNumber() : 0.25,
                              a.size() > 1 && !a[1].isNull() ? a[1].asNumber() : 0.004,
                              a.size() > 2 && !a[2].isNull() ? a[2].asNumber() : 4.0,
                              a.size() > 3 && !a[3].isNull() ? a[3].asNumber() : 3.0,
                              a.size() > 4 && !a[4].isNull() ? a[4].asNumber() : 0.4,
                              a.size() > 5 && !a[5].isNull() ? a[5].asNumber() : 0.6,
                              a.size() > 6 && !a[6].isNull() ? a[6].asNumber() : 0.012,
                              a.size() > 7 && !a[7].isNull() ? a[7].asNumber() : 0.009,
                              a.size() > 8 && !a[8].isNull() ? a[8].asNumber() : 0.0075);
    });
}
