// The player's behaviours on a small hand-built isometric map (30 columns of 32-pixel tiles,
// 4 rows, 3 levels of 16; sectors 1, 2, 3 over columns 0-9, 10-19, 20-29) in a bare engine, with
// recorders standing in for "HUD Behavior" and "Jukebox" and a probe "Enemy Manager". The
// player's per-step listener is run by `steps` after each engine step, as the engine's actor
// phase would (and the camera's motion watch, when one is attached).
#pragma once

#include "../isometric/map/IsoMapFixture.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Random.h"
#include "scripts/player/Design_321_321_StateManager.h"
#include "scripts/player/Design_644_644_CameraFollow.h"
#include "scripts/player/Design_651_651_GeneralGameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace playertest {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
using Lines = std::vector<std::string>;

// What the scene's stand-ins were told, in order: "setmessage:<text>", "msg2:<text>",
// "reducemv:<n>", "sfx:<sound>", "sfx2:<sound>/<hold>". A bare engine has no game data, so the
// sounds arrive as "none": the block tells the walking sound (with its hold) from the landing.
inline Lines& told() {
    static Lines lines;
    return lines;
}

inline std::string soundText(const DynamicArray& a) {
    const auto s = a.empty() ? nullptr : a[0].getObjectAs<com::quorbel::models::Sound>();
    return s ? std::to_string(s->ID) : "none";
}

class HudStandIn : public com::quorbel::behavior::SceneScript {};
class JukeboxStandIn : public com::quorbel::behavior::SceneScript {};

// A monster's "Enemy Manager": its armour, and the damage it was dealt.
class EnemyProbe : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    double _Armor = 0;
    std::vector<double> hits;
    int checks = 0;
};

// A sector-bound actor's ear: counts "CheckPlayerSector"; may add an actor to a group on hearing.
class SectorEar : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    int checks = 0;
    std::function<void()> onCheck;
};

using SM = scripts::Design_321_321_StateManager;
using GGM = scripts::Design_651_651_GeneralGameManager;
using CF = scripts::Design_644_644_CameraFollow;

class PlayerWorld : public ::testing::Test {
protected:
    void SetUp() override {
        told().clear();
        com::quorbel::models::GameModel::makeEmpty();
        auto& e = *f.bare.engine;
        e.behaviors = std::make_shared<BehaviorManager>();
        e.groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
        for (int id : {9, 15, 18}) e.groups->set(id, std::make_shared<com::quorbel::models::actor::Group>(id, "G"));
        DrawStack::state().currentMap = f.map;
        for (const char* c : {"up", "right", "down", "left", "action1", "action2", "action3"}) {
            com::quorbel::Input::define(c, {});
        }
        scene("HUD Behavior", "tests.devices.HudStandIn");
        scene("Jukebox", "tests.devices.JukeboxStandIn");
        gmm =
            std::dynamic_pointer_cast<GGM>(scene("General Game Manager", "scripts.Design_651_651_GeneralGameManager"));
        ASSERT_TRUE(gmm);
        auto va = f.spawn(48, 48, 0);
        ASSERT_TRUE(va);
        player = f.owners.back();
        player->behaviors = std::make_shared<BehaviorManager>();
        sm = std::dynamic_pointer_cast<SM>(attach(player, "State Manager", "scripts.Design_321_321_StateManager"));
        ASSERT_TRUE(sm);
        // As a new game starts them.
        game("Player State", Dynamic("idle"));
        game("Player Direction", Dynamic("1"));
        onFloor(true);
    }

    std::shared_ptr<platform::core::Object> scene(const char* name, const char* cls) {
        auto b = std::make_shared<Behavior>(Dynamic(f.bare.engine), f.bare.engine.get(), 1, name, cls, true, false,
                                            Behavior::Attributes{}, "scene", false);
        f.bare.engine->behaviors->add(b);
        b->initScript(true);
        if (auto s = std::dynamic_pointer_cast<com::quorbel::behavior::Script>(b->script)) s->init();
        return b->script;
    }
    std::shared_ptr<platform::core::Object> attach(const ActorPtr& a, const char* name, const char* cls) {
        if (!a->behaviors) a->behaviors = std::make_shared<BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(a), f.bare.engine.get(), 1, name, cls, true, false,
                                            Behavior::Attributes{}, "actor", false);
        a->behaviors->add(b);
        b->initScript(true);
        if (auto s = std::dynamic_pointer_cast<com::quorbel::behavior::Script>(b->script)) s->init();
        return b->script;
    }

    // Logic steps of 10 ms: the engine's (timed tasks, key listeners, scene listeners), then the
    // player's listener.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            f.bare.engine->update(10);
            sm->step();
            if (camera) camera->watchMotion();
        }
    }
    void ready() {
        player->say("State Manager", "_customEvent_Ready", Dynamic());
        ASSERT_TRUE(sm->_Ready);
    }
    // The player's floor contact, as its VActor's world step leaves it.
    void onFloor(bool on) {
        player->onFloorBit = on;
        va()->onGround = va()->onGround_temp = on;
    }
    // A held control; its press and release flags cleared as the next frame clears them.
    static void hold(const std::string& control, bool down) {
        if (down) {
            Script::simulateKeyPress(control);
        } else {
            Script::simulateKeyRelease(control);
        }
        com::quorbel::Input::update();
    }
    // A press, heard by the key poll of one logic step, then the release.
    void press(const std::string& control) {
        Script::simulateKeyPress(control);
        steps(1);
        com::quorbel::Input::update();
        hold(control, false);
    }
    std::shared_ptr<VActor> va() const { return std::dynamic_pointer_cast<VActor>(player->orvintData); }
    std::string state() const { return StateManager::getState(player).value_or("<none>"); }
    std::string direction() const { return StateManager::getDirection(player).value_or("<none>"); }
    static Dynamic game(const char* name) { return Script::getGameAttribute(name); }
    static void game(const char* name, const Dynamic& v) { Script::setGameAttribute(name, v); }
    static int count(const std::string& line) {
        int n = 0;
        for (const auto& l : told()) n += l == line;
        return n;
    }

    isotest::IsoMapFixture f{30, 4, 3, {10, 20}};
    std::shared_ptr<CF> camera;
    std::shared_ptr<GGM> gmm;
    ActorPtr player;
    std::shared_ptr<SM> sm;
    testsupport::TraceRecorder trace;
};

}  // namespace playertest
