// A gate of a map (a door, a portcullis) driven by a special: opened or closed, moving between.
// This file holds what the game objects read; the gate's motion comes with the map devices.
#pragma once

#include "platform/core/Object.h"

class PGate : public platform::core::Object {
public:
    PGate() = default;
    bool opened = false;
    bool closed = true;
};
