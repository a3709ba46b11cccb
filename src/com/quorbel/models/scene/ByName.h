// Small helpers shared by the tile classes: a pixel size from a scaled float, and the argument
// and result forms of their members reached by name.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/geom/Rectangle.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace com::quorbel::models::scene::byname {

// A pixel size cut toward zero; a size that is not finite or beyond the int range is 0, so a
// broken scale gives an empty image rather than a huge one.
inline std::int32_t pixelSize(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return 0;
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return 0;
    return static_cast<std::int32_t>(v);
}

inline std::int32_t intArg(platform::core::DynamicArray& args, std::size_t i) {
    return i < args.size() ? platform::core::fromDynamic<std::int32_t>(args[i]) : 0;
}

inline platform::core::Dynamic rectValue(const platform::geom::Rectangle& r) {
    return platform::core::Dynamic::map({{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
}

}  // namespace com::quorbel::models::scene::byname
