// The base of the effects that run one fragment program of their own (colour filters, blur,
// bloom, grain, scanlines...). Each names its program text FRAGMENT, opened by
// ORVINT_FRAGMENT_HEAD, and keeps its own class name and registration, since scripts find the
// effects by name; one with parameters adds a create of its own that sets them after make().
#pragma once

#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "platform/core/Dynamic.h"

#include <cstddef>
#include <memory>

// What every effect's program opens with: the frame, its size in pixels, the time and the
// texture coordinate, as PostProcess binds them. A literal, so FRAGMENT stays a constant text.
#define ORVINT_FRAGMENT_HEAD     \
    "#version 120\n"             \
    "uniform sampler2D uImage0;\n" \
    "uniform vec2 uResolution;\n" \
    "uniform float uTime;\n"     \
    "varying vec2 vTexCoord;\n"

namespace com::quorbel::graphics::shaders {

template <class Self>
class FragmentShader : public BasicShader {
public:
    // The effect with its program and every uniform of its own unset.
    static std::shared_ptr<Self> create() { return make(); }

protected:
    static std::shared_ptr<Self> make() {
        auto self = std::make_shared<Self>();
        attach(self, Self::FRAGMENT, true);
        return self;
    }
};

// Argument i of a factory's call, or `fallback` when it is missing or null.
inline double numberArg(const platform::core::DynamicArray& a, std::size_t i, double fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].asNumber() : fallback;
}
inline int intArg(const platform::core::DynamicArray& a, std::size_t i, int fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].asInt() : fallback;
}
inline bool boolArg(const platform::core::DynamicArray& a, std::size_t i, bool fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].asBoolean() : fallback;
}

}  // namespace com::quorbel::graphics::shaders
