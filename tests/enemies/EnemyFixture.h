// A bare engine for the enemy behaviours: group 0 "Players" and a plain monster type, a 12 x 12 x 2
// floor grid of 16-pixel tiles (192 wide, levels 32 deep), and recording stand-ins for "HUD
// Behavior", "Jukebox" and "General Game Manager" that log what they are told.
#pragma once

#include "../isometric/actor/IsoActorFixture.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/world/IsometricFloor.h"
#include "platform/core/Random.h"

#include <functional>
#include <string>
#include <vector>

namespace enemytest {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// What the stand-ins were told, one line each: "<block> <args>".
struct Heard {
    std::vector<std::string> lines;
    std::function<double(const ActorPtr&)> sector = [](const ActorPtr&) { return 0.0; };
    // Run by the HUD stand-in on each "hud_dmgplayer", after logging it.
    std::function<void()> onDamage;
    std::vector<std::string> of(const std::string& block) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            if (l.rfind(block + " ", 0) == 0) out.push_back(l.substr(block.size() + 1));
        }
        return out;
    }
    void clear() { lines.clear(); }
};
Heard& heard();

struct EnemyEngine : isotest::IsoEngine {
    EnemyEngine();
    ~EnemyEngine() override;

    // A live actor of the given type at (x, y) (top left; the plain types have no size).
    ActorPtr place(const com::quorbel::ActorTypePtr& type, double x, double y) {
        ActorPtr a = Script::createActor(type, 0, 0, 0);
        a->setXY(x, y);
        return a;
    }
    // The behaviour of that class on the actor, with its attribute pass done by name and `init` run.
    template <class T>
    std::shared_ptr<T> attachScript(const ActorPtr& actor, const std::string& name, const std::string& cls,
                                    const std::vector<std::pair<std::string, Dynamic>>& values = {}) {
        if (!actor->behaviors) actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(actor), &engine, 1, name, cls, true, false, Behavior::Attributes{},
                                            "actor", false);
        actor->addBehavior(b);
        b->initScript(true);
        auto script = std::dynamic_pointer_cast<T>(b->script);
        for (const auto& [field, value] : values) actor->setValue(name, field, value);
        if (script) script->init();
        return script;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.update(10);
    }
    void floorAll(int level = 0) {
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c) IsometricFloor::setFloor(r, c, level, true);
    }

    // Trace lines ending or starting with a text.
    int tracedEnding(const std::string& tail) const {
        int n = 0;
        for (const auto& l : trace.lines)
            n += l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        return n;
    }
    int tracedStarting(const std::string& head) const {
        int n = 0;
        for (const auto& l : trace.lines) n += l.rfind(head, 0) == 0;
        return n;
    }

    std::shared_ptr<com::quorbel::models::actor::Group> playersGroup =
        std::make_shared<com::quorbel::models::actor::Group>(0, "Players");
    com::quorbel::ActorTypePtr playerType;
    com::quorbel::ActorTypePtr monsterType = isotest::makeType(30, "Crawler");
    testsupport::TraceRecorder trace;
};

}  // namespace enemytest
