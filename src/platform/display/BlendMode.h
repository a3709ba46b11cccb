// The display layer's blend modes with their numeric codes, and the name lookup scene data uses.
// Display objects carry one; BitmapData::draw takes one.
#pragma once

#include <optional>
#include <string>

namespace platform::display {

enum class BlendMode {
    ADD = 0,
    ALPHA = 1,
    DARKEN = 2,
    DIFFERENCE = 3,
    ERASE = 4,
    HARDLIGHT = 5,
    INVERT = 6,
    LAYER = 7,
    LIGHTEN = 8,
    MULTIPLY = 9,
    NORMAL = 10,
    OVERLAY = 11,
    SCREEN = 12,
    SHADER = 13,
    SUBTRACT = 14,
};

// Exact, case-sensitive lookup of the 13 named modes ("layer" and "shader" have no name);
// anything else gives nothing, which callers draw as normal.
std::optional<BlendMode> blendModeFromName(const std::string& name);
// The name of a mode; "normal" for the two without one.
const char* blendModeName(BlendMode mode);
// The mode of a numeric code; nothing for a code outside 0..14.
std::optional<BlendMode> blendModeFromCode(int code);

}  // namespace platform::display
