// A bare engine with a real physics world (made by initPhysics, so the contact hooks are the
// engine's own) and actors given their bodies by initBody, stepped at the 10 ms step.
#pragma once

#include "../support/EngineTestSupport.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/physics/B2ContactListener.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace body_test {

using com::quorbel::models::Actor;
using com::quorbel::models::GameModel;
using com::quorbel::models::actor::Collision;
using com::quorbel::models::actor::CollisionPoint;
using com::quorbel::models::physics::PhysicsBody;
using ActorPtr = std::shared_ptr<Actor>;

struct BodyWorld : ::testing::Test {
    testsupport::BareEngine bare;
    com::quorbel::Engine& engine = *bare.engine;
    std::vector<ActorPtr> actors;

    explicit BodyWorld(double gravityY = 10) {
        // Groups 0 to 3, every pair colliding unless a test says otherwise.
        GameModel::state().collisionMap.assign(4, std::vector<bool>(4, true));
        engine.scene->gravityY = gravityY;
        engine.initPhysics();
    }
    ~BodyWorld() override {
        // Records hold their actors (and listeners hold records): break the rings.
        for (auto& a : actors) {
            a->collisions.clear();
            a->collisionListeners = platform::core::Dynamic();
        }
    }

    // A bare actor of this engine at the pixel position (x, y), of the given size.
    ActorPtr bareActor(int ID, int group, double x, double y, double w = 32, double h = 32, int mode = 0) {
        auto a = std::make_shared<Actor>();
        a->engine = &engine;
        a->ID = ID;
        a->groupID = group;
        a->physicsMode = mode;
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->DisplayObject::setX(x);
        a->DisplayObject::setY(y);
        actors.push_back(a);
        return a;
    }

    // An actor with a box body centred on (x, y), its extent known for the screen bounds.
    ActorPtr box(int ID, int group, double x, double y, double w = 32, double h = 32, bool stationary = false,
                 bool sensor = false) {
        ActorPtr a = bareActor(ID, group, x, y, w, h);
        Actor::ShapeArg shape;
        shape.shapes.push_back(Actor::createBox(w, h));
        a->initBody(group, sensor, stationary, false, false, shape);
        extent(*a);
        return a;
    }

    ActorPtr ball(int ID, int group, double x, double y, double radius) {
        ActorPtr a = bareActor(ID, group, x, y, 2 * radius, 2 * radius);
        auto circle = std::make_shared<b2CircleShape>();
        circle->m_radius = static_cast<float>(radius / 10);
        Actor::ShapeArg shape;
        shape.shapes.push_back(circle);
        a->initBody(group, false, false, false, false, shape);
        extent(*a);
        return a;
    }

    static void extent(Actor& a) {
        PhysicsBody(a.body).setOrigin(-a.cacheWidth / 20, -a.cacheHeight / 20);
        PhysicsBody(a.body).setSize(a.cacheWidth / 10, a.cacheHeight / 10);
    }

    // One logic step's physics part: the world step, then each actor's contacts into records.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.physics->step();
            for (auto& a : actors) a->handleCollisions();
        }
    }

    // The records a listener on `a` receives, per call.
    std::shared_ptr<std::vector<std::shared_ptr<Collision>>> listen(Actor& a) {
        auto got = std::make_shared<std::vector<std::shared_ptr<Collision>>>();
        a.collisionListeners = platform::core::Dynamic::array();
        a.collisionListeners.push(platform::core::Dynamic::function([got](platform::core::DynamicArray& args) {
            got->push_back(args.at(0).getObjectAs<Collision>());
            return platform::core::Dynamic();
        }));
        return got;
    }
};

}  // namespace body_test
