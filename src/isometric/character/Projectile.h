// A projectile in flight: one of its type's things, with its own isometric actor that the actor
// physics moves by a constant velocity until it meets a wall, a cell it may not enter, an actor
// or a change of map. Made by the shooters (mobiles, the player, fire-ball walls) through
// `makeProjectile`; stepped by `World.update`; ended by the isometric actor code and the world.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::models {
class Actor;
}
class CharacterData;
class ProjectileType;
class VActor;
class VSound;

class Projectile : public platform::core::Object {
public:
    // Copies the type's numbers; the speed is the type's velocity in tiles times the tile size of
    // the map current now. Without a type every field keeps its default.
    explicit Projectile(const std::shared_ptr<ProjectileType>& type = nullptr);

    // ---- fields, in declaration order ----
    std::shared_ptr<ProjectileType> index;
    std::string name;
    std::string displayName = "projectile";
    std::int32_t mean = 0;
    std::int32_t criticalStd = 0;
    std::int32_t missStd = 0;
    std::int32_t dmgVsArmor = 0;
    std::shared_ptr<VSound> explodeSound;
    std::int32_t life_ticks = 0;  // carried only: nothing counts it down
    double velocity = 0;          // grid pixels: the length of the velocity its shooter gives it
    std::shared_ptr<com::quorbel::models::Actor> actor;
    std::shared_ptr<VActor> vactor;

    // A projectile of the type with its footprint centred on the grid point, on the floor of the
    // level gz falls in, registered with the world; its actor, still without velocity. PR00
    // without the type's isometric actor type; null, silently, off the map or in a cell that is
    // not floor, air or stairs.
    static std::shared_ptr<VActor> makeProjectile(const std::shared_ptr<ProjectileType>& type, double gx, double gy,
                                                  double gz);
    // Plays the explosion to the player and kills the actor, whose listener unregisters the
    // projectile; nothing without an actor or once ended.
    void kill();
    // One world step: the actor's update; PR01 without an actor.
    void update();
    // The damage of a hit on `target` (null: no armour, no guard): a skewed roll shifted down by
    // a non-positive armour sum, at least 0; the player, facing the projectile, may block it
    // with the shield while idle or parry it while attacking.
    std::int32_t damage_to_hit_char(const std::shared_ptr<CharacterData>& target, double mean, double low, double high,
                                    double modifier = 0) const;
};
