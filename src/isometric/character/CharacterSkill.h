// One named skill of a character ("Parry", "Shield Block", "Jump", ...) with its level; held in
// its character's skill list and never shared. Made by CharacterData.setSkill.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class CharacterData;

class CharacterSkill : public platform::core::Object {
public:
    // level is cut toward zero.
    CharacterSkill(std::string name = {}, const std::shared_ptr<CharacterData>& owner = nullptr, double level = 0);

    std::weak_ptr<CharacterData> owner;  // the character owns its skills
    std::string name;
    std::int32_t level = 0;
};
