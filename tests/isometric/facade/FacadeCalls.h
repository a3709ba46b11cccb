// Calls an `OrvintEngine` member by name, as the scripts and the boot console do.
#pragma once

#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"

#include <string_view>

namespace facadetest {

inline platform::core::Dynamic byName(std::string_view name, platform::core::DynamicArray args = {}) {
    return platform::core::ClassRegistry::find("OrvintEngine")->callStatic(name, args);
}

}  // namespace facadetest
