// A blend mode as scripts pass it: its code (a number or a numeric text) or its name. Used by the
// scripting API's image drawing and the isometric shape helpers, which take "a value of any type".
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/display/BlendMode.h"

#include <optional>

namespace platform::display {

// Nothing (drawn as normal) for null and for anything that names no mode.
std::optional<BlendMode> blendModeFromValue(const core::Dynamic& mode);

}  // namespace platform::display
