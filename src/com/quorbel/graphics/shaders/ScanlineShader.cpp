/*
 * Supplies the GLSL for a scanline effect and registers the class for dynamic creation; scale
 * reaches the fragment code as a uniform through setProperty.
 */
#include "com/quorbel/graphics/shaders/ScanlineShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// The scale test comes first because the band number divides by it. With scale 2, pixel centres
// 0.5 and 1.5 give band 0, which is black, and 2.5 gives floor(1.25) = 1, which shows the frame.
const char* const ScanlineShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float scale;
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
    auto self = make();
    self->setScale(scale);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::ScanlineShader;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(ScanlineShader, "com.quorbel.graphics.shaders.ScanlineShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        // The fallback of 1.0 repeats the default of create; keep the two equal.
        return ScanlineShader::create(numberArg(a, 0, 1.0));
    });
    c
        .method("setScale", &ScanlineShader::setScale);
}
