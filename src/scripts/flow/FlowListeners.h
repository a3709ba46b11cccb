// What the flow scripts hand the engine's listener lists, and how they read a flag from the game
// attributes.
#pragma once

#include "com/quorbel/graphics/G.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace scripts::flow {

// A listener that calls fn(script, args) while the script lives: the engine's lists hold it
// weakly, as a scene change frees the script before them.
template <class T, class F>
platform::core::Dynamic bound(const std::shared_ptr<T>& self, F fn) {
    std::weak_ptr<T> weak = self;
    return platform::core::Dynamic::function([weak, fn](platform::core::DynamicArray& args) {
        if (auto me = weak.lock()) fn(*me, args);
        return platform::core::Dynamic();
    });
}

// The drawing context a drawing listener gets first; null without one.
inline com::quorbel::graphics::G* drawingContext(const platform::core::DynamicArray& args) {
    return args.empty() ? nullptr : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
}

// A key-state listener's "pressed".
inline bool pressedArg(const platform::core::DynamicArray& args) { return !args.empty() && args[0].asBoolean(); }

// A game attribute (or saved value) that is there and true: a flag itself, anything else by its
// number value's whole part not being 0 (so a text "1" counts, "yes" does not).
inline bool isSet(const platform::core::Dynamic& value) {
    if (value.isBool()) return value.getBool();
    const double n = platform::core::scriptNumber(value);
    return std::isfinite(n) && platform::core::truncTo<std::int64_t>(n) != 0;
}

}  // namespace scripts::flow
