// A projectile in flight: its own isometric actor and its damage roll. This file holds what the
// isometric actors and the world call; projectile types come with the characters work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class VActor;

class Projectile : public platform::core::Object {
public:
    Projectile() = default;

    std::shared_ptr<VActor> vactor;
    std::int32_t mean = 0;
    std::int32_t criticalStd = 0;
    std::int32_t missStd = 0;
    std::int32_t dmgVsArmor = 0;
    std::string displayName;
    std::string name;

    // Plays the explosion to the player (not built yet) and kills the projectile's actor.
    void kill();
    // One world step: the actor's update; PR01 without an actor.
    void update();
};
