// The room on the built game, in process: the isometric libraries read as the console reads them,
// "BEX" begun, then scene 30 entered and stepped frame by frame. The Foyer loads chunk by chunk,
// its start flag places the player, its props join the isometric world (the crate falls, the
// statue takes its look from its meta asset, the banner drops its shadow); a map change carries
// the player into the dark Vault, lit by the lamp from the equipped light. The drivers' ways out
// (an engine error, Command+escape, a room without a start flag) and the lamp's and the weapon's
// figures are checked on the same room.
#include "../support/AllocCounter.h"
#include "../support/BuiltGameRoom.h"
#include "../support/Transcript.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/Game.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Random.h"
#include "platform/storage/SharedObject.h"
#include "scripts/iso/Design_406_406_Jukebox2.h"
#include "../support/TempDir.h"
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"
#include "scripts/flow/Design_207_207_LoadMetaScene.h"
#include "scripts/flow/Design_398_398_WinScreenBehavior.h"
#include "scripts/iso/Design_208_208_IsometricRenderer.h"
#include "scripts/iso/Design_11_11_IsometricActor.h"
#include "scripts/iso/Design_195_195.h"
#include "scripts/iso/Design_197_197.h"
#include "scripts/iso/Design_209_209.h"
#include "scripts/iso/Design_285_285_IsometricPhysics.h"
#include "scripts/iso/Design_24_24_IsometricFloor.h"
#include "scripts/iso/Design_553_553_HoldsLamp.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace roomtest {

// Counts the "Ready" signals its actor receives.
class ReadyProbe : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    void _customEvent_Ready() { ++readies; }
    int readies = 0;
};

}  // namespace roomtest

ORVINT_REGISTER_CLASS(roomtest::ReadyProbe, "tests.room.ReadyProbe", com::quorbel::behavior::ActorScript) {
    c.factory([](platform::core::DynamicArray& args) {
         return std::make_shared<roomtest::ReadyProbe>(
             platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
     }).method("_customEvent_Ready", &roomtest::ReadyProbe::_customEvent_Ready);
}

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using LoadMeta = scripts::Design_207_207_LoadMetaScene;
using Renderer = scripts::Design_208_208_IsometricRenderer;
using Lamp = scripts::Design_553_553_HoldsLamp;

// The running script of the behaviour of that display name, as its class.
template <class T>
std::shared_ptr<T> scriptOf(const com::quorbel::behavior::BehaviorManager& behaviors, const std::string& name) {
    auto it = behaviors.cache.find(name);
    return it == behaviors.cache.end() || !it->second ? nullptr : std::dynamic_pointer_cast<T>(it->second->script);
}

class RoomGame : public testsupport::BuiltGameRoom {
protected:
    RoomGame() : BuiltGameRoom(std::string(ORVINT_TEST_DATA_DIR) + "/flow") {}

    // The scene the engine starts in (the console's; the journey starts on the title).
    virtual int firstScene() const { return START_SCENE; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startBuiltGame(firstScene()));
        ASSERT_FALSE(OrvintEngine::errorState()) << allErrors();
    }
    bool inScene(int id) const { return engine->scene && engine->scene->ID == id; }
    // Scene 30 entered and its map loaded to the end ("Exit Load Meta Scene").
    void enterRoom() {
        Script::switchScene(30);
        ASSERT_TRUE(framesUntil([&] { return inScene(30); }));
        ASSERT_TRUE(framesUntil([&] { return trace.has("Exit Load Meta Scene"); })) << allErrors() << lastLines();
    }
    std::string lastLines() const {
        std::string out;
        const std::size_t from = trace.lines.size() > 40 ? trace.lines.size() - 40 : 0;
        for (std::size_t i = from; i < trace.lines.size(); ++i) out += trace.lines[i] + "\n";
        return out;
    }
    template <class T>
    std::shared_ptr<T> sceneScript(const std::string& name) {
        return engine->behaviors ? scriptOf<T>(*engine->behaviors, name) : nullptr;
    }
    std::size_t lineAt(const std::string& line) const {
        auto it = std::find(trace.lines.begin(), trace.lines.end(), line);
        return std::size_t(it - trace.lines.begin());
    }
    static Dynamic game(const char* name) { return Script::getGameAttribute(name); }
};

// ---- loading and placement ----

TEST_F(RoomGame, TheFoyerLoadsPlacesThePlayerAtItsFlagAndStartsTheRoomInOrder) {
    Script::setGameAttribute("Attack Time", Dynamic(7.0));
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
    const std::vector<std::string> road = {
        "Load Meta Scene.Initialize", "EnableVelocity", "Load Meta Scene.PlacePlayer",
        "Player Start Flag.PlacePlayer", "First Place", "Exit Load Meta Scene",
    };
    for (std::size_t i = 0; i < road.size(); ++i) {
        ASSERT_TRUE(trace.has(road[i])) << road[i];
        if (i > 0) {
            EXPECT_LT(lineAt(road[i - 1]), lineAt(road[i])) << road[i - 1] << " before " << road[i];
        }
    }
    EXPECT_FALSE(trace.has("EnableGravity")) << "the loading scene does not shout it";
    EXPECT_EQ(std::count_if(trace.lines.begin(), trace.lines.end(),
                            [](const std::string& l) { return l.rfind("Found Player Flag ", 0) == 0; }),
              1);
    auto meta = sceneScript<LoadMeta>("Load Meta Scene");
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->_CNT, 1);
    EXPECT_GE(meta->_ChunkSize, 1);
    EXPECT_FALSE(meta->getWrapper()->enabled) << "disabled after the load without Lab Mode";

    EXPECT_TRUE(live(1195).empty()) << "the flag recycled itself";
    EXPECT_TRUE(live(1491).empty()) << "the progress bar is recycled";
    auto player = one(37);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(Player::state().vactor, nullptr) << "flagged as the player";
    EXPECT_EQ(Player::state().vactor->owner.lock(), player);
    // The flag's cell: row 8, column 2 of level 0.
    EXPECT_EQ(OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, player)), 8);
    EXPECT_EQ(OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, player)), 2);

    EXPECT_EQ(game("Weapon Equipped"), Dynamic(false)) << "only the lamp is equipped";
    EXPECT_EQ(game("Wielded Name"), Dynamic(std::string()));
    EXPECT_EQ(Script::asNumber(game("Attack Time")), 7) << "kept without a weapon";
}

// In lab mode the loader stays to rebuild the sight map on the tool card's word; the rebuild keeps
// the room as it is: no second start, so no second player and no "Player not found." halt.
TEST_F(RoomGame, ASightMapRebuildInLabModeKeepsTheRoomAndItsOnePlayer) {
    Script::setGameAttribute("Lab Mode", Dynamic(true));
    Script::switchScene(30);
    ASSERT_TRUE(framesUntil([&] { return inScene(30) && !live(1275).empty(); })) << allErrors() << lastLines();
    auto meta = sceneScript<LoadMeta>("Load Meta Scene");
    ASSERT_NE(meta, nullptr);
    ASSERT_TRUE(meta->getWrapper()->enabled) << "kept for the rebuild in lab mode";
    const auto player = one(1275);
    Script::sayToScene("Load Meta Scene", "_customEvent_RegenerateSightMap", Dynamic::array());
    EXPECT_TRUE(trace.has("RegenerateSightMap"));
    ASSERT_TRUE(framesUntil([&] { return meta->_LoadingComplete; }));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
    EXPECT_TRUE(inScene(30));
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), std::string("Load Meta Scene.Initialize")), 1);
    EXPECT_EQ(live(1275).size(), 1u);
    EXPECT_EQ(one(1275), player);
    Script::setGameAttribute("Lab Mode", Dynamic());
}

// Each drawn frame of the load takes one step and shows the map's name and the progress in tenths;
// the frame that finishes shouts "Initialize" and shows nothing more.
TEST_F(RoomGame, TheLoadShowsTheMapsNameAndItsProgressAFrameAtATime) {
    Script::switchScene(30);
    ASSERT_TRUE(framesUntil([&] { return inScene(30); }));
    auto meta = sceneScript<LoadMeta>("Load Meta Scene");
    ASSERT_NE(meta, nullptr);
    auto bar = meta->_LL.getObjectAs<Actor>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType()->ID, 1491);
    ASSERT_TRUE(framesUntil([&] { return meta->_ChunkSize > 0; }));
    std::vector<int> shown;
    int frames = 0;
    while (!meta->_LoadingComplete && frames++ < FRAME_LIMIT) {
        const double before = meta->_cIndex;
        frame();
        if (meta->_LoadingComplete) break;
        EXPECT_GT(meta->_cIndex, before) << "one step in each frame";
        EXPECT_EQ(meta->_m, "Foyer");
        const int tenths = std::stoi(bar->getAnimation());
        EXPECT_EQ(tenths, int(std::min(10.0, std::floor(meta->_cIndex / meta->_ChunkSize * 10 + 0.5))));
        if (!shown.empty()) {
            EXPECT_GE(tenths, shown.back());
        }
        shown.push_back(tenths);
    }
    ASSERT_TRUE(meta->_LoadingComplete);
    EXPECT_GE(shown.size(), 2u);
    EXPECT_TRUE(trace.has("Load Meta Scene.Initialize"));
    EXPECT_FALSE(bar->isAlive()) << "the bar is recycled with the load's end";
}

TEST_F(RoomGame, TheFoyersPropsJoinTheIsometricWorld) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    for (int i = 0; i < 5; ++i) frame();

    auto wall = one(3012);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(OrvintEngine::isIsometric(wall));
    EXPECT_EQ(wall->isometricType, 1);
    EXPECT_TRUE(OrvintEngine::isLightBlocker(wall));
    EXPECT_EQ(OrvintEngine::getOffset(1, wall), 16);

    auto ramp = one(3014);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->isometricType, 2);
    EXPECT_EQ(ramp->getValue("Isometric Floor", "Slope X"), Dynamic(0.5)) << "the map placement's value";
    EXPECT_EQ(Script::asNumber(ramp->getValue("Isometric Floor", "r")), 7);
    EXPECT_EQ(Script::asNumber(ramp->getValue("Isometric Floor", "c")), 4);

    auto statue = one(3011);
    ASSERT_NE(statue, nullptr);
    EXPECT_TRUE(OrvintEngine::isIsometric(statue)) << "doLoad led to Initialize";
    EXPECT_EQ(statue->isometricType, 0);
    EXPECT_TRUE(statue->illuminable);
    ASSERT_TRUE(statue->lightImage.has_value());
    EXPECT_NE((*statue->lightImage)[0 * 6 + 5], nullptr) << "left ambient";
    EXPECT_NE((*statue->lightImage)[1 * 6 + 5], nullptr) << "right ambient";
    EXPECT_NE((*statue->lightImage)[1 * 6 + 4], nullptr) << "right shadow";
    EXPECT_EQ((*statue->lightImage)[0 * 6 + 4], nullptr) << "no left shadow given";
    EXPECT_EQ(statue->getValue("Side Lights", "Use Left Shadow"), Dynamic(false));
    EXPECT_FLOAT_EQ(float(OrvintEngine::getActorLightLevel(statue)), 0.3f);
    EXPECT_FLOAT_EQ(float(OrvintEngine::getShadowMultiplier(statue)), 0.8f);

    auto banner = one(828);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(OrvintEngine::isIsometric(banner));
    EXPECT_EQ(OrvintEngine::getShadowMultiplier(banner), 0) << "its sheet takes the shadow 20 ms later";
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
}

TEST_F(RoomGame, TheCrateHeldInTheAirFallsToTheHallFloor) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    auto crate = one(3010);
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(OrvintEngine::zGravity(crate));
    const double start = OrvintEngine::gridActorPosition(2, crate);
    EXPECT_GE(start, 32) << "placed on level 1";
    ASSERT_TRUE(framesUntil([&] { return OrvintEngine::isOnFloor(crate); }));
    EXPECT_DOUBLE_EQ(OrvintEngine::gridActorPosition(2, crate), 0) << "on the hall's floor";
}

TEST_F(RoomGame, EveryMapHasOneStartFlagAndItsTextsNameTheGameScenesBehaviours) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    for (const char* name : {"Foyer", "Vault"}) {
        SCOPED_TRACE(name);
        auto map = ResourceHandler::getMapData(name);
        ASSERT_NE(map, nullptr);
        const auto flags = std::count_if(map->placements.begin(), map->placements.end(), [](const auto& p) {
            return p && p->asset && p->asset->template_ == "Player Start Flag";
        });
        EXPECT_EQ(flags, 1);
        for (const auto& node : map->metaNodes) {
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(Script::sceneHasBehavior(node->behavior)) << node->behavior;
        }
    }
}

TEST_F(RoomGame, EnableGravityTurnsTheGravityOnAndAPausedEngineRunsNoIteration) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    Script::setValueForScene("Isometric Physics", "_GravityReady", Dynamic(false));
    Script::sayToScene("Isometric Physics", "_customEvent_EnableGravity", Dynamic());
    EXPECT_TRUE(trace.has("EnableGravity"));
    EXPECT_EQ(Script::getValueForScene("Isometric Physics", "_GravityReady"), Dynamic(true));
    // A crate lifted back into the air hangs there while the engine is paused.
    auto crate = one(3010);
    ASSERT_NE(crate, nullptr);
    OrvintEngine::setActorPosition(2, crate, 30);
    engine->pause();
    for (int i = 0; i < 10; ++i) engine->update(10);
    EXPECT_DOUBLE_EQ(OrvintEngine::gridActorPosition(2, crate), 30);
    engine->unpause();
    for (int i = 0; i < 10; ++i) engine->update(10);
    EXPECT_LT(OrvintEngine::gridActorPosition(2, crate), 30);
}

// ---- the render driver ----

TEST_F(RoomGame, TheLitFoyerAdvancesTheDrawStackAndCountsItsFramesEachSecond) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    auto renderer = sceneScript<Renderer>("Isometric Renderer");
    ASSERT_NE(renderer, nullptr);
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_TRUE(renderer->_Ready);
    EXPECT_FALSE(renderer->_InDark);
    EXPECT_GT(renderer->_FPS, 0);
    EXPECT_TRUE(std::any_of(trace.lines.begin(), trace.lines.end(),
                            [](const std::string& l) { return l.rfind("SCR ", 0) == 0; }));
    // The HUD's card holds the stack.
    renderer->_Ready = false;
    const double frames = renderer->_Frames;
    frame();
    EXPECT_EQ(renderer->_Frames, frames);
}

// The Foyer as the player first sees it, the crate landed (golden tests/data/flow/foyer.png, which
// the window's run shares; ORVINT_WRITE_GOLDENS=1 writes it). The hall's Crawlers walk in place at
// the pit's edge: 96 frames in, their step is the one the window's run shows.
TEST_F(RoomGame, TheFoyerLooksAsItsGoldenPicture) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    for (int i = 0; i < 96; ++i) frame();
    compareWithGolden(screenshot(), "foyer.png", "room");
}

TEST_F(RoomGame, AnEngineErrorLeavesForTheErrorScreen) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    OrvintEngine::userError("TS01", "A fault for the test.");
    ASSERT_TRUE(framesUntil([&] { return inScene(33); }));
}

TEST_F(RoomGame, AnErrorDuringATransitionCoversTheScreenUntilTheTransitionEnds) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    Script::switchScene(30, Script::createFadeOut(0.5, Dynamic(0x000000)), Script::createFadeIn(0.5, Dynamic(0x000000)));
    frame();
    ASSERT_TRUE(Script::isTransitioning());
    OrvintEngine::userError("TS02", "A fault during a fade.");
    frame();
    const auto shot = screenshot();
    const std::uint32_t middle = shot[std::size_t(stage->getStageHeight() / 2) * std::size_t(stage->getStageWidth()) +
                                      std::size_t(stage->getStageWidth() / 2)];
    // 0xDFF9D1 under the fade's first, nearly clear, black.
    EXPECT_GT((middle >> 8) & 0xFF, 0xC0u) << std::hex << middle;
    EXPECT_GT((middle >> 16) & 0xFF, 0xB0u) << std::hex << middle;
    EXPECT_TRUE(inScene(30));
    ASSERT_TRUE(framesUntil([&] { return inScene(33); }));
}

TEST_F(RoomGame, CommandAndEscapeLeaveForTheConsoleButEscapeAloneDoesNot) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    testsupport::pushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frame();
    testsupport::pushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_TRUE(inScene(30));
    testsupport::pushKey(true, SDLK_LALT, SDL_SCANCODE_LALT);
    frame();
    testsupport::pushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frame();
    testsupport::pushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    testsupport::pushKey(false, SDLK_LALT, SDL_SCANCODE_LALT);
    ASSERT_TRUE(framesUntil([&] { return inScene(6); }));
}

TEST_F(RoomGame, ARoomWithoutAStartFlagReportsLD00AndReturnsToTheConsole) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    auto meta = sceneScript<LoadMeta>("Load Meta Scene");
    ASSERT_NE(meta, nullptr);
    // The Foyer's only flag has placed the player and recycled itself.
    meta->_customEvent_PlacePlayer();
    EXPECT_EQ(meta->_CNT, 0);
    EXPECT_NE(OrvintEngine::errorCodes().find("LD00"), std::string::npos) << allErrors();
    ASSERT_TRUE(framesUntil([&] { return inScene(6); }));
}

// ---- the Vault: a carried-over player, a dark room and the lamp ----

class VaultGame : public RoomGame {
protected:
    // The player walks out of the Foyer's east exit into the Vault's "fromFoyer".
    void enterVault() {
        ASSERT_NO_FATAL_FAILURE(enterRoom());
        auto vault = ResourceHandler::getMapData("Vault");
        ASSERT_NE(vault, nullptr);
        trace.lines.clear();
        World::currentWorld()->changeMap(vault, 40, 9 * 16 + 8, 0);
        ASSERT_TRUE(framesUntil([&] { return trace.has("Exit Load Meta Scene"); })) << allErrors();
        player = one(37);
        ASSERT_NE(player, nullptr);
        lamp = scriptOf<Lamp>(*player->behaviors, "Holds Lamp");
        ASSERT_NE(lamp, nullptr);
    }
    com::quorbel::ActorPtr player;
    std::shared_ptr<Lamp> lamp;
};

TEST_F(VaultGame, TheCarriedOverPlayerIsLitByTheEquippedLampInTheDarkVault) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
    EXPECT_FALSE(std::any_of(trace.lines.begin(), trace.lines.end(),
                             [](const std::string& l) { return l.rfind("Found Player Flag ", 0) == 0; }))
        << "a carry-over discards the flags unasked";
    EXPECT_TRUE(live(1195).empty());
    auto renderer = sceneScript<Renderer>("Isometric Renderer");
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(Script::asNumber(renderer->DarknessBit), 1) << "the Vault's map text";
    EXPECT_FALSE(renderer->_InDark);
    EXPECT_EQ(game("Current Lamp"), Dynamic(std::string("Lamp"))) << "named from the equipped light";
    EXPECT_EQ(game("Using Lamp"), Dynamic(true));
    EXPECT_TRUE(lamp->_Illuminated);
    EXPECT_TRUE(OrvintEngine::isLight(player));
    EXPECT_DOUBLE_EQ(OrvintEngine::getActorLightReach(player), 160);
    EXPECT_DOUBLE_EQ(OrvintEngine::getActorLightPower(player), 1.2);
    EXPECT_DOUBLE_EQ(OrvintEngine::gridLightOffsetZ(player), 20);
}

TEST_F(VaultGame, WithoutALampTheVaultStaysDarkAndTheDrawStackFrozen) {
    Script::setGameAttribute("Has Lamp", Dynamic(false));
    ASSERT_NO_FATAL_FAILURE(enterVault());
    auto renderer = sceneScript<Renderer>("Isometric Renderer");
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->_InDark);
    EXPECT_FALSE(lamp->_Illuminated);
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(renderer->_FPS, 0);
    EXPECT_EQ(renderer->_Frames, 0);
}

// Each burn takes "Burn Rate" from "Fuel"; below 1 the lamp goes out and stops burning.
TEST_F(VaultGame, TheLampBurnsItsRateAndGoesOutBelowOneFuel) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    struct Row {
        const char* name;
        Dynamic fuel, rate;
        Dynamic left;
        bool lit;
    };
    const Row rows[] = {
        {"integers stay integers", Dynamic(3000), Dynamic(1000), Dynamic(2000), true},
        {"exactly 1 left keeps it lit", Dynamic(2), Dynamic(1), Dynamic(1), true},
        {"floats", Dynamic(2.5), Dynamic(1), Dynamic(1.5), true},
        {"0.999 puts it out", Dynamic(1.999), Dynamic(1), Dynamic(1.999 - 1), false},
        {"a text without a number never goes out", Dynamic("lots"), Dynamic(1), Dynamic(std::nan("")), true},
        {"a missing rate burns nothing", Dynamic(5), Dynamic(), Dynamic(5.0), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Script::setGameAttribute("Current Lamp", Dynamic(std::string("Lamp")));
        Script::setGameAttribute("Using Lamp", Dynamic(true));
        lamp->_Illuminated = true;
        Player::setStatFromInventory("Lamp", "Fuel", row.fuel);
        Player::setStatFromInventory("Lamp", "Burn Rate", row.rate);
        lamp->burn();
        const Dynamic left = Player::getStatFromInventory("Lamp", "Fuel");
        if (row.left.isFloat() && std::isnan(row.left.getFloat())) {
            EXPECT_TRUE(std::isnan(Script::asNumber(left)));
        } else {
            EXPECT_EQ(left, row.left);
        }
        EXPECT_EQ(lamp->_Illuminated, row.lit);
        if (!row.lit) {
            EXPECT_EQ(Player::getStatFromInventory("Lamp", "Burn Rate"), Dynamic(0)) << "the rate, not the fuel";
            EXPECT_EQ(game("Current Lamp"), Dynamic(std::string()));
            EXPECT_EQ(game("Using Lamp"), Dynamic(false));
            EXPECT_FALSE(OrvintEngine::isLight(player));
        }
    }
}

TEST_F(VaultGame, TheLampTracksTheHoldersCellAndADisabledLampNeitherBurnsNorTracks) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    const double row = lamp->_row;
    OrvintEngine::setActorPosition(1, player, OrvintEngine::gridActorPosition(1, player) + 16);
    frame();
    EXPECT_EQ(lamp->_row, row + 1);
    lamp->getWrapper()->enabled = false;
    OrvintEngine::setActorPosition(1, player, OrvintEngine::gridActorPosition(1, player) + 16);
    frame();
    EXPECT_EQ(lamp->_row, row + 1) << "no tracking while disabled";
    Player::setStatFromInventory("Lamp", "Fuel", Dynamic(50));
    lamp->burn();
    EXPECT_EQ(Player::getStatFromInventory("Lamp", "Fuel"), Dynamic(50));
    EXPECT_TRUE(lamp->_Illuminated);
}

// The room's own work in a warm frame (the draw stack advanced, the lamp's cell tracked, the z
// physics stepped) allocates nothing.
TEST_F(VaultGame, AWarmRoomFrameOfTheDriversAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    auto renderer = sceneScript<Renderer>("Isometric Renderer");
    auto physics = engine->behaviors->cache.at("Isometric Physics");
    ASSERT_NE(renderer, nullptr);
    for (int i = 0; i < 30; ++i) frame();
    orvint::test::AllocCounter counter;
    for (int i = 0; i < 20; ++i) {
        renderer->drawFrame(nullptr);
        lamp->trackCell();
        std::dynamic_pointer_cast<scripts::Design_285_285_IsometricPhysics>(physics->script)->step();
    }
    EXPECT_EQ(counter.count(), 0) << "allocations in 20 warm steps of the room's drivers";
}

// ---- weapon values ----

TEST_F(RoomGame, AWieldedWeaponsStatisticsBecomeTheCombatAttributes) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    auto meta = sceneScript<LoadMeta>("Load Meta Scene");
    ASSERT_NE(meta, nullptr);
    Script::setGameAttribute("Armor", Dynamic(3));
    ASSERT_NE(Player::addInventoryByName("Short Sword"), nullptr);
    ASSERT_NE(Player::equip("Short Sword"), 0);
    Player::setStatFromInventory("Short Sword", "Damage Mean", Dynamic("2.5"));
    Player::setStatFromInventory("Short Sword", "Damage STD", Dynamic(true));
    Player::setStatFromInventory("Short Sword", "Stunning Factor", Dynamic());
    meta->_customEvent_InitVariables();
    EXPECT_EQ(game("Weapon Equipped"), Dynamic(true));
    EXPECT_EQ(game("Wielded Name"), Dynamic(std::string("Short Sword")));
    const std::pair<const char*, double> figures[] = {
        {"Wielded Mean", 2.5}, {"Wielded STD", 1},  {"Wielded DMG vs Armor", 2},
        {"Stun Boost", 0},     {"Attack Time", 0.5}, {"Move Points Required", 2},
    };
    for (const auto& [attribute, value] : figures) EXPECT_DOUBLE_EQ(Script::asNumber(game(attribute)), value) << attribute;
    EXPECT_EQ(Script::asNumber(game("Armor")), 3) << "kept with a weapon";

    Player::unequip("Short Sword");
    meta->_customEvent_InitVariables();
    EXPECT_EQ(game("Weapon Equipped"), Dynamic(false));
    for (const char* attribute :
         {"Armor", "Stun Boost", "Wielded Mean", "Wielded STD", "Wielded DMG vs Armor", "Move Points Required"}) {
        EXPECT_EQ(Script::asNumber(game(attribute)), 0) << attribute;
    }
    EXPECT_DOUBLE_EQ(Script::asNumber(game("Attack Time")), 0.5) << "kept without a weapon";
}

// ---- the start flag ----

// "PlacePlayer" on a flag at (40, 56): the player at the flag for a first placement, else at the
// recorded entrance, a far edge resolved against the Foyer's 192 x 192 grid (tile depth 32).
TEST_F(RoomGame, TheStartFlagPlacesThePlayerAtItselfOrAtTheRecordedEntrance) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_EQ(OrvintEngine::getDimension(0), 192);
    struct Row {
        const char* name;
        Dynamic x, y, z, lab;
        double wantX, wantY;
        int type;
        const char* placement;
    };
    const Row rows[] = {
        {"a new game: at the flag", Dynamic(-1), Dynamic(-1), Dynamic(-1), Dynamic(), 40, 56, 37, "First Place"},
        {"entrance x 0", Dynamic(0), Dynamic(30), Dynamic(0), Dynamic(), 0, 30, 37, "Secondary Place"},
        {"no entrance x", Dynamic(), Dynamic(30), Dynamic(0), Dynamic(), 0, 30, 37, "Secondary Place"},
        {"999999 is no far edge", Dynamic(999999), Dynamic(30), Dynamic(0), Dynamic(), 999999, 30, 37,
         "Secondary Place"},
        {"the far edge of level 2", Dynamic(1000000), Dynamic(30), Dynamic(70), Dynamic(), 2 * 192 + 176, 30, 37,
         "Secondary Place"},
        {"the far edge along y", Dynamic(20), Dynamic(1000000), Dynamic(70), Dynamic(), 20, 176, 37, "Secondary Place"},
        {"lab mode", Dynamic(-1), Dynamic(-1), Dynamic(-1), Dynamic(true), 40, 56, 1275, "First Place"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Script::setGameAttribute("Entrance X", row.x);
        Script::setGameAttribute("Entrance Y", row.y);
        Script::setGameAttribute("Entrance Z", row.z);
        Script::setGameAttribute("Lab Mode", row.lab);
        // One player per room: the one placed at load goes first.
        for (int type : {37, 1275}) {
            for (const auto& p : live(type)) Script::recycleActor(p);
        }
        Script::createRecycledActorOnLayer(Script::getActorType(1195), 40, 56, engine->getLayerById(0));
        auto flag = Script::getLastCreatedActor();
        ASSERT_NE(flag, nullptr);
        trace.lines.clear();
        flag->shout("_customEvent_PlacePlayer", Dynamic());
        EXPECT_TRUE(trace.has(row.placement));
        auto player = Script::getLastCreatedActor();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->getType()->ID, row.type);
        EXPECT_DOUBLE_EQ(player->getX(), row.wantX);
        EXPECT_DOUBLE_EQ(player->getY(), row.wantY);
        EXPECT_FALSE(flag->isAlive()) << "the flag recycles itself";
        if (Script::asNumber(row.x) > 999999) {
            EXPECT_EQ(Script::asNumber(game("Entrance X")), row.wantX) << "kept";
        }
        Script::recycleActor(player);
    }
    Script::createRecycledActorOnLayer(Script::getActorType(1195), 40, 56, engine->getLayerById(0));
    auto flag = Script::getLastCreatedActor();
    const auto players = live(37).size();
    flag->shout("_customEvent_Discard", Dynamic());
    EXPECT_FALSE(flag->isAlive());
    EXPECT_EQ(live(37).size(), players) << "a discarded flag makes no player";
}

// ---- set-up values ----

// The floor set-up run again on a placed floor plate with other values: offsets cut toward zero,
// the raw image winning over the animated image actor, no image at all reported and still ready.
TEST_F(RoomGame, TheFloorSetUpPassesItsValuesAndReportsAMissingImage) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_FALSE(OrvintEngine::getFloor(10, 4, 0)) << "a tile floor is no floor of the z physics";
    Script::createRecycledActorOnLayer(Script::getActorType(3016), 64, 160, engine->getLayerById(0));
    auto plate = Script::getLastCreatedActor();
    ASSERT_NE(plate, nullptr);
    auto floor = scriptOf<scripts::Design_24_24_IsometricFloor>(*plate->behaviors, "Isometric Floor");
    ASSERT_NE(floor, nullptr);
    struct Row {
        const char* name;
        double xOffset;
        bool useImageFile, animated, withImageActor;
        int wantOffset;
        bool simulated;
        const char* error;
    };
    const Row rows[] = {
        {"2.7 cuts to 2", 2.7, false, false, true, 2, false, nullptr},
        {"-2.7 cuts to -2", -2.7, false, false, true, -2, false, nullptr},
        {"an animated image actor keeps it simulated", 0, false, true, true, 0, true, nullptr},
        {"the raw image wins over the animation", 0, true, true, true, 0, false, nullptr},
        {"no image at all", 0, false, false, false, 0, false, "FD01"},
    };
    const Dynamic imageActor = floor->ImageActor;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OrvintEngine::resetErrors();
        plate->alwaysSimulate = false;
        auto probe = std::make_shared<Behavior>(Dynamic(plate), engine.get(), 1, "Ready Probe", "tests.room.ReadyProbe",
                                                true, false, Behavior::Attributes{}, "actor", false);
        plate->behaviors->add(probe);
        probe->initScript();
        floor->XOffset = row.xOffset;
        floor->UseImageFile = row.useImageFile;
        floor->ImageFile = "room/crate.png";
        floor->AnimationBit = row.animated;
        floor->ImageActor = row.withImageActor ? imageActor : Dynamic();
        floor->init();
        EXPECT_EQ(OrvintEngine::getOffset(1, plate), row.wantOffset);
        EXPECT_EQ(plate->alwaysSimulates(), row.simulated);
        if (row.error) {
            EXPECT_NE(OrvintEngine::errorCodes().find(row.error), std::string::npos) << allErrors();
        } else {
            EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
        }
        EXPECT_EQ(std::dynamic_pointer_cast<roomtest::ReadyProbe>(probe->script)->readies, 1) << "ready at once";
        EXPECT_TRUE(OrvintEngine::getFloor(10, 4, 0)) << "its cell marked as floor";
    }
}

// The wall piece's set-up run again: integers cut toward zero, the origin as it is, light blocking
// only when asked.
TEST_F(RoomGame, TheWallPieceCutsItsIntegersAndKeepsItsOrigin) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    auto wall = one(3012);
    ASSERT_NE(wall, nullptr);
    auto piece = scriptOf<scripts::Design_209_209>(*wall->behaviors, "Wall Piece");
    ASSERT_NE(piece, nullptr);
    piece->XOffset = 31.9;
    piece->YOffset = -0.5;
    piece->XOrigin = 31.9;
    piece->DrawStackOffset = -3.7;
    piece->_LightBlocker = false;
    OrvintEngine::setLightBlocker(wall, false);
    piece->init();
    EXPECT_EQ(OrvintEngine::getOffset(1, wall), 31);
    EXPECT_EQ(OrvintEngine::getOffset(2, wall), 0);
    EXPECT_EQ(OrvintEngine::getDrawStackOffset(wall), -3);
    EXPECT_DOUBLE_EQ(OrvintEngine::getOriginX(wall), 31.9);
    EXPECT_FALSE(OrvintEngine::isLightBlocker(wall));
    EXPECT_EQ(OrvintEngine::getImageActor2(wall), nullptr) << "no second image without one";
}

// A floor image (195) and then the top face's light images (197) on an actor of the room, each
// attached by hand and told "Initialize" as a placement's start event tells it.
TEST_F(RoomGame, AFloorImageTakesItsTopLightImages) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    Script::createRecycledActorOnLayer(Script::getActorType(3013), 64, 160, engine->getLayerById(0));
    auto actor = Script::getLastCreatedActor();
    ASSERT_NE(actor, nullptr);
    auto attach = [&](int id, const char* name, const char* cls) {
        auto b = std::make_shared<Behavior>(Dynamic(actor), engine.get(), id, name, cls, true, false,
                                            Behavior::Attributes{}, "actor", false);
        actor->behaviors->add(b);
        b->initScript();
        return b->script;
    };
    auto floor = std::dynamic_pointer_cast<scripts::Design_195_195>(attach(195, "Floor Image", "scripts.Design_195_195"));
    auto top = std::dynamic_pointer_cast<scripts::Design_197_197>(attach(197, "Top Lights", "scripts.Design_197_197"));
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(top, nullptr);
    floor->ImageFile = "room/floor-d.png";
    floor->XOffset = 16.9;
    top->Ambient = "room/floor-a.png";
    top->DefaultAmbient = 0.4;
    actor->shout("_customEvent_Initialize", Dynamic());
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
    EXPECT_TRUE(OrvintEngine::isIsometric(actor));
    EXPECT_EQ(actor->isometricType, 2);
    EXPECT_TRUE(actor->alwaysSimulates());
    EXPECT_EQ(OrvintEngine::getOffset(1, actor), 16);
    EXPECT_TRUE(actor->illuminable);
    ASSERT_TRUE(actor->lightImage.has_value());
    EXPECT_NE((*actor->lightImage)[2 * 6 + 5], nullptr) << "the top's ambient";
    EXPECT_EQ((*actor->lightImage)[2 * 6 + 4], nullptr) << "no shadow given";
    EXPECT_TRUE(top->UseAmbient);
    EXPECT_FALSE(top->UseShadow);
    EXPECT_FLOAT_EQ(float(OrvintEngine::getActorLightLevel(actor)), 0.4f);
    // Again: the actor stays listed once among the lit.
    actor->shout("_customEvent_Initialize", Dynamic());
    EXPECT_TRUE(actor->illuminable);
}

// ---- set-up signals ----

TEST_F(RoomGame, APlacedCharacterIsReadyInTheFirstLogicStepAfterItsSetUp) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    Script::createRecycledActorOnLayer(Script::getActorType(37), 40, 40, engine->getLayerById(0));
    auto actor = Script::getLastCreatedActor();
    ASSERT_NE(actor, nullptr);
    auto b = std::make_shared<Behavior>(Dynamic(actor), engine.get(), 1, "Ready Probe", "tests.room.ReadyProbe", true,
                                        false, Behavior::Attributes{}, "actor", false);
    actor->behaviors->add(b);
    b->initScript();
    auto probe = std::dynamic_pointer_cast<roomtest::ReadyProbe>(b->script);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(actor->alwaysSimulates());
    EXPECT_EQ(probe->readies, 0);
    engine->update(10);
    EXPECT_TRUE(actor->alwaysSimulates());
    EXPECT_EQ(probe->readies, 1) << "both 10 ms tasks run in the first task walk";
    engine->update(10);
    EXPECT_EQ(probe->readies, 1);
    EXPECT_EQ(Player::state().vactor->owner.lock(), actor) << "the one set up last is the player";
}

// A character of a VActor type no asset bears: FD05, no flagging (the map keeps its player), and
// "Ready" still reaches its other behaviours.
TEST_F(RoomGame, ACharacterOfAnUnknownVActorTypeIsReportedNotFlaggedAndStillReady) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    const auto player = Player::state().vactor;
    ASSERT_NE(player, nullptr);
    Script::createRecycledActorOnLayer(Script::getActorType(3010), 40, 40, engine->getLayerById(0));
    auto actor = Script::getLastCreatedActor();
    ASSERT_NE(actor, nullptr);
    auto probe = std::make_shared<Behavior>(Dynamic(actor), engine.get(), 1, "Ready Probe", "tests.room.ReadyProbe", true,
                                            false, Behavior::Attributes{}, "actor", false);
    actor->behaviors->add(probe);
    probe->initScript();
    auto b = std::make_shared<Behavior>(Dynamic(actor), engine.get(), 11, "Isometric Actor",
                                        "scripts.Design_11_11_IsometricActor", true, false, Behavior::Attributes{},
                                        "actor", false);
    actor->behaviors->add(b);
    b->initScript(true);
    auto setUp = std::dynamic_pointer_cast<scripts::Design_11_11_IsometricActor>(b->script);
    ASSERT_NE(setUp, nullptr);
    EXPECT_EQ(setUp->_vactorType, "ketmur") << "the default";
    setUp->_vactorType = "nobody";
    setUp->_FlagPlayer = true;
    OrvintEngine::resetErrors();
    setUp->init();
    EXPECT_NE(OrvintEngine::errorCodes().find("FD05"), std::string::npos) << allErrors();
    EXPECT_EQ(actor->orvintData, nullptr);
    EXPECT_EQ(Player::state().vactor, player) << "not flagged";
    EXPECT_TRUE(std::any_of(trace.lines.begin(), trace.lines.end(), [](const std::string& l) {
        return l.find("has no VActor; not flagged as the player") != std::string::npos;
    }));
    engine->update(10);
    EXPECT_EQ(std::dynamic_pointer_cast<roomtest::ReadyProbe>(probe->script)->readies, 1);
}

TEST_F(RoomGame, LightImagesOnAnActorNotYetIsometricSetNothing) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    Script::createRecycledActorOnLayer(Script::getActorType(3011), 40, 40, engine->getLayerById(0));
    auto statue = Script::getLastCreatedActor();
    ASSERT_NE(statue, nullptr);
    statue->setValue("Side Lights", "LeftAmbient", Dynamic(std::string("room/statue-left-a.png")));
    statue->say("Side Lights", "_customEvent_Initialize", Dynamic());
    EXPECT_FALSE(statue->illuminable);
    EXPECT_EQ(statue->getValue("Side Lights", "Use Left"), Dynamic(true));
    EXPECT_TRUE(std::any_of(trace.lines.begin(), trace.lines.end(), [](const std::string& l) {
        return l.find("is not isometric yet") != std::string::npos;
    }));
}

// ---- the restore of "mySave" ----

class RestoreGame : public RoomGame {
protected:
    RestoreGame() {
        platform::storage::SharedObject::setDirectory(saves.path);
        platform::storage::SharedObject::resetStatics();
    }
    ~RestoreGame() override {
        platform::storage::SharedObject::resetStatics();
        platform::storage::SharedObject::setDirectory({});
    }
    // The slot as a game saved it, then the running game's own values over it.
    void saveThenPlayOn(const Dynamic& inventory, const Dynamic& slotTimer) {
        Script::setGameAttribute("Lives", Dynamic(3));
        Script::setGameAttribute("Game Timer", slotTimer);
        Script::setGameAttribute("SFX Mute", Dynamic(true));
        Script::setGameAttribute("Music Mute", Dynamic(false));
        Script::setGameAttribute("Current Track", Dynamic(std::string("slot track")));
        Script::setGameAttribute("Max HP", Dynamic(20));
        Script::setGameAttribute("HP", Dynamic(5));
        Script::setGameAttribute("Saved Inventory List", inventory);
        Script::setGameAttribute("Load Bit", Dynamic(false));
        Script::saveGame("mySave");
        Script::setGameAttribute("Lives", Dynamic(2));
        Script::setGameAttribute("SFX Mute", Dynamic(false));
        Script::setGameAttribute("Music Mute", Dynamic(true));
        Script::setGameAttribute("Current Track", Dynamic(std::string("running track")));
        Script::setGameAttribute("Max HP", Dynamic(7));
        Script::setGameAttribute("HP", Dynamic(-1));
        Script::setGameAttribute("Load Bit", Dynamic(true));
    }
    // Enters the room, watching the Jukebox's playlist each frame for the low-timer cue (797): a
    // short cue has left the playlist again long before the room is up.
    bool enterRoomHearingTheCue() {
        const auto cue = Script::getSound(scripts::Design_207_207_LoadMetaScene::LOW_TIMER_SOUND);
        bool heard = false;
        const auto listen = [&] {
            auto jukebox = sceneScript<scripts::Design_406_406_Jukebox2>("Jukebox");
            const auto list = jukebox ? jukebox->_SFXPlaylist.getArray() : nullptr;
            if (!list) return;
            for (const auto& entry : *list) {
                if (cue && entry.get(0).getObjectAs<com::quorbel::models::Sound>() == cue) heard = true;
            }
        };
        Script::switchScene(30);
        EXPECT_TRUE(framesUntil([&] {
            listen();
            return inScene(30);
        }));
        EXPECT_TRUE(framesUntil([&] {
            listen();
            return trace.has("Exit Load Meta Scene");
        })) << allErrors()
            << lastLines();
        return heard;
    }

    testsupport::TempDir saves{"orvint-room-restore"};
};

TEST_F(RestoreGame, TheRestoreKeepsTheRunningGamesFiveValuesAndRefillsANegativeHP) {
    const Dynamic lampOnly = Dynamic::array({Dynamic::array({Dynamic("Lamp"), Dynamic("true")})});
    saveThenPlayOn(lampOnly, Dynamic(5000.0));
    Script::setGameAttribute("Game Timer", Dynamic(4000.0));
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    EXPECT_EQ(game("Load Bit"), Dynamic(false));
    EXPECT_EQ(Script::asNumber(game("Lives")), 2);
    EXPECT_EQ(Script::asNumber(game("Game Timer")), 4000);
    EXPECT_EQ(game("SFX Mute"), Dynamic(false));
    EXPECT_EQ(game("Music Mute"), Dynamic(true));
    // The scene's Jukebox marks its silent music channel "restart" at its start, before the
    // restore keeps the value: the slot's track never comes back.
    EXPECT_EQ(game("Current Track"), Dynamic(std::string("restart")));
    EXPECT_EQ(Script::asNumber(game("Max HP")), 20) << "restored from the slot";
    EXPECT_EQ(Script::asNumber(game("HP")), 20) << "HP was below 0: the restored Max HP";
    EXPECT_TRUE(Player::hasInventoryByName("Lamp"));
}

// The HUD's bars read the player character's hit and move points, not "HP" and "MV": a death leaves
// them at 0, and the room loaded again (a life lost, or Continue after the game-over screen) must
// show the restored values there too, not empty bars until the next blow or refill.
TEST_F(RestoreGame, TheRestoredHPAndMVAreThePlayerCharactersForTheHudBars) {
    Script::setGameAttribute("MV", Dynamic(12));
    saveThenPlayOn(Dynamic::array(), Dynamic(5000.0));
    Script::setGameAttribute("MV", Dynamic(0));
    ASSERT_TRUE(Player::state().charData);
    Player::state().charData->hp = 0;
    Player::state().charData->en = 0;
    Player::state().charData->max_en = 10;
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    EXPECT_EQ(Script::asNumber(game("HP")), 20) << "HP was below 0: the restored Max HP";
    EXPECT_EQ(OrvintEngine::player_hp(), 20) << "what the hit-point bar shows";
    EXPECT_EQ(OrvintEngine::player_mv(), 10) << "what the move-point bar shows: the slot's 12, at most her 10";
}

// The low-timer cue: "Game Timer" below 3600 after the restore (a value that is no finite number
// counts 0).
TEST_F(RestoreGame, TheLowTimerCuePlaysBelow3600) {
    struct Row {
        const char* name;
        Dynamic timer;
        bool cue;
    };
    const Row rows[] = {
        {"3599.5", Dynamic(3599.5), true},
        {"3600", Dynamic(3600.0), false},
        {"missing", Dynamic(), true},
        {"infinite", Dynamic(std::numeric_limits<double>::infinity()), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        saveThenPlayOn(Dynamic::array(), Dynamic(0.0));
        Script::setGameAttribute("Game Timer", row.timer);
        trace.lines.clear();
        EXPECT_EQ(enterRoomHearingTheCue(), row.cue);
    }
}

// The lives text of a restore shows under the HUD once the room is up: not during the load (the
// HUD had not started and the room's name replaced it before anything was drawn), but after the
// HUD's start-up and its room name, as the prompt's newest line. Lives the table lacks show none.
TEST_F(RestoreGame, TheLivesTextShowsUnderTheHudOnceTheRoomIsUp) {
    struct Row {
        double lives;
        const char* text;
    };
    const Row rows[] = {{2, "You have two chances remaining."}, {1, "This is your final chance."}, {6, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lives);
        saveThenPlayOn(Dynamic::array(), Dynamic(5000.0));
        Script::setGameAttribute("Lives", Dynamic(row.lives));
        trace.lines.clear();
        ASSERT_NO_FATAL_FAILURE(enterRoom());
        for (const char* text : {"You have two chances remaining.", "This is your final chance.",
                                 "You have five chances. Get ready."}) {
            EXPECT_FALSE(trace.has(text)) << "shown during the load: " << text;
        }
        ASSERT_TRUE(framesUntil([&] { return trace.has("InitializeHUD") && trace.has("The Foyer"); })) << lastLines();
        if (!row.text) {
            for (int i = 0; i < 200; ++i) frame();
            const auto& prompt = OrvintEngine::getPrompt();
            ASSERT_FALSE(prompt.empty());
            EXPECT_EQ(prompt.back()->text, "The Foyer");
            continue;
        }
        ASSERT_TRUE(framesUntil([&] { return trace.has(row.text); })) << lastLines();
        EXPECT_GT(lineAt(row.text), lineAt("InitializeHUD"));
        EXPECT_GT(lineAt(row.text), lineAt("The Foyer"));
        const auto& prompt = OrvintEngine::getPrompt();
        ASSERT_FALSE(prompt.empty());
        EXPECT_EQ(prompt.back()->text, row.text) << "the line drawn under the HUD";
    }
}

TEST_F(RestoreGame, ASavedInventoryThatIsNoListLeavesTheInventory) {
    saveThenPlayOn(Dynamic("not a list"), Dynamic(5000.0));
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    EXPECT_TRUE(trace.has("Load Meta Scene: \"Saved Inventory List\" is not a list; the inventory is left as it is"));
    EXPECT_TRUE(Player::hasInventoryByName("Lamp")) << "the game's start inventory stays";
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
}

// ---- a game from the title into the Vault and back ----

// What the console leaves behind (the libraries read, the maps prepared, "BEX" begun), then the
// title: Enter on New Game saves the new game and leaves for the loading scene; the Foyer loads
// and the player stands at its flag; the east exit leads into the dark Vault, lit by the lamp; the
// lamp burns once in 12 s; Command+escape returns to the console, whose "launch" leads to the
// title again, where the menu opens the manual and the about screen and returns; Continue restores
// the saved game into the room; the win screen (reached by a switch: the way to it is the player's,
// not built here) counts its score and Enter returns to the console; launched again, Continue
// restores the room once more; an engine error there leads to the error screen, whose Enter
// returns to the console's error view, where `errors` lists it. The
// trace, kept in tests/data/flow-game-transcript.txt (ORVINT_WRITE_GOLDENS=1 rewrites it), memory
// figures masked.
class JourneyGame : public RestoreGame {
protected:
    int firstScene() const override { return 15; }
    void tap(SDL_Keycode sym, SDL_Scancode code) {
        testsupport::pushKey(true, sym, code);
        frame();
        frame();
        testsupport::pushKey(false, sym, code);
        frame();
        frame();
    }
    // Each character as a person types it, then Enter.
    void typeLine(const std::string& text) {
        for (char c : text) {
            testsupport::pushKey(true, SDLK_a, SDL_SCANCODE_A);
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            t.text.text[0] = c;
            SDL_PushEvent(&t);
            testsupport::pushKey(false, SDLK_a, SDL_SCANCODE_A);
        }
        frame();
        tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    }
    std::vector<std::string> consoleLines() {
        std::vector<std::string> out;
        auto c = engine->behaviors ? scriptOf<scripts::Design_202_202_LoadGameBehavior>(
                                         *engine->behaviors, scripts::Design_202_202_LoadGameBehavior::NAME)
                                   : nullptr;
        if (c && c->_MessagesList.getArray()) {
            for (const auto& l : *c->_MessagesList.getArray()) out.push_back(l.toString());
        }
        return out;
    }
};

TEST_F(JourneyGame, FromTheTitleThroughTheVaultBackToTheConsoleAndOnToTheErrorView) {
    // The console of this run has loaded the game already: its next visit loads nothing.
    Script::setGameAttribute("Game Initialized", Dynamic(true));
    // The Vault's monsters roll their blows, and the HUD's messages in the trace name the damage.
    platform::core::Random::seed(1);
    trace.lines.clear();
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return trace.has("Exit Load Meta Scene"); })) << allErrors() << lastLines();
    EXPECT_TRUE(inScene(30));
    ASSERT_NE(one(37), nullptr);
    const Dynamic fuel = Player::getStatFromInventory("Lamp", "Fuel");

    World::currentWorld()->changeMap(ResourceHandler::getMapData("Vault"), 40, 9 * 16 + 8, 0);
    ASSERT_TRUE(framesUntil([&] { return trace.count("Exit Load Meta Scene") == 2; })) << allErrors() << lastLines();
    EXPECT_EQ(game("Using Lamp"), Dynamic(true));
    // The lamp burns every 12 s, counted from the player's set-up in the room, not from the end of
    // the load: 13 s after the load hold exactly one burn, whatever the room's placements cost.
    for (int i = 0; i < 13 * 60; ++i) frame();
    EXPECT_EQ(Script::asNumber(Player::getStatFromInventory("Lamp", "Fuel")), Script::asNumber(fuel) - 100)
        << "one burn of the lamp's rate";

    testsupport::pushKey(true, SDLK_LALT, SDL_SCANCODE_LALT);
    frame();
    tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    testsupport::pushKey(false, SDLK_LALT, SDL_SCANCODE_LALT);
    ASSERT_TRUE(framesUntil([&] { return inScene(6) && !Script::isTransitioning(); }));
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();

    for (int i = 0; i < 30; ++i) frame();
    typeLine("launch");
    ASSERT_TRUE(framesUntil([&] { return inScene(15) && !Script::isTransitioning(); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "Instructions"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return inScene(29) && !Script::isTransitioning(); })) << lastLines();
    tap(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(framesUntil([&] { return inScene(15) && !Script::isTransitioning(); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "About"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return inScene(32) && !Script::isTransitioning(); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_SPACE, SDL_SCANCODE_SPACE);
    ASSERT_TRUE(framesUntil([&] { return inScene(15) && !Script::isTransitioning(); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "Continue"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return trace.count("Exit Load Meta Scene") == 3; })) << allErrors() << lastLines();
    EXPECT_TRUE(inScene(30));
    EXPECT_EQ(game("Load Bit"), Dynamic(false)) << "the restore took it";

    ASSERT_TRUE(Script::switchSceneIfPresent(11));
    ASSERT_TRUE(framesUntil([&] { return inScene(11) && !Script::isTransitioning(); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    // The score lines shown, into the transcript.
    const auto win = sceneScript<scripts::Design_398_398_WinScreenBehavior>("Win Screen Behavior");
    ASSERT_NE(win, nullptr);
    for (int i = 0; i < 8; ++i) trace.lines.push_back("win screen: " + win->line(i));
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return inScene(6) && !Script::isTransitioning(); })) << lastLines();
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
    for (int i = 0; i < 30; ++i) frame();
    typeLine("launch");
    ASSERT_TRUE(framesUntil([&] { return inScene(15) && !Script::isTransitioning(); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "Continue"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return trace.count("Exit Load Meta Scene") == 4; })) << allErrors() << lastLines();
    EXPECT_TRUE(inScene(30));

    OrvintEngine::userError("TS04", "The journey's fault.");
    ASSERT_TRUE(framesUntil([&] { return inScene(33) && !Script::isTransitioning(); }));
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return inScene(6) && !Script::isTransitioning(); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(OrvintEngine::errorState()) << "the console shows its error view";
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);  // the error view's pause ends with Enter
    typeLine("errors");
    const auto shown = consoleLines();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const std::string& l) { return l.find("TS04") != std::string::npos; }))
        << "errors lists the fault; the console shows:\n" << [&] {
               std::string out;
               for (const auto& l : shown) out += l + "\n";
               return out;
           }();

    std::string output;
    for (const auto& l : trace.lines) output += l + "\n";
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/flow-game-transcript.txt");
}

// A game played to its end leaves its lives, time, finds and doors in the game attributes; the
// game-over screen leads back to the title, and New Game there must start the game definition
// afresh, not the dead game with no lives left, no time and the keys of the last one. Both what
// the new room runs on and what the slot now holds.
TEST_F(JourneyGame, NewGameAfterTheGameOverScreenStartsClean) {
    Script::setGameAttribute("Game Initialized", Dynamic(true));
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);  // "New Game"
    ASSERT_TRUE(framesUntil([&] { return trace.has("Exit Load Meta Scene"); })) << allErrors() << lastLines();
    const auto bex = ResourceHandler::getGame("BEX");
    ASSERT_NE(bex, nullptr);

    // What the game found, opened and spent before its last death.
    for (const char* found : {"Has Key 1", "Has Sword", "Has Crown", "Generator Destroyed"})
        Script::setGameAttribute(found, Dynamic(true));
    Script::setGameAttribute("Has Lamp", Dynamic(false));
    Script::setGameAttribute("Cellar Door", Dynamic(0));
    Script::setGameAttribute("Game Timer", Dynamic(17));
    Script::setGameAttribute("Max HP", Dynamic(35));
    Player::addInventoryByName("Short Sword");
    Script::setGameAttribute("Lives", Dynamic(1));
    Script::shoutToScene("_customEvent_KillPlayer", Dynamic::array());
    ASSERT_TRUE(framesUntil([&] { return inScene(9); })) << lastLines();
    ASSERT_TRUE(framesUntil([&] { return inScene(15) && !Script::isTransitioning(); })) << lastLines();
    EXPECT_EQ(Script::asNumber(game("Lives")), 0);

    trace.lines.clear();
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);  // "New Game"
    ASSERT_TRUE(framesUntil([&] { return trace.has("Exit Load Meta Scene"); })) << allErrors() << lastLines();
    EXPECT_TRUE(inScene(30));
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
    struct Row {
        const char* name;
        Dynamic value;
    };
    const Row start[] = {
        {"Lives", Dynamic(bex->startLives)},     {"Game Timer", Dynamic(bex->startTime)},
        {"HP", Dynamic(bex->startHP)},           {"Max HP", Dynamic(bex->startMaxHP)},
        {"Has Key 1", Dynamic(false)},           {"Has Sword", Dynamic(false)},
        {"Has Crown", Dynamic(false)},           {"Generator Destroyed", Dynamic(false)},
        {"Has Lamp", Dynamic(true)},             {"Cellar Door", Dynamic(1)},
    };
    for (const auto& row : start) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Script::asNumber(game(row.name)), Script::asNumber(row.value)) << "in the new game";
        EXPECT_EQ(Script::asNumber(Script::loadData("mySave", row.name)), Script::asNumber(row.value)) << "in the slot";
    }
    EXPECT_TRUE(Player::hasInventoryByName("Lamp"));
    EXPECT_FALSE(Player::hasInventoryByName("Short Sword")) << "the last game's find";
    ASSERT_NE(one(37), nullptr) << "she stands at the Foyer's flag";
    EXPECT_TRUE(framesUntil([&] { return trace.has("You have two chances remaining."); })) << lastLines();
}

// Paused by the pause key, Command and escape still leave for a console that runs: before, the
// pause went with her into the console, whose start-up waited on it for good (no prompt, no key
// to lift it), and the program had to be killed.
TEST_F(JourneyGame, FromAPausedRoomCommandAndEscapeLeaveForAConsoleThatStartsAndLaunches) {
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(framesUntil([&] { return trace.has("InitializeHUD"); })) << allErrors() << lastLines();
    tap(SDLK_p, SDL_SCANCODE_P);
    ASSERT_TRUE(engine->isPaused());
    testsupport::pushKey(true, SDLK_LALT, SDL_SCANCODE_LALT);
    frame();
    tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    testsupport::pushKey(false, SDLK_LALT, SDL_SCANCODE_LALT);
    ASSERT_TRUE(framesUntil([&] { return inScene(6) && !Script::isTransitioning(); }));
    EXPECT_FALSE(engine->isPaused());
    ASSERT_TRUE(framesUntil([&] { return trace.has("Initialization complete."); })) << lastLines();
    for (int i = 0; i < 30; ++i) frame();
    typeLine("launch");
    ASSERT_TRUE(framesUntil([&] { return inScene(15) && !Script::isTransitioning(); })) << lastLines();
    EXPECT_FALSE(OrvintEngine::errorState()) << allErrors();
}

}  // namespace
