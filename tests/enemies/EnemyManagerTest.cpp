// Sections: start-up and awareness · movement and facing · attacks · damage, stun and death
// "Enemy Manager" on a bare engine with a floor grid, stepped 10 ms at a time; the HUD, the
// Jukebox and the game manager are recording stand-ins, so what the monster says is checked as
// text.
#include "EnemyFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "isometric/actor/StateManager.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/render/DrawStack.h"
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace enemytest {
namespace {

using EM = scripts::Design_423_423_EnemyManager;
using Strings = std::vector<std::string>;

// Shared ground for the tests below: monster() and hero() remember the last actor each of them
// placed, and state() and dir() read that last monster. A later monster() call moves those
// readings to the new actor but leaves the old one alive in the engine, so a test that loops must
// allow for it.
struct EnemyManager : EnemyEngine {
    // The values are set by internal field name before init() runs, so start-up already sees them;
    // a field changed later through the returned pointer comes too late for anything init() or the
    // awakening has read. A script of the wrong class is reported here, yet the test goes on with
    // a null pointer.
    std::shared_ptr<EM> monster(double x, double y, const std::vector<std::pair<std::string, Dynamic>>& values = {}) {
        monsterActor = place(monsterType, x, y);
        auto em = attachScript<EM>(monsterActor, "Enemy Manager", "scripts.Design_423_423_EnemyManager", values);
        EXPECT_TRUE(em);
        return em;
    }
    ActorPtr hero(double x, double y) { return player = place(playerType, x, y); }
    // A monster with no state yet reads as "", which is how a test tells one that was never set up
    // from one standing in "idle".
    std::string state() { return StateManager::getState(monsterActor).value_or(""); }
    std::string dir() { return StateManager::getDirection(monsterActor).value_or(""); }
    static Dynamic named(const char* name) { return Dynamic(std::string(name)); }
    ActorPtr monsterActor;
    ActorPtr player;
};

// --- start-up and awareness ---

TEST_F(EnemyManager, DisplayNamesReachTheirFields) {
    auto em = monster(0, 0);
    for (const auto& [display, field] :
         std::vector<std::pair<const char*, const char*>>{{"Give up Distance", "_GiveupDistance"},
                                                          {"P", "_PVar"},
                                                          {"Walk to Player", "_WalktoPlayer"},
                                                          {"Strike Damage vs Armor", "_StrikeDamagevsArmor"},
                                                          {"Walk Init Program", "_WalkInitProgram"}}) {
        EXPECT_EQ(em->toInternalName(display), field) << display;
    }
    EXPECT_EQ(em->_DecisionProgram, "checkattack");
}

// The player stands 2 pixels away for a whole second and still nothing starts, since only an
// awakening sets the monster up. Damage does not wait for that: 7 against the default 6 HP kills
// at once, and the HUD is told.
TEST_F(EnemyManager, NeverAwakenedStandsInertYetDies) {
    auto em = monster(50, 50, {{"_MonsterName", named("Crawler")}});
    hero(52, 50);
    steps(100);
    EXPECT_FALSE(em->_Initialized);
    EXPECT_EQ(state(), "");
    monsterActor->say("Enemy Manager", "_customBlock_em_damage", Dynamic::array({Dynamic(7)}));
    EXPECT_FALSE(monsterActor->isAlive());
    EXPECT_EQ(heard().of("hud_setmessage"), Strings{"You killed the Crawler."});
}

// Waking comes 50 ms after start-up, so it is looked for on both sides: at 40 ms the monster still
// sleeps with _MaxHP at its initial 1, at 60 ms it is up and _MaxHP has taken the 9 from _HP. The
// idle state and the first facing come with the same awakening.
TEST_F(EnemyManager, BeginsAwakeWakesAtFiftyMsAndCopiesHP) {
    auto em =
        monster(50, 50, {{"_BeginsAwake", Dynamic(true)}, {"_HP", Dynamic(9)}, {"_InitialDirection", named("6")}});
    steps(4);
    EXPECT_FALSE(em->_awake);
    EXPECT_EQ(em->_MaxHP, 1);
    steps(2);
    EXPECT_TRUE(em->_awake);
    EXPECT_EQ(em->_MaxHP, 9);
    EXPECT_EQ(state(), "idle");
    EXPECT_EQ(dir(), "6");
}

// Order matters here: the awakening runs to its end, sound included, and only then is the
// behaviour switched off. Disabling it first would leave _awake false and the Jukebox silent.
TEST_F(EnemyManager, LabModeDisablesAfterTheAwakening) {
    Script::setGameAttribute("Lab Mode", Dynamic(true));
    auto em = monster(50, 50, {{"_BeginsAwake", Dynamic(true)}, {"_ActivateSFX", Dynamic(5)}});
    steps(6);
    EXPECT_TRUE(em->_awake);
    EXPECT_EQ(heard().of("jb_distancesfx3").size(), 1u);
    EXPECT_FALSE(monsterActor->behaviors->cache.at("Enemy Manager")->enabled);
    Script::setGameAttribute("Lab Mode", Dynamic(false));
}

// The facing is changed to "8" between the two awakenings. If the second one repeated the set-up
// it would turn the monster back to its initial "2"; only the sound is played again.
TEST_F(EnemyManager, AwakenedTwiceSetsUpOnceAndSoundsTwice) {
    auto em = monster(50, 50, {{"_ActivateSFX", Dynamic(5)}, {"_InitialDirection", named("2")}});
    hero(100, 50);
    monsterActor->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    StateManager::setDirection(monsterActor, "8");
    monsterActor->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    EXPECT_EQ(dir(), "8");
    EXPECT_EQ(em->player(), player);
    EXPECT_EQ(heard().of("jb_distancesfx3").size(), 2u);
}

// A tick is 125 ms, so 24 of them take 3000 ms, or 300 steps. After 299 steps 23 ticks have passed
// and 1 is left; the next step brings the last. A value below zero is left alone, and the count
// runs although this monster was never awakened.
TEST_F(EnemyManager, WanderTimerCountsDownEveryEighthOfASecond) {
    auto em = monster(50, 50);
    em->_WanderTimer = 24;
    steps(299);
    EXPECT_EQ(em->_WanderTimer, 1);
    steps(1);
    EXPECT_EQ(em->_WanderTimer, 0);
    em->_WanderTimer = -2;
    steps(20);
    EXPECT_EQ(em->_WanderTimer, -2);
}

// The default give-up distance is 384 pixels, 24 tiles of 16, and the comparison is strict: with
// the sector out of sight a follower stays awake at 384 and sleeps at 385. Waking is announced
// once however often the sector is checked, while each check that finds it out of range says
// "sleepy time..." again.
TEST_F(EnemyManager, SectorCheckWakesOnceAndAFollowerGivesUpBeyondItsDistance) {
    auto em = monster(0, 0, {{"_FollowsPlayer", Dynamic(true)}});
    hero(384, 0);
    heard().sector = [](const ActorPtr&) { return 0.0; };
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    EXPECT_EQ(tracedEnding(" rises!"), 1);
    EXPECT_TRUE(em->_awake);
    heard().sector = [](const ActorPtr&) { return 4.0; };
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    EXPECT_TRUE(em->_awake) << "exactly the give-up distance stays awake";
    player->setX(385);
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    EXPECT_FALSE(em->_awake);
    EXPECT_EQ(tracedEnding(" sleepy time..."), 2);
}

// Asleep, a walk stands still: the wisp's hover (no floor test, no decisions while asleep) and a
// walker's chase would otherwise run on along their last heading; asleep, both come to rest where
// they are, still in "walk", and waking walks them on.
TEST_F(EnemyManager, AMonsterFallingAsleepComesToRestAndWakingWalksOn) {
    struct Row {
        const char* name;
        const char* decision;
        const char* walk;
        const char* init;
    };
    // Each row needs its three programs as a matching set: the decision that starts the walk, the
    // walk run on each step, and the one that prepares it.
    const Row rows[] = {{"wisp", "checkwispattack", "doWisp", "initwispwalk"},
                        {"walker", "checkattack", "doWalk", "initwalk"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (int c = 0; c < 20; ++c) IsometricFloor::setFloor(1, c, 0, true);
        // Strikes and shots are turned off so that walking is all the decision can choose; an
        // attack would change the state the checks below rely on.
        auto em = monster(20, 20,
                          {{"_BeginsAwake", Dynamic(true)},
                           {"_WalktoPlayer", Dynamic(true)},
                           {"_Strikes", Dynamic(false)},
                           {"_Shoots", Dynamic(false)},
                           {"_DecisionProgram", named(row.decision)},
                           {"_WalkProgram", named(row.walk)},
                           {"_WalkInitProgram", named(row.init)}});
        hero(300, 20);
        heard().sector = [](const ActorPtr&) { return 0.0; };
        steps(20);
        ASSERT_EQ(state(), "walk");
        ASSERT_GT(monsterActor->getXVelocity(), 0);
        heard().sector = [](const ActorPtr&) { return 4.0; };
        monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
        EXPECT_FALSE(em->_awake);
        // The stop is damped over several steps, not instant, so the resting place may only be
        // noted after these 200 ms.
        steps(20);
        EXPECT_EQ(monsterActor->getXVelocity(), 0);
        const double x = monsterActor->getX(false);
        steps(100);
        EXPECT_EQ(monsterActor->getX(false), x) << "asleep, it stays where it came to rest";
        EXPECT_EQ(state(), "walk");
        heard().sector = [](const ActorPtr&) { return 0.0; };
        monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
        EXPECT_TRUE(em->_awake);
        steps(20);
        EXPECT_GT(monsterActor->getX(false), x) << "awake, it walks on toward the player";
        // Both actors are removed before the next row, so that its monster does not find this
        // row's player, nor this monster walk on beside it.
        monsterActor->die();
        player->die();
    }
}

// Six tiles of 16 pixels are 96: at exactly 96 the player is not near, at 95.5 she is.
TEST_F(EnemyManager, NearPlayerIsStrictlyInsideSixTiles) {
    auto em = monster(0, 0);
    hero(96, 0);
    monsterActor->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    EXPECT_FALSE(em->_customBlock_em_nearplayer());
    player->setX(95.5, false, true);
    EXPECT_TRUE(em->_customBlock_em_nearplayer());
}

// --- movement and facing ---

TEST_F(EnemyManager, AnglesMapToCodesAtTheirBandEdges) {
    // Each code covers 45 degrees centred on a multiple of 45, and the upper edge belongs to the
    // band it closes: 22.5 is still "3", 22.6 is already "2". The "3" band wraps round zero, so
    // anything above 337.5 is "3" again. Angles grow from right towards positive y, which points
    // down.
    const std::pair<double, const char*> cases[] = {
        {0, "3"},     {22.5, "3"},  {22.6, "2"},  {67.5, "2"}, {67.6, "1"},  {112.5, "1"}, {157.5, "4"},
        {202.5, "7"}, {247.5, "8"}, {292.5, "9"}, {315, "6"},  {337.5, "6"}, {337.6, "3"},
    };
    for (const auto& [angle, code] : cases) EXPECT_EQ(EM::codeOfAngle(angle), code) << angle;
}

// The spot sound belongs to facePlayer alone, and only to a real change of code: the first call
// turns from "6" to "4" and sounds, the second finds "4" already set and stays silent, so one line
// is heard for two calls.
TEST_F(EnemyManager, FacingAPointTurnsWithoutSoundForTheSameCode) {
    auto em = monster(0, 0, {{"_SpotPlayerSFX", Dynamic(9)}});
    hero(-10, 10);  // -45 degrees from the monster is 315: "6"; this is 135: "4"
    monsterActor->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    em->_customBlock_em_facepoint(10, -10);
    EXPECT_NEAR(em->_A, 315, 1e-9);
    EXPECT_EQ(dir(), "6");
    EXPECT_TRUE(heard().of("play_sfx2").empty()) << "em_facepoint plays no spot sound";
    monsterActor->say("Enemy Manager", "_customEvent_facePlayer", Dynamic());
    monsterActor->say("Enemy Manager", "_customEvent_facePlayer", Dynamic());
    EXPECT_EQ(dir(), "4");
    EXPECT_EQ(heard().of("play_sfx2"), Strings{"9 3"});
}

// An eighth of a 16-pixel tile is 2 pixels, and the test is strict: from x 40 a waypoint at 42 is
// not near, one at 41.5 is. Being near also moves the monster onto the waypoint, so the call is
// more than a question.
TEST_F(EnemyManager, NearWaypointSnapsOnlyInsideAnEighthOfATile) {
    auto em = monster(40, 40, {{"_PathfindingSteps", Dynamic(0.5)}});
    em->_WaypointX = 42;
    em->_WaypointY = 40;
    EXPECT_FALSE(em->_customBlock_em_nearwaypoint());
    em->_WaypointX = 41.5;
    EXPECT_TRUE(em->_customBlock_em_nearwaypoint());
    EXPECT_EQ(monsterActor->getX(false), 41.5);
    // The monster now stands exactly on the waypoint, yet with no pathfinding steps the answer is
    // no: the setting is a condition of its own, whatever the distance.
    em->_PathfindingSteps = 0;
    EXPECT_FALSE(em->_customBlock_em_nearwaypoint());
}

// Each call takes off part of the speed, and the sixth must end at exactly 0, not at a small
// remainder, since other tests here compare a resting velocity with 0.
TEST_F(EnemyManager, StopDampsSixToRestInSixSteps) {
    auto em = monster(40, 40);
    monsterActor->setXVelocity(6);
    for (int i = 0; i < 5; ++i) {
        em->_customEvent_doStop();
        EXPECT_GT(monsterActor->getXVelocity(), 0) << i;
    }
    em->_customEvent_doStop();
    EXPECT_EQ(monsterActor->getXVelocity(), 0);
}

// Six columns of 16 pixels end at x 96, and y 50 lies in row 3 (48 to 64). In 20 seconds the
// walker would long have passed the edge, so ending between 90 and 96 with no speed shows that the
// missing floor stopped it, not the clock.
TEST_F(EnemyManager, WalkerHeadsForThePlayerAndHaltsAtTheFloorEdge) {
    // Floor on columns 0 to 5 of row 3 only: the player stands beyond its edge.
    for (int c = 0; c < 6; ++c) IsometricFloor::setFloor(3, c, 0, true);
    auto em = monster(
        20, 50, {{"_WalktoPlayer", Dynamic(true)}, {"_BeginsAwake", Dynamic(true)}, {"_Strikes", Dynamic(false)}});
    hero(150, 50);
    steps(20);
    EXPECT_EQ(state(), "walk");
    EXPECT_GT(monsterActor->getXVelocity(), 0);
    steps(2000);
    EXPECT_LT(monsterActor->getX(false), 96);
    EXPECT_GT(monsterActor->getX(false), 90);
    EXPECT_EQ(monsterActor->getXVelocity(), 0);
}

// Two ways the waypoint update can go. With a graph name that does not exist it leaves the
// waypoint as it was and says nothing; with a path of a single entry it goes to that entry.
TEST_F(EnemyManager, OneEntryPathAndMissingGraphLeaveTheWaypoint) {
    floorAll();
    auto em = monster(32, 32, {{"_PathfindingSteps", Dynamic(1)}});
    hero(32, 32);
    monsterActor->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    EXPECT_TRUE(em->_UpdatePath);
    em->_WaypointX = 32;
    em->_WaypointY = 32;
    Script::setValueForScene("General Game Manager", "_GraphName", Dynamic(std::string("NoSuchGraph")));
    em->_customEvent_updateWaypoint();
    EXPECT_EQ(em->_WaypointX, 32);
    // A path entry is row, then column: (2, 3) becomes x = 3 x 16 = 48 and y = 2 x 16 = 32.
    // Swapping the two would send the monster to 32,48.
    em->_PathtoPlayer = Dynamic::array({Dynamic::array({Dynamic(2), Dynamic(3)})});
    // Cleared so that the update uses the path set by hand and does not ask for a new one from the
    // graph that is not there.
    em->_UpdatePath = false;
    em->_customEvent_updateWaypoint();
    EXPECT_EQ(em->_WaypointX, 48);
    EXPECT_EQ(em->_WaypointY, 32);
    EXPECT_EQ(heard().of("hud_setmessage"), Strings{"I'm going to 48,32"});
}

// Facing "9" is straight up, so a speed of 10 gives -10 in y. "5" is no facing in the table: the
// wisp then keeps the heading held in _x and _y, and 0.5 x 10 gives 5.
TEST_F(EnemyManager, WispHoversAlongItsFacingAndKeepsItsHeadingOffTheTable) {
    auto em = monster(40, 40, {{"_WalkSpeed", Dynamic(10)}});
    monsterActor->say("Enemy Manager", "_customEvent_awaken", Dynamic());
    StateManager::setDirection(monsterActor, "9");
    em->_customEvent_doWisp();
    EXPECT_EQ(monsterActor->getYVelocity(), -10);
    StateManager::setDirection(monsterActor, "5");
    em->_x = 0.5;
    em->_y = 0;
    em->_customEvent_doWisp();
    EXPECT_EQ(monsterActor->getXVelocity(), 5);
}

// --- attacks ---

struct Striker : EnemyManager {
    std::shared_ptr<EM> em;
    // With no spread the default blow is always 3, so the tests can compare exact text. The player
    // stands 8 pixels to the right, where facing "3" reaches her. The six steps pass the awakening
    // at 50 ms but stop short of the first decision, which each test brings on itself.
    void SetUp() override {
        em = monster(50, 50,
                     {{"_BeginsAwake", Dynamic(true)},
                      {"_MonsterName", named("Crawler")},
                      {"_AttackSFX", Dynamic(3)},
                      {"_StrikeDamageSTD", Dynamic(0)},
                      {"_InitialDirection", named("3")}});
        hero(58, 50);
        steps(6);
    }
};

// The attack starts somewhere within the first ten steps, so each check keeps its distance from
// the moment it looks for: nothing at 0.45 s, the blow by 0.55, idle by 0.75 with _NoAttack still
// holding, free by 1.25 and striking again by 1.35. Changing a step count can put a check on the
// wrong side.
TEST_F(Striker, BlowAtHalfASecondIdleAtSevenTenthsAgainFromOnePointTwo) {
    steps(10);  // the first decision
    ASSERT_EQ(state(), "attack");
    heard().clear();
    steps(45);
    EXPECT_TRUE(heard().of("hud_dmgplayer").empty());
    steps(10);
    EXPECT_EQ(heard().of("hud_dmgplayer"), Strings{"3"});
    // The same "3" by chance of the set-up: above it is the damage, here the number given as
    // _AttackSFX.
    EXPECT_EQ(heard().of("jb2_playsfx"), Strings{"3"});
    steps(20);
    EXPECT_EQ(state(), "idle");
    EXPECT_TRUE(em->_NoAttack);
    steps(50);
    EXPECT_FALSE(em->_NoAttack);
    steps(10);
    EXPECT_EQ(state(), "attack");
}

TEST_F(Striker, StrikeReachIsStrictlySixteenPixels) {
    // Facing "3" the strike point is 8 to the right: 16 from there misses, 15.9 hits.
    const std::pair<double, bool> cases[] = {{50 + 8 + 16, false}, {50 + 8 + 15.9, true}};
    for (const auto& [x, hit] : cases) {
        heard().clear();
        player->setX(x, false, true);
        // Called directly, so neither the decision nor the half-second wait plays a part and only
        // the reach is measured.
        em->_customEvent_doStrike();
        EXPECT_EQ(heard().of("hud_dmgplayer").size(), hit ? 1u : 0u) << x;
    }
}

TEST_F(Striker, ABlowThatKillsOnePlayerStillReachesTheNext) {
    ActorPtr second = place(playerType, 58, 50);
    ActorPtr first = player;
    heard().onDamage = [&] { Script::recycleActor(first); };
    em->_customEvent_doStrike();
    EXPECT_FALSE(first->isAlive());
    EXPECT_TRUE(second->isAlive());
    EXPECT_EQ(heard().of("hud_dmgplayer"), (Strings{"3", "3"}));
}

// The attack state ends at 0.7 s, before a blow due at 0.9. The blow is then dropped, and its
// sound with it: the sound goes with the blow, not with the start of the swing.
TEST_F(Striker, StrikeTimeBeyondTheAnimationDealsNoBlow) {
    em->_StrikeTime = 0.9;
    steps(10);
    ASSERT_EQ(state(), "attack");
    heard().clear();
    steps(100);
    EXPECT_TRUE(heard().of("hud_dmgplayer").empty());
    EXPECT_TRUE(heard().of("jb2_playsfx").empty());
}

TEST_F(Striker, StunnedBeforeTheBlowDealsNone) {
    steps(10);
    ASSERT_EQ(state(), "attack");
    // A resistance this far below zero puts every stun threshold under the hit of 2, so the stun
    // is certain and not left to the draw.
    em->_StunResistance = -100;
    monsterActor->say("Enemy Manager", "_customBlock_em_damage", Dynamic::array({Dynamic(2)}));
    EXPECT_EQ(state(), "dmg");
    heard().clear();
    // A hit of 2 stuns for a single tick of a tenth of a second, so the monster has recovered well
    // before the blow was due. It still must not land: the stun cancels the pending blow for good
    // instead of delaying it.
    steps(60);
    EXPECT_TRUE(heard().of("hud_dmgplayer").empty());
}

// With both spreads at 0 each row has one outcome. The shield stops the blow even with no parry
// skill; a parry worth 5 swallows a blow of 3 entirely, but only lessens one of 9; and a blow of
// 0.4 makes no whole point, so a message is given instead of a damage of 0.
TEST_F(Striker, ShieldParryAndFailedStrikesSpeakToThePlayer) {
    StateManager::initStateManager2(player);
    StateManager::forceState(player, "attack");
    struct Case {
        bool shield;
        double parry, mean, wieldMean;
        const char* message;
        const char* damage;
    };
    const Case cases[] = {
        {true, 0, 3, 0, "You block with your shield!", nullptr},
        {false, 1, 3, 5, "You parry Crawler's attack.", nullptr},
        {false, 1, 9, 5, nullptr, "4"},  // 9 less floor(5 x 0.9 + 0.5) = 5
        {false, 0, 0.4, 0, "Crawler's strike fails to damage.", nullptr},
    };
    for (const auto& c : cases) {
        heard().clear();
        Script::setGameAttribute("Has Shield", Dynamic(c.shield));
        Script::setGameAttribute("skill_parry", Dynamic(c.parry));
        Script::setGameAttribute("Wielded Mean", Dynamic(c.wieldMean));
        Script::setGameAttribute("Wielded STD", Dynamic(0));
        em->_StrikeDamageMean = c.mean;
        em->_customEvent_doStrike();
        EXPECT_EQ(heard().of("hud_setmessage"), c.message ? Strings{c.message} : Strings{}) << c.mean;
        EXPECT_EQ(heard().of("hud_dmgplayer"), c.damage ? Strings{c.damage} : Strings{}) << c.mean;
    }
}

TEST_F(Striker, OffTableFacingStrikesAtTheCentreAndShootsAStillShot) {
    StateManager::setDirection(monsterActor, "5");
    player->setX(50, false, true);
    // A mark set beforehand: if the shot looked up a direction for the unknown facing "5", this
    // "7" would be replaced.
    em->_dir2 = "7";
    em->_customEvent_doStrike();
    EXPECT_EQ(heard().of("hud_dmgplayer"), Strings{"3"});
    em->_customEvent_doShoot();
    EXPECT_EQ(em->_dir2, "7");
    EXPECT_EQ(em->_xVel, 0);
    EXPECT_EQ(em->_yVel, 0);
}

// Its shots fly on the room's layer, outside its sector's drawing: asleep with the sector out of
// sight, those in flight and the one its pending attack still makes are hidden; awake again, shown.
TEST_F(EnemyManager, ShotsAreDrawnOnlyWhileTheMonstersSectorIsShown) {
    const auto spitType = isotest::makeType(34, "Spit");
    auto em = monster(50, 50);
    em->_ProjectileType = Dynamic(spitType);
    hero(150, 50);
    // Shoots without waiting for an attack and hands back the actor just made; nothing else may be
    // created between the two lines, or the wrong actor is returned.
    const auto shoot = [&] {
        em->_customEvent_doShoot();
        return Script::getLastCreatedActor();
    };
    const ActorPtr first = shoot();
    ASSERT_EQ(Script::getActorsOfType(spitType)->size(), 1u);
    EXPECT_TRUE(first->drawsImage());
    heard().sector = [](const ActorPtr&) { return 3.0; };
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    ASSERT_EQ(tracedEnding(" sleepy time..."), 1);
    EXPECT_FALSE(first->drawsImage());
    const ActorPtr late = shoot();
    ASSERT_NE(late, first);
    EXPECT_FALSE(late->drawsImage()) << "made after the sector was hidden";
    heard().sector = [](const ActorPtr&) { return 0.0; };
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    EXPECT_TRUE(first->drawsImage());
    EXPECT_TRUE(late->drawsImage());
    // One that landed and came back from the pool as another's is no longer the monster's.
    Script::recycleActor(first);
    // The recycled shot needs a step before the pool hands it out again. The assertion below makes
    // sure it is the very same object, for only then does the test show that the monster has let
    // go of it and does not hide another's shot.
    steps(1);
    const ActorPtr reused = Script::createRecycledActor(spitType, 10, 10, Script::FRONT);
    ASSERT_EQ(reused, first);
    heard().sector = [](const ActorPtr&) { return 3.0; };
    monsterActor->say("Enemy Manager", "_customEvent_CheckPlayerSector", Dynamic());
    EXPECT_FALSE(late->drawsImage());
    EXPECT_TRUE(reused->drawsImage());
}

// Both limits are strict. At 16 pixels the player is out of striking range, at 32 still too near
// to be shot at, so between one and two tiles the monster only stands; at 32.5 it shoots, attack
// number 2. A probability of 1 takes chance out of it, and ten steps allow for a decision each
// time.
TEST_F(EnemyManager, OneTileIsNotStruckAndTwoTilesAreNotShotAt) {
    auto em = monster(50, 50,
                      {{"_BeginsAwake", Dynamic(true)}, {"_Shoots", Dynamic(true)}, {"_ShootProbability", Dynamic(1)}});
    hero(66, 50);
    steps(6);
    steps(10);
    EXPECT_EQ(state(), "idle");
    player->setX(82, false, true);
    steps(10);
    EXPECT_EQ(state(), "idle");
    player->setX(82.5, false, true);
    steps(10);
    EXPECT_EQ(state(), "attack");
    EXPECT_EQ(em->_AttackNumber, 2);
}

TEST_F(EnemyManager, AFarWispWandersThreeSecondsANearOneChargesHalfASecond) {
    auto em = monster(20, 20,
                      {{"_BeginsAwake", Dynamic(true)},
                       {"_WalktoPlayer", Dynamic(true)},
                       {"_DecisionProgram", named("checkwispattack")},
                       {"_WalkProgram", named("doWisp")},
                       {"_WalkInitProgram", named("initwispwalk")},
                       {"_ChargeProbability", Dynamic(1)}});
    hero(180, 20);  // 160 pixels: beyond six tiles of 16
    steps(16);
    EXPECT_EQ(state(), "walk");
    EXPECT_FALSE(em->_IsRunning);
    EXPECT_EQ(em->_WanderTimer, 24);
    // Near and in sight (no map: every line is clear), it charges for 8 x "Strike Time" ticks.
    em->_WanderTimer = 0;
    // The wander has moved the wisp, so both are placed anew, 40 pixels apart and within the 96
    // that count as near. The timer then gets 8 x 0.5 = 4 ticks of an eighth of a second, the half
    // second of the charge.
    player->setX(60, false, true);
    monsterActor->setX(20, false, true);
    em->_customEvent_checkwispattack();
    EXPECT_TRUE(em->_IsRunning);
    EXPECT_EQ(em->_WanderTimer, 4);
}

// A wall between a near wisp (cell 1,1) and the player (cell 1,3), in cell 1,2, keeps it idle; the
// same room without it lets it charge. On the map being played (a game's loading sequence shows
// none through the draw stack) a wall actor or a wall cell of the map blocks; on a map the draw
// stack shows, as the viewers and test scenes mark their walls, only a wall actor does.
TEST_F(EnemyManager, AWallBetweenKeepsANearWispFromSeeingThePlayer) {
    auto em = monster(20, 20,
                      {{"_BeginsAwake", Dynamic(true)},
                       {"_DecisionProgram", named("checkwispattack")},
                       {"_ChargeProbability", Dynamic(1)}});
    hero(60, 20);
    steps(6);
    ASSERT_TRUE(em->_awake);
    enum Wall { NONE, ACTOR, CELL };
    // Builds a fresh map of floor cells for each case, so that no wall is left over from the one
    // before, and puts the wall in cell 1,2 either as an actor or as the cell's own type.
    auto room = [this](Wall wall) {
        auto map = std::make_shared<MapNode>("Room");
        map->width = map->height = 12;
        map->depth = 2;
        map->tileSize = 16;
        map->tileDepth = 32;
        map->initialize();
        for (int l = 0; l < 2; ++l)
            for (int r = 0; r < 12; ++r)
                for (int c = 0; c < 12; ++c) {
                    auto node = std::make_shared<VGraphNode>(r, c, map);
                    node->gridl = l;
                    node->nodeType = VGraphNode::NODE_TYPE_FLOOR;
                    map->setNodeAtGrid(r, c, l, node);
                }
        if (wall == ACTOR) {
            auto piece = place(monsterType, 0, 0);
            piece->wallBit = true;
            // The piece itself was placed at 0,0; it is its entry in this cell's list that puts it
            // between the two.
            map->populationMap[std::size_t(map->cellIndex(1, 2, 0))].push_back(piece);
        }
        if (wall == CELL) map->nodeAtGrid(1, 2, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
        return map;
    };
    struct Case {
        const char* what;
        bool shown;
        Wall wall;
        bool charges;
    };
    const Case cases[] = {{"played, no wall", false, NONE, true},  {"played, wall actor", false, ACTOR, false},
                          {"played, wall cell", false, CELL, false}, {"shown, no wall", true, NONE, true},
                          {"shown, wall actor", true, ACTOR, false},  {"shown, wall cell", true, CELL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto map = room(c.wall);
        MapNode::state().currentMap = map;
        // The current map is set in every case; only this second setting tells a map being played
        // from one the draw stack shows. The last row depends on it: the same wall cell that
        // blocks in play is seen through here.
        DrawStack::state().currentMap = c.shown ? map : nullptr;
        em->_IsRunning = false;
        em->_WanderTimer = 0;
        em->_customEvent_checkwispattack();
        EXPECT_EQ(em->_IsRunning, c.charges);
        EXPECT_EQ(state(), c.charges ? "walk" : "idle");
    }
}

// The contact is reported by hand through the monster's collision listeners. Only the timer is
// set, not the "dmg" state, so it is the running stun count alone that holds the first strike
// back. Attack number 1 is the strike.
TEST_F(EnemyManager, ContactWithThePlayerStrikesUnlessStunned) {
    auto em = monster(50, 50, {{"_BeginsAwake", Dynamic(true)}});
    hero(50, 50);
    steps(6);
    auto record = std::make_shared<com::quorbel::models::actor::Collision>();
    record->thisActor = monsterActor;
    record->otherActor = player;
    em->_StunTimer = 2;
    com::quorbel::Engine::invokeListeners2(monsterActor->collisionListeners, Dynamic(record));
    EXPECT_EQ(state(), "idle");
    em->_StunTimer = 0;
    com::quorbel::Engine::invokeListeners2(monsterActor->collisionListeners, Dynamic(record));
    EXPECT_EQ(state(), "attack");
    EXPECT_EQ(em->_AttackNumber, 1);
}

TEST_F(EnemyManager, AKillingBlowMidWalkEndsEveryTimerAndProgram) {
    floorAll();
    auto em = monster(
        20, 50,
        {{"_WalktoPlayer", Dynamic(true)}, {"_BeginsAwake", Dynamic(true)}, {"_MonsterName", named("Crawler")}});
    hero(150, 50);
    steps(20);
    ASSERT_EQ(state(), "walk");
    monsterActor->say("Enemy Manager", "_customBlock_em_damage", Dynamic::array({Dynamic(2)}));
    monsterActor->say("Enemy Manager", "_customBlock_em_damage", Dynamic::array({Dynamic(9)}));
    EXPECT_FALSE(monsterActor->isAlive());
    heard().clear();
    steps(300);
    // The front line is read only when the check fails, and then the list is not empty.
    EXPECT_TRUE(heard().lines.empty()) << heard().lines.front();
}

// --- damage, stun and death ---

TEST_F(EnemyManager, HitsBelowOneFailAndSixLessFiveLessOneKills) {
    // A resistance of 1000 makes a stun from these small hits very unlikely.
    auto em = monster(50, 50,
                      {{"_MonsterName", named("Crawler")},
                       {"_StunResistance", Dynamic(1000)},
                       {"_HurtSFX", Dynamic(4)},
                       {"_DieSFX", Dynamic(6)}});
    const Dynamic nan(std::numeric_limits<double>::quiet_NaN());
    // Anything not at least 1 counts as a failed hit, including no number and no value at all. A
    // NaN must be turned away before the subtraction, since HP would become NaN and never compare
    // as used up.
    for (const Dynamic& amount : {Dynamic(0.99), nan, Dynamic()}) {
        em->_customBlock_em_damage(amount);
    }
    EXPECT_EQ(em->_HP, 6);
    em->_customBlock_em_damage(Dynamic(5));
    EXPECT_EQ(em->_HP, 1);
    EXPECT_TRUE(em->_JustHit);
    em->_customBlock_em_damage(Dynamic(1));
    EXPECT_FALSE(monsterActor->isAlive());
    EXPECT_EQ(heard().of("hud_setmessage"),
              (Strings{"You fail to damage the Crawler.", "You fail to damage the Crawler.",
                       "You fail to damage the Crawler.", "You hit the Crawler for 5.", "You killed the Crawler."}));
    // Failed hits make no sound, and the killing blow plays the death sound in place of the hurt
    // sound, not after it.
    EXPECT_EQ(heard().of("jb2_playsfx"), (Strings{"4", "6"}));
}

// The second hit comes at 0.6 s and does not restart the second: the mark is still there at 0.99 s
// and gone at 1.01 s. A restarted timer would keep it until 1.6 s.
TEST_F(EnemyManager, JustHitEndsOneSecondAfterTheFirstHit) {
    auto em = monster(50, 50, {{"_HP", Dynamic(100)}, {"_StunResistance", Dynamic(1000)}});
    em->_customBlock_em_damage(Dynamic(1));
    steps(60);
    em->_customBlock_em_damage(Dynamic(1));
    steps(39);
    EXPECT_TRUE(em->_JustHit);
    steps(2);
    EXPECT_FALSE(em->_JustHit);
}

TEST_F(EnemyManager, StunLengthsFollowTheSmallerOfTheTwoTerms) {
    // Up to 400 the length is a whole eighth of the damage plus one: 7 gives 0 + 1, 8 gives 1 + 1,
    // 400 gives 50 + 1. For 600 that would be 76, but the other, slower-growing term is smaller by
    // then and gives 71.
    const std::pair<double, double> cases[] = {{1, 1},  {7, 1},    {8, 2},    {15, 2},   {16, 3},
                                               {50, 7}, {100, 13}, {400, 51}, {600, 71}, {1000, 91}};
    for (const auto& [amount, ticks] : cases) {
        // A new monster for each amount, so that no stun from the row before is still counting,
        // with HP enough to outlive the hit.
        auto em = monster(50, 50, {{"_HP", Dynamic(1e9)}, {"_StunResistance", Dynamic(0)}});
        Script::setGameAttribute("Stun Boost", Dynamic(1e9));  // thresholds far below every hit
        em->_StunResistance = -1e9;
        em->_customBlock_em_damage(Dynamic(amount));
        EXPECT_EQ(em->_StunTimer, ticks) << amount;
    }
    Script::setGameAttribute("Stun Boost", Dynamic(0));
}

// Two ticks of a tenth of a second: after ten steps one is left, after twenty the stun is over and
// the monster goes from "dmg" back to "idle" by itself.
TEST_F(EnemyManager, AStunOfEightTicksTwiceAndReturnsToIdle) {
    auto em = monster(50, 50,
                      {{"_BeginsAwake", Dynamic(true)},
                       {"_HP", Dynamic(100)},
                       {"_StunResistance", Dynamic(-100)},
                       {"_MonsterName", named("Brute")}});
    steps(6);
    em->_customBlock_em_damage(Dynamic(8));
    EXPECT_EQ(state(), "dmg");
    EXPECT_TRUE(trace.has("Brute is stunned for 2 frame updates."));
    steps(10);
    EXPECT_EQ(em->_StunTimer, 1);
    steps(10);
    EXPECT_EQ(state(), "idle");
}

TEST_F(EnemyManager, StunThresholdsAreDrawnBetweenMinusBoostAndResistance) {
    // A hit of 10 stuns only on thresholds 0 to 9 (10 of 11); with boost 15, a hit of 1 on -15 to 0.
    struct Case {
        double boost, amount, share;
    };
    for (const auto& c : {Case{0, 10, 10.0 / 11}, Case{15, 1, 16.0 / 26}, Case{0, 11, 1}}) {
        Script::setGameAttribute("Stun Boost", Dynamic(c.boost));
        int stunned = 0;
        const int n = 2000;
        auto em = monster(50, 50, {{"_HP", Dynamic(1e9)}});
        for (int i = 0; i < n; ++i) {
            // Cleared before each hit, or a stun still running from an earlier one would be
            // counted as new.
            em->_StunTimer = 0;
            em->_customBlock_em_damage(Dynamic(c.amount));
            stunned += em->_StunTimer > 0;
        }
        // With 2000 draws a share near 0.6 varies by about 0.011 (one standard deviation), so 0.04
        // leaves room for chance and still tells apart a range that is off by a few values. Fewer
        // draws would need a wider margin.
        EXPECT_NEAR(stunned / double(n), c.share, 0.04) << c.boost << " " << c.amount;
    }
    Script::setGameAttribute("Stun Boost", Dynamic(0));
}

}  // namespace
}  // namespace enemytest
