// Room changes on the built game, in process: the Foyer (192 x 192, tile 16, depth 32) entered as
// the console enters it, then start flags, the death hook, exit tiles, exit records and the change
// into the Vault when an exit or a restored save names it. "Grid Scene Exit" is attached to the
// game scene when its data lacks it.
#include "../support/BuiltGameRoom.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VAState.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Player.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/player/Design_323_323_ExitTileBehavior.h"
#include "scripts/player/Design_325_325_GridSceneExit.h"
#include "scripts/player/Design_379_379_WhenKilled.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace roomsgame {

// Stands in for "HUD Behavior" while the game scene's data has none: the player it holds, and
// the kills it heard.
class HudStandIn : public com::quorbel::behavior::SceneScript {
public:
    platform::core::Dynamic _Player;
    int kills = 0;
};

}  // namespace roomsgame

ORVINT_REGISTER_CLASS(roomsgame::HudStandIn, "tests.rooms.HudStandIn", com::quorbel::behavior::SceneScript) {
    using H = roomsgame::HudStandIn;
    c.field("_Player", &H::_Player);
    c.rawMethod("_customEvent_KillPlayer", [](H& h, platform::core::DynamicArray&) {
        ++h.kills;
        return platform::core::Dynamic();
    });
    c.rawMethod("_customEvent_SaveCards", [](H&, platform::core::DynamicArray&) { return platform::core::Dynamic(); });
}

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Exits = scripts::Design_325_325_GridSceneExit;
using ExitTile = scripts::Design_323_323_ExitTileBehavior;

constexpr double WIDTH = 192;  // the Foyer's and the Vault's grid width and height

class RoomsGame : public testsupport::BuiltGameRoom {
protected:
    RoomsGame() : BuiltGameRoom(std::string(ORVINT_TEST_DATA_DIR) + "/devices") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterRoomScene());
        ASSERT_TRUE(framesUntil([&] { return engine->scene && engine->scene->ID == ROOM_SCENE; }));
        ASSERT_TRUE(loaded()) << allErrors();
        ASSERT_EQ(OrvintEngine::getDimension(0), WIDTH);
        player = one(37);
        ASSERT_NE(player, nullptr);
        if (!Script::sceneHasBehavior("HUD Behavior")) {
            auto b = std::make_shared<Behavior>(Dynamic(engine), engine.get(), 319, "HUD Behavior",
                                                "tests.rooms.HudStandIn", true, false, Behavior::Attributes{},
                                                "scene", false);
            engine->behaviors->add(b);
            b->initScript();
            hud = std::dynamic_pointer_cast<roomsgame::HudStandIn>(b->script);
        }
    }
    // "KillPlayer"s the HUD heard: the stand-in counts them, the real one takes a life each.
    int kills() const { return hud ? hud->kills : 3 - int(number("Lives")); }
    ActorPtr make(int type, double x, double y) {
        Script::createRecycledActorOnLayer(Script::getActorType(type), x, y, engine->getLayerById(0));
        return Script::getLastCreatedActor();
    }
    template <class T>
    std::shared_ptr<T> attach(const ActorPtr& actor, const char* name, const char* cls) {
        auto b = std::make_shared<Behavior>(Dynamic(actor), engine.get(), 1, name, cls, true, false,
                                            Behavior::Attributes{}, "actor", false);
        actor->behaviors->add(b);
        b->initScript();
        return std::dynamic_pointer_cast<T>(b->script);
    }
    // The scene's "Grid Scene Exit", attached when the scene's data has none.
    std::shared_ptr<Exits> exits() {
        if (!Script::sceneHasBehavior(Exits::NAME)) {
            auto b = std::make_shared<Behavior>(Dynamic(engine), engine.get(), 325, Exits::NAME,
                                                "scripts.Design_325_325_GridSceneExit", true, false,
                                                Behavior::Attributes{}, "scene", false);
            engine->behaviors->add(b);
            b->initScript();
        }
        auto it = engine->behaviors->cache.find(Exits::NAME);
        return it == engine->behaviors->cache.end() ? nullptr : std::dynamic_pointer_cast<Exits>(it->second->script);
    }
    // The player's death hook: the one its type carries, else one attached here.
    std::shared_ptr<scripts::Design_379_379_WhenKilled> deathHook(const ActorPtr& actor) {
        const auto it = actor->behaviors->cache.find("When Killed");
        if (it != actor->behaviors->cache.end())
            return std::dynamic_pointer_cast<scripts::Design_379_379_WhenKilled>(it->second->script);
        return attach<scripts::Design_379_379_WhenKilled>(actor, "When Killed", "scripts.Design_379_379_WhenKilled");
    }
    std::shared_ptr<ExitTile> exitTile(double direction, double x, double y) {
        auto actor = make(1195, x, y);
        auto t = attach<ExitTile>(actor, ExitTile::NAME, "scripts.Design_323_323_ExitTileBehavior");
        if (t) t->_Direction = direction;
        return t;
    }
    // The player steps into the tile's cell (a plain side is taken only there).
    static void stepInto(const std::shared_ptr<ExitTile>& t) {
        const auto va = Player::state().vactor;
        ASSERT_NE(va, nullptr);
        va->set_gx(OrvintEngine::gridActorPosition(0, t->getActor()));
        va->set_gy(OrvintEngine::gridActorPosition(1, t->getActor()));
        va->positionActor();
    }
    void ms(int n) {
        for (int i = 0; i < n / 10; ++i) engine->update(10);
    }
    std::string lastLines() const {
        std::string out;
        const std::size_t from = trace.lines.size() > 30 ? trace.lines.size() - 30 : 0;
        for (std::size_t i = from; i < trace.lines.size(); ++i) out += trace.lines[i] + "\n";
        return out;
    }
    static double number(const char* name) { return Script::asNumber(Script::getGameAttribute(name)); }
    static void game(const char* name, const Dynamic& v) { Script::setGameAttribute(name, v); }
    // The world's map, by name.
    static std::string worldMap() {
        const auto w = World::currentWorld();
        return w && w->map ? w->map->name : "";
    }

    ActorPtr player;
    std::shared_ptr<roomsgame::HudStandIn> hud;
};

// ---- start flags and the death hook ----

TEST_F(RoomsGame, ASecondFlagFindsThePlayerPlacedAndOnlyGoesAway) {
    auto a = make(1195, 40, 56);
    auto b = make(1195, 80, 56);
    trace.lines.clear();
    for (const auto& flag : {a, b}) flag->shout("_customEvent_PlacePlayer", Dynamic());
    EXPECT_EQ(trace.count("Player already placed"), 2);
    EXPECT_FALSE(trace.has("First Place"));
    EXPECT_EQ(live(37).size(), 1u);
    EXPECT_FALSE(a->isAlive());
    EXPECT_FALSE(b->isAlive());
    // With no player yet, the first of two flags places one and the second finds it.
    Script::recycleActor(player);
    game("Entrance X", Dynamic(-1));
    a = make(1195, 40, 56);
    b = make(1195, 80, 56);
    trace.lines.clear();
    for (const auto& flag : {a, b}) flag->shout("_customEvent_PlacePlayer", Dynamic());
    EXPECT_EQ(trace.count("First Place"), 1);
    EXPECT_EQ(trace.count("Player already placed"), 1);
    ASSERT_EQ(live(37).size(), 1u);
    EXPECT_DOUBLE_EQ(live(37).front()->getX(), 40);
}

TEST_F(RoomsGame, AnEntranceGivenAsTextCountsAsItsNumber) {
    Script::recycleActor(player);
    game("Entrance X", Dynamic("-1"));
    auto flag = make(1195, 40, 56);
    trace.lines.clear();
    flag->shout("_customEvent_PlacePlayer", Dynamic());
    EXPECT_TRUE(trace.has("First Place")) << "\"-1\" is -1: no entrance recorded";
    Script::recycleActor(one(37));
    game("Entrance X", Dynamic("30"));
    game("Entrance Y", Dynamic("word"));
    flag = make(1195, 40, 56);
    flag->shout("_customEvent_PlacePlayer", Dynamic());
    auto placed = one(37);
    ASSERT_NE(placed, nullptr);
    EXPECT_DOUBLE_EQ(placed->getX(), 30);
    EXPECT_DOUBLE_EQ(placed->getY(), 0) << "no number is 0";
}

TEST_F(RoomsGame, TheDeathHookLeavesTheRemainsAndTellsTheSceneOnceEnabled) {
    auto hook = deathHook(player);
    ASSERT_NE(hook, nullptr);
    auto second = make(37, 100, 100);
    auto off = deathHook(second);
    ASSERT_NE(off, nullptr);
    off->getWrapper()->enabled = false;
    game("Lives", Dynamic(3));
    const bool hasRemains = Script::getActorType(scripts::Design_379_379_WhenKilled::REMAINS_TYPE) != nullptr;
    const auto remains = live(scripts::Design_379_379_WhenKilled::REMAINS_TYPE).size();
    second->die();
    EXPECT_EQ(kills(), 0) << "a disabled hook tells nobody";
    EXPECT_EQ(live(scripts::Design_379_379_WhenKilled::REMAINS_TYPE).size(), remains);
    const double x = player->getX(), y = player->getY();
    player->die();
    EXPECT_EQ(kills(), 1) << "the HUD heard \"KillPlayer\"";
    if (hasRemains) {
        auto left = Script::getLastCreatedActor();
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->getType()->ID, scripts::Design_379_379_WhenKilled::REMAINS_TYPE);
        EXPECT_DOUBLE_EQ(left->getX(), x);
        EXPECT_DOUBLE_EQ(left->getY(), y);
    }
}

// ---- exit tiles ----

// The entrance each side's tile at (64, 80) records for the player at level 0 and at level 2,
// and whether the side's door arms the Enter key.
TEST_F(RoomsGame, AnExitTileRecordsTheEntranceOfItsSideAndArmsEnterForADoor) {
    auto gse = exits();
    ASSERT_NE(gse, nullptr);
    gse->NorthDoorNumber = 1;
    gse->WestDoorNumber = 4;
    struct Row {
        double direction, gridZ;
        double x, y;
        bool armed;
    };
    const Row rows[] = {
        {8, 0, 64, WIDTH - 12, true},
        {6, 0, 12, 80, false},
        {2, 0, 64, 12, false},
        {4, 0, WIDTH - 12, 80, true},
        {4, 70, 2 * WIDTH + WIDTH - 12, 80, true},
        {6, 70, 2 * WIDTH + 12, 80, false},
        {5, 70, -7, -7, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("direction " + std::to_string(int(row.direction)) + " z " + std::to_string(int(row.gridZ)));
        auto tile = exitTile(row.direction, 64, 80);
        ASSERT_NE(tile, nullptr);
        for (const char* e : {"Entrance X", "Entrance Y", "Entrance Z"}) game(e, Dynamic(-7));
        OrvintEngine::setActorPosition(2, player, row.gridZ);  // the height its VActor stands at
        gse->_EnterTemp = !row.armed;
        tile->touched(player);
        EXPECT_EQ(number("Entrance X"), row.x);
        EXPECT_EQ(number("Entrance Y"), row.y);
        EXPECT_EQ(number("Entrance Z"), row.gridZ) << "written on every side";
        EXPECT_EQ(number("Entrance xVel"), 0);
        EXPECT_EQ(gse->_EnterTemp, row.armed);
        EXPECT_EQ(tile->_KeyExit, row.armed);
        EXPECT_EQ(gse->_RegisteredExit.getObjectAs<com::quorbel::models::Actor>(), tile->getActor());
    }
}

TEST_F(RoomsGame, AnExitTileIgnoresOthersAndAClosingExit) {
    auto gse = exits();
    auto tile = exitTile(2, 64, 80);
    game("Entrance Y", Dynamic(-7));
    tile->touched(make(1195, 10, 10));
    EXPECT_EQ(number("Entrance Y"), -7) << "not of the players' group";
    EXPECT_TRUE(gse->_RegisteredExit.isNull());
    gse->_Closing = true;
    tile->touched(player);
    EXPECT_EQ(number("Entrance Y"), -7) << "closing";
    gse->_Closing = false;
    tile->getWrapper()->enabled = false;
    tile->touched(player);
    EXPECT_EQ(number("Entrance Y"), -7) << "disabled";
    tile->getWrapper()->enabled = true;
    tile->touched(player);
    EXPECT_EQ(number("Entrance Y"), 12);
}

// ---- leaving the room ----

// A plain side leading to another registered map is taken on contact once the exits are ready and
// she stands in the tile's cell: "Current Scene" names it, and 30 ms later the world changes to it
// with the player carried over.
TEST_F(RoomsGame, APlainExitOnContactLeadsIntoTheVaultAtTheRecordedEntrance) {
    auto gse = exits();
    gse->SouthExit = "Vault";
    auto tile = exitTile(2, 64, 176);
    ASSERT_NO_FATAL_FAILURE(stepInto(tile));
    tile->touched(player);
    EXPECT_FALSE(gse->_Closing) << "not ready in the first second";
    ms(1000);
    ASSERT_TRUE(gse->_Ready);
    ASSERT_NO_FATAL_FAILURE(stepInto(tile));  // the world's steps pushed her out of the wall's cell
    trace.lines.clear();
    tile->touched(player);
    EXPECT_TRUE(gse->_Closing);
    EXPECT_EQ(Script::getGameAttribute("Current Scene"), Dynamic("Vault"));
    tile->touched(player);
    EXPECT_EQ(trace.count("Exit from tile"), 1) << "a leaving exit is not asked again";
    ASSERT_TRUE(loaded()) << allErrors();
    EXPECT_TRUE(trace.has("ExitReload"));
    EXPECT_TRUE(trace.has("PrepExitReload"));
    EXPECT_EQ(worldMap(), "Vault");
    const auto va = Player::state().vactor;
    ASSERT_NE(va, nullptr);
    EXPECT_NEAR(va->gx, 64, 1);
    // The recorded entrance (64, 12) is in the Vault's north wall (it has no south gap there):
    // she arrives on the floor just beyond it.
    EXPECT_NEAR(va->gy, 16, 1);
}

TEST_F(RoomsGame, AnExitToTheRoomItselfReloadsTheScene) {
    auto gse = exits();
    gse->SouthExit = "Foyer";
    ms(1000);
    auto tile = exitTile(2, 64, 176);
    ASSERT_NO_FATAL_FAILURE(stepInto(tile));
    trace.lines.clear();
    tile->touched(player);
    ASSERT_TRUE(loaded()) << allErrors();
    EXPECT_FALSE(trace.has("Room change to Foyer"));
    EXPECT_EQ(worldMap(), "Foyer");
    EXPECT_TRUE(trace.has("Secondary Place"));
    auto placed = one(37);
    ASSERT_NE(placed, nullptr);
    EXPECT_DOUBLE_EQ(placed->getY(), 12);
}

// The exit records: the first record of the direction, level and the player's column (8, 2) or
// row (6, 4) counts; the entrance by the record's offsets.
TEST_F(RoomsGame, AnExitRecordOfThePlayersCellWritesItsEntrance) {
    auto gse = exits();
    // The player is a VActor only: its cell is the VActor's grid point (its owner stands where it
    // is drawn once the world has stepped).
    const auto va = Player::state().vactor;
    ASSERT_NE(va, nullptr);
    const double column = OrvintEngine::columnAtGridX(va->gx);
    const double row = OrvintEngine::rowAtGridY(va->gy);
    const std::string c = std::to_string(int(column)), r = std::to_string(int(row));
    gse->ExitDataString = "8," + c + ",0,First,1,0|8," + c + ",0,Second,0,0|6," + r + ",0,East,2,1|2," +
                          std::to_string(int(column) + 1) + ",0,Elsewhere,0,0|4," + r + ",0,West,-1,0|2," + c +
                          ",1,Upstairs,0,0";
    Script::setValueForScene("HUD Behavior", "_Player", Dynamic(player));
    ms(1000);
    // The scene's own exits read their records when they became ready, before these were set.
    gse->parseExits();
    const double x = va->gx, y = va->gy, z = va->gz;
    struct Case {
        double direction;
        const char* room;  // null: no record matches
        double ex, ey, ez;
    };
    const Case cases[] = {
        {8, "First", x + 16, 1000000, z},
        {6, "East", WIDTH + 12, y + 32, z + 32},
        {4, "West", 1000000, y - 16, z},
        {2, nullptr, 0, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.direction));
        gse->_Ready = true;
        gse->_Closing = false;
        game("Current Scene", Dynamic("Foyer"));
        Script::sayToScene(Exits::NAME, "_customBlock_do_exit3",
                           Dynamic::array({Dynamic(k.direction), Dynamic(0), Dynamic(0)}));
        EXPECT_EQ(gse->_ExitFound, k.room != nullptr);
        EXPECT_EQ(gse->_Closing, k.room != nullptr);
        if (!k.room) continue;
        EXPECT_EQ(Script::getGameAttribute("Current Scene"), Dynamic(k.room));
        EXPECT_EQ(number("Entrance X"), k.ex);
        EXPECT_EQ(number("Entrance Y"), k.ey);
        EXPECT_EQ(number("Entrance Z"), k.ez);
        EXPECT_FALSE(gse->_Ready);
    }
}

// A save restored after a death or a restart names the map it was made in; the start flag's
// entrance placement changes the world to it, and the next load places the player there, far
// edges resolved on that map.
// Back from the Vault's south gap into the Foyer's north gap (0, 2): she keeps her column, so she
// may arrive anywhere across the gap, her point on its edge too (from a save restored on the
// Vault's stone she walks straight down its corner's line, x 32), or just beyond it, in the wall
// beside it (her body touched the Vault's exit tile from the next column). Wherever she arrives
// she stands in the gap and walks on; placed at the map's corner inside the wall, she was neither
// seen nor able to move.
TEST_F(RoomsGame, BackFromTheVaultSheStandsInTheGapSheArrivesIn) {
    for (const double gx : {28.0, 32.0, 33.0, 40.0, 47.5, 52.0}) {
        SCOPED_TRACE(gx);
        ASSERT_TRUE(framesUntil([] { return !Script::isTransitioning(); }));
        trace.lines.clear();
        World::currentWorld()->changeMap(ResourceHandler::getMapData("Vault"), 40, 150, 0);
        ASSERT_TRUE(loaded()) << allErrors() << lastLines();
        ASSERT_TRUE(framesUntil([] { return !Script::isTransitioning(); }));
        trace.lines.clear();
        // She walked south out of the Vault: into the Foyer she keeps walking south.
        game("Entrance xVel", Dynamic(0));
        game("Entrance yVel", Dynamic(6));
        World::currentWorld()->changeMap(ResourceHandler::getMapData("Foyer"), gx, 12, 0);
        ASSERT_TRUE(loaded()) << allErrors() << lastLines();
        ms(300);
        auto va = Player::state().vactor;
        ASSERT_NE(va, nullptr);
        EXPECT_GE(va->gx, 32) << "in the gap's column";
        EXPECT_LE(va->gx, 48) << "in the gap's column";
        EXPECT_GT(va->gy, 12) << "walked on south";
    }
}

TEST_F(RoomsGame, ARestoredSaveOfAnotherMapIsEnteredThere) {
    struct Case {
        Dynamic x, y, z;
        double gx, gy, gz, near;
    };
    // The far edge is the Vault's corner wall: she stands on the floor cell inside it.
    const Case cases[] = {
        {Dynamic(WIDTH + 120), Dynamic(60), Dynamic(0), 120, 60, 0, 0.5},
        {Dynamic(1000000), Dynamic(1000000), Dynamic(0), WIDTH - 17, WIDTH - 17, 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.x.toString());
        if (worldMap() != "Foyer") {
            ASSERT_TRUE(framesUntil([] { return !Script::isTransitioning(); }));
            World::currentWorld()->changeMap(ResourceHandler::getMapData("Foyer"), 40, 40, 0);
            trace.lines.clear();
            ASSERT_TRUE(loaded()) << allErrors() << lastLines();
        }
        // The player's actor goes as at a death; the engine may still hold its VActor.
        for (const auto& p : live(37)) Script::recycleActor(p);
        game("Entrance X", k.x);
        game("Entrance Y", k.y);
        game("Entrance Z", k.z);
        game("Current Scene", Dynamic("Vault"));
        auto flag = make(1195, 40, 56);
        trace.lines.clear();
        flag->shout("_customEvent_PlacePlayer", Dynamic());
        EXPECT_TRUE(trace.has("Room change to Vault"));
        EXPECT_TRUE(live(37).empty()) << "the player is made in the Vault";
        EXPECT_FALSE(flag->isAlive());
        ASSERT_TRUE(loaded()) << allErrors();
        EXPECT_EQ(worldMap(), "Vault");
        auto va = Player::state().vactor;
        ASSERT_NE(va, nullptr);
        EXPECT_NEAR(va->gx, k.gx, k.near);
        EXPECT_NEAR(va->gy, k.gy, k.near);
        EXPECT_NEAR(va->gz, k.gz, 0.5);
        // No live player was carried over: the engine's kept state is idle, facing 1; the player's
        // controller (the BEX player has no engine states) stands idle facing "1" once set up.
        EXPECT_EQ(Player::state().save_state.value_or(""), "idle");
        EXPECT_EQ(Player::state().save_dir, 1);
        ms(200);
        auto placed = one(37);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(StateManager::getState(placed).value_or(""), "idle");
        EXPECT_EQ(StateManager::getDirection(placed).value_or(""), "1");
    }
}

}  // namespace
