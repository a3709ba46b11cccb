// The world's contact filter: decides by collision groups and the game's collision matrix.
#pragma once

#include <box2d/box2d.h>
#include <cstdint>
#include <functional>

namespace com::quorbel::models::physics {

// Decides by collision groups and the game's collision matrix. Filter bits are not read.
class B2ContactFilter : public b2ContactFilter {
public:
    // The collision matrix entry for two groups: false when either lies outside it. Unset, no
    // pair collides by the matrix (regions still touch what they touch).
    std::function<bool(std::int32_t groupA, std::int32_t groupB)> collisionMap;

    bool shouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB);
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override { return shouldCollide(fixtureA, fixtureB); }

    // A fixture's group, its body's when the fixture's is INHERIT_ID.
    static std::int32_t groupOf(const b2Fixture* fixture);
};

}  // namespace com::quorbel::models::physics
