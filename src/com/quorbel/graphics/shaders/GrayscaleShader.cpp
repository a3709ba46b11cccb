/*
 * Replaces the frame's colour with its weighted brightness, through a program that has no
 * parameters of its own.
 */
#include "com/quorbel/graphics/shaders/GrayscaleShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// The weights add up to 1, so white stays white, while pure green becomes 0.587 grey.
const char* const GrayscaleShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = vec4(y, y, y, 1.0);
}
)";

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::GrayscaleShader;

ORVINT_REGISTER_CLASS(GrayscaleShader, "com.quorbel.graphics.shaders.GrayscaleShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // Arguments from a script are ignored.
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return GrayscaleShader::create();
    });
}
