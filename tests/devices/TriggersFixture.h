// The trigger tests' bare scene: "Star Tile Manager" as it is, and stand-ins that write what they
// are told into one log, in order: "HUD Behavior" (messages, healing, the action queue, the prompt
// attributes), "Jukebox" (effects), the player's "State Manager" and a scene
// listener for shouted events. Actors are made by hand in groups 0 (players) and 6 (doors).
#pragma once

#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/core/OrvintIsometric.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace triggerstest {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Lines = std::vector<std::string>;
using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

// What the stand-ins were told, in order.
Lines& told();

// SetUp builds the scene afresh for each test. A test then places actors, sets the manager's
// fields with value() and the game's attributes with game(), sends an event with say(), lets time
// pass with ms() and compares told() with the lines it expects.
class Trigger : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is a static that outlives the fixture, so without this the lines of one test
        // would show up in the next.
        told().clear();
        com::quorbel::models::GameModel::makeEmpty();
        auto& iso = OrvintIsometric::state();
        // The save tests rely on these sizes: a strip is 320 pixels wide, so x = 700 lies in strip
        // 2.
        iso.gridWidth = 320;
        iso.gridHeight = 192;
        iso.tileSize = 16;
        iso.tileDepth = 32;
        bare.engine->behaviors = std::make_shared<BehaviorManager>();
        // Group 9 holds what is neither player nor door, such as save tiles and the generator.
        // actorIn looks its group up without a check, so a test may use only these three ids.
        for (int id : {0, 6, 9}) {
            groups.push_back(std::make_shared<com::quorbel::models::actor::Group>(id, "G" + std::to_string(id)));
            bare.engine->groups->set(id, groups.back());
        }
        for (const auto& [name, cls] : sceneBehaviours()) attachToScene(name, cls);
    }

    // SetUp calls this after construction, so a derived fixture can override it to attach another
    // set of behaviours.
    virtual std::vector<std::pair<std::string, std::string>> sceneBehaviours() const {
        return {{"Star Tile Manager", "scripts.Design_332_332_StarTileManager"},
                {"HUD Behavior", "tests.triggers.Hud"},
                {"Jukebox", "tests.triggers.Jukebox"},
                {"Scene Listener", "tests.triggers.SceneListener"}};
    }

    std::shared_ptr<Behavior> attachToScene(const std::string& name, const std::string& cls) {
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 0, name, cls, true, false,
                                            Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(true);
        // init() is called by hand here, as no scene start does it. When the script is not a
        // Script the cast gives null and the step is skipped.
        if (auto s = std::dynamic_pointer_cast<com::quorbel::behavior::Script>(b->script)) s->init();
        return b;
    }
    static std::shared_ptr<Behavior> attach(const ActorPtr& actor, const std::string& name, const std::string& cls) {
        // A manager is made only when the actor has none, so a second behaviour joins the first
        // instead of replacing it.
        if (!actor->behaviors) actor->behaviors = std::make_shared<BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(actor), actor->engine, 0, name, cls, true, false,
                                            Behavior::Attributes{}, "actor", false);
        actor->behaviors->add(b);
        b->initScript(true);
        if (auto s = std::dynamic_pointer_cast<com::quorbel::behavior::Script>(b->script)) s->init();
        return b;
    }
    // An actor of the group at (x, y), its size w x h.
    ActorPtr actorIn(int group, double x, double y, double w = 16, double h = 16) {
        auto a = std::make_shared<com::quorbel::models::Actor>();
        a->engine = bare.engine.get();
        a->groupID = group;
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->setX(x);
        a->setY(y);
        // Doors are looked for through their group, so an actor left out of it would not be found.
        bare.engine->groups->get(group)->addChild(a);
        return a;
    }
    ActorPtr player(double x = 0, double y = 0) {
        auto p = actorIn(0, x, y);
        attach(p, "State Manager", "tests.triggers.StateManager");
        return p;
    }
    void ms(int n) {
        // Time moves in whole steps of 10 ms and a remainder is dropped: ms(4010) makes 401
        // updates, ms(15) just one.
        for (int i = 0; i < n / 10; ++i) bare.engine->update(10);
    }
    static Dynamic game(const char* name) { return Script::getGameAttribute(name); }
    static void game(const char* name, const Dynamic& value) { Script::setGameAttribute(name, value); }
    // The prefix is added here, so say("SaveGame") calls "_customEvent_SaveGame", with a null
    // argument.
    static Dynamic say(const std::string& event) { return Script::sayToScene("Star Tile Manager", "_customEvent_" + event, Dynamic()); }
    static void value(const char* field, const Dynamic& v) { Script::setValueForScene("Star Tile Manager", field, v); }
    static Dynamic value(const char* field) { return Script::getValueForScene("Star Tile Manager", field); }
    // The log's lines that start with the prefix.
    static Lines only(const std::string& prefix) {
        Lines out;
        for (const auto& l : told()) {
            // Searching from position 0 matches at the start alone: "s" keeps "sm ...", "sfx" and
            // "scene ..." but not "held sfx 4".
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }

    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    std::vector<std::shared_ptr<com::quorbel::models::actor::Group>> groups;
};

}  // namespace triggerstest
