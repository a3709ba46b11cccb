// The trigger tiles on the devices test game in process: a chest tile of the game's data made under
// the placed player, told the player's contact each step through the listener it registered (the
// isometric room reports no 2D contacts between them), shows its message once, and Enter (through
// the HUD recorder's action queue, as the real HUD serves it) hands the sword over with its effect.
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/Engine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/VObject.h"
#include "scripts/enginetest/DeviceLog.h"
#include "scripts/enginetest/IsoTestMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace triggersgame {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using scripts::enginetest::DeviceLog;
using Strings = std::vector<std::string>;

class TriggerGame : public testsupport::InProcessGame {
protected:
    TriggerGame()
        : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/devices", std::string(ORVINT_TEST_DATA_DIR) + "/devices") {}

    void SetUp() override {
        ResourceHandler::restart();
        ASSERT_NO_FATAL_FAILURE(start(480, 432, 240));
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
    static com::quorbel::ActorPtr livePlayer() {
        com::quorbel::ActorPtr player;
        if (const auto group = Script::getActorGroup(0)) {
            for (const auto& a : group->list) {
                if (a && a->isAlive()) player = a;
            }
        }
        return player;
    }
    static Strings hudMessages() {
        Strings out;
        for (const auto& l : DeviceLog::linesOf("HUD Behavior")) {
            if (l.find("hud_setmessage") != std::string::npos) out.push_back(l);
        }
        return out;
    }

    testsupport::TraceRecorder trace;
};

TEST_F(TriggerGame, AChestUnderThePlayerShowsItsMessageOnceAndEnterGivesTheSword) {
    const auto player = livePlayer();
    ASSERT_TRUE(player);
    Script::createRecycledActorOnLayer(Script::getActorType(4400), player->getXCenter() - 4, player->getYCenter() - 4,
                                       engine->getLayerById(0, true));
    const auto chest = Script::getLastCreatedActor();
    ASSERT_TRUE(chest && chest->hasBehavior("Star Tile Behavior"));
    // The contact in every logic step, before the actor pass, as the engine would report it.
    bool touch = true;
    const auto manager = std::dynamic_pointer_cast<Script>(engine->behaviors->cache.at("Star Tile Manager")->script);
    manager->addWhenUpdatedListener(nullptr, Dynamic::function([&](platform::core::DynamicArray&) {
                                        if (!touch) return Dynamic();
                                        auto record = std::make_shared<com::quorbel::models::actor::Collision>();
                                        record->thisActor = chest;
                                        record->otherActor = player;
                                        com::quorbel::Engine::invokeListeners2(chest->collisionListeners, Dynamic(record));
                                        return Dynamic();
                                    }));
    auto touching = [&](int n) { frames(n); };
    DeviceLog::clear();
    touching(20);
    const Strings shown = hudMessages();
    ASSERT_EQ(shown.size(), 1u) << "once, though the player stays";
    EXPECT_NE(shown[0].find("A chest."), std::string::npos) << shown[0];
    DeviceLog::clear();
    testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    touching(1);
    testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    touching(3);
    EXPECT_TRUE(Script::getGameAttribute("Has Sword").asBoolean());
    EXPECT_TRUE(trace.has("Trigger: GetItem"));
    const Strings found = hudMessages();
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.back().find("You found a sword!"), std::string::npos) << found.back();
    // The test game has no sound 787: the jukebox is asked for the effect all the same.
    EXPECT_EQ(DeviceLog::linesOf("Jukebox"), Strings{"Jukebox: _customBlock_jb2_playsfx(null)"});
    touch = false;
    frames(2);
}

}  // namespace triggersgame
