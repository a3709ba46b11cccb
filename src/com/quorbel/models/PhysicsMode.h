// The three physics modes of actors: Box2D bodies, simple masks, masks without collisions.
// The configuration's "physicsMode" names the game's default; actor types store a code.
#pragma once

#include <string>

namespace com::quorbel::models {

class PhysicsMode {
public:
    static constexpr int NORMAL_PHYSICS = 0;
    static constexpr int SIMPLE_PHYSICS = 1;
    static constexpr int MINIMAL_PHYSICS = 2;

    // Exact names; anything else gives NORMAL_PHYSICS.
    static int fromString(const std::string& name) {
        if (name == "SIMPLE_PHYSICS") return SIMPLE_PHYSICS;
        if (name == "MINIMAL_PHYSICS") return MINIMAL_PHYSICS;
        return NORMAL_PHYSICS;
    }
    // Codes are taken as stored, without a range check.
    static int fromInt(int code) { return code; }
};

}  // namespace com::quorbel::models
