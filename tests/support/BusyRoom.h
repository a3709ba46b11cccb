// A busy room on a bare engine with a 12 x 12 floor, for the room-step benchmark and the
// allocation test: 50 monsters of "Enemy Manager" (25 walking at the player, 25 idle), 10 wisps
// hovering, 6 spikeballs orbiting, 4 firing walls and 20 shots in flight, every behaviour said to by
// name as the game's scripts do. Without behaviours the same actors only move at their velocities.
// step() is one 10 ms logic step; the 20 shots go back to their start as they leave the room.
// wallTicks() counts the walls' firing ticks so far.
#pragma once

#include "EngineTestSupport.h"
#include "IsoFloorGrid.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/Trace.h"

#include <box2d/b2_body.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct BusyRoom {
    using ActorPtr = com::quorbel::ActorPtr;
    using Behavior = com::quorbel::behavior::Behavior;
    using Script = com::quorbel::behavior::Script;
    using Dynamic = platform::core::Dynamic;

    // Declared first so that the engine is built before the actors and types below and destroyed
    // after them.
    BareEngine bare{960, 256};
    std::shared_ptr<com::quorbel::models::actor::ActorType> playerType, monsterType, shotType;
    std::vector<ActorPtr> shots, walls, spikeballs;

    // The same actors are placed at the same spots whichever way the flag is set, so two rooms
    // differ only by the cost of their behaviours.
    explicit BusyRoom(bool behaviours) {
        platform::core::Trace::silence();
        com::quorbel::models::GameModel::makeEmpty();
        com::quorbel::Engine::state().NO_PHYSICS = true;
        auto& engine = *bare.engine;
        engine.behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        // The groups must be there before any actor is created, since the types below name 0, 9
        // and 3 as theirs.
        for (int group : {0, 9, 3, 6}) {
            engine.groups->set(group, std::make_shared<com::quorbel::models::actor::Group>(group, "G"));
        }
        auto type = [](int id, int group) {
            return std::make_shared<com::quorbel::models::actor::ActorType>(
                id, 0, "T" + std::to_string(id), group, -1, com::quorbel::models::actor::ActorType::BehaviorValues{},
                b2BodyDef{}, 1, false, true, false);
        };
        playerType = type(50, 0);
        monsterType = type(51, 9);
        shotType = type(52, 3);
        layIsoFloorGrid(0, 12);
        actor(playerType, 96, 96);
        // Gives an actor one behaviour, in a fixed order: initScript makes the script object,
        // setValue then fills its fields by name, and init runs last so that it starts from those
        // values rather than the defaults. Does nothing in a room without behaviours.
        auto with = [&](const ActorPtr& a, const char* name, const char* cls,
                        std::vector<std::pair<const char*, Dynamic>> values) {
            if (!behaviours) return;
            a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
            auto b = std::make_shared<Behavior>(Dynamic(a), &engine, 1, name, cls, true, false, Behavior::Attributes{},
                                                "actor", false);
            a->addBehavior(b);
            b->initScript(true);
            for (const auto& [field, value] : values) a->setValue(name, field, value);
            std::dynamic_pointer_cast<Script>(b->script)->init();
        };
        // Ten to a row, 17 apart, with rows 30 apart: i = 37 stands at 8 + 7 * 17 = 127, 8 + 3 *
        // 30 = 98. Odd ones get both the velocity and the walking flag, which makes 25 of each
        // kind.
        for (int i = 0; i < 50; ++i) {
            auto m = actor(monsterType, 8 + (i % 10) * 17, 8 + (i / 10) * 30);
            m->setXVelocity(i % 2 ? 3 : 0);
            with(m, "Enemy Manager", "scripts.Design_423_423_EnemyManager",
                 {{"_BeginsAwake", Dynamic(true)},
                  {"_WalktoPlayer", Dynamic(i % 2 == 1)},
                  {"_Strikes", Dynamic(false)},
                  {"_InitialDirection", Dynamic(std::string("2"))}});
        }
        // The wisps run the same behaviour as the monsters; the program names given as strings are
        // what makes them act differently.
        for (int i = 0; i < 10; ++i) {
            auto w = actor(monsterType, 20 + i * 15, 170);
            w->setYVelocity(-6);
            with(w, "Enemy Manager", "scripts.Design_423_423_EnemyManager",
                 {{"_BeginsAwake", Dynamic(true)},
                  {"_WalktoPlayer", Dynamic(true)},
                  {"_Strikes", Dynamic(false)},
                  {"_DecisionProgram", Dynamic(std::string("checkwispattack"))},
                  {"_AttackProgram", Dynamic(std::string("initwispattack"))},
                  {"_WalkProgram", Dynamic(std::string("doWisp"))},
                  {"_WalkInitProgram", Dynamic(std::string("initwispwalk"))}});
        }
        // Each starts 32 to the right of its own centre and level with it: i = 2 has its centre at
        // 80, 60 and starts at 112, 60.
        for (int i = 0; i < 6; ++i) {
            auto s = actor(monsterType, 40 + i * 20 + 32, 60);
            with(s, "Rotate Around Point", "scripts.Design_39_39_RotateAroundPoint",
                 {{"CenterX", Dynamic(40.0 + i * 20)}, {"CenterY", Dynamic(60)}, {"TrapDistance", Dynamic(64)}});
            // Sent after init, and only with behaviours, as there is otherwise no script to
            // receive it.
            if (behaviours) s->say("Rotate Around Point", "_customEvent_activate", Dynamic());
            spikeballs.push_back(s);
        }
        for (int i = 0; i < 4; ++i) {
            auto w = actor(monsterType, 10, 20 + i * 40);
            with(w, "Projectile Wall", "scripts.Design_415_415_ProjectileWall",
                 {{"FireRate", Dynamic(0.5)}, {"_ProjectileType", Dynamic(shotType)}});
            if (behaviours) w->say("Projectile Wall", "_customEvent_CheckPlayerSector", Dynamic());
            walls.push_back(w);
        }
        // Spread from 30, 10 to 163, 162, so the shots pass the right-hand limit in step() at
        // different times, not all in one step.
        for (int i = 0; i < 20; ++i) {
            auto s = actor(shotType, 30 + i * 7, 10 + i * 8);
            s->setXVelocity(8);
            with(s, "Projectile Behavior", "scripts.Design_407_407_ProjectileBehavior",
                 {{"_DamagePlayer", Dynamic(true)}});
            shots.push_back(s);
        }
        // Runs the first 100 ms here, after every list is filled, so that one-time set-up work is
        // not counted in the steps a caller measures.
        for (int i = 0; i < 10; ++i) step();  // awake, set up, walking
    }
    // Made at the origin and then moved. Always simulated, so that an actor keeps costing its
    // share of each step wherever it stands relative to the screen.
    ActorPtr actor(const com::quorbel::ActorTypePtr& type, double x, double y) {
        ActorPtr a = Script::createActor(type, 0, 0, 0);
        a->setXY(x, y);
        a->makeAlwaysSimulate();
        return a;
    }
    // Sums the timing index over the four walls. A caller can compare two readings to see that the
    // walls really ran in between; a value that is not a number adds 0.
    double wallTicks() {
        double n = 0;
        for (const auto& w : walls) n += w->getValue("Projectile Wall", "_TimingIndex").numberOrZero();
        return n;
    }
    void step() {
        bare.engine->update(10);
        // Shots leave the room: back to the start, so the room stays as busy.
        for (const auto& s : shots) {
            // Checked after the update, on the position just reached. Every shot returns to x 30,
            // whatever x it was created at, and keeps its y and its velocity; one at exactly 180
            // flies on.
            if (s->getX(false) > 180) s->setX(30, false, true);
        }
    }
};

}  // namespace testsupport
