// The arguments a script passes to a transition's factory, read by position.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace com::quorbel::graphics::transitions {

// The arguments of a transition's factory, read by position: one that is missing reads as null,
// so a script's short call gives the same values as one with explicit nulls. It holds the array by
// reference: read it inside the factory call.
class TransitionArgs {
public:
    explicit TransitionArgs(const platform::core::DynamicArray& args) : args(args) {}

    platform::core::Dynamic at(std::size_t i) const { return i < args.size() ? args[i] : platform::core::Dynamic(); }
    // Null is no direction (which the kinds trace as invalid); any other value by its text.
    std::optional<std::string> direction(std::size_t i) const;
    // Null is 0.
    double duration(std::size_t i) const;
    // Null is `fallback`.
    std::int32_t integer(std::size_t i, std::int32_t fallback) const;
    // Null is opaque black: scripts always pass a colour, so one missing by name is not a failure.
    std::uint32_t color(std::size_t i) const;

private:
    const platform::core::DynamicArray& args;
};

}  // namespace com::quorbel::graphics::transitions
