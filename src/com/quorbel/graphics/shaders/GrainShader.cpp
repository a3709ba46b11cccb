/*
 * Draws animated gradient noise over the frame. The program takes a random gradient for the eight
 * corners of a noise cell, blends them with a smooth fade curve, and adds the result to the
 * frame's colour after a luma mask has thinned it in black and bright areas. The noise plane turns
 * with uTime, and uTime also feeds the hash, so the grain changes from frame to frame. On the C++
 * side create fills the five parameters through the setters of the header, and scripts reach the
 * same setters by name.
 */
#include "com/quorbel/graphics/shaders/GrainShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

// The mask peaks in the dark tones: with lumamount 1, black (L = 0) gives lum 1 and no grain, L =
// 0.1 gives lum 0.6 and about 87% of it, L = 0.2 about 99.8%, and white none again. In colour mode
// green and blue sample planes of their own, turned by other angles, and coloramount blends them
// in from the shared value: 0 keeps the grain grey.
const char* const GrainShader::FRAGMENT = ORVINT_FRAGMENT_HEAD R"(uniform float grainamount;
uniform float colored;
uniform float coloramount;
uniform float grainsize;
uniform float lumamount;
vec4 hash(vec2 p) {
    float s = sin((p.x + uTime) * 12.9898 + (p.y + uTime) * 78.233) * 43758.5453;
    return vec4(fract(s), fract(s * 1.2154), fract(s * 1.3453), fract(s * 1.3647)) * 2.0 - 1.0;
}
float fade(float f) { return f * f * f * (f * (f * 6.0 - 15.0) + 10.0); }
float noise(vec3 p) {
    vec3 c = floor(p) / 256.0 + 0.5 / 256.0;
    vec3 f = p - floor(p);
    float k00 = hash(c.xy).w;
    float k10 = hash(c.xy + vec2(1.0 / 256.0, 0.0)).w;
    float k01 = hash(c.xy + vec2(0.0, 1.0 / 256.0)).w;
    float k11 = hash(c.xy + vec2(1.0 / 256.0, 1.0 / 256.0)).w;
    float e1 = 1.0 / 256.0;
    float n000 = dot(hash(vec2(k00, c.z)).xyz * 4.0 - 1.0, f - vec3(0.0, 0.0, 0.0));
    float n100 = dot(hash(vec2(k10, c.z)).xyz * 4.0 - 1.0, f - vec3(1.0, 0.0, 0.0));
    float n010 = dot(hash(vec2(k01, c.z)).xyz * 4.0 - 1.0, f - vec3(0.0, 1.0, 0.0));
    float n110 = dot(hash(vec2(k11, c.z)).xyz * 4.0 - 1.0, f - vec3(1.0, 1.0, 0.0));
    float n001 = dot(hash(vec2(k00, c.z + e1)).xyz * 4.0 - 1.0, f - vec3(0.0, 0.0, 1.0));
    float n101 = dot(hash(vec2(k10, c.z + e1)).xyz * 4.0 - 1.0, f - vec3(1.0, 0.0, 1.0));
    float n011 = dot(hash(vec2(k01, c.z + e1)).xyz * 4.0 - 1.0, f - vec3(0.0, 1.0, 1.0));
    float n111 = dot(hash(vec2(k11, c.z + e1)).xyz * 4.0 - 1.0, f - vec3(1.0, 1.0, 1.0));
    float fx = fade(f.x), fy = fade(f.y), fz = fade(f.z);
    float x00 = mix(n000, n100, fx), x10 = mix(n010, n110, fx);
    float x01 = mix(n001, n101, fx), x11 = mix(n011, n111, fx);
    return mix(mix(x00, x10, fy), mix(x01, x11, fy), fz);
}
vec2 rotate(vec2 t, float angle) {
    float aspect = uResolution.x / uResolution.y;
    float u = (2.0 * t.x - 1.0) * aspect;
    float v = 2.0 * t.y - 1.0;
    float u2 = u * cos(angle) - v * sin(angle);
    float v2 = v * cos(angle) + u * sin(angle);
    return vec2(u2 / aspect * 0.5 + 0.5, v2 * 0.5 + 0.5);
}
void main() {
    vec2 scale = uResolution / grainsize;
    vec2 rR = rotate(vTexCoord, uTime + 1.425);
    float nr = noise(vec3(rR * scale, 0.0));
    vec3 grain = vec3(nr);
    if (colored == 1.0) {
        vec2 rG = rotate(vTexCoord, uTime + 3.892);
        vec2 rB = rotate(vTexCoord, uTime + 5.835);
        grain.g = mix(nr, noise(vec3(rG * scale, 1.0)), coloramount);
        grain.b = mix(nr, noise(vec3(rB * scale, 2.0)), coloramount);
    }
    vec3 col = texture2D(uImage0, vTexCoord).rgb;
    float L = (0.299 * col.r + 0.587 * col.g + 0.114 * col.b) * lumamount;
    float m = clamp((0.2 - L) / 0.2, 0.0, 1.0);
    float lum = m * m * (3.0 - 2.0 * m) + L;
    grain *= 1.0 - pow(lum, 4.0);
    gl_FragColor = vec4(col + grain * grainamount, 1.0);
}
)";

// Sets all five uniforms, since a GLSL uniform left unset reads 0 and the program divides the
// resolution by grainsize.
std::shared_ptr<GrainShader> GrainShader::create(double grainamount, bool colored, double coloramount, double grainsize, double lumamount) {
    auto self = make();
    self->setGrainAmount(grainamount);
    self->setColorAmount(coloramount);
    self->setGrainSize(grainsize);
    self->setLuminance(lumamount);
    if (colored) self->enableColor(); else self->disableColor();
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::GrainShader;
using com::quorbel::graphics::shaders::boolArg;
using com::quorbel::graphics::shaders::numberArg;

ORVINT_REGISTER_CLASS(GrainShader, "com.quorbel.graphics.shaders.GrainShader", BasicShader) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // These fallbacks repeat the defaults of create in the header, so change both together. A
    // script that passes just 0.1 gets that amount, with colour off, 0.6, 1.6 and 1.0.
    c.factory([]([[maybe_unused]] DynamicArray& a) {
        return GrainShader::create(numberArg(a, 0, 0.05),
                                   boolArg(a, 1, false),
                                   numberArg(a, 2, 0.6),
                                   numberArg(a, 3, 1.6),
                                   numberArg(a, 4, 1.0));
    });
    c
        .method("setGrainAmount", &GrainShader::setGrainAmount)
        .method("setColorAmount", &GrainShader::setColorAmount)
        .method("setGrainSize", &GrainShader::setGrainSize)
        .method("setLuminance", &GrainShader::setLuminance)
        .method("enableColor", &GrainShader::enableColor)
        .method("disableColor", &GrainShader::disableColor);
}
