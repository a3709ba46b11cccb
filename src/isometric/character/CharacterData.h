// A character's statistics: hit points, armour, energy, strike damage. This file holds what the
// isometric actors and the world read; the character rules come with the characters work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

class Mobile;

class CharacterData : public platform::core::Object {
public:
    CharacterData() = default;

    std::int32_t hp = 20;
    std::int32_t armor = 0;
    std::int32_t en = 0;
    bool is_player = false;
    std::weak_ptr<Mobile> owning_mobile;
    std::int32_t strikeMean = 0;
    std::int32_t strikeCriticalStd = 0;
    std::int32_t strikeMissStd = 0;
    std::int32_t strikeDmgVsArmor = 0;

    // Takes n hit points; true while the character lives (hp 0 or more). n < 0 is CD00 and true;
    // the player is held at 0 and always answers true.
    bool decrease_hp(std::int32_t n, bool direct = false);
};
