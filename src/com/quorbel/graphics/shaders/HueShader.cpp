/*
 * Shifts the hue of the whole frame by one angle. The angle may arrive in degrees or radians, but
 * the `hue` uniform is set in radians, the unit the program adds to its own angle.
 */
#include "com/quorbel/graphics/shaders/HueShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

const char* const HueShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float hue;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float Y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    float I = 0.595716 * c.r - 0.274453 * c.g - 0.321263 * c.b;
    float Q = 0.211456 * c.r - 0.522591 * c.g + 0.311135 * c.b;
    float chroma = sqrt(I * I + Q * Q);
    float angle = atan(Q, I) + hue;
    float i2 = chroma * cos(angle);
    float q2 = chroma * sin(angle);
    gl_FragColor = vec4(Y + 0.9563 * i2 + 0.6210 * q2, Y - 0.2721 * i2 - 0.6474 * q2, Y - 1.1070 * i2 + 1.7046 * q2, 1.0);
}
)";

std::shared_ptr<HueShader> HueShader::create(double angle, bool degrees) {
    auto self = make();
    // Already converted here, so false keeps setHue from converting a second time.
    self->setHue(degrees ? angle * 3.14159265358979323846 / 180.0 : angle, false);
    return self;
}

void HueShader::setHue(double angle, bool degrees) {
    setProperty("hue", degrees ? angle * 3.14159265358979323846 / 180.0 : angle);
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::HueShader;
using com::quorbel::graphics::shaders::boolArg;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(HueShader, "com.quorbel.graphics.shaders.HueShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // A lone argument counts as degrees: 90 becomes about 1.5708 radians.
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return HueShader::create(numberArg(a, 0, 0.0), boolArg(a, 1, true));
    });
    c
        .method("setHue", &HueShader::setHue, {0.0, true});
}
