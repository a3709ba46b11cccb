// One chest flag of a game definition: its state lives in the game attribute of that name.
#pragma once

#include "platform/core/Object.h"

#include <string>

class ChestFlag : public platform::core::Object {
public:
    explicit ChestFlag(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};
