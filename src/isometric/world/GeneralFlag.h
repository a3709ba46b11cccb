// One general flag of a game definition: its state lives in the game attribute of that name.
#pragma once

#include "platform/core/Object.h"

#include <string>

class GeneralFlag : public platform::core::Object {
public:
    explicit GeneralFlag(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};
