// The masks' by-name arguments: pixel sizes and offsets arrive as any script value and are
// refused when they are not finite, before a mask stores them.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace com::quorbel::models::collision::detail {

// The argument at `index` as whole pixels; `fallback` when it is missing. False (and `out`
// untouched) for a number that is not finite.
inline bool pixelArg(const platform::core::DynamicArray& args, std::size_t index, std::int32_t fallback,
                     std::int32_t& out) {
    if (index >= args.size() || args[index].isNull()) {
        out = fallback;
        return true;
    }
    const platform::core::Dynamic& v = args[index];
    if (v.isFloat() && !std::isfinite(v.getFloat())) return false;
    out = platform::core::fromDynamic<std::int32_t>(v);
    return true;
}

inline bool boolArg(const platform::core::DynamicArray& args, std::size_t index, bool fallback) {
    return index >= args.size() || args[index].isNull() ? fallback : args[index].asBoolean();
}

}  // namespace com::quorbel::models::collision::detail
