#include "com/quorbel/graphics/shaders/ScanlineShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

const char* const ScanlineShader::FRAGMENT = R"(#version 120
uniform sampler2D uImage0;
uniform vec2 uResolution;
uniform float uTime;
varying vec2 vTexCoord;
uniform float scale;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    if (!(scale > 0.0)) {
        gl_FragColor = c;
        return;
    }
    float row = floor(vTexCoord.y * uResolution.y / scale);
    gl_FragColor = mod(row, 2.0) == 0.0 ? vec4(0.0, 0.0, 0.0, 1.0) : c;
}
)";

std::shared_ptr<ScanlineShader> ScanlineShader::create(double scale) {
    auto self = std::make_shared<ScanlineShader>();
    attach(self, FRAGMENT, true);
    self->setScale(scale);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::ScanlineShader;

ORVINT_REGISTER_CLASS(ScanlineShader, "com.quorbel.graphics.shaders.ScanlineShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return ScanlineShader::create(a.size() > 0 && !a[0].isNull() ? a[0].asNumber() : 1.0);
    });
    c
        .method("setScale", &ScanlineShader::setScale);
}
