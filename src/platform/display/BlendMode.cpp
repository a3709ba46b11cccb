/*
 * Turns names, numeric codes and script values into blend modes, and modes back into names, with
 * one table serving both directions of the name lookup. A script value that is a number or a
 * boolean goes by code; a text is tried as a name first, then as a number. Input that matches
 * nothing gives an empty result, and the fallback is left to the caller.
 */
#include "platform/display/BlendMode.h"
#include "platform/display/BlendModeValue.h"

#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"

#include <array>
#include <cmath>
#include <utility>

namespace platform::display {

namespace {
// The array size must equal the number of rows: a spare entry would hold a null name, which the
// string comparison in blendModeFromName cannot take.
constexpr std::array<std::pair<const char*, BlendMode>, 13> NAMES{{
    {"add", BlendMode::ADD},
    {"alpha", BlendMode::ALPHA},
    {"darken", BlendMode::DARKEN},
    {"difference", BlendMode::DIFFERENCE},
    {"erase", BlendMode::ERASE},
    {"hardlight", BlendMode::HARDLIGHT},
    {"invert", BlendMode::INVERT},
    {"lighten", BlendMode::LIGHTEN},
    {"multiply", BlendMode::MULTIPLY},
    {"normal", BlendMode::NORMAL},
    {"overlay", BlendMode::OVERLAY},
    {"screen", BlendMode::SCREEN},
    {"subtract", BlendMode::SUBTRACT},
}};
}  // namespace

std::optional<BlendMode> blendModeFromName(const std::string& name) {
    for (const auto& [n, mode] : NAMES) {
        if (name == n) return mode;
    }
    return std::nullopt;
}

const char* blendModeName(BlendMode mode) {
    for (const auto& [n, m] : NAMES) {
        if (m == mode) return n;
    }
    return "normal";
}

std::optional<BlendMode> blendModeFromCode(int code) {
    // The enumerators run from 0 to 14 without a gap, so a code that passes this check is a
    // declared mode, including 7 and 13, which have no name.
    if (code < 0 || code > 14) return std::nullopt;
    return static_cast<BlendMode>(code);
}

std::optional<BlendMode> blendModeFromValue(const core::Dynamic& mode) {
    if (mode.isNumber() || mode.isBool()) return blendModeFromCode(core::truncTo<int>(mode.asNumber()));
    if (mode.isString()) {
        if (auto named = blendModeFromName(mode.getString())) return named;
        // The text "9" is no mode name, so its number is used and gives MULTIPLY. NaN is ruled out
        // first because it has no integer value.
        const double code = mode.asNumber();
        if (!std::isnan(code)) return blendModeFromCode(core::truncTo<int>(code));
    }
    return std::nullopt;
}

}  // namespace platform::display
