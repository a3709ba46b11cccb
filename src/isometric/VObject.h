// A game object of a map (a chest, a potion, a crate): its isometric actor and definition. This
// file is the start of the class; the world-registry work completes it.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class VActor;

class VObject : public platform::core::Object {
public:
    VObject() = default;

    std::shared_ptr<VActor> vactor;
};
