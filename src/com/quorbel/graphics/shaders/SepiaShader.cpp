/*
 * Supplies the GLSL for a sepia effect without parameters and registers the class for dynamic
 * creation.
 */
#include "com/quorbel/graphics/shaders/SepiaShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// Each output channel is a weighted sum of all three inputs. The red weights add up to 1.351, the
// green to 1.203 and the blue to 0.937, so white leaves the range in red and green and turns
// yellowish once clamped to 1.
const char* const SepiaShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(0.393 * c.r + 0.769 * c.g + 0.189 * c.b,
                        0.349 * c.r + 0.686 * c.g + 0.168 * c.b,
                        0.272 * c.r + 0.534 * c.g + 0.131 * c.b, c.a);
}
)";

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::SepiaShader;

ORVINT_REGISTER_CLASS(SepiaShader, "com.quorbel.graphics.shaders.SepiaShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return SepiaShader::create();
    });
}
