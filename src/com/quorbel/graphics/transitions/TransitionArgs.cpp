/*
 * Turns script arguments into typed values, each getter going through at() so that an index past
 * the end is handled like an explicit null.
 */
#include "com/quorbel/graphics/transitions/TransitionArgs.h"

#include "platform/core/DynamicConvert.h"

namespace com::quorbel::graphics::transitions {

std::optional<std::string> TransitionArgs::direction(std::size_t i) const {
    return platform::core::fromDynamic<std::optional<std::string>>(at(i));
}

double TransitionArgs::duration(std::size_t i) const { return platform::core::fromDynamic<double>(at(i)); }

std::int32_t TransitionArgs::integer(std::size_t i, std::int32_t fallback) const {
    const platform::core::Dynamic value = at(i);
    // Null is tested before converting, so an explicit 0 stays 0 and does not turn into the
    // fallback; color() works the same way.
    return value.isNull() ? fallback : platform::core::fromDynamic<std::int32_t>(value);
}

std::uint32_t TransitionArgs::color(std::size_t i) const {
    const platform::core::Dynamic value = at(i);
    return value.isNull() ? 0xFF000000u : platform::core::fromDynamic<std::uint32_t>(value);
}

}  // namespace com::quorbel::graphics::transitions
