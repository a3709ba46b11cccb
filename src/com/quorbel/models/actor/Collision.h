// One collision record of an actor, handed to collision listeners, and its pooled contact points.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

class b2Fixture;

namespace com::quorbel::models::actor {

class Collision;
using CollisionPtr = std::shared_ptr<Collision>;

// For the lead: the engine's dispatch reads only the members below; the collision records
// complete the class (points, bounds, masks, the pool's clear and recycle).
class Collision : public platform::core::Object {
public:
    bool thisFromTop = false;
    bool thisFromLeft = false;
    bool thisFromBottom = false;
    bool thisFromRight = false;
    bool thisCollidedWithActor = false;
    bool thisCollidedWithTile = false;
    bool thisCollidedWithSensor = false;
    bool thisCollidedWithTerrain = false;
    bool otherFromTop = false;
    bool otherFromLeft = false;
    bool otherFromBottom = false;
    bool otherFromRight = false;
    bool otherCollidedWithActor = false;
    bool otherCollidedWithTile = false;
    bool otherCollidedWithSensor = false;
    bool otherCollidedWithTerrain = false;
    ActorPtr thisActor;
    ActorPtr otherActor;
    b2Fixture* thisShape = nullptr;  // non-owning; null in simple physics
    b2Fixture* otherShape = nullptr;
    std::weak_ptr<Collision> linkedCollision;

    // The last pooled record, or a new one.
    static CollisionPtr get() {
        auto& pool = recycledCollisions();
        if (pool.empty()) return std::make_shared<Collision>();
        CollisionPtr c = std::move(pool.back());
        pool.pop_back();
        return c;
    }

    // This record as seen from the other actor, written into c; the two are linked.
    CollisionPtr switchData(const CollisionPtr& c) {
        if (!c) return nullptr;
        c->thisActor = otherActor;
        c->thisShape = otherShape;
        c->thisFromTop = otherFromTop;
        c->thisFromLeft = otherFromLeft;
        c->thisFromBottom = otherFromBottom;
        c->thisFromRight = otherFromRight;
        c->thisCollidedWithActor = otherCollidedWithActor;
        c->thisCollidedWithTile = otherCollidedWithTile;
        c->thisCollidedWithSensor = otherCollidedWithSensor;
        c->thisCollidedWithTerrain = otherCollidedWithTerrain;
        c->otherActor = thisActor;
        c->otherShape = thisShape;
        c->otherFromTop = thisFromTop;
        c->otherFromLeft = thisFromLeft;
        c->otherFromBottom = thisFromBottom;
        c->otherFromRight = thisFromRight;
        c->otherCollidedWithActor = thisCollidedWithActor;
        c->otherCollidedWithTile = thisCollidedWithTile;
        c->otherCollidedWithSensor = thisCollidedWithSensor;
        c->otherCollidedWithTerrain = thisCollidedWithTerrain;
        c->linkedCollision = std::static_pointer_cast<Collision>(shared_from_this());
        linkedCollision = c;
        return c;
    }

    static std::vector<CollisionPtr>& recycledCollisions() {
        static std::vector<CollisionPtr> pool;
        return pool;
    }
};

}  // namespace com::quorbel::models::actor
