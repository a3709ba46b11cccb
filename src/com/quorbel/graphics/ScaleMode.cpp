/*
 * Converts scale modes between their int values and their names, and registers both the constants
 * and the conversions for scripts. Unknown input falls back to NO_SCALING in either direction.
 */
#include "com/quorbel/graphics/ScaleMode.h"

#include "platform/core/ClassBuilder.h"

#include <array>
#include <utility>

namespace com::quorbel::graphics {

namespace {
// A name's index is its mode's value, so the order must follow the constants in ScaleMode.h: index
// 3 is SCALE_TO_FIT_LETTERBOX. Reordering breaks both conversions.
constexpr std::array<const char*, 6> NAMES = {"NO_SCALING",          "FULLSCREEN",        "STRETCH_TO_FIT",
                                              "SCALE_TO_FIT_LETTERBOX", "SCALE_TO_FIT_FILL", "SCALE_TO_FIT_FULLSCREEN"};
}

int ScaleMode::fromString(const std::string& name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (name == NAMES[i]) return static_cast<int>(i);
    }
    return NO_SCALING;
}

std::string ScaleMode::toString(int mode) {
    // The range is tested while mode is still signed; cast first, -1 would become a huge index.
    if (mode < 0 || mode >= static_cast<int>(NAMES.size())) return NAMES[0];
    return NAMES[static_cast<std::size_t>(mode)];
}

}  // namespace com::quorbel::graphics

using com::quorbel::graphics::ScaleMode;

ORVINT_REGISTER_STATICS(ScaleMode, "com.quorbel.graphics.ScaleMode") {
    static constexpr std::pair<const char*, const int*> modes[] = {
        {"NO_SCALING", &ScaleMode::NO_SCALING},
        {"FULLSCREEN", &ScaleMode::FULLSCREEN},
        {"STRETCH_TO_FIT", &ScaleMode::STRETCH_TO_FIT},
        {"SCALE_TO_FIT_LETTERBOX", &ScaleMode::SCALE_TO_FIT_LETTERBOX},
        {"SCALE_TO_FIT_FILL", &ScaleMode::SCALE_TO_FIT_FILL},
        {"SCALE_TO_FIT_FULLSCREEN", &ScaleMode::SCALE_TO_FIT_FULLSCREEN},
    };
    for (const auto& [name, mode] : modes) c.staticReadOnly(name, mode);
    c.staticMethod("fromString", &ScaleMode::fromString).staticMethod("toString", &ScaleMode::toString);
}
