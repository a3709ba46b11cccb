#include "com/quorbel/graphics/shaders/BlurShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

const char* const BlurShader::FRAGMENT = R"(#version 120
uniform sampler2D uImage0;
uniform vec2 uResolution;
uniform float uTime;
varying vec2 vTexCoord;
uniform float radius;
uniform float dirx;
uniform float diry;
void main() {
    vec2 s = vec2(radius / uResolution.x * dirx, radius / uResolution.y * diry);
    vec4 sum = texture2D(uImage0, vTexCoord) * 0.2270270270;
    sum += (texture2D(uImage0, vTexCoord + s) + texture2D(uImage0, vTexCoord - s)) * 0.1945945946;
    sum += (texture2D(uImage0, vTexCoord + 2.0 * s) + texture2D(uImage0, vTexCoord - 2.0 * s)) * 0.1216216216;
    sum += (texture2D(uImage0, vTexCoord + 3.0 * s) + texture2D(uImage0, vTexCoord - 3.0 * s)) * 0.0540540541;
    sum += (texture2D(uImage0, vTexCoord + 4.0 * s) + texture2D(uImage0, vTexCoord - 4.0 * s)) * 0.0162162162;
    gl_FragColor = vec4(sum.rgb, 1.0);
}
)";

std::shared_ptr<BlurShader> BlurShader::create(double radius, double dirx, double diry) {
    auto self = std::make_shared<BlurShader>();
    attach(self, FRAGMENT, true);
    self->setRadius(radius);
    self->setDirectionX(dirx);
    self->setDirectionY(diry);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::BlurShader;

ORVINT_REGISTER_CLASS(BlurShader, "com.quorbel.graphics.shaders.BlurShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return BlurShader::create(a.size() > 0 && !a[0].isNull() ? a[0].asNumber() : 2.0,
                              a.size() > 1 && !a[1].isNull() ? a[1].asNumber() : 1.0,
                              a.size() > 2 && !a[2].isNull() ? a[2].asNumber() : 1.0);
    });
    c
        .method("setRadius", &BlurShader::setRadius)
        .method("setDirectionX", &BlurShader::setDirectionX)
        .method("setDirectionY", &BlurShader::setDirectionY);
}
