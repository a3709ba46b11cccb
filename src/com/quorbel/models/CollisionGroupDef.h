// Two actor groups that collide; the pair is unordered, both directions are meant.
#pragma once

#include <cstdint>

namespace com::quorbel::models {

struct CollisionGroupDef {
    std::int32_t group1;
    std::int32_t group2;
};

}  // namespace com::quorbel::models
