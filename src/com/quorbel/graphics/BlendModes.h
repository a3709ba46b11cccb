// The blend modes scene files and scripts name, by name.
#pragma once

#include "platform/display/BlendMode.h"

#include <optional>
#include <string>

namespace com::quorbel::graphics {

class BlendModes {
public:
    // Nullopt for a name outside the table.
    static std::optional<platform::display::BlendMode> get(const std::string& name);
};

}  // namespace com::quorbel::graphics
