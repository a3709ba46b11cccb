// The game's own Foyer (build/game), in process: its map texts give the room exits their keyed
// north door, and its devices do their deeds when their trigger is used (mostly with the contact
// given by hand, to reach each device at once). A wrong cell on the key tile, a door
// number read as 0 or a chest with the wrong letter shows here. One case walks the player onto a
// chest with the arrows: the placed tile's actor stands at its strip point, the player's where it
// is drawn, and the contact must still be made.
#include "../support/BuiltGameRoom.h"
#include "../support/TempDir.h"
#include "platform/storage/SharedObject.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/StripPoint.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/Player.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PMotor.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "scripts/enemies/Design_423_423_EnemyManager.h"
#include "scripts/player/Design_325_325_GridSceneExit.h"
#include "scripts/player/RoomChange.h"
#include "scripts/player/Design_379_379_WhenKilled.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;

class BexRoom : public testsupport::BuiltGameRoom {
protected:
    BexRoom() : BuiltGameRoom(std::string(ORVINT_TEST_DATA_DIR) + "/devices") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterRoomScene());
        ASSERT_TRUE(loaded());
        for (int i = 0; i < 20; ++i) frame();  // the manager's start-up gate
        player = one(37);
        ASSERT_NE(player, nullptr);
    }
    // The player stands on the tile (as its contact would say), then uses it.
    void use(const ActorPtr& tile) {
        tile->setValue("Star Tile Behavior", "_CanPressEnter", Dynamic(true));
        tile->setValue("Star Tile Behavior", "_Player", Dynamic(player));
        tile->say("Star Tile Behavior", "_customEvent_DoAction", Dynamic());
        for (int i = 0; i < 10; ++i) frame();
    }
    static bool flag(const char* name) { return Script::getGameAttribute(name).asBoolean(); }
    // Into the Vault at its entrance, as its doorway takes her: the load run to its end.
    void enterVault() {
        trace.lines.clear();
        World::currentWorld()->changeMap(ResourceHandler::getMapData("Vault"), 40, 9 * 16 + 8, 0);
        for (int i = 0; i < 600 && !trace.has("Exit Load Meta Scene"); ++i) frame();
        ASSERT_TRUE(trace.has("Exit Load Meta Scene"));
        for (int i = 0; i < 20; ++i) frame();
        player = one(37);
        ASSERT_NE(player, nullptr);
    }
    // Into the Vault's engine room, by the engine, the load run to its end.
    void enterTheEngineRoom() {
        trace.lines.clear();
        World::currentWorld()->changeMap(ResourceHandler::getMapData("Vault"), 148.8, 86.5, 0);
        for (int i = 0; i < 600 && !trace.has("Exit Load Meta Scene"); ++i) frame();
        ASSERT_TRUE(trace.has("Exit Load Meta Scene"));
        for (int i = 0; i < 20; ++i) frame();
        player = one(37);
        ASSERT_NE(player, nullptr);
    }
    // A blow she cannot survive, then the room loaded again from the save with a life fewer.
    void dieAndLoadTheRoomAgain() {
        trace.lines.clear();
        Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(999999.0)}));
        for (int i = 0; i < 600 && !trace.has("Exit Load Meta Scene"); ++i) frame();
        ASSERT_TRUE(trace.has("Exit Load Meta Scene"));
        for (int i = 0; i < 300 && !trace.has("This is your final chance."); ++i) frame();
        ASSERT_TRUE(trace.has("This is your final chance.")) << "a life was lost and the room loaded again";
    }

    // The scene's exits behaviour.
    std::shared_ptr<scripts::Design_325_325_GridSceneExit> gridExits() const {
        const auto it = engine->behaviors->cache.find(scripts::Design_325_325_GridSceneExit::NAME);
        if (it == engine->behaviors->cache.end()) return nullptr;
        return std::dynamic_pointer_cast<scripts::Design_325_325_GridSceneExit>(it->second->script);
    }
    // A lethal blow while she is leaving stands as any death does: the room is loaded again from
    // the save with a life fewer and her hit points back, and she stands in it.
    void expectTheDeathCarriedThrough(double lives) {
        Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(999999.0)}));
        ASSERT_TRUE(loaded()) << "a room is loaded again";
        for (int i = 0; i < 300 && !trace.has("This is your final chance."); ++i) frame();
        EXPECT_TRUE(trace.has("This is your final chance.")) << "loaded from the save";
        EXPECT_EQ(Script::getGameAttribute("Lives").asNumber(), lives - 1);
        EXPECT_GT(Script::getGameAttribute("HP").asNumber(), 0) << "her hit points back, not -1";
        ASSERT_EQ(live(37).size(), 1u) << "she stands in the room again";
    }

    ActorPtr player;
};

// Saves in a folder of the test's own, given back at its end however it ends.
struct SaveFolder {
    explicit SaveFolder(const char* name) : dir{name} {
        platform::storage::SharedObject::setDirectory(dir.path);
        platform::storage::SharedObject::resetStatics();
    }
    ~SaveFolder() {
        platform::storage::SharedObject::resetStatics();
        platform::storage::SharedObject::setDirectory({});
    }
    testsupport::TempDir dir;
};

TEST_F(BexRoom, TheFoyersMapTextsGiveTheExitsTheKeyedNorthDoorToTheVault) {
    const auto gse = gridExits();
    ASSERT_NE(gse, nullptr);
    EXPECT_EQ(gse->NorthExit, "Vault");
    EXPECT_EQ(gse->NorthDoorNumber, 1) << "the map's text \"1\"";
    EXPECT_EQ(gse->SouthDoorNumber, 0);
}

// Entering the room puts the camera on the player's sector and says so, so the hall's monsters
// wake with no sector crossing: without it they would sleep until she left the hall.
TEST_F(BexRoom, TheHallsMonstersWakeOnEntryWithoutASectorChange) {
    const auto crawlerRose = [this] {
        for (const auto& line : trace.lines) {
            if (line.find("Crawler") != std::string::npos && line.ends_with(" rises!")) return true;
        }
        return false;
    };
    for (int i = 0; i < 30 && !crawlerRose(); ++i) frame();
    EXPECT_TRUE(trace.has("CameraInitialize"));
    EXPECT_FALSE(trace.has("Starting Camera Motion")) << "the player has not changed sector";
    EXPECT_TRUE(crawlerRose()) << "a hall Crawler in the player's sector";
}

// What the room makes while it runs (its placed monsters and spikeball, a spawn, a monster's shot,
// the player's remains) goes on the layer the player stands on, under the HUD's layers: made on
// the top layer, a Spit dot showed over the inventory screen.
TEST_F(BexRoom, WhatTheRoomMakesStandsOnThePlayersLayerUnderTheHud) {
    const auto layer = player->getLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->ID, engine->getTopLayer()) << "the HUD's layers lie above the room's";
    const auto onLayer = [&](const ActorPtr& a, const std::string& what) {
        ASSERT_NE(a, nullptr) << what;
        EXPECT_EQ(a->getLayer(), layer) << what << " on layer " << a->getLayerName();
    };
    for (int type : {738, 741, 734}) {
        const auto all = live(type);
        EXPECT_FALSE(all.empty()) << "placed actors of type " << type;
        for (const auto& a : all) onLayer(a, "placed " + std::to_string(type));
    }
    const auto spitters = live(741);
    ASSERT_FALSE(spitters.empty());
    spitters.front()->say("Enemy Manager", "_customEvent_doShoot", Dynamic());
    onLayer(Script::getLastCreatedActor(), "the Spitter's shot");
    const auto crawlers = live(738).size();
    auto spawn = one(4862);
    ASSERT_NE(spawn, nullptr);
    for (const char* n : {"_MinNumberofSpawns", "_MaxNumberofSpawns"}) spawn->setValue("Enemy Spawn Point", n, Dynamic(1));
    // One of its markers' cells (row, column, level), as its search would find it awake.
    spawn->setValue("Enemy Spawn Point", "_CoordinateList",
                    Dynamic::array({Dynamic::array({Dynamic(3), Dynamic(10), Dynamic(0)})}));
    spawn->say("Enemy Spawn Point", "_customEvent_doSpawn", Dynamic());
    ASSERT_GT(live(738).size(), crawlers) << "the spawn point made a Crawler";
    onLayer(Script::getLastCreatedActor(), "a spawned Crawler");
    const auto hook = player->behaviors->cache.find("When Killed");
    ASSERT_NE(hook, player->behaviors->cache.end());
    auto killed = std::dynamic_pointer_cast<scripts::Design_379_379_WhenKilled>(hook->second->script);
    ASSERT_NE(killed, nullptr);
    killed->killed();
    const auto remains = Script::getLastCreatedActor();
    ASSERT_NE(remains, nullptr);
    EXPECT_EQ(remains->getType(), Script::getActorType(scripts::Design_379_379_WhenKilled::REMAINS_TYPE));
    onLayer(remains, "the player's remains");
    // They are drawn, as something left behind: on the placeholder's sprite they were a magenta
    // square where she died.
    const auto image = remains->getCurrentImage();
    ASSERT_NE(image, nullptr);
    std::size_t shown = 0, magenta = 0;
    for (const std::uint32_t p : testsupport::pixels(*image)) {
        shown += (p >> 24) != 0;
        magenta += (p & 0xFFFFFF) == 0xFF00FF && (p >> 24) != 0;
    }
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(magenta, 0u);
}

// A player who enters the hall and stands at the flag is left alone for a fair while: the hall's
// monsters wake, but none strikes or knocks her off the flag for twelve seconds (one four tiles off did in ten).
TEST_F(BexRoom, APlayerStandingAtTheFlagIsNotStruckForTwelveSeconds) {
    const auto va = Player::state().vactor;
    ASSERT_NE(va, nullptr);
    const double hp = Script::asNumber(Script::getGameAttribute("HP"));
    const double x = va->gx, y = va->gy;
    for (int i = 0; i < 12 * 60; ++i) frame();
    EXPECT_EQ(Script::asNumber(Script::getGameAttribute("HP")), hp);
    EXPECT_EQ(va->gx, x);
    EXPECT_EQ(va->gy, y);
}

TEST_F(BexRoom, TheChestsGiveTheSwordAndTheIvoryKey) {
    struct Case {
        int type;
        const char* has;
    };
    for (const Case& c : {Case{4803, "Has Sword"}, Case{4804, "Has Key 1"}}) {
        SCOPED_TRACE(c.has);
        auto chest = one(c.type);
        ASSERT_NE(chest, nullptr);
        EXPECT_FALSE(flag(c.has));
        use(chest);
        EXPECT_TRUE(trace.has("Trigger: GetItem"));
        EXPECT_TRUE(flag(c.has));
    }
}

// The shut cellar door's panel on screen: the brown of its wood in the box its actor is drawn in
// (the hall's floor and walls are grey and tan, never as red against blue, and the keyhole's brass
// is yellower).
int doorPanelPixels(const std::vector<std::uint32_t>& shot, int x0, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 32; ++y)
        for (int x = x0; x < x0 + 16; ++x) {
            if (x < 0 || x >= 480 || y < 0 || y >= 432) continue;
            const std::uint32_t p = shot[std::size_t(y) * 480 + std::size_t(x)];
            const int r = int((p >> 16) & 255), g = int((p >> 8) & 255), b = int(p & 255);
            if (r >= 0x30 && r > b + r / 2 && g > b && 4 * g < 3 * r) ++n;
        }
    return n;
}

// The cellar door stands shut in the doorway between the hall and the cellar, seen, and holds her
// in the hall until the ivory key opens it at the key tile before it; then its open floor takes
// its place and she walks through, and so it stays whenever the room is built again: on her way
// back from the Vault, at a death's reload and at a restore. Before, the shut door was a raw image
// that stopped no one; then an isometric actor that held her but was never drawn (only a move
// files such an actor in its sector's drawing, and the door never moves).
TEST_F(BexRoom, TheCellarDoorHoldsHerInTheHallUntilTheKeyOpensIt) {
    const SaveFolder saves{"orvint-bex-cellar-door"};
    const auto noMonsters = [&] {
        for (int type : {738, 741, 749})
            for (const auto& m : live(type)) Script::recycleActor(m);
        for (int i = 0; i < 10; ++i) frame();
    };
    noMonsters();
    const auto door = one(4814);
    ASSERT_NE(door, nullptr);
    const auto shut = std::dynamic_pointer_cast<VActor>(door->orvintData);
    ASSERT_TRUE(shut) << "the shut door stands in the world";
    EXPECT_EQ(std::floor(shut->gy / 16), 6);
    EXPECT_EQ(std::floor(shut->gx / 16), 5);
    ASSERT_TRUE(shut->dsWrapper);
    EXPECT_TRUE(shut->dsWrapper->on_layer.lock()) << "in its sector's drawing";
    const int x0 = int(std::floor(door->getScreenX())), y0 = int(std::floor(door->getScreenY()));
    EXPECT_GT(doorPanelPixels(screenshot(), x0, y0), 16 * 32 / 2) << "the shut door is seen";
    // From the key tile east along row 6, into the doorway and on towards the cellar.
    const auto walkEast = [&] {
        const auto her = Player::state().vactor;
        if (!her) return 0.0;
        her->set_gx(4 * 16 + 8);
        her->set_gy(6 * 16 + 8);
        her->positionActor();
        frame();
        testsupport::pushKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
        testsupport::pushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
        double east = her->gx;
        for (int i = 0; i < 90; ++i) {
            frame();
            east = std::max(east, her->gx);
        }
        testsupport::pushKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
        testsupport::pushKey(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
        for (int i = 0; i < 40; ++i) frame();
        return east;
    };
    EXPECT_LT(walkEast(), 5 * 16 + 8) << "held in the hall by the shut door, short of its middle";
    trace.lines.clear();
    use(one(4805));
    EXPECT_TRUE(trace.has("You don't have the key."));
    EXPECT_EQ(one(4814), door) << "still shut";
    Script::setGameAttribute("Has Key 1", Dynamic(true));
    use(one(4805));
    EXPECT_TRUE(trace.has("You open the door."));

    // Open, the room as it is now and each time it is built again: the shut door neither stands
    // nor is drawn, the open floor lies in its place, the key tile says so and she walks through.
    std::optional<std::pair<int, int>> fromOpen;
    const auto expectOpen = [&](const char* when) {
        SCOPED_TRACE(when);
        noMonsters();
        EXPECT_TRUE(live(4814).empty()) << "the shut door gone";
        const auto open = one(4815);
        ASSERT_NE(open, nullptr) << "its open floor in its place";
        // Where the shut door was drawn, found from its open floor: the camera may stand elsewhere.
        if (!fromOpen) fromOpen = {x0 - int(std::floor(open->getScreenX())), y0 - int(std::floor(open->getScreenY()))};
        EXPECT_EQ(doorPanelPixels(screenshot(), int(std::floor(open->getScreenX())) + fromOpen->first,
                                  int(std::floor(open->getScreenY())) + fromOpen->second),
                  0)
            << "no shut door drawn";
        trace.lines.clear();
        use(one(4805));
        EXPECT_TRUE(trace.has("The door is open."));
        EXPECT_GT(walkEast(), 6 * 16) << "through the doorway into the cellar";
        EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
    };
    expectOpen("opened by the key");
    ASSERT_NO_FATAL_FAILURE(enterVault());
    trace.lines.clear();
    World::currentWorld()->changeMap(ResourceHandler::getMapData("Foyer"), 40, 9 * 16 + 8, 0);
    ASSERT_TRUE(loaded());
    for (int i = 0; i < 20; ++i) frame();
    player = one(37);
    expectOpen("back from the Vault");
    const Dynamic lives = Script::getGameAttribute("Lives");
    Script::saveGame("mySave");
    ASSERT_NO_FATAL_FAILURE(dieAndLoadTheRoomAgain());
    player = one(37);
    expectOpen("a death's reload of a save made with the door open");

    // A save made while the door was shut restores it shut, seen and holding her, as its flag says.
    Script::setGameAttribute("Cellar Door", Dynamic(1));
    Script::setGameAttribute("Has Key 1", Dynamic(false));
    Script::setGameAttribute("Lives", lives);
    Script::saveGame("mySave");
    ASSERT_NO_FATAL_FAILURE(dieAndLoadTheRoomAgain());
    player = one(37);
    noMonsters();
    const auto again = one(4814);
    ASSERT_NE(again, nullptr) << "restored shut";
    EXPECT_TRUE(live(4815).empty());
    EXPECT_GT(doorPanelPixels(screenshot(), int(std::floor(again->getScreenX())), int(std::floor(again->getScreenY()))),
              16 * 32 / 2)
        << "and seen";
    EXPECT_LT(walkEast(), 5 * 16 + 8) << "and holding her";
    trace.lines.clear();
    use(one(4805));
    EXPECT_TRUE(trace.has("You don't have the key."));
    EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
}

// Nothing else equips a weapon during play: the sword's find puts the game's sword in hand, so
// "action2" swings it (before, it only said there was no weapon), and the HUD's weapon icon shows
// it (it stayed the empty icon); a second find changes nothing.
TEST_F(BexRoom, TheSwordFromItsChestIsInHandSoTheSwordKeySwingsIt) {
    const auto swing = [this] {
        player->say("State Manager", "_customEvent_sword1", Dynamic());
        return Script::getGameAttribute("Player State").toString();
    };
    const auto icon = [] {
        const auto a = Script::getValueForScene("HUD Behavior", "_A2Icon").getObjectAs<com::quorbel::models::Actor>();
        return a ? a->getAnimation() : std::string("no icon");
    };
    EXPECT_EQ(swing(), "idle") << "no weapon yet";
    EXPECT_EQ(icon(), "") << "the empty ground, the picture of no weapon in hand";
    auto chest = one(4803);
    ASSERT_NE(chest, nullptr);
    use(chest);
    EXPECT_TRUE(flag("Weapon Equipped"));
    EXPECT_EQ(icon(), "Short Sword");
    EXPECT_EQ(Script::getGameAttribute("Wielded Name").toString(), "Short Sword");
    EXPECT_GT(Script::getGameAttribute("Wielded Mean").asNumber(), 0);
    for (int i = 0; i < 120; ++i) frame();  // the find's "item" state ends
    EXPECT_EQ(swing(), "attack");
    for (int i = 0; i < 120; ++i) frame();
    use(chest);
    EXPECT_EQ(Player::countInventoryByName("Short Sword"), 1);
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// A room change ends the player's actor to carry her over: her death hook stays quiet, so the
// change costs no life and leaves no remains (before, the Vault was entered with one life left).
TEST_F(BexRoom, EnteringTheVaultCostsNoLife) {
    const double lives = Script::getGameAttribute("Lives").asNumber();
    ASSERT_EQ(lives, 2);
    ASSERT_TRUE(scripts::RoomChange::enterRoom("Vault"));
    for (int i = 0; i < 600 && !trace.has("World is now map Vault"); ++i) frame();
    ASSERT_TRUE(trace.has("World is now map Vault"));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_TRUE(trace.has("When Killed: the player is carried into another room; no death"));
    EXPECT_EQ(Script::getGameAttribute("Lives").asNumber(), lives);
    EXPECT_TRUE(live(1019).empty()) << "no remains";
    ASSERT_EQ(live(37).size(), 1u) << "the player stands in the Vault";
}

// From the flag (grid 32, 128) down and left together walk along the grid's y onto the sword chest
// of cell (10, 2); its message shows and Enter (through the HUD) opens it, with no contact given.
TEST_F(BexRoom, WalkedOntoTheSwordChestThePlayerGetsItsMessageAndEnterOpensIt) {
    auto chest = one(4803);
    ASSERT_NE(chest, nullptr);
    const auto va = Player::state().vactor;
    ASSERT_NE(va, nullptr);
    auto reach = [&] { return std::hypot(chest->getXCenter() - strip_point::stripX(*va), chest->getYCenter() - va->gy); };
    auto shown = [] {
        int n = 0;
        if (auto list = Script::getValueForScene("HUD Behavior", "_Messages").getArray()) {
            for (const auto& m : *list) {
                if (auto entry = m.getArray(); entry && !entry->empty()) n += (*entry)[0].toString() == "An old chest.";
            }
        }
        return n;
    };
    ASSERT_GE(reach(), 16.0) << "the flag is not on the chest";
    EXPECT_EQ(shown(), 0);
    testsupport::pushKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
    testsupport::pushKey(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
    for (int i = 0; i < 240 && reach() > 4; ++i) frame();
    testsupport::pushKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
    testsupport::pushKey(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_LT(reach(), 16.0) << "grid " << va->gx << ", " << va->gy << ", " << va->gz;
    EXPECT_EQ(shown(), 1) << "once, though the player stays";
    EXPECT_FALSE(trace.has("Trigger: GetItem"));
    testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(trace.has("Trigger: GetItem"));
    EXPECT_TRUE(flag("Has Sword"));
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// Between the sword's and the key's chests (a tile apart) she is in reach of both, and Enter opens
// the one the screen names: the chest whose message came last. Walking from one chest toward the
// other, the far one names itself a tile off its point, while she still stands nearer the one she
// left; Enter opened the nearer (or, before that, the one made first): "A small chest." shown, she
// heard "The chest is empty..." of the emptied sword chest.
TEST_F(BexRoom, BetweenTwoChestsEnterOpensTheOneTheScreenNames) {
    const auto sword = one(4803), key = one(4804);
    const auto va = Player::state().vactor;
    ASSERT_TRUE(sword && key && va);
    const auto standAt = [&](double towardKey) {  // of the way from the sword's chest to the key's
        va->set_gx(sword->getXCenter() + towardKey * (key->getXCenter() - sword->getXCenter()));
        va->set_gy(sword->getYCenter() + towardKey * (key->getYCenter() - sword->getYCenter()));
        va->positionActor();
        for (int i = 0; i < 10; ++i) frame();
    };
    const auto inReach = [](const ActorPtr& chest) {
        return chest->getValue("Star Tile Behavior", "_CanPressEnter").asBoolean();
    };
    const struct {
        const char* where;
        double from, to;
        const char* named;
        const char* item;
    } cases[] = {
        {"from the sword's chest, nearer it", -0.2, 0.35, "A small chest.", "Has Key 1"},
        {"from the key's chest, nearer it", 1.2, 0.65, "An old chest.", "Has Sword"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        standAt(c.from);
        ASSERT_NE(inReach(sword), inReach(key)) << "in reach of the chest she starts at only";
        standAt(c.to);
        ASSERT_TRUE(inReach(sword) && inReach(key)) << "in reach of both";
        const auto named = Script::getValueForScene("HUD Behavior", "_MessageData").getArray();
        ASSERT_TRUE(named && !named->empty());
        ASSERT_EQ((*named)[0].toString(), c.named);
        EXPECT_FALSE(flag(c.item));
        testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
        frame();
        testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_TRUE(flag(c.item));
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

TEST_F(BexRoom, TheKeyTileOpensTheCellarDoorInTheDoorwayOnlyWithTheKey) {
    auto tile = one(4805);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(live(4814).size(), 1u) << "the door shut at the start";
    use(tile);
    EXPECT_EQ(live(4814).size(), 1u) << "no key: still shut";
    EXPECT_EQ(Script::asNumber(Script::getGameAttribute("Cellar Door")), 1);
    Script::setGameAttribute("Has Key 1", Dynamic(true));
    use(tile);
    EXPECT_EQ(Script::asNumber(Script::getGameAttribute("Cellar Door")), 0);
    EXPECT_TRUE(live(4814).empty()) << "the shut door is gone";
    ASSERT_EQ(live(4815).size(), 1u) << "its open form stands in its place";
    EXPECT_EQ(live(4815).front()->getLayer(), player->getLayer()) << "on the room's layer, under the HUD";
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// In the Vault: the bomb lets the switch wreck the monster engine ("D"); the wand's runes send the
// player onto the balcony on the dividing wall, from which she can step down.
// The Vault's bolt walls fire onto the player's layer too, not over the HUD.
TEST_F(BexRoom, TheVaultsBoltWallsShootOntoThePlayersLayer) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    const auto walls = live(667);
    ASSERT_FALSE(walls.empty());
    const auto boltType =
        walls.front()->getValue("Projectile Wall", "_ProjectileType").getObjectAs<com::quorbel::models::actor::ActorType>();
    ASSERT_NE(boltType, nullptr);
    walls.front()->say("Projectile Wall", "_customEvent_InitFire", Dynamic());
    ActorPtr bolt;
    for (int i = 0; i < 300 && !bolt; ++i) {
        frame();
        if (auto last = Script::getLastCreatedActor(); last && last->getType() == boltType) bolt = last;
    }
    ASSERT_NE(bolt, nullptr) << "the wall fired";
    EXPECT_EQ(bolt->getLayer(), player->getLayer());
    EXPECT_NE(bolt->getLayerID(), engine->getTopLayer());
}

namespace {

// Where she stands in the engine room for one bolt of the rapid wall (column 9 of the north wall).
struct BoltStand {
    const char* where;
    double gx, gy;
    bool hit;
};
const BoltStand BOLT_STANDS[] = {
    {"in its column, a row south of it", 152, 40, true},
    {"in its column, eight rows south of it", 152, 152, true},
    {"two columns west, in the way out's column", 120, 56, false},
};

}  // namespace

// The engine room's bolt walls each shoot down their own column, along the room: a bolt hurts her
// in its column, wherever she stands along it, and knocks her on the way it flew (south, down the
// column); two columns aside it passes her by. Before, the bolts never flew: made where their wall
// is drawn, below the grid's area, "Die on Leave Scene" recycled them as they armed; their sprite
// had no collision box; they flew straight down the screen; and a hit knocked her west, taking the
// bolt's flight on screen for a direction on the grid.
TEST_F(BexRoom, TheVaultsBoltsFlyDownTheirColumnAndKnockHerOnTheWayTheyFly) {
    ASSERT_NO_FATAL_FAILURE(enterTheEngineRoom());
    for (int type : {751, 753, 667})
        for (const auto& a : live(type)) Script::recycleActor(a);  // only the rapid wall shoots
    const auto wall = one(669);
    const auto her = Player::state().vactor;
    ASSERT_TRUE(wall && her);
    wall->setValue("Projectile Wall", "_PlayerinSector", Dynamic(false));  // no chain of its own
    for (int i = 0; i < 300; ++i) frame();  // a pending tick fired and its bolt gone
    for (const auto& s : BOLT_STANDS) {
        SCOPED_TRACE(s.where);
        her->set_gx(s.gx);
        her->set_gy(s.gy);
        her->positionActor();
        for (int i = 0; i < 80; ++i) frame();  // past the 200 ms in which she cannot be hurt again
        her->set_gx(s.gx);
        her->set_gy(s.gy);
        her->positionActor();
        Script::setGameAttribute("HP", Dynamic(20.0));
        trace.lines.clear();
        wall->say("Projectile Wall", "_customEvent_InitFire", Dynamic());
        for (int i = 0; i < 4 * 65 && !trace.has("You take 2."); ++i) frame();
        EXPECT_EQ(trace.has("You take 2."), s.hit) << "the bolt's two points";
        if (!s.hit) continue;
        for (int k = 0; k < 30; ++k) frame();
        EXPECT_GT(her->gy - s.gy, 4) << "knocked south, down the column";
        EXPECT_LT(std::abs(her->gx - s.gx), 0.25 * (her->gy - s.gy)) << "not across it";
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

TEST_F(BexRoom, TheVaultsSwitchWrecksTheEngineAndTheTeleporterLiftsOntoABalconyLeftByADrop) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    auto engineActor = one(625);
    ASSERT_NE(engineActor, nullptr);
    const auto whole = engineActor->getCurrentImage();
    auto sw = one(4808);
    ASSERT_NE(sw, nullptr);
    use(sw);
    EXPECT_FALSE(flag("Generator Destroyed")) << "no bomb yet";
    Script::setGameAttribute("Has Bomb", Dynamic(true));
    use(sw);
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_TRUE(flag("Generator Destroyed"));
    EXPECT_EQ(engineActor->getAnimation(), "D");
    const auto wrecked = engineActor->getCurrentImage();
    ASSERT_TRUE(wrecked && whole);
    EXPECT_NE(testsupport::pixels(*wrecked), testsupport::pixels(*whole)) << "drawn wrecked, not whole";

    Script::setGameAttribute("Has Wand", Dynamic(true));
    auto runes = one(4809);
    ASSERT_NE(runes, nullptr);
    trace.lines.clear();
    use(runes);
    for (int i = 0; i < 900 && !trace.has("Exit Load Meta Scene"); ++i) frame();
    ASSERT_TRUE(trace.has("Exit Load Meta Scene"));
    for (int i = 0; i < 120; ++i) frame();
    const auto va = Player::state().vactor;
    ASSERT_NE(va, nullptr);
    EXPECT_NEAR(va->gx, 80, 1);
    EXPECT_NEAR(va->gy, 48, 1);
    EXPECT_NEAR(va->gz, 32, 1) << "on the balcony, not fallen to the floor";
    EXPECT_TRUE(OrvintEngine::errors().empty());

    // Her way on: west off the balcony she drops to the gallery's floor and walks there; before,
    // the balcony's edge held her for good.
    Script::simulateKeyPress("up");
    Script::simulateKeyPress("left");
    for (int i = 0; i < 60; ++i) frame();
    Script::simulateKeyRelease("up");
    Script::simulateKeyRelease("left");
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_LT(va->gx, 80 - 8) << "off the balcony";
    EXPECT_NEAR(va->gz, 0, 1) << "down on the gallery's floor";
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// The engine once wrecked stays wrecked: the Vault built again (her way back in from the Foyer, the
// wand's reload, a restore of a save made after the blast) gives its actor the wrecked look again,
// not the whole engine's beside the switch that says it has been destroyed.
TEST_F(BexRoom, TheWreckedEngineTakesItsWreckedLookWheneverTheVaultIsBuiltAgain) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    const auto first = one(625);
    ASSERT_NE(first, nullptr);
    const auto whole = first->getCurrentImage();
    ASSERT_NE(whole, nullptr);
    Script::setGameAttribute("Has Bomb", Dynamic(true));
    auto sw = one(4808);
    ASSERT_NE(sw, nullptr);
    use(sw);
    for (int i = 0; i < 90; ++i) frame();
    ASSERT_TRUE(flag("Generator Destroyed"));

    ASSERT_NO_FATAL_FAILURE(enterVault());
    const auto again = one(625);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getAnimation(), "D");
    const auto drawn = again->getCurrentImage();
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(testsupport::pixels(*drawn), testsupport::pixels(*whole)) << "drawn wrecked, not whole";
    EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
}

// The engine as the room draws it: the screen over its cell, with the monsters, the bolt walls
// and their bolts taken away first so that nothing else crosses it.
std::vector<std::uint32_t> engineOnScreen(const std::vector<std::uint32_t>& shot, const ActorPtr& engine) {
    const int x0 = int(std::floor(engine->getScreenX())), y0 = int(std::floor(engine->getScreenY()));
    std::vector<std::uint32_t> cell;
    for (int y = y0; y < y0 + 32; ++y)
        for (int x = x0; x < x0 + 32; ++x) cell.push_back(x >= 0 && x < 480 && y >= 0 && y < 432 ? shot[y * 480 + x] : 0);
    return cell;
}

// Its two marks on screen: the running engine's green panel light, the wreck's glowing embers.
struct EngineMarks {
    int panelLight = 0, embers = 0;
};
EngineMarks marksOf(const std::vector<std::uint32_t>& cell) {
    EngineMarks m;
    for (const auto p : cell) {
        const int r = int((p >> 16) & 255), g = int((p >> 8) & 255);
        if (g >= 0x80 && g > r + 0x40) ++m.panelLight;
        if (r >= 0x80 && r > g + 0x30) ++m.embers;
    }
    return m;
}

void takeAwayTheFigures() {
    for (int group : {9, 15, 20}) {  // monsters, bolt walls, shots
        const auto list = Script::getActorGroup(group);
        if (!list) continue;
        const auto members = list->list;
        for (const auto& a : members)
            if (a && a->isAlive()) Script::recycleActor(a);
    }
}

// What the player sees of the engine in its room: the blast leaves it wrecked on screen, and a
// restore of a save made after the blast shows it wrecked again. Before, the room drew the engine
// as its cell's block and never its actor, so it stood whole on screen after the blast.
TEST_F(BexRoom, InItsRoomTheEngineLooksWreckedAfterTheBlastAndAfterARestore) {
    const SaveFolder saves{"orvint-bex-engine"};
    ASSERT_NO_FATAL_FAILURE(enterTheEngineRoom());
    takeAwayTheFigures();
    for (int i = 0; i < 10; ++i) frame();
    auto engineActor = one(625);
    ASSERT_NE(engineActor, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<VActor>(engineActor->orvintData), nullptr) << "the room draws it";
    const auto whole = marksOf(engineOnScreen(screenshot(), engineActor));
    EXPECT_GT(whole.panelLight, 0) << "running: its panel's light is seen";
    EXPECT_EQ(whole.embers, 0);

    Script::setGameAttribute("Has Bomb", Dynamic(true));
    use(one(4808));
    for (int i = 0; i < 120; ++i) frame();
    ASSERT_EQ(engineActor->getAnimation(), "D");
    const auto wrecked = marksOf(engineOnScreen(screenshot(), engineActor));
    EXPECT_EQ(wrecked.panelLight, 0) << "wrecked: the light is out";
    EXPECT_GT(wrecked.embers, 0) << "and its embers glow";

    // Saved where she stands, as a save stone there would save her, then a death's restore.
    const auto her = Player::state().vactor;
    ASSERT_NE(her, nullptr);
    Script::setGameAttribute("Entrance X", Dynamic(her->gx));
    Script::setGameAttribute("Entrance Y", Dynamic(her->gy));
    Script::setGameAttribute("Entrance Z", Dynamic(her->gz));
    Script::saveGame("mySave");
    ASSERT_NO_FATAL_FAILURE(dieAndLoadTheRoomAgain());
    takeAwayTheFigures();
    for (int i = 0; i < 10; ++i) frame();
    engineActor = one(625);
    ASSERT_NE(engineActor, nullptr);
    EXPECT_EQ(engineActor->getAnimation(), "D");
    const auto restored = marksOf(engineOnScreen(screenshot(), engineActor));
    EXPECT_EQ(restored.panelLight, 0) << "restored, still wrecked";
    EXPECT_GT(restored.embers, 0);
    EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
}

}  // namespace

namespace {

// The Vault's Brute and the player at the monster engine's switch: a blow, the Brute's choice to
// strike and her sword all reach one tile round the grid point, whichever way the two stand on
// screen. Measured between the sprites' centres, the Brute struck her from two cells away across
// the pillar's corner (it stands screen-north of her, and her frame's centre is 8 px higher than
// its own), and standing screen-south or along a grid axis a tile off it never chose to strike.
struct Stand {
    const char* where;
    double bx, by;          // the Brute's grid point; she stands at (148.8, 86.5)
    const char* bruteFaces;  // towards her
    const char* sheFaces;    // towards it
    bool inReach;
};
const Stand STANDS[] = {
    {"across the pillar's corner, 29 px", 132.6, 62.7, "2", "8", false},
    {"screen-south of her, 12 px", 157.3, 95.0, "8", "2", true},
    {"along the grid's x, 12 px", 160.8, 86.5, "7", "3", true},
};

}  // namespace

TEST_F(BexRoom, TheVaultsBruteAndHerSwordReachOneTileRoundTheGridPointWhereverTheyStandOnScreen) {
    ASSERT_NO_FATAL_FAILURE(enterTheEngineRoom());
    const auto brute = one(751);
    ASSERT_TRUE(player && brute);
    const auto her = Player::state().vactor;
    const auto it = std::dynamic_pointer_cast<VActor>(brute->orvintData);
    ASSERT_TRUE(her && it);
    brute->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    for (int type : {753, 667, 669, 732})
        for (const auto& a : live(type)) Script::recycleActor(a);  // only the Brute near her, no bolts
    const auto stand = [&](const Stand& s) {
        her->set_gx(148.8);
        her->set_gy(86.5);
        it->set_gx(s.bx);
        it->set_gy(s.by);
        her->positionActor();
        it->positionActor();
        StateManager::forceState(brute, "idle");
        for (const char* f : {"_NoAttack", "_JustHit"}) brute->setValue("Enemy Manager", f, Dynamic(false));
        brute->setValue("Enemy Manager", "_StunTimer", Dynamic(0.0));
        trace.lines.clear();
    };
    const auto saidOne = [&](std::initializer_list<std::string> starts) {
        for (const auto& l : trace.lines) {
            for (const auto& s : starts) {
                if (l.rfind(s, 0) == 0) return true;
            }
        }
        return false;
    };
    for (const auto& s : STANDS) {
        SCOPED_TRACE(s.where);
        stand(s);
        brute->say("Enemy Manager", "_customEvent_checkattack", Dynamic());
        EXPECT_EQ(StateManager::getState(brute).value_or("") == "attack", s.inReach) << "the Brute's choice";
        stand(s);
        StateManager::setDirection(brute, s.bruteFaces);
        brute->say("Enemy Manager", "_customEvent_doStrike", Dynamic());
        EXPECT_EQ(saidOne({"You take ", "Brute's strike fails", "That really did HURT!", "You feel weak."}), s.inReach)
            << "the Brute's blow";
        // Her own blow last: a hit stuns the Brute or holds its choices for a second.
        stand(s);
        StateManager::setDirection(player, s.sheFaces);
        player->say("State Manager", "_customEvent_swordAttack", Dynamic());
        EXPECT_EQ(saidOne({"You hit the Brute", "You fail to damage the Brute", "You killed the Brute"}), s.inReach)
            << "her sword";
        // Past the 200 ms in which she cannot be hurt again, the Brute out of her way meanwhile.
        it->set_gx(120);
        it->set_gy(24);
        for (int i = 0; i < 30; ++i) frame();
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

namespace {

// Where a monster's awareness and the traps measure from: her grid point's strip point and theirs,
// a tile's fraction off along the two grid diagonals. The projection puts a step along (1, 1)
// straight down the screen at 0.71 of its length, one along (1, -1) across it at 1.41, and her
// frame's centre stands higher above her point than a monster's or a spikeball's: measured between
// the sprites' centres a reach reached further screen-south-and-north and fell short across.
struct Offset {
    const char* where;
    double dx, dy;  // grid steps, as a fraction of the reach under test
    bool inReach;
};
const Offset OFFSETS[] = {
    {"along the grid's (1, 1), 1.1 of the reach", 0.778, 0.778, false},
    {"along the grid's (-1, -1), 1.1 of the reach", -0.778, -0.778, false},
    {"along the grid's (1, -1), 0.9 of the reach", 0.636, -0.636, true},
};

std::shared_ptr<VActor> vactorOf(const ActorPtr& a) { return a ? std::dynamic_pointer_cast<VActor>(a->orvintData) : nullptr; }

}  // namespace

// A Crawler's "near the player" (its tile widths times "Near Player Factor") is a circle round its
// grid point, as her sword's and its blow's reach are.
TEST_F(BexRoom, AMonsterTellsThePlayerNearByTheGridPointsWhereverTheyStandOnScreen) {
    const auto crawlers = live(738);
    ASSERT_FALSE(crawlers.empty());
    const auto crawler = crawlers.front();
    crawler->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    const auto cached = crawler->behaviors->cache.find("Enemy Manager");
    ASSERT_NE(cached, crawler->behaviors->cache.end());
    const auto manager = std::dynamic_pointer_cast<scripts::Design_423_423_EnemyManager>(cached->second->script);
    ASSERT_NE(manager, nullptr);
    const auto her = Player::state().vactor;
    const auto it = vactorOf(crawler);
    ASSERT_TRUE(her && it);
    manager->_NearPlayerFactor = 2;  // her stands inside the hall
    const double reach = Script::getTileWidth() * manager->_NearPlayerFactor;
    for (const auto& o : OFFSETS) {
        SCOPED_TRACE(o.where);
        her->set_gx(it->gx + o.dx * reach);
        her->set_gy(it->gy + o.dy * reach);
        her->positionActor();
        it->positionActor();
        EXPECT_EQ(manager->_customBlock_em_nearplayer(), o.inReach);
    }
}

// The cellar's spikeball speeds up only with her within "Trap Distance" of its grid point.
TEST_F(BexRoom, TheSpikeballsTrapDistanceIsACircleRoundItsGridPoint) {
    const auto ball = one(734);
    const auto va = vactorOf(ball);
    const auto her = Player::state().vactor;
    ASSERT_TRUE(va && her);
    const auto active = [&] { return ball->getValue("Rotate Around Point", "_Active").asBoolean(); };
    // Into the cellar (columns 7 to 10), till the camera rests there and the post sets the ball going.
    her->set_gx(144);
    her->set_gy(40);
    for (int i = 0; i < 240 && !active(); ++i) frame();
    ASSERT_TRUE(active()) << "the post set the ball going";
    for (int i = 0; i < 60; ++i) frame();
    // The ball held on its centre, all but still (a burst of 1 degree a second), a burst certain
    // whenever she is near.
    const double trap = 24, cx = 144, cy = 112;
    for (const auto& [field, value] :
         {std::pair{"CenterX", cx}, std::pair{"CenterY", cy}, std::pair{"_Distance", 0.0}, std::pair{"Speed1", 0.0},
          std::pair{"Speed2", 1.0}, std::pair{"TrapProbability", 1.0}, std::pair{"TrapDistance", trap}})
        ball->setValue("Rotate Around Point", field, Dynamic(value));
    for (const auto& o : OFFSETS) {
        SCOPED_TRACE(o.where);
        ball->setValue("Rotate Around Point", "Speed", Dynamic(0.0));
        her->set_gx(cx + o.dx * trap);
        her->set_gy(cy + o.dy * trap);
        her->positionActor();
        bool burst = false;
        for (int i = 0; i < 45 && !burst; ++i) {  // more than one 500 ms check
            frame();
            burst = ball->getValue("Rotate Around Point", "Speed").asNumber() > 0;
        }
        EXPECT_NEAR(va->gx, cx, 0.5);
        EXPECT_NEAR(va->gy, cy, 0.5);
        EXPECT_EQ(burst, o.inReach);
    }
    EXPECT_TRUE(active());
}

// The Vault's spike floor kills her within 8 px of its grid point on her own, and not beyond.
TEST_F(BexRoom, TheSpikeFloorsReachIsACircleRoundItsGridPoint) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    for (int type : {751, 753})
        for (const auto& m : live(type)) Script::recycleActor(m);  // no monster near her meanwhile
    const auto spikes = vactorOf(one(5112));
    const auto her = Player::state().vactor;
    ASSERT_TRUE(spikes && her);
    // The cases that leave her standing first: the hurt one kills her.
    for (const auto& o : OFFSETS) {
        SCOPED_TRACE(o.where);
        her->set_gx(spikes->gx + o.dx * 8);
        her->set_gy(spikes->gy + o.dy * 8);
        her->positionActor();
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(Script::asNumber(Script::getGameAttribute("HP")) < 0, o.inReach);
    }
}

namespace {

// Where she stands on the way out's cell (x 112 to 128, y 160 to 176 of the grid), its prompt
// hers: the corner its walls press her into, its edges and corner towards the room.
struct WayOutStand {
    const char* where;
    double gx, gy;
};
const WayOutStand WAY_OUT_STANDS[] = {
    {"in the corner its walls make", 116.8, 171.2},
    {"at its north edge", 120, 161},
    {"at its east edge", 127, 168},
    {"at its north-east corner", 127, 161},
};

}  // namespace

// A blow knocks her straight back from her facing for its 650 ms, about 12 px; on the way out, as
// she takes it, no blow carries her onto the spike floor, whichever way she faces. Before, the
// floor's grid point lay a tile east of the cell: a blow as she faced west, walking in along the
// room's south row, carried her onto it from the cell's north-east corner, and she died at the
// game's last step with no word of why.
TEST_F(BexRoom, NoBlowOnTheWayOutKnocksHerOntoTheSpikeFloor) {
    ASSERT_NO_FATAL_FAILURE(enterTheEngineRoom());
    for (int type : {751, 753, 667, 669})
        for (const auto& a : live(type)) Script::recycleActor(a);  // the blows are given by hand
    const auto wayOut = one(4810);
    const auto her = Player::state().vactor;
    ASSERT_TRUE(wayOut && her);
    for (const auto& s : WAY_OUT_STANDS) {
        for (const char* facing : {"1", "2", "3", "4", "6", "7", "8", "9"}) {
            SCOPED_TRACE(std::string(s.where) + ", facing " + facing);
            her->set_gx(s.gx);
            her->set_gy(s.gy);
            her->positionActor();
            for (int i = 0; i < 30; ++i) frame();  // at rest, past the 200 ms after the last blow
            ASSERT_TRUE(wayOut->getValue("Star Tile Behavior", "_CanPressEnter").asBoolean()) << "on the way out";
            Script::setGameAttribute("HP", Dynamic(20.0));
            StateManager::setDirection(player, facing);
            Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(2.0)}));
            for (int i = 0; i < 70; ++i) frame();  // the knock-back's 650 ms and more
            ASSERT_TRUE(player->isAlive()) << "knocked from " << s.gx << ", " << s.gy << " to " << her->gx << ", "
                                           << her->gy;
            EXPECT_EQ(Script::getGameAttribute("HP").asNumber(), 18);
        }
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// The cellar's spikeball circles its post on the cellar's floor, a record's radius from its
// centre, once the camera rests there. Its record once started it inside the east wall: the
// placement was undone to the map's corner and the orbit took its radius from there (198 px).
TEST_F(BexRoom, TheCellarsSpikeballCirclesItsPostOnTheCellarsFloor) {
    const auto ball = one(734);
    const auto post = one(4863);
    const auto va = vactorOf(ball);
    const auto her = Player::state().vactor;
    ASSERT_TRUE(va && post && her);
    her->set_gx(120);
    her->set_gy(40);
    const auto active = [&] { return ball->getValue("Rotate Around Point", "_Active").asBoolean(); };
    for (int i = 0; i < 240 && !active(); ++i) frame();
    ASSERT_TRUE(active()) << "the post set the ball going";
    double cx = 0, cy = 0;
    strip_point::fightPoint(*post, cx, cy);
    double turned = 0, lastAngle = std::atan2(va->gy - cy, va->gx - cx);
    for (int i = 0; i < 120; ++i) {
        frame();
        ASSERT_NEAR(std::hypot(va->gx - cx, va->gy - cy), 24, 1) << "frame " << i << " at " << va->gx << ", " << va->gy;
        // Inside the cellar's floor: columns 7 to 10, rows 1 to 10.
        EXPECT_TRUE(va->gx > 112 && va->gx < 176 && va->gy > 16 && va->gy < 176) << va->gx << ", " << va->gy;
        const double angle = std::atan2(va->gy - cy, va->gx - cx);
        turned += std::remainder(angle - lastAngle, 2 * M_PI);
        lastAngle = angle;
    }
    EXPECT_GT(std::abs(turned), 1.0) << "it goes round (the post's 90 degrees a second)";
}

// A death reloads the room from the save: the hall's strongbox, lever and gate (objects of the
// map, not placements) are there again, and the strongbox opens. Before, their actors were made on
// the room's first load only: the reload found the old, dropped ones and made none.
TEST_F(BexRoom, AfterADeathTheFoyerLoadedAgainHasItsStrongboxLeverAndGate) {
    const SaveFolder saves{"orvint-bex-death"};
    Script::saveGame("mySave");
    const int OBJECTS[] = {6501, 6502, 6503};  // the strongbox, the lever, the gate
    for (int type : OBJECTS) ASSERT_EQ(live(type).size(), 1u) << type;
    ASSERT_NO_FATAL_FAILURE(dieAndLoadTheRoomAgain());
    for (int type : OBJECTS) EXPECT_EQ(live(type).size(), 1u) << type;
    // At the flag beside it, the strongbox is the object in her reach again.
    const auto near = Player::state().nearObject;
    EXPECT_TRUE(near && near->index && near->index->name == "Strongbox") << (near ? near->toString() : "nothing near");
}

namespace {

// The hall's gate (row 6, column 1) stands in the middle of its cell, so walking south down the
// column's middle she is held before it while it is closed, and walks through once it is open.
// Its footprint once stood on the cell's north corner, and she walked straight through its cell.
TEST_F(BexRoom, TheHallsGateHoldsHerInItsColumnUntilItIsFullyOpen) {
    for (int type : {738, 741})
        for (const auto& m : live(type)) Script::recycleActor(m);  // no monster near her meanwhile
    const auto gate = vactorOf(one(6503));
    const auto her = Player::state().vactor;
    ASSERT_TRUE(gate && her);
    const auto object = gate->vobject.lock();
    ASSERT_TRUE(object && object->gateControl);
    EXPECT_NEAR(gate->gx, 24, 0.5) << "the middle of column 1";
    EXPECT_NEAR(gate->gy, 104, 0.5) << "the middle of row 6";
    const auto walkSouth = [&] {
        her->set_gx(24);
        her->set_gy(80);
        her->positionActor();
        frame();
        testsupport::pushKey(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
        testsupport::pushKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
        for (int i = 0; i < 60; ++i) frame();  // about three rows' walk
        testsupport::pushKey(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
        testsupport::pushKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
        for (int i = 0; i < 40; ++i) frame();
        return her->gy;
    };
    EXPECT_LT(walkSouth(), 100.0) << "held north of the closed gate, at x " << her->gx;
    ASSERT_TRUE(object->gateControl->do_open());
    for (int i = 0; i < 120 && !object->gateControl->opened; ++i) frame();
    ASSERT_TRUE(object->gateControl->opened);
    EXPECT_GT(walkSouth(), 112.0) << "through the open gate's cell, at x " << her->gx;
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// The six treasures that the win screen counts ("Treasures Found: N of 6") each lie in a chest of
// the two rooms: the coins behind the hall's gate, the necklace, the emerald and the crown in the
// cellar, the goblet and the gold in the Vault's gallery. Before, only the coins were placed, and
// five of the six could never be found.
TEST_F(BexRoom, EachOfTheSixTreasuresLiesInAChestOfTheRooms) {
    struct Case {
        int type;
        const char* treasure;
    };
    const Case foyer[] = {{4866, "Has Coins"}, {4867, "Has Necklace"}, {4868, "Has Emerald"}, {4869, "Has Crown"}};
    const Case vault[] = {{4870, "Has Goblet"}, {4871, "Has Gold"}};
    const auto open = [&](const Case& c) {
        SCOPED_TRACE(c.treasure);
        const auto chest = one(c.type);
        ASSERT_NE(chest, nullptr);
        EXPECT_FALSE(flag(c.treasure));
        use(chest);
        EXPECT_TRUE(flag(c.treasure));
    };
    for (const auto& c : foyer) open(c);
    ASSERT_NO_FATAL_FAILURE(enterVault());
    for (const auto& c : vault) open(c);
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// Standing on either of the gallery's treasure chests she sees its message and stays in the Vault.
// The gold's chest once stood just north of the gap in the south wall that is the way back: the
// exit met her wherever she stood on the chest, and carried her into the Foyer before Enter could
// open it.
TEST_F(BexRoom, OnTheGallerysTreasureChestsSheStaysInTheVault) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    const std::pair<int, const char*> chests[] = {{4870, "A chest by the gallery's south wall."},
                                                  {4871, "A heavy chest by the way back."}};
    for (const auto& [type, message] : chests) {
        SCOPED_TRACE(message);
        const auto chest = one(type);
        const auto her = Player::state().vactor;
        ASSERT_TRUE(chest && her);
        her->set_gx(chest->getXCenter());
        her->set_gy(chest->getYCenter());
        her->positionActor();
        trace.lines.clear();
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_TRUE(trace.has(message));
        ASSERT_FALSE(trace.has("Exit from tile")) << "carried out of the room";
    }
}

// The coin chest stands in the niche behind the gate (row 6, column 0), the lever's reason to be.
// While the gate is down she is held out of the chest's reach however she comes at the niche
// (west along row 6, or round the gate from the row north of it or from the lever's row), and Enter
// finds no coins; with the gate up she walks in and Enter opens the chest. Before, the hall's other
// three columns went round the gate, and it closed nothing.
TEST_F(BexRoom, TheCoinChestInTheNicheIsReachedOnlyThroughTheRaisedGate) {
    for (int type : {738, 741})
        for (const auto& m : live(type)) Script::recycleActor(m);
    const auto gate = vactorOf(one(6503));
    const auto chest = one(4866);
    const auto her = Player::state().vactor;
    ASSERT_TRUE(gate && chest && her);
    const auto object = gate->vobject.lock();
    ASSERT_TRUE(object && object->gateControl);
    const auto reach = [&] {
        return std::hypot(chest->getXCenter() - strip_point::stripX(*her), chest->getYCenter() - her->gy);
    };
    struct Key {
        SDL_Keycode code;
        SDL_Scancode scan;
    };
    const Key up{SDLK_UP, SDL_SCANCODE_UP}, left{SDLK_LEFT, SDL_SCANCODE_LEFT};
    struct Walk {
        const char* what;
        double gx, gy;
        std::vector<Key> keys;
    };
    // From where she starts, then Enter: the closest she came, and whether the chest opened.
    const auto walkAndOpen = [&](const Walk& w) {
        her->set_gx(w.gx);
        her->set_gy(w.gy);
        her->positionActor();
        frame();
        double closest = reach();
        for (const Key& k : w.keys) testsupport::pushKey(true, k.code, k.scan);
        for (int i = 0; i < 60; ++i) {
            frame();
            closest = std::min(closest, reach());
        }
        for (const Key& k : w.keys) testsupport::pushKey(false, k.code, k.scan);
        for (int i = 0; i < 40; ++i) {
            frame();
            closest = std::min(closest, reach());
        }
        testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
        frame();
        testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
        for (int i = 0; i < 10; ++i) frame();
        const bool coins = flag("Has Coins");
        // Out of every trigger's reach Enter opens the inventory, which pauses the room: shut it,
        // or the next walk would not move her at all.
        if (engine->isPaused()) {
            testsupport::pushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            frame();
            testsupport::pushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            for (int i = 0; i < 10; ++i) frame();
        }
        EXPECT_FALSE(engine->isPaused()) << w.what << ": the inventory shut again";
        return std::make_pair(closest, coins);
    };
    const Walk west{"west along row 6", 56, 104, {up, left}};
    for (const Walk& w : {west, Walk{"round the gate from row 5", 28, 86, {left}},
                          Walk{"round the gate from the lever's row", 40, 124, {up}}}) {
        const auto [closest, opened] = walkAndOpen(w);
        EXPECT_GE(closest, 16.0) << w.what << ": at " << her->gx << ", " << her->gy;
        EXPECT_FALSE(opened) << w.what;
    }
    ASSERT_TRUE(object->gateControl->do_open());
    for (int i = 0; i < 120 && !object->gateControl->opened; ++i) frame();
    ASSERT_TRUE(object->gateControl->opened);
    const auto [closest, opened] = walkAndOpen(west);
    EXPECT_LT(closest, 16.0) << "in the niche, at " << her->gx << ", " << her->gy;
    EXPECT_TRUE(opened);
    EXPECT_TRUE(trace.has("You found some gold coins!"));
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// A death after a save on the hall's save stone loads the room again with her on the stone (its
// cell's corner); the hall's Crawlers wake behind the pit and walk at her, halt at its edge, and
// she is not struck standing there for ten seconds. With the stone on (4, 1) the west Crawler slid
// round the pit's west end and struck her within half a second of every restore.
TEST_F(BexRoom, RestoredAtTheHallsSaveStoneSheIsNotStruckStandingThere) {
    const SaveFolder saves{"orvint-bex-save"};
    const auto stone = one(4801);
    ASSERT_NE(stone, nullptr);
    const double sx = stone->getX(), sy = stone->getY();  // where the save puts her
    use(stone);
    for (int i = 0; i < 60 && !trace.has("Save in room: Foyer"); ++i) frame();
    ASSERT_TRUE(trace.has("Save in room: Foyer"));
    ASSERT_NO_FATAL_FAILURE(dieAndLoadTheRoomAgain());
    const auto her = Player::state().vactor;
    ASSERT_NE(her, nullptr);
    EXPECT_NEAR(her->gx, sx, 1) << "restored on the stone";
    EXPECT_NEAR(her->gy, sy, 1);
    const double hp = Script::asNumber(Script::getGameAttribute("HP"));
    const double x = her->gx, y = her->gy;
    for (int i = 0; i < 10 * 60; ++i) {
        frame();
        ASSERT_EQ(Script::asNumber(Script::getGameAttribute("HP")), hp) << "struck " << i << " frames after the restore";
    }
    EXPECT_NEAR(her->gx, x, 0.5);
    EXPECT_NEAR(her->gy, y, 0.5);
}

}  // namespace

namespace {

// The cellar's Spitter spits at her three cells grid-north of it, and the spit flies to her and
// hurts her. Before, no spit ever flew: made where the Spitter is drawn, below the grid's area,
// it was recycled as having left the scene at once; its sprite had no collision box; and its
// scene offset was the grid facing's, so it would have flown beside her.
TEST_F(BexRoom, TheCellarsSpitterSpitsAtHerAndTheSpitHurtsHer) {
    for (int type : {738, 749, 734, 4862})
        for (const auto& a : live(type)) Script::recycleActor(a);  // only the Spitter near her
    const auto spitter = one(741);
    ASSERT_NE(spitter, nullptr);
    const auto it = vactorOf(spitter);
    const auto her = Player::state().vactor;
    ASSERT_TRUE(it && her);
    her->set_gx(it->gx);
    her->set_gy(it->gy - 48);
    her->positionActor();
    spitter->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    trace.lines.clear();
    const double hp = Script::asNumber(Script::getGameAttribute("HP"));
    for (int i = 0; i < 5 * 60 && !trace.has("You take 2."); ++i) frame();
    EXPECT_TRUE(trace.has("You take 2.")) << "the spit's two points";
    EXPECT_LT(Script::asNumber(Script::getGameAttribute("HP")), hp);
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// The cellar's treasure chests lie clear of the spikeball's path round its post, so she can stand
// on one to open it without the ball's spikes (8 px round its grid point) passing over her. The
// emerald's chest once stood 4 px off that path.
TEST_F(BexRoom, TheCellarsTreasureChestsLieClearOfTheSpikeballsPath) {
    const auto post = one(4863);
    ASSERT_NE(post, nullptr);
    double cx = 0, cy = 0;
    strip_point::fightPoint(*post, cx, cy);
    const double radius = 24, spikes = 8, margin = 4;
    for (int type : {4867, 4868, 4869}) {
        const auto chest = one(type);
        ASSERT_NE(chest, nullptr);
        const double d = std::hypot(chest->getXCenter() - cx, chest->getYCenter() - cy);
        EXPECT_GT(std::abs(d - radius), spikes + margin) << "chest " << type << " at " << d << " px from the post";
    }
}

}  // namespace

namespace {

// Once she takes the way out the world still runs under the 3.5 s fade to the ending, but she has
// left it: no blow and no death reaches her there. Before, a monster's blow in that fade showed
// "You've met with a terrible fate, haven't you?" over the fading room and took a life that the
// win screen then hid.
TEST_F(BexRoom, OnceSheTakesTheWayOutNoBlowOrDeathReachesHerInTheFade) {
    ASSERT_NO_FATAL_FAILURE(enterTheEngineRoom());
    const auto wayOut = one(4810);
    ASSERT_NE(wayOut, nullptr);
    Script::setGameAttribute("Generator Destroyed", Dynamic(true));
    Script::setGameAttribute("HP", Dynamic(20.0));
    Script::setGameAttribute("Lives", Dynamic(3.0));
    trace.lines.clear();
    use(wayOut);
    ASSERT_TRUE(trace.has("Switching to scene 11"));
    ASSERT_TRUE(engine->isTransitioningOut());

    const struct {
        const char* name;
        double damage;
    } blows[] = {{"a blow", 5}, {"a blow she cannot survive", 999999}};
    for (const auto& b : blows) {
        SCOPED_TRACE(b.name);
        Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(b.damage)}));
        frame();
        EXPECT_EQ(Script::getGameAttribute("HP").asNumber(), 20);
        EXPECT_TRUE(player->isAlive());
    }
    // Her death by another road (a pit ends her actor): its hook says this to the scene.
    Script::shoutToScene("_customEvent_KillPlayer", Dynamic());
    const auto queued = Script::getValueForScene("HUD Behavior", "_Messages").toString();
    EXPECT_EQ(queued.find("terrible fate"), std::string::npos) << queued;

    ASSERT_TRUE(framesUntil([&] { return engine->scene && engine->scene->ID == 11; })) << "the ending";
    EXPECT_EQ(Script::getGameAttribute("Lives").asNumber(), 3);
    EXPECT_FALSE(trace.has("You've met with a terrible fate, haven't you?"));
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// Between the wave of the wand and its fade she stands locked for half a second, still in the
// room and within the monsters' reach. A death there stands: the room is loaded again from the
// save with a life fewer and her hit points back. Before, the teleport went on without her, its
// reload dropped the death's own, and she arrived on the balcony with a life fewer and HP -1, so
// that the next blow of any size killed her.
TEST_F(BexRoom, ADeathWhileTheWandIsWavedIsCarriedThroughNotTeleportedAway) {
    const SaveFolder saves{"orvint-bex-wand"};
    ASSERT_NO_FATAL_FAILURE(enterVault());
    Script::saveGame("mySave");
    const double lives = Script::getGameAttribute("Lives").asNumber();
    ASSERT_EQ(lives, 2);
    Script::setGameAttribute("Has Wand", Dynamic(true));
    const auto runes = one(4809);
    ASSERT_NE(runes, nullptr);
    trace.lines.clear();
    use(runes);
    ASSERT_TRUE(trace.has("You wave the magic wand..."));
    ASSERT_FALSE(engine->isTransitioningOut()) << "still in the half second before the fade";

    ASSERT_NO_FATAL_FAILURE(expectTheDeathCarriedThrough(lives));
    EXPECT_NE(Script::getGameAttribute("Current Scene").toString(), "Room 27");
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// The Foyer's north door opens with the key and she leaves 30 ms later; a lethal blow in those
// 30 ms stands as any death does: the room is loaded again from the save with a life fewer and
// her hit points back. Before, the exit's change of map went on and dropped the death's own
// reload, so she walked into the Vault a life fewer with HP -1, and the next blow of any size
// killed her.
TEST_F(BexRoom, ADeathInTheMomentSheLeavesByTheDoorIsCarriedThroughNotCarriedIntoTheNextRoom) {
    const SaveFolder saves{"orvint-bex-exit"};
    const auto exits = gridExits();
    ASSERT_NE(exits, nullptr);
    ASSERT_TRUE(framesUntil([&] { return exits->_Ready; })) << "exits are taken after the first second";
    Script::saveGame("mySave");
    const double lives = Script::getGameAttribute("Lives").asNumber();
    ASSERT_GT(lives, 1);
    Script::setGameAttribute("Has Key 1", Dynamic(true));
    const auto door = one(4811);
    ASSERT_NE(door, nullptr);
    trace.lines.clear();
    Script::sayToScene(scripts::Design_325_325_GridSceneExit::NAME, "_customBlock_doExit", Dynamic::array({Dynamic(door)}));
    ASSERT_EQ(Script::getGameAttribute("Current Scene").toString(), "Vault") << "the door opened";
    ASSERT_FALSE(trace.has("ExitReload")) << "still in the 30 ms before she leaves";

    ASSERT_NO_FATAL_FAILURE(expectTheDeathCarriedThrough(lives));
    EXPECT_FALSE(trace.has("Room change to Vault")) << "the exit went on without her";
    EXPECT_EQ(World::currentWorld()->map, ResourceHandler::getMapData("Foyer")) << "back in the Foyer, as saved";
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// The gallery's plain way back is the gap in its south wall (11, 2), between the two treasure
// chests of row 10. Walking along row 10 past the gap, from one chest to the other, she stays in
// the Vault: her box reaches into row 11 there, and the exit took her to the Foyer on that touch.
// Stepping into the gap takes her.
TEST_F(BexRoom, ThePlainWayBackTakesHerWhenSheStepsIntoTheGapNotWhenSheWalksPastIt) {
    ASSERT_NO_FATAL_FAILURE(enterVault());
    const auto exits = gridExits();
    ASSERT_NE(exits, nullptr);
    ASSERT_TRUE(framesUntil([&] { return exits->_Ready; }));
    const auto her = Player::state().vactor;
    ASSERT_NE(her, nullptr);
    const struct {
        const char* name;
        double gx, gy;
        bool leaves;
    } places[] = {
        {"row 10 west of the gap", 24, 168, false},
        {"row 10 by the gap, against the wall", 40, 175, false},
        {"row 10 east of the gap", 56, 170, false},
        {"in the gap", 40, 182, true},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        her->set_gx(p.gx);
        her->set_gy(p.gy);
        her->positionActor();
        trace.lines.clear();
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_EQ(trace.has("Exit from tile"), p.leaves);
        EXPECT_EQ(Script::getGameAttribute("Current Scene").toString() == "Foyer", p.leaves);
        if (trace.has("Exit from tile")) break;  // she has left: the rest is another room
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// Once she takes the way out no blow reaches her, and a blow that would only have been blocked,
// parried or too weak to hurt reaches her no more than one that hurts: the Brute at her side
// strikes in the fade and nothing is said. Before, "You block with your shield!" and "Brute's
// strike fails to damage." showed over the fading room though she had left it.
TEST_F(BexRoom, OnceSheTakesTheWayOutAMonstersStrikeSaysNothingOfHer) {
    ASSERT_NO_FATAL_FAILURE(enterTheEngineRoom());
    const auto brute = one(751);
    const auto wayOut = one(4810);
    ASSERT_TRUE(brute && wayOut);
    const auto her = Player::state().vactor;
    const auto it = std::dynamic_pointer_cast<VActor>(brute->orvintData);
    ASSERT_TRUE(her && it);
    for (int type : {753, 667, 669, 732})
        for (const auto& a : live(type)) Script::recycleActor(a);  // no bolts
    Script::setGameAttribute("Generator Destroyed", Dynamic(true));
    const struct {
        const char* name;
        bool shield;
        double damage;
        const char* before;  // what was said before the mend
    } blows[] = {
        {"a blow on her shield", true, 5, "You block with your shield!"},
        {"a blow too weak to hurt", false, -100, "Brute's strike fails to damage."},
    };
    use(wayOut);
    ASSERT_TRUE(engine->isTransitioningOut());
    for (const auto& b : blows) {
        SCOPED_TRACE(b.name);
        her->set_gx(148.8);
        her->set_gy(86.5);
        it->set_gx(157.3);
        it->set_gy(95.0);
        her->positionActor();
        it->positionActor();
        Script::setGameAttribute("Has Shield", Dynamic(b.shield));
        StateManager::forceState(player, "attack");
        brute->setValue("Enemy Manager", "_StrikeDamageMean", Dynamic(b.damage));
        brute->setValue("Enemy Manager", "_StrikeDamageSTD", Dynamic(0.0));
        StateManager::setDirection(brute, "8");
        trace.lines.clear();
        brute->say("Enemy Manager", "_customEvent_doStrike", Dynamic());
        EXPECT_FALSE(trace.has(b.before));
        const auto queued = Script::getValueForScene("HUD Behavior", "_Messages").toString();
        EXPECT_EQ(queued.find(b.before), std::string::npos) << queued;
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// The hall's gate left raised when she goes into the Vault stands raised when she comes back: its
// actor is made in its own cell and moved up to where the gate is. Made where the raised gate is,
// over its cell in the air, there was no cell to make it in: the room's load failed on
// "null node 6,1,1@Foyer" and the game went to the error screen.
TEST_F(BexRoom, TheGateLeftRaisedStandsRaisedWhenSheComesBack) {
    const auto gate = vactorOf(one(6503));
    ASSERT_NE(gate, nullptr);
    const auto object = gate->vobject.lock();
    ASSERT_TRUE(object && object->gateControl);
    ASSERT_TRUE(object->gateControl->do_open());
    ASSERT_TRUE(framesUntil([&] { return object->gateControl->opened; }));
    const double raised = vactorOf(one(6503))->gz;
    ASSERT_GT(raised, 16);
    ASSERT_NO_FATAL_FAILURE(enterVault());
    trace.lines.clear();
    World::currentWorld()->changeMap(ResourceHandler::getMapData("Foyer"), 40, 9 * 16 + 8, 0);
    ASSERT_TRUE(loaded());
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
    ASSERT_TRUE(engine->scene && engine->scene->ID == ROOM_SCENE) << "in the room, not the error screen";
    const auto back = vactorOf(one(6503));
    ASSERT_NE(back, nullptr) << "the gate has its actor again";
    EXPECT_NEAR(back->gz, raised, 0.01) << "still raised";
    EXPECT_TRUE(back->vaSensor) << "open: no longer in her way";
}

// A new game (the title's, after a game over) begins with the hall's gate closed in its own cell,
// however the game before left it. Left raised, the gate's object stood a level over its cell, the
// new game's door found no object there ("SP05: Object was not found at Foyer,6,1,0") and the
// room's load went to the error screen and back to the console: the new game was lost.
TEST_F(BexRoom, ANewGameFindsTheGateClosedInItsCellThoughTheLastGameLeftItRaised) {
    const auto gate = vactorOf(one(6503));
    ASSERT_NE(gate, nullptr);
    const auto object = gate->vobject.lock();
    ASSERT_TRUE(object && object->gateControl);
    const double closedAt = object->gz;
    ASSERT_TRUE(object->gateControl->do_open());
    ASSERT_TRUE(framesUntil([&] { return object->gateControl->opened; }));
    ASSERT_GT(object->gz, closedAt + 16);

    OrvintEngine::resetErrors();
    ASSERT_TRUE(OrvintEngine::beginGame("BEX"));
    EXPECT_EQ(OrvintEngine::errorCodes().find("SP05"), std::string::npos) << allErrors();
    ASSERT_TRUE(object->gateControl);
    EXPECT_TRUE(object->gateControl->closed);
    EXPECT_DOUBLE_EQ(object->gz, closedAt) << "back where its travel starts";
    EXPECT_DOUBLE_EQ(object->gateControl->f_motor->p0z, closedAt) << "the new gate rises from there, not from the top";

    trace.lines.clear();
    Script::switchScene(ROOM_SCENE);
    ASSERT_TRUE(loaded()) << allErrors();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
    ASSERT_TRUE(engine->scene && engine->scene->ID == ROOM_SCENE) << "in the room, not the error screen";
    const auto again = vactorOf(one(6503));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->gz, closedAt, 0.01) << "closed";
    EXPECT_FALSE(again->vaSensor) << "closed: in her way";
}

}  // namespace

namespace {

// The cellar's east gap and the gallery's west gap are each other's way through: out of the one
// she stands in the other, on its exit cell. Stepping about there (along the edge, into the room)
// keeps her in the room she came into; only a step on out through the gap takes her back. With a
// wall beside each gap, her first step along the edge was a step against that wall in the exit's
// box, and it threw her back into the room she had just left.
TEST_F(BexRoom, ThroughTheGapsBetweenCellarAndGalleryHerNextStepKeepsHerInTheRoomSheEntered) {
    const auto inRoom = [&](const char* name) {
        const auto& m = MapNode::state().currentMap;
        return m && m->name == name && Player::state().vactor && !Script::isTransitioning();
    };
    struct Keys {
        SDL_Keycode a, b;
        SDL_Scancode ca, cb;
    };
    const Keys east{SDLK_RIGHT, SDLK_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN};
    const Keys west{SDLK_LEFT, SDLK_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP};
    const Keys south{SDLK_LEFT, SDLK_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN};
    const Keys north{SDLK_RIGHT, SDLK_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP};
    const auto hold = [&](const Keys& k, bool down) {
        testsupport::pushKey(down, k.a, k.ca);
        testsupport::pushKey(down, k.b, k.cb);
    };
    // Out through the gap `out` into `to`; where she stands there.
    const auto through = [&](const Keys& out, const char* to, double& gx, double& gy) {
        hold(out, true);
        for (int i = 0; i < 120 && !(MapNode::state().currentMap && MapNode::state().currentMap->name == to); ++i)
            frame();
        hold(out, false);
        ASSERT_TRUE(framesUntil([&] { return inRoom(to); })) << "into " << to;
        for (int i = 0; i < 10; ++i) frame();
        gx = Player::state().vactor->gx;
        gy = Player::state().vactor->gy;
    };
    // In turn: from the cellar into the gallery, back into the cellar, and into the gallery again.
    const struct {
        const char* room;  // where she arrives
        Keys in, out;      // on into the room, and back out through the gap
        const char* back;  // where the gap leads back
    } ways[] = {
        {"Vault", east, west, "Foyer"},
        {"Foyer", west, east, "Vault"},
    };
    const auto her = Player::state().vactor;
    her->set_gx(11 * 16 + 8);
    her->set_gy(9 * 16 + 8);
    her->positionActor();
    double gx = 0, gy = 0;
    ASSERT_NO_FATAL_FAILURE(through(east, "Vault", gx, gy));
    for (const auto& w : ways) {
        SCOPED_TRACE(std::string("arrived in the ") + w.room);
        for (const Keys* step : {&north, &south, &w.in}) {
            const auto va = Player::state().vactor;
            ASSERT_NE(va, nullptr);
            va->set_gx(gx);
            va->set_gy(gy);
            va->positionActor();
            hold(*step, true);
            for (int i = 0; i < 40; ++i) frame();
            hold(*step, false);
            for (int i = 0; i < 40; ++i) frame();
            ASSERT_TRUE(inRoom(w.room)) << "a step from " << gx << ", " << gy << " took her back to the " << w.back;
            const auto moved = Player::state().vactor;
            EXPECT_GT(std::hypot(moved->gx - gx, moved->gy - gy), 4) << "she stepped";
        }
        const auto va = Player::state().vactor;
        va->set_gx(gx);
        va->set_gy(gy);
        va->positionActor();
        ASSERT_NO_FATAL_FAILURE(through(w.out, w.back, gx, gy)) << "the gap still leads back";
    }
    EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
}

}  // namespace


namespace {

// The hall's pit (row 2, columns 3 and 4) has no floor: a blow at its edge that knocks her toward
// it holds her at the edge as walking does, on the floor, whichever side she stands on and however
// the blow is aimed (a shot's flight, and a monster's kick on top of it).
TEST_F(BexRoom, ABlowAtThePitsEdgeLeavesHerOnTheFloorBesideIt) {
    for (int type : {738, 749, 734, 4862, 741})
        for (const auto& a : live(type)) Script::recycleActor(a);
    const auto her = Player::state().vactor;
    ASSERT_NE(her, nullptr);
    const auto inPit = [&] { return her->gx >= 48 && her->gx < 80 && her->gy >= 32 && her->gy < 48; };
    her->set_gx(64);
    her->set_gy(40);
    ASSERT_TRUE(inPit());
    const auto& map = MapNode::state().currentMap;
    ASSERT_NE(map, nullptr);
    const auto cell = map->nodeAtGridXYZ(her->gx, her->gy, 0);
    ASSERT_FALSE(cell && cell->tile) << "the pit is no longer where this test knows it";
    const struct {
        const char* side;
        double x, y, towardX, towardY;
    } blows[] = {
        {"north, straight", 64, 29, 0, 1},  {"north, slanting", 56, 29, 0.7, 0.7}, {"south, straight", 64, 51, 0, -1},
        {"south, slanting", 72, 51, -0.7, -0.7}, {"north-east corner", 82, 29, -0.7, 0.7},
        {"south-west corner", 46, 50, 0.7, -0.7},
    };
    for (const auto& b : blows) {
        SCOPED_TRACE(b.side);
        her->set_gx(b.x);
        her->set_gy(b.y);
        her->set_gz(0);
        her->positionActor();
        for (int i = 0; i < 5; ++i) frame();
        player->setValue("State Manager", "_dmgX", Dynamic(b.towardX));
        player->setValue("State Manager", "_dmgY", Dynamic(b.towardY));
        Script::setGameAttribute("HP", Dynamic(20.0));
        Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(1.0)}));
        her->vx += 14 * b.towardX;  // a Crawler's kick of a blow of 2
        her->vy += 14 * b.towardY;
        for (int i = 0; i < 60; ++i) {  // past the blow's 650 ms
            frame();
            ASSERT_FALSE(inPit()) << "frame " << i << ": " << her->gx << ", " << her->gy;
            ASSERT_GE(her->gz, 0) << "frame " << i;
        }
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

}  // namespace

namespace {

// Walked against the engine from its switch's cell, she stops at the engine's side as at the block
// it was drawn as, and Enter there works the switch. Were the engine an object in her reach, Enter
// would go to it and the switch would not hear it.
TEST_F(BexRoom, PressedAgainstTheEngineSheStaysOutOfItsCellAndEnterWorksTheSwitch) {
    ASSERT_NO_FATAL_FAILURE(enterTheEngineRoom());
    takeAwayTheFigures();
    const auto her = Player::state().vactor;
    ASSERT_NE(her, nullptr);
    her->set_gx(10.5 * 16);  // the switch's cell (5, 10), the engine's (4, 10) grid-north of it
    her->set_gy(5.5 * 16);
    her->positionUpdate();
    for (int i = 0; i < 5; ++i) frame();
    testsupport::pushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    for (int i = 0; i < 90; ++i) frame();
    testsupport::pushKey(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_LT(her->gy, 5.5 * 16 - 2) << "she walked toward the engine";
    EXPECT_GE(her->gy, 5 * 16 + 0.3 * 16 - 0.5) << "held off the engine's cell as by its block's side";
    EXPECT_FALSE(OrvintEngine::isNearObject());

    Script::setGameAttribute("Has Bomb", Dynamic(true));
    trace.lines.clear();
    testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(trace.has("You light the fuse...")) << "the switch heard Enter";
    EXPECT_TRUE(flag("Generator Destroyed"));
    EXPECT_TRUE(OrvintEngine::errors().empty()) << allErrors();
}

}  // namespace
