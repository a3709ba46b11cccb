// The definition of something that flies, one per "projectile" asset: its engine and isometric
// actor types, its damage roll, its life, its speed in tiles and the sound of its end. Registered
// in ResourceHandler's list by name; projectiles copy its numbers when they are made.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::models::actor {
class ActorType;
}
class VSound;

class ProjectileType : public platform::core::Object {
public:
    explicit ProjectileType(std::string name = {}) : name(std::move(name)) {}
    std::string toString() const override { return "[ProjectileType " + name + "]"; }

    // ---- fields, in declaration order ----
    std::string name;
    std::string displayName = "projectile";
    std::shared_ptr<com::quorbel::models::actor::ActorType> template_;  // "template" by name
    std::optional<std::string> vatname;
    std::int32_t mean = 0;
    std::int32_t criticalStd = 0;
    std::int32_t missStd = 0;
    std::int32_t dmgVsArmor = 0;
    std::shared_ptr<VSound> explodeSound;
    std::int32_t max_life_ticks = 100;
    double velocity = 3.0;  // tiles per step
};
