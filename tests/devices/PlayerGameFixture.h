// The devices test game in process, as the player's tests use it: scene 240 loads "DeviceRoom", the
// start flag places the player (row 6, column 3 of the west sector), its "Isometric Actor" sends
// "Ready", and "General Game Manager" (attached here, as scene 30 carries it) steps the world.
#pragma once

#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/VObject.h"
#include "scripts/enginetest/DeviceLog.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace playergame {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using scripts::enginetest::DeviceLog;

// Boots the devices game, waits for its room to load, adds the manager that steps the world, and
// lets the player settle before a test body runs. Tests then push keys, advance with `frames`, and
// read the outcome from `va`, the game attributes and the device log. Teardown unlinks the map's
// objects and resets the resource handler, whose state outlives a single test.
class PlayerGame : public testsupport::InProcessGame {
protected:
    PlayerGame()
        : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/devices", std::string(ORVINT_TEST_DATA_DIR) + "/devices") {}

    void SetUp() override {
        ResourceHandler::restart();
        // A fatal failure inside `start` returns only from `start`; the wrapper ends SetUp too.
        ASSERT_NO_FATAL_FAILURE(start(480, 432, 240));
        // Capped at 120 frames, so a load that never finishes fails the next assertion instead of
        // hanging.
        for (int i = 0; i < 120 && trace.count("Exit Load Meta Scene") == 0; ++i) frame();
        ASSERT_EQ(trace.count("Exit Load Meta Scene"), 1);
        auto b = std::make_shared<Behavior>(Dynamic(engine), engine.get(), 4002, "General Game Manager",
                                            "scripts.Design_651_651_GeneralGameManager", true, false,
                                            Behavior::Attributes{}, "scene", false);
        engine->behaviors->add(b);
        b->initScript(false);
        frames(30);  // the player's "Ready", and its fall onto the floor
        player = livePlayer();
        ASSERT_TRUE(player);
        va = std::dynamic_pointer_cast<VActor>(player->orvintData);
        ASSERT_TRUE(va);
    }
    void TearDown() override {
        // GoogleTest runs this even after a fatal failure in SetUp, so the map may not be there.
        if (const auto map = ResourceHandler::getMapData("DeviceRoom")) {
            for (const auto& o : map->objects) {
                // The links to actors are cut before the map is released.
                if (o) o->vactor = nullptr;
            }
            scripts::enginetest::IsoTestMap::release(map);
        }
        ResourceHandler::restart();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The last live actor in the group's list wins: for dead, A, B it returns B. Null when the
    // group is missing or nobody in it is alive.
    static com::quorbel::ActorPtr livePlayer() {
        com::quorbel::ActorPtr found;
        if (const auto group = Script::getActorGroup(0)) {
            for (const auto& a : group->list) {
                if (a && a->isAlive()) found = a;
            }
        }
        return found;
    }
    // Counts logged requests since the log was last cleared, so clear it before the action under
    // test.
    static int landings() {
        const auto lines = DeviceLog::linesOf("Jukebox");
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("jb2_playsfx") != std::string::npos; }));
    }
    static std::string game(const char* name) { return Script::getGameAttribute(name).toString(); }

    com::quorbel::ActorPtr player;
    std::shared_ptr<VActor> va;
    // Built with the fixture, before SetUp, which reads the load's trace line from it.
    testsupport::TraceRecorder trace;
};

}  // namespace playergame
