// The three physics modes of actors: Box2D bodies, simple masks, masks without collisions.
// The configuration's "physicsMode" names the game's default; actor types store a code.
#pragma once

#include <array>
#include <string>

namespace com::quorbel::models {

class PhysicsMode {
public:
    static constexpr int NORMAL_PHYSICS = 0;
    static constexpr int SIMPLE_PHYSICS = 1;
    static constexpr int MINIMAL_PHYSICS = 2;

    // The names by code; the content build checks configurations against them.
    static constexpr std::array<const char*, 3> NAMES = {"NORMAL_PHYSICS", "SIMPLE_PHYSICS", "MINIMAL_PHYSICS"};

    // Exact names; anything else gives NORMAL_PHYSICS.
    static int fromString(const std::string& name) {
        for (std::size_t code = 0; code < NAMES.size(); ++code)
            if (name == NAMES[code]) return static_cast<int>(code);
        return NORMAL_PHYSICS;
    }
    // Codes are taken as stored, without a range check.
    static int fromInt(int code) { return code; }
};

}  // namespace com::quorbel::models
