/*
 * Builds a parameterless effect that subtracts the frame's colour channels from 1.
 */
#include "com/quorbel/graphics/shaders/InvertShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// A channel at 0.2 becomes 0.8, and running the effect twice gives the first colour back.
const char* const InvertShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(1.0 - c.rgb, c.a);
}
)";

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::InvertShader;

ORVINT_REGISTER_CLASS(InvertShader, "com.quorbel.graphics.shaders.InvertShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // Arguments from a script are ignored.
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return InvertShader::create();
    });
}
