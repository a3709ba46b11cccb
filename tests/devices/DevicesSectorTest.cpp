// The sector-bound devices on a bare isometric engine with game data of the marker, spikeball and
// enemy types: the spawn point's locations (its sector's markers, an upper level's strip), its
// group sizes and all-or-nothing spawns, its waking and sleeping, its poll; the spikeball post's
// search (nearest, first of ties, a gone spikeball forgotten), its hand-over and its stop.
#include "DevicesFixture.h"

#include "../actors/ActorsTestSupport.h"

#include "com/quorbel/Data.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Random.h"
#include "scripts/player/Design_652_652_SpikeballPostBehavior.h"
#include "scripts/player/Design_673_673_EnemySpawnPoint.h"

#include <set>

// Drives the spawn point and spikeball post scripts against a room built by hand, then checks what
// they store, trace and say to other actors. The fixture writes the game data first, because actor
// types are looked up by id. Its helpers then place actors, make them isometric and put them in a
// sector. A test attaches a script, picks the camera's sector with cameraIn, and either calls an
// event directly or moves the 10 ms clock on with steps. The post tests add a probe behaviour that
// records what a post writes and calls. Classes are registered by name because the behaviours are
// attached by name.
ORVINT_REGISTER_CLASS(devicestest::SectorManager, "tests.devices.SectorManager", com::quorbel::behavior::SceneScript) {
    c.method("_customBlock_GMM_Sector", &devicestest::SectorManager::_customBlock_GMM_Sector);
}

namespace devicestest {

// The spikeball's "Rotate Around Point" as the post sees it: the values handed over, in order,
// and the events.
class OrbitProbe : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    // Both events go into one list, so a test can check their order and number, such as activate
    // followed by deactivate.
    void _customEvent_activate() { events.push_back("activate"); }
    void _customEvent_deactivate() { events.push_back("deactivate"); }
    double Speed = 0, CenterX = 0, CenterY = 0, Speed1 = 0, Speed2 = 0, TrapDistance = 0, TrapProbability = 0;
    Dynamic Post;
    std::vector<std::string> events;
};

}  // namespace devicestest

ORVINT_REGISTER_CLASS(devicestest::OrbitProbe, "tests.devices.OrbitProbe", com::quorbel::behavior::ActorScript) {
    using O = devicestest::OrbitProbe;
    // The actor is the second constructor argument. A shorter list gives a null Dynamic instead of
    // an index past the end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<O>(
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
    });
    // A member is reachable by name only if it is registered here, so a value added to the probe
    // needs its own entry.
    c.field("Speed", &O::Speed)
        .field("CenterX", &O::CenterX)
        .field("CenterY", &O::CenterY)
        .field("Speed1", &O::Speed1)
        .field("Speed2", &O::Speed2)
        .field("TrapDistance", &O::TrapDistance)
        .field("TrapProbability", &O::TrapProbability)
        .field("Post", &O::Post)
        .method("_customEvent_activate", &O::_customEvent_activate)
        .method("_customEvent_deactivate", &O::_customEvent_deactivate);
}

namespace {

using namespace devicestest;
using isotest::ActorPtr;
using isotest::ActorTypePtr;
using Spawn = scripts::Design_673_673_EnemySpawnPoint;
using Post = scripts::Design_652_652_SpikeballPostBehavior;

constexpr int SECTOR_MARKER = 1252;
// The post tests pass no spikeball type and expect the post to settle on this id by itself.
constexpr int SPIKEBALL = 734;
constexpr int SECTOR_CRAWLER = 738;
constexpr int DEVICE = 901;  // the spawn points' and posts' own type

struct DevicesSector : Devices {
    DevicesSector() {
        // This must come before any call to type(), so it stands in the constructor, ahead of
        // every test body.
        actors_test::writeGameData(dir, {}, {{SECTOR_MARKER, -1}, {SPIKEBALL, -1}, {SECTOR_CRAWLER, -1}, {DEVICE, -1}});
        // A fixed seed repeats the same draws in each run, which keeps the group size and location
        // tests stable.
        platform::core::Random::seed(1);
    }
    // The loaded data is static and would outlive the test. The destructor body runs before the
    // members are destroyed, so the reset comes before dir goes.
    ~DevicesSector() override { com::quorbel::Data::resetStatics(); }

    static ActorTypePtr type(int id) { return Script::getActorType(id); }
    // Places the actor at height 0 in the given sector. A test that needs an upper level sets
    // gridZ on the result afterwards.
    ActorPtr of(int id, double x, double y, double sector) {
        ActorPtr a = Script::createActor(type(id), 0, 0, 0);
        a->setXY(x, y);
        OrvintEngine::makeActorIsometric(a, 0, imageType, false);
        inSector(a, sector);
        return a;
    }
    // A null "_SpawnThis" in first place is swapped for the crawler type, which can't be a default
    // argument because it needs the loaded game data. Only the front entry is looked at: an empty
    // list, or one that starts with another name, gives a spawn point without a type.
    std::shared_ptr<Spawn> spawnPoint(double sector, const Values& values = {{"_SpawnThis", Dynamic()}}) {
        auto a = of(DEVICE, 0, 0, sector);
        // Holds only the latest spawn point's actor, so a test that makes two finds the second one
        // here.
        spawner = a;
        Values v = values;
        if (!v.empty() && v.front().first == "_SpawnThis" && v.front().second.isNull()) {
            v.front().second = Dynamic(type(SECTOR_CRAWLER));
        }
        return attachTo<Spawn>(a, "Enemy Spawn Point", "scripts.Design_673_673_EnemySpawnPoint", v);
    }
    std::vector<ActorPtr> enemies() {
        std::vector<ActorPtr> out;
        const auto list = Script::getActorsOfType(type(SECTOR_CRAWLER));
        for (const auto& a : list->items) {
            // Enemies resting in the pool must not count: the group test fills the pool first and
            // still expects an empty result.
            if (a && a->isAlive()) out.push_back(a);
        }
        return out;
    }

    // Isometric enemies waiting in the crawler's pool, as a room's earlier spawns leave them: a new
    // enemy is isometric only once its own set-up ran on "Initialize", which this fixture lacks.
    void pool(int n) {
        for (int i = 0; i < n; ++i) {
            ActorPtr a = Script::createActor(type(SECTOR_CRAWLER), 0, 0, 0);
            OrvintEngine::makeActorIsometric(a, 0, imageType, false);
            Script::recycleActor(a);
        }
    }

    actors_test::GameDir dir;
    ActorPtr spawner;
};

// ---- spawn points ----

TEST_F(DevicesSector, TheLocationsAreTheMarkersOfItsOwnSectorInListOrder) {
    of(SECTOR_MARKER, 32, 64, 1);      // row 2, column 1
    of(SECTOR_MARKER, 96, 32, 2);      // another sector
    // x is 384. Less one strip of 320 that leaves 64, which is column 2 at 32 a column.
    auto upper = of(SECTOR_MARKER, 320 + 64, 0, 1);  // column 2 of the level-1 strip
    upper->gridZ = 16;
    of(SECTOR_MARKER, 32, 64, 1);      // a second marker in the first one's cell
    auto gone = of(SECTOR_MARKER, 0, 0, 1);
    // Marked by hand as recycled, so its cell, row 0 and column 0, must be missing from the list.
    gone->recycled = true;
    auto s = spawnPoint(1);
    s->_customEvent_findCoordinates();
    // Each entry is row, column, level. Two markers in one cell give two entries, so the list is
    // not made unique.
    EXPECT_EQ(s->_CoordinateList.toString(), "[[2,1,0],[0,2,1],[2,1,0]]");
}

TEST_F(DevicesSector, InitializeCollectsAfter10msAndWithoutATypeReportsInstead) {
    of(SECTOR_MARKER, 32, 64, 1);
    auto s = spawnPoint(1);
    s->_customEvent_Initialize();
    // Still null right after the call, which shows that the collecting waits for the next step.
    EXPECT_TRUE(s->_CoordinateList.isNull());
    steps(1);
    EXPECT_EQ(s->_CoordinateList.toString(), "[[2,1,0]]");

    auto none = spawnPoint(1, {});
    none->_customEvent_Initialize();
    steps(1);
    EXPECT_TRUE(none->_CoordinateList.isNull());
    // One entry in total: the first spawn point, which has a type, reported nothing.
    EXPECT_EQ(isotest::errorCodes(), std::vector<std::string>{"Enemy Spawn Point"});
    EXPECT_EQ(isotest::lastError(),
              "Enemy Spawn Point: Spawn Point " + spawner->toString() + " has no spawn type defined.");
}

TEST_F(DevicesSector, TheGroupSizeIsDrawnBetweenTheCutBoundsInEitherOrder) {
    struct Case {
        double min, max;
        std::set<double> sizes;
    };
    // The bounds lose their fraction before the draw, so 1.9 and 2.7 act as 1 and 2 and never give
    // 3. A minimum above the maximum still covers the whole range, as 3 and 1 show.
    for (const Case& c : {Case{3, 1, {1, 2, 3}}, Case{1.9, 2.7, {1, 2}}, Case{0, 0, {0}}}) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        auto s = spawnPoint(1, {{"_MinNumberofSpawns", Dynamic(c.min)}, {"_MaxNumberofSpawns", Dynamic(c.max)}});
        std::set<double> seen;
        // Forty draws for at most three sizes leave room for each to turn up, so the set can be
        // compared exactly.
        for (int i = 0; i < 40; ++i) {
            s->_customEvent_doSpawn();
            seen.insert(s->_NVar);
        }
        EXPECT_EQ(seen, c.sizes);
        EXPECT_TRUE(enemies().empty()) << "no locations: nothing is made";
    }
}

TEST_F(DevicesSector, AGroupUsesEachLocationOnceOrNotAtAll) {
    of(SECTOR_MARKER, 32, 64, 1);
    auto upper = of(SECTOR_MARKER, 64, 16, 1);
    upper->gridZ = 16;
    pool(2);
    auto three = spawnPoint(1, {{"_SpawnThis", Dynamic()}, {"_MinNumberofSpawns", Dynamic(3)},
                                {"_MaxNumberofSpawns", Dynamic(3)}});
    three->_customEvent_findCoordinates();
    three->_customEvent_doSpawn();
    EXPECT_TRUE(enemies().empty()) << "two markers for three: no partial spawn";

    // The same spawn point now succeeds with two, so the refused group of three used up no
    // location.
    three->_MinNumberofSpawns = three->_MaxNumberofSpawns = 2;
    three->_customEvent_doSpawn();
    auto made = enemies();
    ASSERT_EQ(made.size(), 2u);
    // A set, because the order in which locations are drawn is random. Two enemies on one spot
    // would collapse into one entry and fail the comparison.
    std::set<std::pair<double, double>> at;
    for (const auto& e : made) {
        at.insert({e->getX(), e->getY()});
        ASSERT_TRUE(e->sectorData);
        EXPECT_EQ(*e->sectorData, std::vector<std::int32_t>{1}) << "joined the spawn point's sector";
    }
    // Tile 16 x 16; the level-1 marker's enemy on the level-1 strip, one grid width (320) along.
    EXPECT_EQ(at, (std::set<std::pair<double, double>>{{16 * 1, 16 * 2}, {16 * 2 + 320, 0}}));
    EXPECT_EQ(three->_CurrentSector, 1);
    EXPECT_EQ(three->_CoordinateList.getArray()->size(), 2u) << "the next spawn draws from the full list";
}

TEST_F(DevicesSector, ItWakesAfterTheWaitSleepsOnAnotherSectorAndAPendingWakeStillFires) {
    auto s = spawnPoint(2);
    const std::string who = spawner->toString();
    cameraIn(2);
    s->_customEvent_CheckPlayerSector();
    // The spawn point is not awake until the wait ends, so this check finds it asleep and starts
    // another wake-up.
    s->_customEvent_CheckPlayerSector();
    EXPECT_EQ(trace.count(who + " activates!"), 2) << "a second check before the wake schedules a second";
    cameraIn(3);
    s->_customEvent_CheckPlayerSector();
    s->_customEvent_CheckPlayerSector();
    EXPECT_EQ(trace.count(who + " sleepy time..."), 2) << "every check on another sector";
    // The wait is 20 steps, or 200 ms: after 19 it still sleeps, and the next step wakes it
    // although the camera has moved to sector 3.
    steps(19);
    EXPECT_FALSE(s->_awake);
    steps(1);
    EXPECT_TRUE(s->_awake) << "the pending wake-up was not cancelled";
    cameraIn(2);
    s->_customEvent_CheckPlayerSector();
    EXPECT_EQ(trace.count(who + " activates!"), 2) << "awake in its sector: nothing";
}

TEST_F(DevicesSector, AnAwakePollSpawnsWhenTheDrawIsBelowTheChance) {
    of(SECTOR_MARKER, 32, 64, 1);
    // A chance of 1 lets each awake poll spawn, and 0.05 seconds between polls is 5 steps.
    auto s = spawnPoint(1, {{"_SpawnThis", Dynamic()}, {"_SpawnProbability", Dynamic(1)},
                            {"_SpawnPollResolution", Dynamic(0.05)}});
    s->_customEvent_findCoordinates();
    // Ten steps cover two poll times, so the empty result comes from being asleep and not from a
    // poll that was not yet due.
    steps(10);
    EXPECT_TRUE(enemies().empty()) << "asleep";
    s->_awake = true;
    steps(5);
    EXPECT_EQ(enemies().size(), 1u);
    // _awake stays true, so the behaviour's enabled flag alone must stop the polling.
    spawner->behaviors->cache["Enemy Spawn Point"]->enabled = false;
    steps(10);
    EXPECT_EQ(enemies().size(), 1u) << "disabled";
}

TEST_F(DevicesSector, WithoutATypeASpawnTouchesNoOtherActor) {
    of(SECTOR_MARKER, 32, 64, 1);
    auto s = spawnPoint(1, {});
    s->_customEvent_findCoordinates();
    // Made without of(), so it has no sector. If the spawn went on without a type and took the
    // last created actor as its own, this one would join sector 1.
    auto last = Script::createActor(type(SECTOR_CRAWLER), 0, 0, 0);
    OrvintEngine::makeActorIsometric(last, 0, imageType, false);
    s->_customEvent_doSpawn();
    // The one enemy counted is the crawler made above.
    EXPECT_EQ(enemies().size(), 1u);
    ASSERT_TRUE(last->sectorData);
    EXPECT_TRUE(last->sectorData->empty()) << "the last created actor was not taken for a new enemy";
    EXPECT_TRUE(trace.has("Enemy Spawn Point: doSpawn: \"Spawn This\" is no actor type; nothing spawned"));
}

TEST_F(DevicesSector, WithoutAManagerTheSectorIsZero) {
    // Bypasses of(), so no sector is assigned. With the camera in 0, the activation trace appears
    // only if the missing sector reads as 0.
    auto a = Script::createActor(type(DEVICE), 0, 0, 0);
    auto s = attachTo<Spawn>(a, "Enemy Spawn Point", "scripts.Design_673_673_EnemySpawnPoint");
    cameraIn(0);
    s->_customEvent_CheckPlayerSector();
    EXPECT_TRUE(trace.has(a->toString() + " activates!"));
}

// ---- spikeball posts ----

struct DevicesPost : DevicesSector {
    // A post and its spikeball hold each other: the links are cut for the actors to go.
    ~DevicesPost() override {
        // This runs before the base destructor, so the links are cut while the game data is still
        // loaded.
        for (auto& b : balls) b->Post = Dynamic();
        for (auto& p : posts) p->_Spikeball = Dynamic();
    }
    // The probe is attached under the behaviour name that the post addresses, and is kept in balls
    // so the destructor can unlink it.
    std::shared_ptr<OrbitProbe> ball(const ActorPtr& a) {
        balls.push_back(attachTo<OrbitProbe>(a, "Rotate Around Point", "tests.devices.OrbitProbe"));
        return balls.back();
    }
    // postActor is overwritten by each call, so a test with two posts must save the first one
    // itself.
    std::shared_ptr<Post> post(double x, double y, double sector, const Values& values = {}) {
        postActor = of(DEVICE, x, y, sector);
        posts.push_back(
            attachTo<Post>(postActor, "Spikeball Post", "scripts.Design_652_652_SpikeballPostBehavior", values));
        return posts.back();
    }
    ActorPtr postActor;
    std::vector<std::shared_ptr<OrbitProbe>> balls;
    std::vector<std::shared_ptr<Post>> posts;
};

TEST_F(DevicesPost, TheNearestSpikeballWinsTheFirstListedOfEquallyNearOnesAndGetsTheValues) {
    // The spikeballs are in sector 0 and the post in sector 1, so the search goes by distance and
    // not by sector. The first two are both 100 away and the third about 424.
    auto first = of(SPIKEBALL, 100, 0, 0);
    auto second = of(SPIKEBALL, 0, 100, 0);
    auto far = of(SPIKEBALL, 300, 300, 0);
    auto b1 = ball(first);
    ball(second);
    ball(far);
    auto p = post(0, 0, 1, {{"Speed", Dynamic(90)}, {"Speed1", Dynamic(45)}, {"Speed2", Dynamic(180)},
                            {"TrapDistance", Dynamic(64)}, {"TrapProbability", Dynamic(0.25)}});
    EXPECT_EQ(p->_SpikeballType.getObjectAs<isotest::ActorType>(), type(SPIKEBALL)) << "734 by default";
    cameraIn(1);
    p->_customEvent_CheckPlayerSector();
    EXPECT_EQ(p->_Spikeball.getObjectAs<isotest::Actor>(), first);
    EXPECT_EQ(p->_Distance, 100);
    EXPECT_TRUE(trace.has("Spikeball is " + first->toString() + " distance of 100"));
    EXPECT_EQ(b1->events, std::vector<std::string>{"activate"});
    EXPECT_EQ(b1->Speed, 90);
    // The orbit centre is the middle of the post's actor, not its x and y.
    EXPECT_EQ(b1->CenterX, postActor->getXCenter());
    EXPECT_EQ(b1->CenterY, postActor->getYCenter());
    EXPECT_EQ(b1->Speed1, 45);
    EXPECT_EQ(b1->Speed2, 180);
    EXPECT_EQ(b1->TrapDistance, 64);
    EXPECT_EQ(b1->TrapProbability, 0.25);
    EXPECT_EQ(b1->Post.getObjectAs<isotest::Actor>(), postActor);

    cameraIn(2);
    p->_customEvent_CheckPlayerSector();
    EXPECT_EQ(b1->events, (std::vector<std::string>{"activate", "deactivate"}));
    // Spoils the value on purpose, so that 90 can come back only through a new hand-over.
    b1->Speed = 5;
    cameraIn(1);
    p->_customEvent_CheckPlayerSector();
    EXPECT_EQ(b1->events.back(), "activate");
    EXPECT_EQ(b1->Speed, 90) << "the speed handed over again";
}

TEST_F(DevicesPost, AGoneSpikeballIsForgottenAndSearchedForAgain) {
    auto first = of(SPIKEBALL, 10, 0, 0);
    auto second = of(SPIKEBALL, 200, 0, 0);
    auto b1 = ball(first);
    auto b2 = ball(second);
    auto p = post(0, 0, 1);
    cameraIn(1);
    p->_customEvent_CheckPlayerSector();
    ASSERT_EQ(p->_Spikeball.getObjectAs<isotest::Actor>(), first);
    // Goes while the post still holds it. The next check, with the camera elsewhere, has to notice
    // this before it would say deactivate.
    first->recycled = true;
    cameraIn(2);
    p->_customEvent_CheckPlayerSector();
    EXPECT_EQ(b1->events, std::vector<std::string>{"activate"}) << "no stop said to a gone spikeball";
    EXPECT_TRUE(p->_Spikeball.isNull());
    cameraIn(1);
    p->_customEvent_CheckPlayerSector();
    // The first spikeball is nearer, 10 against 200, but it is recycled and so passed over.
    EXPECT_EQ(p->_Spikeball.getObjectAs<isotest::Actor>(), second);
    EXPECT_EQ(b2->events, std::vector<std::string>{"activate"});
    EXPECT_EQ(b1->events.size(), 1u) << "a pooled actor revived elsewhere is not dragged here";
}

TEST_F(DevicesPost, NoSpikeballTracesAtEveryCheckInItsSector) {
    auto p = post(0, 0, 1);
    cameraIn(1);
    p->_customEvent_CheckPlayerSector();
    p->_customEvent_CheckPlayerSector();
    EXPECT_EQ(trace.count("No spikeball found :("), 2);
    cameraIn(2);
    p->_customEvent_CheckPlayerSector();
    // The count stays at 2, because a check outside the post's sector does not search.
    EXPECT_EQ(trace.count("No spikeball found :("), 2);
}

TEST_F(DevicesPost, TwoPostsCanTakeOneSpikeballAndTheLastSetsTheOrbit) {
    // Halfway between the posts at 0 and 100, and the only spikeball, so both choose it.
    auto b = ball(of(SPIKEBALL, 50, 0, 0));
    auto p1 = post(0, 0, 1);
    auto a1 = postActor;
    auto p2 = post(100, 0, 1);
    cameraIn(1);
    p1->_customEvent_CheckPlayerSector();
    p2->_customEvent_CheckPlayerSector();
    // Two activates with no deactivate between them would also give this count; the second post
    // does not ask whether the spikeball is taken.
    EXPECT_EQ(b->events.size(), 2u);
    EXPECT_EQ(b->Post.getObjectAs<isotest::Actor>(), postActor);
    // Makes sure the two posts have different actors, without which the check above would prove
    // nothing.
    EXPECT_NE(postActor, a1);
}

}  // namespace
