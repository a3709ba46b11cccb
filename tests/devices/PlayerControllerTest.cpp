// Sections: the arrow macros · walking, sliding and jumping · set-up on "Ready" · the sword, the
// bow and the damage of a hit · the hurt and item states and their timers
// The player's "State Manager" on a small map: the arrows walk it through the state machine, it
// slides to a halt, jumps and lands; the sword strikes the monsters in reach with rolled damage;
// a hurt player is knocked back. Timers act only while the state entry that started them holds.
#include "PlayerFixture.h"

#include "isometric/OrvintEngine.h"
#include "isometric/actor/StripPoint.h"
#include "isometric/geom/IsometricUtils.h"
#include "platform/core/ClassRegistry.h"
#include "scripts/player/Macros.h"

#include <cmath>

namespace playertest {
namespace {

using scripts::Macros;

// --- the arrow macros ---

TEST(PlayerMacros, EachMotionCodeGivesItsDirectionAndVectorAndTheBackVectorIsItsNegation) {
    struct Row {
        int code, dir;
        double x, y;
    };
    const Row rows[] = {
        {0, 0, 0, 0},          {1, 8, -0.707, -0.707}, {2, 6, 0.707, -0.707}, {3, 9, 0, -1},
        {4, 2, 0.707, 0.707},  {5, 0, 0, 0},           {6, 3, 1, 0},          {7, 0, 0, 0},
        {8, 4, -0.707, 0.707}, {9, 7, -1, 0},          {10, 0, 0, 0},         {11, 0, 0, 0},
        {12, 1, 0, 1},         {13, 0, 0, 0},          {14, 0, 0, 0},         {15, 0, 0, 0},
    };
    const char* arrows[] = {"up", "right", "down", "left"};
    for (const char* a : arrows) com::quorbel::Input::define(a, {});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        for (int bit = 0; bit < 4; ++bit) {
            if (r.code & (1 << bit)) {
                Script::simulateKeyPress(arrows[bit]);
            } else {
                Script::simulateKeyRelease(arrows[bit]);
            }
        }
        EXPECT_EQ(Macros::motionCode(), r.code);
        EXPECT_EQ(Macros::directionCode(r.code), r.dir);
        EXPECT_EQ(Macros::xDirKey(r.code), r.x);
        EXPECT_EQ(Macros::yDirKey(r.code), r.y);
        if (r.dir != 0) {
            EXPECT_EQ(Macros::xDir(r.dir), -r.x);
            EXPECT_EQ(Macros::yDir(r.dir), -r.y);
        }
    }
    for (int out : {-1, 16, 1 << 30}) {
        EXPECT_EQ(Macros::directionCode(out), 0) << out;
        EXPECT_EQ(Macros::xDirKey(out), 0) << out;
        EXPECT_EQ(Macros::yDirKey(out), 0) << out;
    }
    for (int out : {-1, 5, 10}) {
        EXPECT_EQ(Macros::xDir(out), 0) << out;
        EXPECT_EQ(Macros::yDir(out), 0) << out;
    }
    // By name, a number that is no index (NaN, huge) is cut to one and refused.
    auto* info = platform::core::ClassRegistry::find("scripts.Macros");
    ASSERT_NE(info, nullptr);
    DynamicArray args{Dynamic(3.9)};
    EXPECT_EQ(info->callStatic("directionCode", args).asNumber(), 9);
    for (double odd : {std::nan(""), 1e300, -1e300, double(INFINITY)}) {
        DynamicArray a{Dynamic(odd)};
        EXPECT_EQ(info->callStatic("xDir", a).asNumber(), 0) << odd;
    }
    EXPECT_EQ(info->getStatic("dirCodes").toString(), "[0,8,6,9,2,0,3,0,4,7,0,0,1,0,0,0]");
}

// --- walking, sliding and jumping ---

// The world stands still: the tests set the floor contact that its step would.
class PlayerController : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Script::disableBehaviorForScene("General Game Manager");
    }
    // "action1" in one step, whose world step lifts the player off the floor.
    void jump() {
        Script::simulateKeyPress("action1");
        f.bare.engine->update(10);
        if (va()->vz > 0) onFloor(false);
        sm->step();
        com::quorbel::Input::update();
        hold("action1", false);
    }
};

TEST_F(PlayerController, ArrowsWalkAndTurnThenTheReleasedPlayerSlidesAtSevenTenthsUntilBelowPointThree) {
    ready();
    hold("up", true);
    steps(1);
    EXPECT_EQ(state(), "walk");
    EXPECT_EQ(direction(), "8");
    EXPECT_EQ(game("Player State").toString(), "walk");
    EXPECT_EQ(game("Player Direction").toString(), "8");
    EXPECT_EQ(count("sfx2:none/0.5"), 1);
    hold("right", true);  // up and right: along grid y
    steps(20);
    EXPECT_EQ(direction(), "9");
    EXPECT_EQ(state(), "walk");
    EXPECT_NEAR(va()->vx, 0, 1e-9);
    EXPECT_NEAR(va()->vy, -sm->_WalkSpeed, 1e-9);
    hold("up", false);
    hold("right", false);
    // Each step without a movement event keeps 0.7 of the speed; the player stays "walk" until
    // the speed is below 0.3, then stops dead.
    double speed = va()->velocity();
    int slid = 0;
    while (state() == "walk" && slid < 100) {
        steps(1);
        ++slid;
        if (state() == "walk") {
            EXPECT_NEAR(va()->velocity(), speed * 0.7, 1e-9) << slid;
            speed = va()->velocity();
            EXPECT_GE(speed, 0.3 * 0.7);
        }
    }
    EXPECT_EQ(state(), "idle");
    EXPECT_EQ(va()->velocity(), 0);
    EXPECT_EQ(game("Player State").toString(), "idle");
    EXPECT_LT(speed, 0.3 / 0.7 + 1e-9);
}

TEST_F(PlayerController, OppositeArrowsCountAsNone) {
    ready();
    hold("up", true);
    hold("down", true);
    steps(3);
    EXPECT_EQ(state(), "idle");
    EXPECT_EQ(va()->velocity(), 0);
}

TEST_F(PlayerController, AJumpLeavesOnlyTheFloorAndTheAirTakesOnlyTheFacedArrows) {
    ready();
    hold("right", true);
    steps(2);
    ASSERT_EQ(direction(), "6");
    jump();
    EXPECT_EQ(state(), "jump");
    EXPECT_EQ(va()->vz, sm->_JumpPower);
    va()->vz = 5;
    jump();  // in the air, and "jump" has no action slot
    EXPECT_EQ(va()->vz, 5);
    sm->_customEvent_jump1();  // nor does the event itself off the floor
    EXPECT_EQ(va()->vz, 5);
    hold("right", false);
    hold("up", true);  // not the facing: nothing
    const double vx = va()->vx, vy = va()->vy;
    f.bare.engine->update(10);
    EXPECT_EQ(direction(), "6");
    EXPECT_FALSE(sm->_WalkingTemp);
    EXPECT_EQ(va()->vx, vx);
    EXPECT_EQ(va()->vy, vy);
    hold("up", false);
    hold("right", true);  // the facing: it steers
    f.bare.engine->update(10);
    EXPECT_TRUE(sm->_WalkingTemp);
}

TEST_F(PlayerController, ALandingAsksForItsSoundAndIdlesAndTheTestFiresTheNextStepToo) {
    ready();
    jump();
    ASSERT_EQ(state(), "jump");
    steps(5);
    EXPECT_EQ(count("sfx:none"), 0);
    onFloor(true);
    steps(1);
    EXPECT_EQ(state(), "idle");
    EXPECT_EQ(count("sfx:none"), 1);
    // "In Air" lags two steps: asked again in the next step, held back by the Jukebox's own hold.
    steps(1);
    EXPECT_EQ(count("sfx:none"), 2);
    steps(5);
    EXPECT_EQ(count("sfx:none"), 2);
    // A fall off a ledge lands the same way, whatever the state.
    onFloor(false);
    steps(3);
    onFloor(true);
    steps(1);
    EXPECT_EQ(count("sfx:none"), 3);
}

TEST_F(PlayerController, LockTakesEveryControlButOthersStillSetTheState) {
    ready();
    player->say("State Manager", "_customEvent_Lock", Dynamic());
    hold("up", true);
    press("action1");
    steps(3);
    EXPECT_EQ(state(), "idle");
    EXPECT_EQ(va()->velocity(), 0);
    EXPECT_EQ(va()->vz, 0);
    player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("item")}));
    EXPECT_EQ(state(), "item");
    EXPECT_EQ(game("Player State").toString(), "item");
}

TEST_F(PlayerController, SetDirGivesTextAndSetStateIntoTheSameStateFiresNoInitAgain) {
    ready();
    player->say("State Manager", "_customBlock_sm_setdir", Dynamic::array({Dynamic(2)}));
    EXPECT_EQ(direction(), "2");
    EXPECT_TRUE(game("Player Direction").isString());
    game("Attack Time", Dynamic(1));
    game("Weapon Equipped", Dynamic(true));
    press("action2");
    ASSERT_EQ(state(), "attack");
    player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("attack")}));
    steps(25);
    EXPECT_EQ(count("reducemv:0"), 1) << "one attack, one cost";
}

// --- set-up on "Ready" ---

TEST_F(PlayerController, ReadyRestoresStateFacingAndVelocityAndTracesTheEntrance) {
    struct Row {
        const char* saved;
        const char* restored;
    };
    const Row rows[] = {{"jump", "jump"}, {"walk", "walk"}, {"attack", "idle"}, {"item", "idle"}, {"dmg", "idle"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.saved);
        told().clear();
        trace.lines.clear();
        auto other = f.spawn(100, 48, 0);
        auto a = f.owners.back();
        auto s = std::dynamic_pointer_cast<SM>(attach(a, "State Manager", "scripts.Design_321_321_StateManager"));
        game("Player State", Dynamic(r.saved));
        game("Player Direction", Dynamic("4"));
        game("Entrance X", Dynamic(70));
        game("Entrance Y", Dynamic("12"));
        game("Entrance Z", Dynamic());
        game("Entrance xVel", Dynamic(1.5));
        game("Entrance yVel", Dynamic("x"));
        game("Entrance zVel", Dynamic(9));
        game("Move Points Required", Dynamic(2));
        a->say("State Manager", "_customEvent_Ready", Dynamic());
        EXPECT_EQ(StateManager::getState(a).value_or(""), r.restored);
        EXPECT_EQ(StateManager::getDirection(a).value_or(""), "4");
        EXPECT_EQ(other->vx, 1.5);
        EXPECT_EQ(other->vy, 0) << "a text that is no number counts 0";
        EXPECT_EQ(other->vz, 9);
        EXPECT_EQ(OrvintEngine::gridActorVelocity(2, a), 9) << "the facade reads the VActor's own speed";
        EXPECT_TRUE(trace.has("Enter room with state positions: 70,12,")) << trace.lines.size();
        EXPECT_TRUE(trace.has("Enter room with state velocities: 1.5,x,9"));
        EXPECT_EQ(Script::getValueForScene("General Game Manager", "Player").getObjectAs<com::quorbel::models::Actor>(),
                  a);
        // An entry in "attack" spends nothing and strikes nothing later: the room starts idle.
        for (int i = 0; i < 30; ++i) f.bare.engine->update(10);
        EXPECT_EQ(count("reducemv:2"), 0);
    }
}

TEST_F(PlayerController, ASecondReadyOnlyTracesAndDoublesNothing) {
    ready();
    player->say("State Manager", "_customEvent_Ready", Dynamic());
    EXPECT_TRUE(trace.has("State Manager.Ready: already set up"));
    // One binding per control: a jump press sets the state once, one clock: a walk asks the
    // walking sound once per step.
    hold("left", true);
    f.bare.engine->update(10);
    EXPECT_EQ(count("sfx2:none/0.5"), 1);
}

TEST_F(PlayerController, WithoutAnIsometricActorReadyTracesOnceAndBindsNothing) {
    auto bare = std::make_shared<com::quorbel::models::Actor>();
    f.owners.push_back(bare);
    auto s = std::dynamic_pointer_cast<SM>(attach(bare, "State Manager", "scripts.Design_321_321_StateManager"));
    bare->say("State Manager", "_customEvent_Ready", Dynamic());
    s->step();
    s->step();
    s->_customEvent_motion1();
    EXPECT_FALSE(s->_Ready);
    EXPECT_EQ(trace.count("State Manager.step: the player has no isometric actor"), 1);
    EXPECT_EQ(trace.count("State Manager.Ready: the player has no isometric actor"), 1);
    EXPECT_EQ(s->_customBlock_compute_dmg(Dynamic("not an actor")), 0);
}

// --- the sword, the bow and the damage of a hit ---

class PlayerAttacks : public PlayerController {
protected:
    // Her sword's point of reach: her grid point's strip point (her actor stands where it is drawn).
    double herX() const {
        double x = 0, y = 0;
        strip_point::fightPoint(*player, x, y);
        return x;
    }
    double herY() const {
        double x = 0, y = 0;
        strip_point::fightPoint(*player, x, y);
        return y;
    }
    // A monster of group 9 whose centre is at (x, y), with a probe "Enemy Manager".
    std::shared_ptr<EnemyProbe> monster(double x, double y, double armour = 0) {
        auto a = std::make_shared<com::quorbel::models::Actor>();
        a->setX(x - a->getWidth() / 2, false, true);
        a->setY(y - a->getHeight() / 2, false, true);
        f.owners.push_back(a);
        f.bare.engine->groups->get(9)->addChild(a);
        auto p = std::dynamic_pointer_cast<EnemyProbe>(attach(a, "Enemy Manager", "tests.devices.EnemyProbe"));
        p->_Armor = armour;
        return p;
    }
    void weapon(double mean, double sd = 0) {
        game("Weapon Equipped", Dynamic(true));
        game("Wielded Mean", Dynamic(mean));
        game("Wielded STD", Dynamic(sd));
        game("Attack Time", Dynamic(0.5));
    }
};

TEST_F(PlayerAttacks, TheStrikePointLiesEightAheadOfTheFacing) {
    struct Row {
        const char* dir;
        double x, y;
    };
    const Row rows[] = {{"1", 0, 8},  {"2", 5.66, 5.66},   {"3", 8, 0},  {"4", -5.66, 5.66}, {"6", 5.66, -5.66},
                        {"7", -8, 0}, {"8", -5.66, -5.66}, {"9", 0, -8}, {"5", 0, 0},        {"x", 0, 0}};
    // From her grid point's strip point (an isometric player's actor stands where it is drawn).
    double cx = 0, cy = 0;
    strip_point::fightPoint(*player, cx, cy);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dir);
        StateManager::setDirection(player, r.dir);
        sm->_customEvent_swordAttack();
        EXPECT_DOUBLE_EQ(sm->_x, cx + r.x);
        EXPECT_DOUBLE_EQ(sm->_y, cy + r.y);
    }
}

TEST_F(PlayerAttacks, EveryMonsterWithinSixteenIsHitWithItsOwnRollAndOneAtSixteenIsNot) {
    weapon(4);
    StateManager::setDirection(player, "3");
    const double x = herX() + 8, y = herY();
    auto near1 = monster(x + 10, y);
    auto near2 = monster(x, y - 15.9);
    auto edge = monster(x + 16, y);
    auto gone = monster(x, y);
    gone->getActor()->dead = true;
    sm->_customEvent_swordAttack();
    EXPECT_EQ(near1->hits, std::vector<double>{4});
    EXPECT_EQ(near2->hits, std::vector<double>{4});
    EXPECT_TRUE(edge->hits.empty());
    EXPECT_TRUE(gone->hits.empty());
}

TEST_F(PlayerAttacks, TheRollsAreDrawnInOrderAndTheSkillsTakeTheBetter) {
    struct Row {
        const char* name;
        Dynamic second, third;
        int draws;  // uniform numbers and rolls after the first roll, before the armour's two
    };
    const Row rows[] = {
        {"no skills", Dynamic(), Dynamic(), 0},
        {"second at 9: always", Dynamic(9), Dynamic(0), 2},
        {"third at 20: always", Dynamic(false), Dynamic(20), 2},
        {"both, a flag as level 1", Dynamic(9), Dynamic(true), 0},
    };
    weapon(5, 3);
    auto target = monster(0, 0, 3);
    game("Wielded DMG vs Armor", Dynamic(1));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        game("skill_2ndattack", r.second);
        game("skill_3rdattack", r.third);
        platform::core::Random::seed(42);
        IsometricUtils::state() = IsometricUtils::State{};
        const double got = sm->_customBlock_compute_dmg(Dynamic(target->getActor()));
        const double after = platform::core::Random::next();
        // The same draws by hand.
        platform::core::Random::seed(42);
        IsometricUtils::state() = IsometricUtils::State{};
        auto roll = [] { return std::max(0.0, std::floor(OrvintEngine::randomNormal(5, 3) + 0.5)); };
        double want = roll();
        const double s2 = Script::asNumber(r.second.isBool() ? Dynamic(r.second.getBool() ? 1 : 0) : r.second);
        const double s3 = Script::asNumber(r.third.isBool() ? Dynamic(r.third.getBool() ? 1 : 0) : r.third);
        if (s2 > 0 && 0.55 + 0.05 * s2 > Script::randomFloat())
            want = std::max(want, std::floor(OrvintEngine::randomNormal(5, 3) + 0.5));
        if (s3 > 0 && 0.4 + 0.03 * s3 > Script::randomFloat())
            want = std::max(want, std::floor(OrvintEngine::randomNormal(5, 3) + 0.5));
        const int a = Script::randomInt(0, 3), b = Script::randomInt(0, 1);
        want -= std::max(0, a - b);
        EXPECT_EQ(got, want);
        EXPECT_EQ(platform::core::Random::next(), after) << "as many draws";
    }
}

TEST_F(PlayerAttacks, ShortMovePointsWeakenAPositiveHitAndArmourMayTakeItBelowZero) {
    struct Row {
        double mean, mv, required;
        double want;
        bool exhausted;
    };
    const Row rows[] = {
        {5, 2, 4, 3, true},                        // 2.5 goes up to 3
        {5, 0, 4, 1, true},                        // never below 1
        {0, 0, 4, 0, false},                       // nothing to weaken
        {5, 4, 4, 5, false}, {5, 9, 0, 5, false},  // no cost
    };
    weapon(0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.want);
        told().clear();
        game("Wielded Mean", Dynamic(r.mean));
        game("MV", Dynamic(r.mv));
        game("Move Points Required", Dynamic(r.required));
        EXPECT_EQ(sm->_customBlock_compute_dmg(Dynamic(player)), r.want);
        EXPECT_EQ(count("setmessage:You are feeling exhausted!"), r.exhausted ? 1 : 0);
    }
    // Armour: with a huge armour and no power the damage can go below 0; a NaN armour is none.
    game("MV", Dynamic(4));
    game("Move Points Required", Dynamic(0));
    game("Wielded Mean", Dynamic(1));
    auto armoured = monster(400, 400, 1e12);
    bool below = false;
    for (int i = 0; i < 20 && !below; ++i) below = sm->_customBlock_compute_dmg(Dynamic(armoured->getActor())) < 0;
    EXPECT_TRUE(below);
    armoured->_Armor = std::nan("");
    EXPECT_EQ(sm->_customBlock_compute_dmg(Dynamic(armoured->getActor())), 1);
}

TEST_F(PlayerAttacks, WithoutWeaponOrBowTheMessagesSayWhyAndTheStateStays) {
    struct Row {
        const char* key;
        Dynamic weapon, bow, arrows;
        const char* line;
    };
    const Row rows[] = {
        {"action2", Dynamic(false), Dynamic(), Dynamic(), "setmessage:You don't have a weapon equipped!"},
        {"action2", Dynamic("1"), Dynamic(), Dynamic(), "setmessage:You don't have a weapon equipped!"},
        {"action3", Dynamic(), Dynamic(false), Dynamic(true), "setmessage:You don't have a bow!"},
        {"action3", Dynamic(), Dynamic(1), Dynamic(0), "setmessage:You don't have any arrows!"},
    };
    ready();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        told().clear();
        game("Weapon Equipped", r.weapon);
        game("Has Bow", r.bow);
        game("Has Arrows", r.arrows);
        press(r.key);
        EXPECT_EQ(told(), Lines{r.line});
        EXPECT_EQ(state(), "idle");
    }
}

TEST_F(PlayerAttacks, TheBowSpendsAfter200msStrikesNothingAndIdlesAfterTheAttackTime) {
    ready();
    game("Has Bow", Dynamic(true));
    game("Has Arrows", Dynamic(true));
    game("Attack Time", Dynamic(0.5));
    game("Move Points Required", Dynamic(3));
    weapon(9);
    game("Attack Time", Dynamic(0.5));
    StateManager::setDirection(player, "3");
    auto m = monster(herX() + 8, herY());
    press("action3");
    EXPECT_EQ(state(), "attack");
    EXPECT_EQ(sm->_AttackNumber, 2);
    hold("up", true);  // the arrows do nothing in "attack"
    steps(19);
    EXPECT_EQ(count("reducemv:3"), 0);
    steps(2);
    EXPECT_EQ(count("reducemv:3"), 1);
    EXPECT_TRUE(m->hits.empty());
    EXPECT_EQ(state(), "attack");
    steps(35);
    EXPECT_EQ(state(), "walk") << "idle at 500 ms, then the held arrow walks";
}

TEST_F(PlayerAttacks, AnAttackTimeThatIsNoNumberEndsAtOnceAndAHugeOneHolds) {
    struct Row {
        Dynamic time;
        const char* after;
    };
    const Row rows[] = {{Dynamic("soon"), "idle"}, {Dynamic(std::nan("")), "idle"}, {Dynamic(1e300), "attack"},
                        {Dynamic(double(INFINITY)), "attack"}, {Dynamic(-5), "idle"}};
    ready();
    weapon(1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.time.toString());
        player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("idle")}));
        game("Attack Time", r.time);
        press("action2");
        steps(3);
        EXPECT_EQ(state(), r.after);
    }
}

// --- the hurt and item states and their timers ---

TEST_F(PlayerAttacks, AHurtPlayerIsPushedAlongTheShotOrStraightBackFromItsFacing) {
    struct Row {
        const char* name;
        double dmgX, dmgY;
        const char* facing;
        double vx, vy;
    };
    const Row rows[] = {
        {"a shot along +x", 3, 0, "8", 1.8, 0},
        {"facing 8", 0, 0, "8", 1.8 * 0.707, 1.8 * 0.707},
        {"facing 2", 0, 0, "2", -1.8 * 0.707, -1.8 * 0.707},
        {"no digit", 0, 0, "x", 0, 0},
        {"a shot of no length", NAN, 0, "7", 1.8, 0},
    };
    ready();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("idle")}));
        StateManager::setDirection(player, r.facing);
        sm->_dmgX = r.dmgX;
        sm->_dmgY = r.dmgY;
        player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("dmg")}));
        ASSERT_EQ(state(), "dmg");
        f.bare.engine->update(10);
        EXPECT_NEAR(va()->vx, r.vx, 1e-9);
        EXPECT_NEAR(va()->vy, r.vy, 1e-9);
    }
}

TEST_F(PlayerAttacks, TheActionKeysOfAHurtPlayerOnlyComplain) {
    ready();
    weapon(4);
    player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("dmg")}));
    for (const char* key : {"action1", "action2", "action3"}) press(key);
    EXPECT_EQ(count("msg2:You are in too much pain!"), 3);
    EXPECT_EQ(state(), "dmg");
    steps(60);  // and the three presses' steps
    EXPECT_EQ(state(), "dmg");
    steps(4);
    EXPECT_EQ(state(), "idle") << "650 ms";
}

TEST_F(PlayerAttacks, AnAttackTimerEndsNoLaterHurtAndAHurtPlayerStrikesNothing) {
    ready();
    weapon(4);
    game("Attack Time", Dynamic(0.3));
    game("Move Points Required", Dynamic(1));
    StateManager::setDirection(player, "3");
    auto m = monster(herX() + 8, herY());
    press("action2");
    ASSERT_EQ(state(), "attack");
    steps(10);  // hurt 100 ms into the attack, before the strike
    sm->_dmgX = 1;
    player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("dmg")}));
    steps(30);  // past the strike and the attack time
    EXPECT_TRUE(m->hits.empty());
    EXPECT_EQ(count("reducemv:1"), 0);
    EXPECT_EQ(state(), "dmg") << "the attack's end does not end the hurt";
    // Hurt again before the first hurt's timer: that timer neither idles nor clears the push.
    player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("idle")}));
    sm->_dmgX = 2;
    player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("dmg")}));
    steps(40);  // the first hurt's 650 ms have passed
    EXPECT_EQ(state(), "dmg");
    EXPECT_EQ(sm->_dmgX, 2);
    steps(30);
    EXPECT_EQ(state(), "idle");
    EXPECT_EQ(sm->_dmgX, 0);
}

TEST_F(PlayerAttacks, ASwordAttackStrikesAt200msThenSpendsAndTakingAnItemHoldsFor1500ms) {
    ready();
    weapon(4);
    game("Move Points Required", Dynamic(2));
    game("MV", Dynamic(5));
    StateManager::setDirection(player, "3");
    auto m = monster(herX() + 8, herY());
    press("action2");
    EXPECT_EQ(sm->_AttackNumber, 1);
    steps(21);
    EXPECT_EQ(m->hits, std::vector<double>{4});
    EXPECT_EQ(count("reducemv:2"), 1);
    steps(40);
    EXPECT_EQ(state(), "idle");
    player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("item")}));
    hold("up", true);
    steps(149);
    EXPECT_EQ(state(), "item");
    EXPECT_EQ(va()->velocity(), 0);
    steps(2);
    EXPECT_NE(state(), "item");
}

}  // namespace
}  // namespace playertest
