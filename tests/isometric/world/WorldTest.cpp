// The world registry: mobiles and objects waiting for the next world and numbered when it is made,
// unregistering that happens once, the change of map (what it keeps for the player and what it
// retires), and the world step's order, which nothing runs while the engine is paused.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/map/ActiveAction.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

std::shared_ptr<VActor> bareVActor() { return std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr); }

// A mobile standing in the map and in one of its sectors.
std::shared_ptr<Mobile> mobileIn(const std::shared_ptr<MapNode>& map, const std::shared_ptr<Sector>& sector,
                                 const std::string& name) {
    auto m = std::make_shared<Mobile>();
    m->name = name;
    m->map = map;
    m->sector = sector;
    map->mobiles.push_back(m);
    if (sector) sector->mobiles.push_back(m);
    return m;
}

TEST(WorldRegistry, WaitingMobilesAndObjectsMoveInOrderAndAreNumbered) {
    auto a = std::make_shared<Mobile>();
    auto b = std::make_shared<Mobile>();
    World::registerMobile_0(a);
    World::registerMobile_0(b);
    auto o = VObject::make(std::make_shared<VObjectData>("Lamp"), false);
    EXPECT_EQ(a->vnum, -1);  // waiting: no number yet
    EXPECT_EQ(World::currentWorld(), nullptr);

    World::initialize();
    auto w = World::currentWorld();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->mob_registry.size(), 2u);
    EXPECT_EQ(w->mob_registry[0], a);
    EXPECT_EQ(w->mob_registry[1], b);
    EXPECT_EQ(a->vnum, 0);
    EXPECT_EQ(b->vnum, 1);
    ASSERT_EQ(w->obj_registry.size(), 1u);
    EXPECT_EQ(w->obj_registry[0], o);
    EXPECT_TRUE(World::state().mob_registry_0.empty());
    EXPECT_TRUE(World::state().obj_registry_0.empty());

    auto c = std::make_shared<Mobile>();
    w->registerMobile(c);
    EXPECT_EQ(c->vnum, 2);
    EXPECT_EQ(w->getNextMobVNUM(), 3);

    // A second world starts from an empty registry: the waiting lists were emptied.
    World::initialize();
    EXPECT_TRUE(World::currentWorld()->mob_registry.empty());
}

TEST(WorldRegistry, AnObjectJoinsTheCurrentWorldOnlyWhenAskedAndOneExists) {
    auto data = std::make_shared<VObjectData>("Lamp");
    auto early = VObject::make(data, true);  // no world yet: it waits
    ASSERT_EQ(World::state().obj_registry_0.size(), 1u);
    World::initialize();
    auto w = World::currentWorld();
    auto now = VObject::make(data, true);
    auto later = VObject::make(data);
    ASSERT_EQ(w->obj_registry.size(), 2u);
    EXPECT_EQ(w->obj_registry[0], early);
    EXPECT_EQ(w->obj_registry[1], now);
    ASSERT_EQ(World::state().obj_registry_0.size(), 1u);
    EXPECT_EQ(World::state().obj_registry_0[0], later);

    // By name, with the flag as any value.
    const auto* info = platform::core::ClassRegistry::find("VObject");
    DynamicArray args{Dynamic(data), Dynamic(1)};
    auto byName = info->create(args);
    EXPECT_EQ(w->obj_registry.size(), 3u);
    EXPECT_EQ(w->obj_registry.back(), byName);
}

TEST(WorldRegistry, UnregisteringTwiceLeavesTheMobileAloneTheSecondTime) {
    World::initialize();
    auto w = World::currentWorld();
    auto map = std::make_shared<MapNode>("A");
    auto sector = std::make_shared<Sector>(1);
    auto m = mobileIn(map, sector, "rat");
    m->vactor = bareVActor();
    w->registerMobile(m);

    w->unregisterMobile(m);
    EXPECT_TRUE(w->mob_registry.empty());
    EXPECT_TRUE(map->mobiles.empty());
    EXPECT_TRUE(sector->mobiles.empty());
    EXPECT_EQ(m->map.lock(), nullptr);
    EXPECT_EQ(m->vactor, nullptr);  // disabled

    // Placed again meanwhile: the second unregistering (Mobile.clear after the death listener)
    // must not pull it out again.
    m->map = map;
    map->mobiles.push_back(m);
    m->clear();
    w->unregisterMobile(m);
    EXPECT_EQ(map->mobiles.size(), 1u);
    EXPECT_EQ(m->map.lock(), map);

    // Without a world, clear has none to leave.
    World::resetStatics();
    m->clear();
    EXPECT_EQ(map->mobiles.size(), 1u);
}

TEST(WorldRegistry, ProjectilesJoinAndLeaveTheWorldsMapOnce) {
    World::initialize();
    auto w = World::currentWorld();
    auto p = std::make_shared<Projectile>();
    w->registerProjectile(p);  // no map yet: nowhere to go
    auto map = std::make_shared<MapNode>("A");
    w->map = map;
    w->registerProjectile(p);
    w->registerProjectile(p);
    ASSERT_EQ(map->projectiles.size(), 2u);
    w->unregisterProjectile(p);
    EXPECT_EQ(map->projectiles.size(), 1u);
    w->unregisterProjectile(std::make_shared<Projectile>());
    EXPECT_EQ(map->projectiles.size(), 1u);
}

TEST(WorldChangeMap, RecordsThePlayersStateAndRetiresTheOldMap) {
    struct Case {
        bool queued;
        const char* state;
    };
    for (const Case c : {Case{true, "walk"}, Case{false, "idle"}}) {
        World::initialize();
        auto w = World::currentWorld();
        auto a = std::make_shared<MapNode>("A");
        auto b = std::make_shared<MapNode>("B");
        w->map = a;
        auto player = bareVActor();
        player->idleState = std::make_shared<VAState>("idle");
        if (c.queued) player->stateQueue.push_back(std::make_shared<VAState>("walk"));
        player->direction = 3;
        Player::state().vactor = player;
        auto here = mobileIn(a, nullptr, "here");
        auto there = mobileIn(b, nullptr, "there");
        here->vactor = bareVActor();
        there->vactor = bareVActor();
        w->registerMobile(here);
        w->registerMobile(there);
        a->projectiles.push_back(std::make_shared<Projectile>());
        auto object = std::make_shared<VObject>();
        object->vactor = bareVActor();
        a->objects.push_back(object);
        testsupport::TraceRecorder trace;

        w->changeMap(b, 32, 48.5, 16);

        EXPECT_TRUE(trace.has("Transition to B at 32,48.5,16"));
        const auto& p = Player::state();
        EXPECT_EQ(p.save_gx, 32);
        EXPECT_EQ(p.save_gy, 48.5);
        EXPECT_EQ(p.save_gz, 16);
        EXPECT_EQ(p.save_state.value_or("none"), c.state);
        EXPECT_EQ(p.save_dir, 3);
        EXPECT_TRUE(p.save_state_transition);
        EXPECT_EQ(p.vactor, nullptr);
        EXPECT_EQ(here->vactor, nullptr);  // the old map's mobiles are disabled
        EXPECT_NE(there->vactor, nullptr);
        EXPECT_EQ(w->mob_registry.size(), 2u);  // but stay registered
        EXPECT_TRUE(a->projectiles.empty());
        EXPECT_EQ(object->vactor, nullptr);
        ASSERT_EQ(a->objects.size(), 1u);  // the object stays on its map for the return
        EXPECT_EQ(w->map, b);
    }
}

TEST(WorldChangeMap, ANullMapChangesNothing) {
    World::initialize();
    auto w = World::currentWorld();
    auto a = std::make_shared<MapNode>("A");
    w->map = a;
    const auto* info = platform::core::ClassRegistry::find("World");
    DynamicArray args{Dynamic(), 1, 2, 3};
    info->callMethod(*w, "changeMap", args);
    EXPECT_EQ(w->map, a);
    EXPECT_FALSE(Player::state().save_state_transition);
}

TEST(WorldSetMap, TracesTheMapAndMakesItTheWorlds) {
    World::initialize();
    auto w = World::currentWorld();
    auto b = std::make_shared<MapNode>("B");
    testsupport::TraceRecorder trace;
    w->setMap(b);
    EXPECT_TRUE(trace.has("World is now map B"));
    EXPECT_EQ(w->map, b);
}

// A map whose step leaves a trail: its projectile has no actor (PR01), its active cell records
// what the error list held when it ran.
struct SteppedMap {
    SteppedMap() {
        DrawStack::resetErrors();
        World::initialize();
        world = World::currentWorld();
        map = std::make_shared<MapNode>("A");
        world->map = map;
        auto projectile = std::make_shared<Projectile>();
        projectile->name = "bolt";
        map->projectiles.push_back(projectile);
        map->objects.push_back(std::make_shared<VObject>());
        auto cell = std::make_shared<VGraphNode>(0, 0, map);
        auto action = std::make_shared<ActiveAction>(cell);
        action->active = true;
        action->action = Dynamic::function([this](DynamicArray&) {
            calls.push_back("cell after " + std::to_string(IsoErrors::state().errorCodes.size()) + " errors");
            return Dynamic();
        });
        cell->activeActions.push_back(action);
        map->activeTiles.push_back(cell);
    }
    std::shared_ptr<World> world;
    std::shared_ptr<MapNode> map;
    std::vector<std::string> calls;
};

TEST(WorldUpdate, ProjectilesStepBeforeTheActiveCells) {
    SteppedMap s;
    World::globalUpdate();
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "PR01: Projectile bolt null vactor");
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.calls[0], "cell after 1 errors");
}

TEST(WorldUpdate, AStepAskedForDuringAStepIsSkipped) {
    SteppedMap s;
    auto& action = s.map->activeTiles[0]->activeActions[0];
    int calls = 0;
    action->action = Dynamic::function([&](DynamicArray&) {
        ++calls;
        World::globalUpdate();
        return Dynamic();
    });
    World::globalUpdate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 1u);  // the projectile stepped once
    World::globalUpdate();  // and the next step runs again
    EXPECT_EQ(calls, 2);
}

TEST(WorldUpdate, NothingRunsWhileTheEngineIsPaused) {
    SteppedMap s;
    com::quorbel::Engine::state().paused = true;
    World::globalUpdate();
    s.world->update();
    EXPECT_TRUE(s.calls.empty());
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

TEST(WorldUpdate, NoWorldNoMapAndInactiveOrEmptyActionsStepNothing) {
    World::globalUpdate();  // before any game: no world
    SteppedMap s;
    s.world->map = nullptr;
    s.world->update();
    EXPECT_TRUE(s.calls.empty());

    s.world->map = s.map;
    s.map->projectiles.clear();
    auto& action = s.map->activeTiles[0]->activeActions[0];
    action->active = false;
    s.world->update();
    EXPECT_TRUE(s.calls.empty());
    // Active without a callable: reported each step, nothing called.
    action->active = true;
    action->action = Dynamic(5);
    s.world->update();
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "AA00: null action in ActiveAction at 0,0,0");
}

// A lethal hit recycles the player's actor and her VActor loses its physics with it: until the room
// is loaded again the world leaves her alone instead of reporting her every step.
TEST(WorldUpdate, APlayerWhoseActorIsGoneIsNotStepped) {
    struct Case {
        const char* name;
        bool recycled;
        std::size_t reports;
    };
    for (const Case c : {Case{"alive", false, 1}, Case{"recycled", true, 0}}) {
        SCOPED_TRACE(c.name);
        World::initialize();
        IsoErrors::state().errorCodes.clear();
        auto owner = std::make_shared<com::quorbel::models::Actor>();
        owner->recycled = c.recycled;
        auto player = bareVActor();
        player->owner = owner;
        Player::state().vactor = player;
        World::globalUpdate();
        EXPECT_EQ(IsoErrors::state().errorCodes.size(), c.reports);
        Player::state().vactor = nullptr;
    }
}

}  // namespace
