#include "com/quorbel/graphics/shaders/InvertShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

const char* const InvertShader::FRAGMENT = R"(#version 120
uniform sampler2D uImage0;
uniform vec2 uResolution;
uniform float uTime;
varying vec2 vTexCoord;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(1.0 - c.rgb, c.a);
}
)";

std::shared_ptr<InvertShader> InvertShader::create() {
    auto self = std::make_shared<InvertShader>();
    attach(self, FRAGMENT, true);

    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::InvertShader;

ORVINT_REGISTER_CLASS(InvertShader, "com.quorbel.graphics.shaders.InvertShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return InvertShader::create();
    });
}
