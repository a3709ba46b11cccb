// A switch of a map made by a special: its type ("gate", "goat"), the key it needs and the gates
// it drives. This file holds what the game objects read; the devices come with the map work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <string>

class PSwitch : public platform::core::Object {
public:
    PSwitch() = default;
    std::string type;
    std::string key_name;
    std::int32_t target_uid = 0;
};
