// The blend-mode names scene layers and scripts store, turned into the display layer's modes.
// The scene loader and the layer API call `get`; a name outside the table is the caller's to
// trace (scene layers then draw normal).
#pragma once

#include "platform/display/BlendMode.h"

#include <map>
#include <optional>
#include <string>

namespace com::quorbel::graphics {

class BlendModes {
public:
    // Exact, case-sensitive; nullopt for any other name ("layer", "Normal", "").
    static std::optional<platform::display::BlendMode> get(const std::string& name);

    // The 13 named modes; "layer" and "shader" have no name. Built once, never changed.
    static const std::map<std::string, platform::display::BlendMode>& stringBlendMap();
};

}  // namespace com::quorbel::graphics
