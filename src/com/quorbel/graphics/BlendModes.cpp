#include "com/quorbel/graphics/BlendModes.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics {

using platform::display::BlendMode;

const std::map<std::string, BlendMode>& BlendModes::stringBlendMap() {
    static const std::map<std::string, BlendMode> table = [] {
        std::map<std::string, BlendMode> m;
        // Every code the display layer has; the two it cannot name stay out of the table.
        for (int code = 0; code <= 14; ++code) {
            const auto mode = platform::display::blendModeFromCode(code);
            if (!mode || *mode == BlendMode::LAYER || *mode == BlendMode::SHADER) continue;
            m.emplace(platform::display::blendModeName(*mode), *mode);
        }
        return m;
    }();
    return table;
}

std::optional<BlendMode> BlendModes::get(const std::string& name) {
    const auto& table = stringBlendMap();
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace com::quorbel::graphics

using com::quorbel::graphics::BlendModes;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// By name a mode is its display-layer code; a name outside the table (or null) gives null.
ORVINT_REGISTER_STATICS(BlendModes, "com.quorbel.graphics.BlendModes") {
    c.rawStaticMethod("get",
                      [](DynamicArray& args) {
                          if (args.empty() || !args[0].isString()) return Dynamic();
                          return platform::core::toDynamic(BlendModes::get(args[0].toString()));
                      })
        .staticProperty(
            "stringBlendMap",
            [] {
                Dynamic m = Dynamic::map();
                for (const auto& [name, mode] : BlendModes::stringBlendMap()) {
                    m.set(name, Dynamic(static_cast<int>(mode)));
                }
                return m;
            },
            nullptr);
}
