// Actors of the simple physics mode on a bare engine: a mask, a group and a box, placed by their
// centre; the engine's groups hold them in order of making. Shared by the simple-mode suites.
#pragma once

#include "../support/EngineTestSupport.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Mask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace simplefixture {

using com::quorbel::models::Actor;
using com::quorbel::models::GameModel;
using com::quorbel::models::actor::Collision;
using com::quorbel::models::actor::CollisionPtr;
using com::quorbel::models::actor::Group;
using com::quorbel::models::collision::Grid;
using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using ActorPtr = std::shared_ptr<Actor>;

constexpr std::int32_t TILE_ACTOR_ID = 100000000;

struct SimpleScene {
    testsupport::BareEngine bare;
    std::int32_t nextID = 1;

    SimpleScene() {
        for (std::int32_t g : {0, 1, 3}) group(g);
    }

    std::shared_ptr<Group> group(std::int32_t id) {
        auto g = bare.engine->groups->get(id);
        if (!g) {
            g = std::make_shared<Group>(id, "G" + std::to_string(id));
            bare.engine->groups->set(id, g);
        }
        return g;
    }

    // An actor of `groupID` wearing `mask` as shape and HITBOX, box w x h centred at (cx, cy).
    ActorPtr place(std::int32_t groupID, double cx, double cy, double w, double h, std::shared_ptr<Mask> mask,
                   std::vector<std::int32_t> collideTypes = {}) {
        auto a = std::make_shared<Actor>();
        a->engine = bare.engine.get();
        a->ID = nextID++;
        a->physicsMode = 1;
        a->groupID = groupID;
        a->cacheWidth = w;
        a->cacheHeight = h;
        if (mask) {
            mask->collideTypes = std::move(collideTypes);
            a->set_shape(mask);
            a->HITBOX = mask;
        } else {
            // No shape: the plain mask the construction gives every actor stays its HITBOX.
            a->HITBOX = std::make_shared<Mask>();
            a->HITBOX->collideTypes = std::move(collideTypes);
            a->HITBOX->assignTo(a.get());
        }
        a->resetReal(cx, cy);
        group(groupID)->addChild(a);
        return a;
    }

    // A solid hitbox covering the whole box.
    ActorPtr box(std::int32_t groupID, double cx, double cy, double w = 10, double h = 10,
                 std::vector<std::int32_t> collideTypes = {}, bool solid = true) {
        auto mask = std::make_shared<Hitbox>(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 0, 0, solid,
                                             groupID);
        return place(groupID, cx, cy, w, h, mask, std::move(collideTypes));
    }

    // A wall of group 3 whose left edge is at `left` (10 x 100 around y 100).
    ActorPtr wallAt(double left, bool solid = true) { return box(3, left + 5, 100, 10, 100, {}, solid); }

    // A tile layer's collision actor: a grid of 16-pixel cells at the scene origin, in group 1.
    std::pair<ActorPtr, std::shared_ptr<Grid>> tiles(std::int32_t columns, std::int32_t rows) {
        auto grid = std::make_shared<Grid>(columns * 16, rows * 16, 16, 16);
        auto a = place(1, columns * 8, rows * 8, columns * 16, rows * 16, grid);
        a->ID = TILE_ACTOR_ID;
        return {a, grid};
    }

    static std::vector<CollisionPtr> records(Actor& a) {
        std::vector<CollisionPtr> out;
        for (const auto [k, c] : a.simpleCollisions) out.push_back(c);
        return out;
    }
    static std::vector<std::int32_t> keys(Actor& a) {
        std::vector<std::int32_t> out;
        for (const auto [k, c] : a.simpleCollisions) out.push_back(k);
        return out;
    }
    // What the step does after the move of a simple-mode actor that someone listens to.
    static void endStep(Actor& a) {
        a.handleCollisionsSimple();
        a.disposeRemovedCollisionInfo();
    }
};

struct SimpleWorld : ::testing::Test, SimpleScene {};

}  // namespace simplefixture
