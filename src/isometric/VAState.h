// One named state of a `VActor`, with a handler and an event name for each of its slots. This
// file is the start of the class; the state-machine work completes it.
#pragma once

#include "platform/core/Object.h"

#include <string>

class VAState : public platform::core::Object {
public:
    explicit VAState(std::string name = {}) : name(std::move(name)) {}

    std::string name;
};
