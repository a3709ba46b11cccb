// The planar physics of one loaded map, shared by its actors: their vertical gravity and the
// push-out operations. This file is the start of the class; the actor work completes it.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class MapNode;
class VActor;

class VPhysics : public platform::core::Object {
public:
    explicit VPhysics(const std::shared_ptr<MapNode>& owner = nullptr) : owner(owner) {}

    std::weak_ptr<MapNode> owner;  // the map owns its physics
    double gravityZ = -96;

    // Takes the actor out (clears its `physics`).
    void removeVActor(const std::shared_ptr<VActor>& va);
};
