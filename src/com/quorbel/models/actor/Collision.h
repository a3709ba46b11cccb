// One collision record of an actor, handed to collision listeners, and its pooled contact points.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

class b2Contact;
class b2Fixture;
struct b2Manifold;

namespace com::quorbel::models::actor {

// ---- merge note: only what the Box2D contact path reads and writes; the record model's own
// ---- Collision.h / CollisionPoint.h (same names) replace everything below.
class CollisionPoint : public platform::core::Object {
public:
    CollisionPoint(double x = 0, double y = 0, double normalX = 0, double normalY = 0)
        : x(x), y(y), normalX(normalX), normalY(normalY) {}
    double x, y, normalX, normalY;

    static std::shared_ptr<CollisionPoint> get(double x, double y, double normalX, double normalY) {
        auto& pool = state().freedCollisionPoints;
        if (pool.empty()) return std::make_shared<CollisionPoint>(x, y, normalX, normalY);
        auto p = pool.back();
        pool.pop_back();
        p->x = x, p->y = y, p->normalX = normalX, p->normalY = normalY;
        return p;
    }
    static void free(const std::shared_ptr<CollisionPoint>& p) { state().freedCollisionPoints.push_back(p); }

    struct State {
        std::vector<std::shared_ptr<CollisionPoint>> freedCollisionPoints;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void resetStatics() { state() = State{}; }
};

class Collision : public platform::core::Object {
public:
    bool thisFromTop = false, thisFromLeft = false, thisFromBottom = false, thisFromRight = false;
    bool thisCollidedWithActor = false, thisCollidedWithTile = false, thisCollidedWithSensor = false,
         thisCollidedWithTerrain = false;
    bool otherFromTop = false, otherFromLeft = false, otherFromBottom = false, otherFromRight = false;
    bool otherCollidedWithActor = false, otherCollidedWithTile = false, otherCollidedWithSensor = false,
         otherCollidedWithTerrain = false;
    std::vector<std::shared_ptr<CollisionPoint>> points;
    ActorPtr thisActor;
    ActorPtr otherActor;
    b2Fixture* thisShape = nullptr;
    b2Fixture* otherShape = nullptr;
    ActorPtr actorA;
    ActorPtr actorB;

    static void preSolve(b2Contact*, const b2Manifold*) {}
};
// ---- end of merge note

}  // namespace com::quorbel::models::actor
