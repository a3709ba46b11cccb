#include "com/quorbel/graphics/BlendModes.h"

namespace com::quorbel::graphics {

std::optional<platform::display::BlendMode> BlendModes::get(const std::string& name) {
    return platform::display::blendModeFromName(name);
}

}  // namespace com::quorbel::graphics
