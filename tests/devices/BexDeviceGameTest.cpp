// The devices test game (build/testgames/devices) in process: scene 240 begins the game
// "DeviceTest" in its probe and loads "DeviceRoom" through "Load Meta Scene" as after a launch; the
// start flag places the player. The stand-ins log what they are told: the HUD recorder serves the
// "enter" road and the prompt handshake as the real HUD does, the monster probe wakes and sleeps
// with the camera's sector.
#include "../support/ChildProcess.h"
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"
#include "../support/Transcript.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/VObject.h"
#include "scripts/enginetest/DeviceLog.h"
#include "scripts/enginetest/HudRecorder.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "scripts/enginetest/ProbeText.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace bexdevices {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using scripts::enginetest::DeviceLog;
using Strings = std::vector<std::string>;

class DeviceGame : public testsupport::InProcessGame {
protected:
    DeviceGame() : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/devices", std::string(ORVINT_TEST_DATA_DIR) + "/devices") {}

    void SetUp() override {
        ResourceHandler::restart();
        ASSERT_NO_FATAL_FAILURE(start(480, 432, 240));
        // The load runs one chunk a drawn frame; the room starts once it is complete.
        for (int i = 0; i < 120 && trace.count("Exit Load Meta Scene") == 0; ++i) frame();
        ASSERT_EQ(trace.count("Exit Load Meta Scene"), 1);
        frames(5);
    }
    void TearDown() override {
        if (const auto map = ResourceHandler::getMapData("DeviceRoom")) {
            for (const auto& o : map->objects) {
                if (o) o->vactor = nullptr;
            }
            scripts::enginetest::IsoTestMap::release(map);
        }
        ResourceHandler::restart();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(SDL_Keycode sym, SDL_Scancode code) {
        testsupport::pushKey(true, sym, code);
        frame();
        testsupport::pushKey(false, sym, code);
        frame();
    }
    std::shared_ptr<scripts::enginetest::HudRecorder> hud() {
        const auto it = engine->behaviors->cache.find("HUD Behavior");
        return it == engine->behaviors->cache.end()
                   ? nullptr
                   : std::dynamic_pointer_cast<scripts::enginetest::HudRecorder>(it->second->script);
    }
    static com::quorbel::ActorPtr livePlayer() {
        com::quorbel::ActorPtr player;
        if (const auto group = Script::getActorGroup(0)) {
            for (const auto& a : group->list) {
                if (a && a->isAlive()) player = a;
            }
        }
        return player;
    }
    // An actor of `type` at the scene point, on the world layer.
    com::quorbel::ActorPtr make(std::int32_t type, double x, double y) {
        Script::createRecycledActorOnLayer(Script::getActorType(type), x, y, engine->getLayerById(0, true));
        return Script::getLastCreatedActor();
    }

    testsupport::TraceRecorder trace;
};

TEST_F(DeviceGame, TheRoomLoadsAndTheFlagPlacesOnePlayer) {
    EXPECT_EQ(trace.count("Device Probe: game DeviceTest begun on scene 240"), 1);
    EXPECT_EQ(Script::getGameAttribute("Player State").toString(), "idle");
    const auto player = livePlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getType()->ID, 37);
    // The recorders hear the room's start in the loading scene's order, then the camera's
    // announcement of the player's sector once she is set up.
    const Strings want = {"HUD Behavior: _customEvent_EnableVelocity()", "HUD Behavior: _customEvent_PlacePlayer()",
                          "HUD Behavior: _customEvent_InitVariables()", "HUD Behavior: _customEvent_Initialize()",
                          "HUD Behavior: _customEvent_UpdatePlayerSector()"};
    EXPECT_EQ(DeviceLog::linesOf("HUD Behavior"), want);
    EXPECT_EQ(DeviceLog::linesOf("Jukebox").size(), 5u);
}

TEST_F(DeviceGame, RecordersKeepArgumentsAndOrderAcrossBothStandIns) {
    DeviceLog::clear();
    Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage", Dynamic::array({Dynamic("You feel safe here.")}));
    Script::sayToScene("Jukebox", "_customBlock_play_sfx2", Dynamic::array({Dynamic(), Dynamic(0.5)}));
    Script::sayToScene("HUD Behavior", "_customBlock_hud_reducemv", Dynamic::array({Dynamic(3)}));
    Script::sayToScene("HUD Behavior", "NoSuchBlock", Dynamic::array({Dynamic(1)}));
    const Strings want = {"HUD Behavior: _customBlock_hud_setmessage(\"You feel safe here.\")",
                          "Jukebox: _customBlock_play_sfx2(null, 0.5)", "HUD Behavior: _customBlock_hud_reducemv(3)",
                          "HUD Behavior: NoSuchBlock()"};
    EXPECT_EQ(DeviceLog::lines(), want);
}

TEST_F(DeviceGame, EnterServesTheFirstQueuedActorOnlyAndEmptiesTheQueue) {
    const auto h = hud();
    ASSERT_TRUE(h);
    const auto first = make(738, 40, 40), second = make(738, 60, 40);
    Script::sayToScene("HUD Behavior", "_customBlock_hud_add_action", Dynamic::array({Dynamic(first)}));
    Script::sayToScene("HUD Behavior", "_customBlock_hud_add_action", Dynamic::array({Dynamic(second)}));
    // The handshake: a queue survives a drawing pass only while someone writes false between two.
    h->_ClearPromptString = false;
    DeviceLog::clear();
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_EQ(DeviceLog::linesOf("HUD Behavior"),
              Strings{"HUD Behavior: enter: DoAction to(" + scripts::enginetest::describe(Dynamic(first)) + ")"});
    EXPECT_TRUE(h->_ActionTriggerQueue.getArray()->empty());
    DeviceLog::clear();
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_EQ(DeviceLog::linesOf("HUD Behavior"), Strings{"HUD Behavior: enter: nothing queued()"});
}

TEST_F(DeviceGame, ThePromptLineClearsAfterAPassWithoutARefresh) {
    const auto h = hud();
    ASSERT_TRUE(h);
    h->_PromptString = "[ Chest ]";
    h->_ClearPromptString = false;
    frame();
    EXPECT_EQ(h->_PromptString, "[ Chest ]") << "the first pass arms the clear";
    frame();
    EXPECT_EQ(h->_PromptString, "") << "the second, with nobody refreshing, clears";
}

TEST_F(DeviceGame, TheMonsterProbeWakesInTheCameraSectorAndSleepsElsewhere) {
    const auto crawler = make(738, 40, 40);
    ASSERT_TRUE(crawler && crawler->hasBehavior("Enemy Manager"));
    crawler->setValue("Enemy Manager", "_Awake", Dynamic(false));
    // Without a "General Game Manager" the sector reads -1, which the camera never shows.
    crawler->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic::array());
    EXPECT_FALSE(crawler->getValue("Enemy Manager", "_Awake").asBoolean());
    crawler->setValue("Enemy Manager", "_Awake", Dynamic(true));
    crawler->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic::array());
    EXPECT_EQ(trace.count(crawler->toString() + " sleepy time..."), 1);
    crawler->say("Enemy Manager", "_customBlock_em_damage", Dynamic::array({Dynamic(4)}));
    EXPECT_EQ(crawler->getValue("Enemy Manager", "_Damage").asNumber(), 4);
}

// Each scene of the test game run as the program headless with its input file, until the probe
// ends the run. Scene 240 (the jump, the sword and the bow without either, a walk east and back):
// the room's load, the placement at the flag, the controller's room entry and what the recorders
// were told; it has no world step (the in-process tests add "General Game Manager" where they need
// it), so the player walks and stands on her flag's cell. Scene 241 (the world steps): the movers
// start on their hooks' "Ready" (twice with two hooks, never without one) and go with the arrows,
// the NPC mover stands while two perpendicular arrows are held, opposite arrows cancel, and the
// jumper leaves its floor plate on Space with the player and lands. The footstep, one line a logic
// step of a walk, is left out of the kept transcripts.
TEST(DeviceGameRun, EachSceneRunsHeadlessToTheProbesEndAndPrintsItsTranscript) {
    struct Case {
        const char* scene;
        const char* end;  // the probe's last line
    };
    const Case cases[] = {
        {"240", "Device Probe: step 1500: HP 20, the run is done"},
        {"241", "Device Probe: step 1800: HP 20, the run is done"},
    };
    static const std::regex footstep(R"(Jukebox: _customBlock_play_sfx2\(Sound 801 "Footstep", [0-9.]+\)$)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string name = std::string("devices-") + c.scene;
        std::string output;
        const std::string dir = std::string(ORVINT_TESTGAMES_DIR) + "/devices";
        const std::string input = std::string(ORVINT_TEST_DATA_DIR) + "/input/" + name + ".txt";
        const std::vector<std::string> args{e2e::ORVINT, "--headless", "--data-dir", dir,  "--scene", c.scene,
                                            "--seed",    "1",          "--frames",   "3000", "--input", input};
        EXPECT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"}), 0) << output;
        EXPECT_EQ(output.find("event loop ended after"), std::string::npos)
            << "the frame limit ended the run:\n" << output;
        EXPECT_NE(output.find(c.end), std::string::npos) << output;
        std::istringstream in(testsupport::maskMemoryFigures(output));
        std::string kept;
        int steps = 0;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, footstep)) {
                ++steps;
            } else {
                kept += line + "\n";
            }
        }
        EXPECT_GT(steps, 0) << "the walks sound their steps";
        testsupport::expectTranscript(kept, std::string(ORVINT_TEST_DATA_DIR) + "/" + name + "-transcript.txt");
    }
}

}  // namespace bexdevices
