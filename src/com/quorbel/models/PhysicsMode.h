// The three physics modes of actors: Box2D bodies, simple masks, masks without collisions.
// The configuration's "physicsMode" names the game's default; actor types store a code. Modes
// are plain ints everywhere: stored, passed and compared as such.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace com::quorbel::models {

class PhysicsMode {
public:
    static constexpr int NORMAL_PHYSICS = 0;
    static constexpr int SIMPLE_PHYSICS = 1;
    static constexpr int MINIMAL_PHYSICS = 2;

    // The names by code; the content build checks configurations against them.
    static constexpr std::array<const char*, 3> NAMES = {"NORMAL_PHYSICS", "SIMPLE_PHYSICS", "MINIMAL_PHYSICS"};

    // Exact names (case and length count); anything else, the digits of a code included, gives
    // NORMAL_PHYSICS.
    static constexpr int fromString(std::string_view name) {
        constexpr int order[] = {MINIMAL_PHYSICS, NORMAL_PHYSICS, SIMPLE_PHYSICS};
        for (int code : order)
            if (name == NAMES[static_cast<std::size_t>(code)]) return code;
        return NORMAL_PHYSICS;
    }
    // True when `name` is one of the three names, so fromString did not fall back.
    static constexpr bool isName(std::string_view name) {
        for (const char* n : NAMES)
            if (name == n) return true;
        return false;
    }
    // Codes are taken as stored, without a range check: 7 stays 7.
    static constexpr int fromInt(int code) { return code; }
    // Codes outside the three read as NORMAL_PHYSICS, as the engine treats them.
    static std::string toString(int mode) {
        return NAMES[mode == SIMPLE_PHYSICS || mode == MINIMAL_PHYSICS ? static_cast<std::size_t>(mode) : 0];
    }
};

}  // namespace com::quorbel::models
