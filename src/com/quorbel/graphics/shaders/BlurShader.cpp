/*
 * Blurs along one line through each pixel with fixed weights; a new effect gets its radius and
 * direction through the setters, which dynamic callers can also use later to change them.
 */
#include "com/quorbel/graphics/shaders/BlurShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// The centre weight plus twice the four side weights comes to 1, so flat areas keep their
// brightness. Dividing by uResolution turns pixels into texture coordinates: radius 2 and dirx 1
// on a width of 800 step by 0.0025, and the outermost tap lies 8 pixels away. A zero dirx or diry
// confines the blur to the other axis.
const char* const BlurShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float radius;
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
    auto self = make();
    self->setRadius(radius);
    self->setDirectionX(dirx);
    self->setDirectionY(diry);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::BlurShader;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(BlurShader, "com.quorbel.graphics.shaders.BlurShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return BlurShader::create(numberArg(a, 0, 2.0), numberArg(a, 1, 1.0), numberArg(a, 2, 1.0));
    });
    c
        .method("setRadius", &BlurShader::setRadius)
        .method("setDirectionX", &BlurShader::setDirectionX)
        .method("setDirectionY", &BlurShader::setDirectionY);
}
