// Sections: projectile hits · projectile walls
// Shots and the walls that fire them on the enemies' bare engine, stepped 10 ms at a time.
#include "EnemyFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "isometric/actor/StateManager.h"
#include "scripts/enemies/Design_407_407_ProjectileBehavior.h"
#include "scripts/enemies/Design_415_415_ProjectileWall.h"
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include <gtest/gtest.h>

namespace enemytest {
namespace {

using Projectile = scripts::Design_407_407_ProjectileBehavior;
using Wall = scripts::Design_415_415_ProjectileWall;
using Strings = std::vector<std::string>;

// Shots are tested without physics: a test makes one with projectile(), then reports its contacts
// by hand through touch().
struct Shots : EnemyEngine {
    // The fourth argument puts this type in group 6, the group that bursts a shot whatever its
    // damage flags say.
    com::quorbel::ActorTypePtr burstType = std::make_shared<com::quorbel::models::actor::ActorType>(
        32, 0, "Pillar", 6, -1, com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false, true,
        false);
    com::quorbel::ActorTypePtr boltType = isotest::makeType(33, "Bolt");
    Shots() {
        // The groups are registered under their ids, so that group lookups by number have
        // something to find.
        for (int id : {6, 9}) {
            auto g = std::make_shared<com::quorbel::models::actor::Group>(id, "G" + std::to_string(id));
            engine.groups->set(id, g);
        }
    }
    ActorPtr shot;
    // Replaces shot with the new actor, so later calls to touch(shot, ...) mean the latest
    // projectile.
    std::shared_ptr<Projectile> projectile(const std::vector<std::pair<std::string, Dynamic>>& values) {
        shot = place(boltType, 50, 50);
        return attachScript<Projectile>(shot, "Projectile Behavior", "scripts.Design_407_407_ProjectileBehavior",
                                        values);
    }
    // Calls the listeners of self and not those of other, so the order of the arguments decides
    // whose behaviour reacts. The record carries just the two actors and no contact points.
    void touch(const ActorPtr& self, const ActorPtr& other) {
        auto record = std::make_shared<com::quorbel::models::actor::Collision>();
        record->thisActor = self;
        record->otherActor = other;
        com::quorbel::Engine::invokeListeners2(self->collisionListeners, Dynamic(record));
    }
};

// --- projectile hits ---

TEST_F(Shots, PlayerRulesArrowDamageShieldAndBurst) {
    struct Case {
        bool arrow, damage, shield, attacking;
        Strings hud, dmg;
        bool bursts;
    };
    // The player's own arrow passes through him even with damage on. A harmless shot bursts
    // without hurting. The shield blocks only during an attack: with the shield but standing idle
    // he takes the full 3, the same as without it.
    const Case cases[] = {
        {true, true, false, false, {}, {}, false},
        {false, false, false, false, {}, {}, true},
        {false, true, true, true, {"You block with your shield!"}, {}, true},
        {false, true, true, false, {}, {"3"}, true},
        {false, true, false, false, {}, {"3"}, true},
    };
    for (const auto& c : cases) {
        heard().clear();
        Script::setGameAttribute("Has Shield", Dynamic(c.shield));
        ActorPtr hero = place(playerType, 50, 50);
        // The state manager has to be set up on the new hero before a state can be forced on him.
        StateManager::initStateManager2(hero);
        StateManager::forceState(hero, c.attacking ? "attack" : "idle");
        projectile({{"_PlayerArrow", Dynamic(c.arrow)}, {"_DamagePlayer", Dynamic(c.damage)}});
        touch(shot, hero);
        EXPECT_EQ(heard().of("hud_setmessage"), c.hud) << c.arrow << c.damage << c.shield << c.attacking;
        EXPECT_EQ(heard().of("hud_dmgplayer"), c.dmg) << c.arrow << c.damage << c.shield << c.attacking;
        EXPECT_EQ(!shot->isAlive(), c.bursts) << c.arrow << c.damage << c.shield << c.attacking;
    }
    Script::setGameAttribute("Has Shield", Dynamic(false));
}

// Each update moves the stored velocity on by one place: _xVeltemp goes to _xVel, then the current
// velocity goes to _xVeltemp. After speeds of 5 and 7 the two hold 5 and 7; after the first update
// _xVel is still 0.
TEST_F(Shots, KnockBackIsTheVelocityOfTheStepBeforeAndZeroBeforeTwoUpdates) {
    auto p = projectile({{"_DamagePlayer", Dynamic(true)}});
    shot->setXVelocity(5);
    steps(1);
    EXPECT_EQ(p->_xVel, 0);
    shot->setXVelocity(7);
    steps(1);
    EXPECT_EQ(p->_xVel, 5);
    EXPECT_EQ(p->_xVeltemp, 7);
}

TEST_F(Shots, MonstersAreHurtOnlyWithDamageEnemyAndAManager) {
    // Without the manager the monster is a plain actor with nothing to take the damage, and the
    // shot then flies on instead of bursting.
    auto monster = [&](bool manager) {
        ActorPtr m = place(monsterType, 60, 50);
        if (manager) {
            attachScript<scripts::Design_423_423_EnemyManager>(m, "Enemy Manager",
                                                               "scripts.Design_423_423_EnemyManager",
                                                               {{"_MonsterName", Dynamic(std::string("Imp"))}});
        }
        return m;
    };
    struct Case {
        bool damageEnemy, manager, bursts;
    };
    // The rows are damageEnemy, manager, bursts. Both conditions are needed, and the message on
    // the display appears exactly when the shot bursts.
    for (const auto& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        heard().clear();
        ActorPtr m = monster(c.manager);
        projectile({{"_DamageEnemy", Dynamic(c.damageEnemy)}, {"_DamagePoints", Dynamic(2)}});
        touch(shot, m);
        EXPECT_EQ(!shot->isAlive(), c.bursts) << c.damageEnemy << c.manager;
        EXPECT_EQ(heard().of("hud_setmessage").size(), c.bursts ? 1u : 0u) << c.damageEnemy << c.manager;
    }
}

TEST_F(Shots, OneShotTwoMonstersHitsOnce) {
    ActorPtr a = place(monsterType, 60, 50), b = place(monsterType, 61, 50);
    for (const auto& m : {a, b}) {
        attachScript<scripts::Design_423_423_EnemyManager>(m, "Enemy Manager", "scripts.Design_423_423_EnemyManager",
                                                           {{"_MonsterName", Dynamic(std::string("Imp"))}});
    }
    projectile({{"_DamageEnemy", Dynamic(true)}, {"_DamagePoints", Dynamic(2)}});
    // Both contacts arrive with no step between them, as when two monsters overlap. The first
    // spends the shot, so the second must do no damage.
    touch(shot, a);
    touch(shot, b);
    EXPECT_EQ(heard().of("hud_setmessage"), Strings{"You hit the Imp for 2."});
}

TEST_F(Shots, GroupSixBurstsEverythingUnlessDisabled) {
    ActorPtr pillar = place(burstType, 60, 50);
    // No damage flag is set, so the burst below can come from nothing but the pillar's group.
    projectile({});
    // A disabled behaviour must ignore the contact. The same touch is repeated after enabling it,
    // which shows that the switch made the difference.
    shot->behaviors->cache.at("Projectile Behavior")->enabled = false;
    touch(shot, pillar);
    EXPECT_TRUE(shot->isAlive());
    shot->behaviors->cache.at("Projectile Behavior")->enabled = true;
    touch(shot, pillar);
    EXPECT_FALSE(shot->isAlive());
}

// --- projectile walls ---

struct Walls : Shots {
    ActorPtr wallActor;
    // The wall's projectile type is set after attaching but before the first steps, so it is in
    // place before anything can fire.
    std::shared_ptr<Wall> wall(const std::vector<std::pair<std::string, Dynamic>>& values) {
        wallActor = place(monsterType, 40, 20);
        auto w = attachScript<Wall>(wallActor, "Projectile Wall", "scripts.Design_415_415_ProjectileWall", values);
        w->_ProjectileType = Dynamic(boltType);
        steps(3);  // Initialize, then activate
        return w;
    }
    // This asks the wall to check its sector, and the answer depends on heard().sector: the same
    // call wakes the wall, or puts it to sleep once the sector function returns 3.
    void wake() { wallActor->say("Projectile Wall", "_customEvent_CheckPlayerSector", Dynamic()); }
    // Counts the bolts of all walls together, so a test with several walls has to compare against
    // an earlier count.
    size_t bolts() { return Script::getActorsOfType(boltType)->size(); }
};

TEST_F(Walls, TimingListsChooseTheTicksThatFire) {
    struct Case {
        const char* timing;
        int ticks;
        size_t fired;
    };
    // Tick k reads item k modulo the count: "1,0" reads 0 first (a pause), then 1.
    const Case cases[] = {{"1", 4, 4}, {"0", 4, 0}, {"1,0", 4, 2}, {"x", 3, 0}};
    // With "1,0" and four ticks, ticks 1 to 4 read items 1, 0, 1, 0, which are the values 0, 1, 0,
    // 1: two shots. An entry that is not a number never fires.
    for (const auto& c : cases) {
        const size_t before = bolts();
        auto w = wall({{"TimingData", Dynamic(std::string(c.timing))}, {"FireRate", Dynamic(1)}});
        EXPECT_TRUE(w->ProgrammedTiming) << c.timing;
        wake();
        // The first tick happens inside the waking event, so four ticks need three periods of 100
        // steps, and one more step lets the last one arrive.
        steps(100 * (c.ticks - 1) + 1);
        EXPECT_EQ(bolts() - before, c.fired) << c.timing;
        Script::recycleActor(wallActor);  // ends its chain
    }
}

TEST_F(Walls, AHalfChanceFiresAboutHalfTheTicksInAnUnbrokenRhythm) {
    // A value between 0 and 1 is the chance that a tick fires. _TimingIndex goes up on every tick,
    // fired or not, so it measures the rhythm apart from the chance.
    auto w = wall({{"TimingData", Dynamic(std::string("0.5"))}, {"FireRate", Dynamic(0.1)}});
    wake();
    steps(2000);
    // One tick every period: the timer's own rounding sets how many fit.
    EXPECT_GE(w->_TimingIndex, 200);
    EXPECT_LE(w->_TimingIndex, 224);
    // For about 200 independent draws at one half the standard deviation is near 0.035, so 0.12
    // leaves a margin of more than three of them.
    EXPECT_NEAR(static_cast<double>(bolts()) / w->_TimingIndex, 0.5, 0.12);
}

TEST_F(Walls, AlternatingTimingStartsWithAPause) {
    auto w = wall({{"TimingData", Dynamic(std::string("1,0"))}, {"FireRate", Dynamic(1)}});
    wake();
    // The first tick has already happened here and was a pause; the shot comes one period later.
    EXPECT_EQ(bolts(), 0u);
    steps(100);
    EXPECT_EQ(bolts(), 1u);
}

TEST_F(Walls, FireDelayWaitsAndWakingTwiceKeepsOneChain) {
    auto w = wall({{"FireDelay", Dynamic(1.5)}, {"FireRate", Dynamic(1)}});
    wake();
    // A delay of 1.5 seconds is 150 steps: nothing after 149, the first shot on the next.
    steps(149);
    EXPECT_EQ(bolts(), 0u);
    steps(1);
    EXPECT_EQ(bolts(), 1u);
    wake();
    wake();
    // Every wake is reported, yet the repeated ones must not start chains of their own. One chain
    // adds three shots in 300 steps, giving 4; extra chains would give more.
    EXPECT_EQ(tracedEnding(" is awake!"), 3);
    steps(300);
    EXPECT_EQ(bolts(), 4u) << "one shot a second";
    EXPECT_EQ(w->_TimingIndex, 4);
}

TEST_F(Walls, AWallFallingAsleepShootsItsPendingTickThenStops) {
    auto w = wall({{"FireRate", Dynamic(1)}, {"_ShootSFX", Dynamic(2)}});
    wake();
    EXPECT_EQ(bolts(), 1u) << "no delay: the first tick is in the waking event";
    heard().sector = [](const ActorPtr&) { return 3.0; };
    wake();
    // Three more ticks would fit in this time. The one already scheduled still fires and does not
    // schedule another, so the count ends at 2.
    steps(300);
    EXPECT_EQ(bolts(), 2u);
    EXPECT_EQ(heard().of("jb_playsfx4").size(), 2u);
}

// Its shots fly outside the sector's drawing: with the sector hidden they are hidden too, the one
// in flight and the pending tick's, and shown again when the camera comes back.
TEST_F(Walls, ShotsAreDrawnOnlyWhileTheWallsSectorIsShown) {
    wall({{"FireRate", Dynamic(1)}});
    wake();
    ASSERT_EQ(bolts(), 1u);
    // Keeps hold of the flying bolt, as its drawing is checked across several changes of sector.
    const ActorPtr first = Script::getLastCreatedActor();
    EXPECT_TRUE(first->drawsImage());
    heard().sector = [](const ActorPtr&) { return 3.0; };
    wake();
    EXPECT_FALSE(first->drawsImage());
    steps(300);
    ASSERT_EQ(bolts(), 2u);
    const ActorPtr last = Script::getLastCreatedActor();
    EXPECT_FALSE(last->drawsImage()) << "the pending tick's shot, made after the sector was hidden";
    heard().sector = [](const ActorPtr&) { return 0.0; };
    wake();
    EXPECT_TRUE(first->drawsImage());
    EXPECT_TRUE(last->drawsImage());
    // A shot that landed and came back from the pool as another's is no longer the wall's.
    heard().sector = [](const ActorPtr&) { return 3.0; };
    Script::recycleActor(first);
    // Gives the engine a step to finish the recycling before the pool is asked for an actor.
    steps(1);
    const ActorPtr reused = Script::createRecycledActor(boltType, 10, 10, Script::FRONT);
    // The check at the end means something only if the pool hands back the very same object, so
    // the test stops here if it does not.
    ASSERT_EQ(reused, first);
    wake();
    EXPECT_FALSE(last->drawsImage());
    EXPECT_TRUE(reused->drawsImage());
}

TEST_F(Walls, ProgrammedTimingWithoutAListFiresEveryTickAndSaysSo) {
    auto w = wall({{"ProgrammedTiming", Dynamic(true)}, {"FireRate", Dynamic(1)}});
    wake();
    steps(200);
    // Shots fall at 0, 100 and 200 steps. The missing list is reported once, not on each of the
    // three ticks.
    EXPECT_EQ(bolts(), 3u);
    EXPECT_EQ(tracedEnding(" has Programmed Timing but no Timing Data; firing every tick."), 1);
}

TEST_F(Walls, GeneratorDestroyedLeavesTheTimingOffAndShotsTakeTheWallsVelocity) {
    // Has to be set before wall() is called, because the wall reads its timing during the steps
    // run there.
    Script::setGameAttribute("Generator Destroyed", Dynamic(true));
    auto w = wall({{"TimingData", Dynamic(std::string("0"))}, {"_xVel", Dynamic(-8)}});
    EXPECT_FALSE(w->ProgrammedTiming);
    wake();
    // The list "0" would never fire if it were in use, so one shot proves that it was ignored.
    ASSERT_EQ(bolts(), 1u);
    ActorPtr bolt = Script::getLastCreatedActor();
    EXPECT_EQ(bolt->getXVelocity(), -8);
    Script::setGameAttribute("Generator Destroyed", Dynamic(false));
}

TEST_F(Walls, InitFireByNameShootsWithoutChaining) {
    auto w = wall({{"FireRate", Dynamic(1)}});
    wallActor->say("Projectile Wall", "_customEvent_InitFire", Dynamic());
    // Three periods pass with no further shot, so firing by name does not start the repeating
    // chain.
    steps(300);
    EXPECT_EQ(bolts(), 1u);
}

TEST_F(Walls, ARateOfZeroTicksAtMostOncePerStepInsteadOfForeverInOne) {
    // With a rate of zero each tick schedules the next with no wait. It must still fall in a later
    // step, or the waking call would never return.
    wall({{"FireRate", Dynamic(0)}});
    wake();
    steps(5);
    // At most one shot on waking plus one for each of the five steps; the lower bound leaves room
    // for the timer to lose a step or two.
    EXPECT_LE(bolts(), 6u);
    EXPECT_GE(bolts(), 4u);
}

}  // namespace
}  // namespace enemytest
