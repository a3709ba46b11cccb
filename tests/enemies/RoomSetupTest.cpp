// Sections: enemy placement · reinforcements · spikeballs · shooters · the death spin
// The scene behaviours that fill a room, on the enemies' bare engine with game data listing the
// monster, spikeball and shooter types; each created actor gets a probe named after the behaviour
// its type would carry, so what the set-up writes into it can be read back.
#include "EnemyFixture.h"

#include "../actors/ActorsTestSupport.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/enemies/Design_35_35_CollisionHandler.h"
#include "scripts/enemies/Design_36_36_EnemyHandler.h"
#include "scripts/enemies/Design_416_416_ShooterHandler.h"
#include "scripts/enemies/Design_419_419_SpikeballHandler.h"
#include "scripts/enemies/Design_423_423_EnemyPlacement.h"

#include <gtest/gtest.h>

namespace enemytest {

// Stands in for the behaviour the set-up writes into: "Enemy Manager", "Rotate Around Point" or
// "Projectile Wall".
class SetupProbe : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    // The starting values are ones the tests never expect, so a field the set-up left alone shows
    // up. The short spikeball record "40,60" expects a speed of 0, which -1 could not pass for.
    std::string _InitialDirection = "unset";
    double CenterX = -1, CenterY = -1, Speed = -1, FireRate = -1, FireDelay = -1;
    // Counted rather than flagged, so that a second activation of the same wall fails the shooter
    // test too.
    int activations = 0;
};

}  // namespace enemytest

// The set-up code reaches a behaviour through its registered name and string field names, so the
// names listed here must match the ones it writes.
ORVINT_REGISTER_CLASS(enemytest::SetupProbe, "tests.enemies.SetupProbe", com::quorbel::behavior::ActorScript) {
    using P = enemytest::SetupProbe;
    // The actor is the second argument; with fewer than two arguments the probe is built on an
    // empty Dynamic instead of reading past the end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
    });
    c.field("_InitialDirection", &P::_InitialDirection)
        .field("CenterX", &P::CenterX)
        .field("CenterY", &P::CenterY)
        .field("Speed", &P::Speed)
        .field("FireRate", &P::FireRate)
        .field("FireDelay", &P::FireDelay)
        .rawMethod("_customEvent_activate", [](P& p, platform::core::DynamicArray&) {
            ++p.activations;
            return platform::core::Dynamic();
        });
}

namespace enemytest {
namespace {

using Placement = scripts::Design_423_423_EnemyPlacement;
using Strings = std::vector<std::string>;

// Holds shared pointers to both, so a test can still read the position and the probe's fields
// after other code lets go of the actor.
struct Placed {
    ActorPtr actor;
    std::shared_ptr<SetupProbe> probe;
};

// The tests read their results from made, which lists the created actors in creation order. A test
// that runs several cases clears it before each one.
struct RoomSetup : EnemyEngine {
    actors_test::GameDir dir;
    std::vector<Placed> made;
    RoomSetup() {
        std::map<int, int> types;
        for (int id : {738, 741, 749, 751, 753, 755, 734, 667, 669}) types[id] = -1;
        // The game data has to be written before the types are looked up in Data below, since the
        // creation hooks are tied to those type objects.
        actors_test::writeGameData(dir, {}, types);
        auto& data = com::quorbel::Data::get();
        for (const auto& [id, unused] : types) {
            auto type = std::dynamic_pointer_cast<com::quorbel::models::actor::ActorType>(data.resources.get(id));
            // Picks the probe's name by type id: 734 is the spikeball, 667 and 669 are the walls,
            // and the remaining ids are monsters.
            const char* behaviour = id == 734                ? "Rotate Around Point"
                                    : id >= 667 && id <= 669 ? "Projectile Wall"
                                                             : "Enemy Manager";
            // Every new actor of the type gets its probe as it is made.
            createdHook.push_back(type);
            hooks[id] = behaviour;
        }
    }
    // Data and the draw stack's state are static and outlive the fixture. Without this, the game
    // data or the "Wide" map of one test would still be in place for the next.
    ~RoomSetup() override {
        com::quorbel::Data::resetStatics();
        DrawStack::state().currentMap = nullptr;
    }
    // The scene behaviour of that class, with "Data Array" set; its init run.
    template <class T>
    std::shared_ptr<T> scene(const std::string& name, const std::string& cls, const std::string& data) {
        // The order matters: the behaviour joins the engine and gets its script first, then
        // DataArray is set by the behaviour's name, then the creation hooks go in, and init comes
        // last so that it finds all of them ready.
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 3, name, cls, true, false,
                                            Behavior::Attributes{}, "scene", false);
        engine.behaviors->add(b);
        b->initScript(true);
        auto s = std::dynamic_pointer_cast<T>(b->script);
        Script::setValueForScene(name, "DataArray", Dynamic(data));
        // On later calls the list is empty, as a second set of listeners would give each new actor
        // two probes and two entries in made. The first set goes on recording after the scene
        // behaviour it was added through is disabled, and the later cases of a test depend on
        // that.
        for (const auto& type : hooked ? std::vector<com::quorbel::ActorTypePtr>{} : createdHook) {
            s->addWhenTypeGroupCreatedListener(
                type, Dynamic::function([this, type](DynamicArray& args) {
                    auto a = args.empty() ? nullptr : args[0].getObjectAs<com::quorbel::models::Actor>();
                    if (!a) return Dynamic();
                    // The probe is attached during the creation event, so it is already there when
                    // the set-up code writes its values into the new actor.
                    made.push_back({a, attachScript<SetupProbe>(a, hooks[type->ID], "tests.enemies.SetupProbe")});
                    return Dynamic();
                }));
        }
        hooked = true;
        s->init();
        return s;
    }
    // Gives the type name and the position as one string, such as "T738 88,40,0", so that a failed
    // comparison shows the whole placement.
    static std::string where(const Placed& p) {
        return p.actor->getType()->name + " " + platform::core::numberToString(p.actor->getX(false)) + "," +
               platform::core::numberToString(p.actor->getY(false)) + "," +
               platform::core::numberToString(p.actor->gridZ);
    }
    std::vector<com::quorbel::ActorTypePtr> createdHook;
    std::map<int, std::string> hooks;
    bool hooked = false;  // the creation hooks are registered once, by the first scene behaviour
};

// --- enemy placement ---

TEST_F(RoomSetup, PlacementRecordsOnTheDefaultStrips) {
    struct Case {
        const char* data;
        Strings placed;  // type x,y,z and facing
    };
    // A record is type, x, y, level, facing. Levels lie side by side in strips 192 wide and 32
    // high: "2,16,32,2,6" lands at x 16 + 2*192 = 400 and z 2*32 = 64. Type 7 is unknown and ends
    // the list, so the valid third record after it is not placed. Missing values count as 0, a
    // trailing comma adds no record, and "5x" reads as 5.
    const Case cases[] = {
        {"", {}},
        {"1,88,40,0,2", {"T738 88,40,0 2"}},
        {"2,16,32,2,6", {"T741 400,32,64 6"}},
        {"1,10,10,0,2,7,20,20,0,2,3,30,30,0,2", {"T738 10,10,0 2"}},
        {"1,10,10,0,2,", {"T738 10,10,0 2"}},
        {"3,40", {"T749 40,0,0 0"}},
        {"4, 5x,6,0,2.5", {"T751 5,6,0 2.5"}},
    };
    for (const auto& c : cases) {
        made.clear();
        auto p = scene<Placement>("Enemy Placement", "scripts.Design_423_423_EnemyPlacement", c.data);
        // A timer above zero keeps reinforcements out, which would otherwise add wardens to the
        // list.
        Script::setGameAttribute("Game Timer", Dynamic(100));
        steps(6);
        Strings seen;
        for (const auto& m : made) seen.push_back(where(m) + " " + m.probe->_InitialDirection);
        EXPECT_EQ(seen, c.placed) << c.data;
        // The next case adds another behaviour under the same name, so this one is switched off
        // first to keep it from acting alongside.
        engine.behaviors->cache.at("Enemy Placement")->enabled = false;
        for (const auto& m : made) Script::recycleActor(m.actor);
    }
    // Seven cases ran but six lines are expected, which matches the number of cases with a
    // non-empty list.
    EXPECT_EQ(tracedStarting("Enemy Placement ["), 6);
}

TEST_F(RoomSetup, PlacementFollowsTheMapsStripsAndLevels) {
    // The strip width and level height come from the map here: x is 16 + 2*320 = 656 and z is 2*16
    // = 32, against 400 and 64 for the same record on the default strips.
    iso.gridWidth = 320;
    iso.tileDepth = 16;
    DrawStack::state().currentMap = std::make_shared<MapNode>("Wide");
    scene<Placement>("Enemy Placement", "scripts.Design_423_423_EnemyPlacement", "2,16,32,2,6");
    Script::setGameAttribute("Game Timer", Dynamic(100));
    steps(6);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(where(made[0]), "T741 656,32,32");
}

TEST_F(RoomSetup, BadRecordsAreSkippedOneByOne) {
    // Removes type 741 from both the resource map and the lookup, so that a well-formed record
    // names a type that cannot be found.
    com::quorbel::Data::get().resources.map[741] = nullptr;
    auto& data = com::quorbel::Data::get();
    data.resourceLookup.erase(741);
    scene<Placement>("Enemy Placement", "scripts.Design_423_423_EnemyPlacement",
                     "1,x,10,0,2,2,10,10,0,2,1,1e999,10,0,2,1,20,20,0,3");
    Script::setGameAttribute("Game Timer", Dynamic(100));
    steps(6);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(where(made[0]), "T738 20,20,0");
    // Records are numbered from 1 in the messages. The third has x 1e999, which overflows a double
    // and is refused just like the letter x.
    EXPECT_TRUE(trace.has("Enemy Placement: record 1 skipped: x is not a number."));
    EXPECT_TRUE(trace.has("Enemy Placement: record 2 skipped: no actor type 741."));
    EXPECT_TRUE(trace.has("Enemy Placement: record 3 skipped: x is not a number."));
}

TEST_F(RoomSetup, GeneratorDestroyedPlacesNothing) {
    // Set before the scene behaviour is made, so the flag is already up when its init runs.
    Script::setGameAttribute("Generator Destroyed", Dynamic(true));
    Script::setGameAttribute("Game Timer", Dynamic(100));
    scene<Placement>("Enemy Placement", "scripts.Design_423_423_EnemyPlacement", "1,88,40,0,2");
    steps(6);
    EXPECT_TRUE(made.empty());
    Script::setGameAttribute("Generator Destroyed", Dynamic(false));
}

// --- reinforcements ---

TEST_F(RoomSetup, AnEmptyTimerSendsOneWardenASecondNoneWhilePaused) {
    Script::setGameAttribute("Game Timer", Dynamic(0));
    scene<Placement>("Enemy Placement", "scripts.Design_423_423_EnemyPlacement", "");
    // A step is 10 ms, so this is ten seconds and one warden a second, with one sound for each.
    steps(1000);
    ASSERT_EQ(made.size(), 10u);
    EXPECT_EQ(where(made[0]) + " " + made[0].probe->_InitialDirection, "T755 280,88,32 3");
    EXPECT_EQ(heard().of("jb2_playsfx").size(), 10u);
    engine.pause();
    steps(300);
    EXPECT_EQ(made.size(), 10u);
    engine.unpause();
    // Set before the next step runs, so that the unpaused engine never sees an empty timer again
    // and sends nobody.
    Script::setGameAttribute("Game Timer", Dynamic(1));
    steps(300);
    EXPECT_EQ(made.size(), 10u);
}

TEST_F(RoomSetup, ReinforcementsHoldBackAtThirtyTwoAlive) {
    scene<Placement>("Enemy Placement", "scripts.Design_423_423_EnemyPlacement", "");
    // These 33 seconds would bring 33 wardens at one a second; the limit stops them at 32.
    steps(3300);
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(heard().of("jb2_playsfx").size(), 32u);
    EXPECT_EQ(trace.count("Enemy Placement: 32 reinforcements alive; holding back."), 1);
    // The limit counts the living, while made counts everyone ever created. One freed place lets
    // one more in during the next second, which takes made to 33.
    Script::recycleActor(made[3].actor);
    steps(100);
    EXPECT_EQ(made.size(), 33u);
}

// --- spikeballs ---

TEST_F(RoomSetup, SpikeballRecordsPlaceBallsAndPresetTheirOrbits) {
    struct Case {
        const char* data;
        Strings balls;  // x,y,z and centre x, centre y, speed
    };
    // A record is centre x, centre y, level, radius, speed, and the ball starts one radius to the
    // right of its centre. "40,60,1,20,15" has its centre at 40 + 192 = 232, the ball at 252 and z
    // 32. In the last case the bad first record is dropped and the second is still read from its
    // own start.
    const Case cases[] = {
        {"", {}},
        {"96,96,0,32,10", {"T734 128,96,0 96 96 10"}},
        {"40,60,1,20,15", {"T734 252,60,32 232 60 15"}},
        {"40,60", {"T734 40,60,0 40 60 0"}},
        {"40,nan,0,1,1,5,5,0,1,1", {"T734 6,5,0 5 5 1"}},
    };
    for (const auto& c : cases) {
        made.clear();
        scene<scripts::Design_419_419_SpikeballHandler>("Spikeball Handler", "scripts.Design_419_419_SpikeballHandler",
                                                        c.data);
        steps(6);
        Strings seen;
        for (const auto& m : made) {
            seen.push_back(where(m) + " " + platform::core::numberToString(m.probe->CenterX) + " " +
                           platform::core::numberToString(m.probe->CenterY) + " " +
                           platform::core::numberToString(m.probe->Speed));
        }
        EXPECT_EQ(seen, c.balls) << c.data;
        // Disabled so that the handler of this case does not run again beside the next one of the
        // same name.
        engine.behaviors->cache.at("Spikeball Handler")->enabled = false;
    }
    EXPECT_TRUE(trace.has("Spikeball Handler: record 1 skipped: y is not a number."));
}

// --- shooters ---

TEST_F(RoomSetup, ShooterPairsWrapRoundTheWallsOfBothTypes) {
    auto type = [](int id) {
        return std::dynamic_pointer_cast<com::quorbel::models::actor::ActorType>(
            com::quorbel::Data::get().resources.get(id));
    };
    struct Case {
        const char* data;
        int of667;
        Strings handed;  // rate/delay per wall
    };
    // Wall n, counting from 0, starts reading at 2n modulo the number of values, and a delay past
    // the end is 0. With "2,1,4" the starts are 0, 2, 1 and 0, giving 2/1, 4/0, 1/4 and 2/1.
    const Case cases[] = {
        {"2,0,3,1.5", 3, {"2/0", "3/1.5", "2/0", "3/1.5"}},
        {"2,1,4", 3, {"2/1", "4/0", "1/4", "2/1"}},
    };
    for (const auto& c : cases) {
        made.clear();
        // The handler exists before the walls do. It puts the creation hooks in place, and the
        // values are handed out during the steps that follow.
        scene<scripts::Design_416_416_ShooterHandler>("Shooter Handler", "scripts.Design_416_416_ShooterHandler",
                                                      c.data);
        for (int i = 0; i < c.of667; ++i) Script::createActor(type(667), 0, 0, 0);
        Script::createActor(type(669), 0, 0, 0);
        // A wall recycled before the hand-out is left in made, so the loop below has to pass over
        // it.
        auto dead = Script::createActor(type(667), 0, 0, 0);
        Script::recycleActor(dead);
        steps(6);
        Strings seen;
        for (const auto& m : made) {
            if (!m.actor->isAlive()) continue;
            seen.push_back(platform::core::numberToString(m.probe->FireRate) + "/" +
                           platform::core::numberToString(m.probe->FireDelay));
            EXPECT_EQ(m.probe->activations, 1);
        }
        EXPECT_EQ(seen, c.handed) << c.data;
        engine.behaviors->cache.at("Shooter Handler")->enabled = false;
        // Clears the walls away, or the next case would deal its values to them as well.
        for (const auto& m : made) Script::recycleActor(m.actor);
    }
}

// --- the death spin ---

TEST_F(RoomSetup, KillMeRecyclesOnceASecondLaterMidSpin) {
    ActorPtr m = place(monsterType, 50, 50);
    auto h = attachScript<scripts::Design_36_36_EnemyHandler>(m, "Enemy Handler", "scripts.Design_36_36_EnemyHandler");
    attachScript<scripts::Design_35_35_CollisionHandler>(m, "Collision Handler",
                                                         "scripts.Design_35_35_CollisionHandler");
    m->say("Enemy Handler", "_customEvent_killMe", Dynamic());
    steps(50);
    // A second call halfway through must not restart the second: the monster still lives after 50
    // + 49 steps and is gone on the hundredth.
    m->say("Enemy Handler", "_customEvent_killMe", Dynamic());
    EXPECT_TRUE(h->_Dying);
    steps(49);
    EXPECT_TRUE(m->isAlive());
    steps(1);
    EXPECT_FALSE(m->isAlive());
    // Runs on for another second, so that a timer left by the second call would have time to go
    // off and leave an error in the trace.
    steps(100);
    // No sound 59 in this game data: the engine says so, and the rest goes on.
    for (const auto& l : trace.lines) EXPECT_EQ(l, "Error: resource with id 59 doesn't exist.");
}

}  // namespace
}  // namespace enemytest
