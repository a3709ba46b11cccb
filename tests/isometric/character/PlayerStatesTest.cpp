// The player's states: a walk that starts only with a direction held, turns the animation with
// the direction, is held to the map's tile size times the walk speed and stops once slow; the
// jump and its skill; the attack by the weapon's subtype, after its warm-up; the damage state and
// its 650 ms, also when it cuts a warm-up short; and calls by name without an actor.
#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/ui/PromptMessage.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Game.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "../map/IsoMapFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using com::quorbel::Input;
using platform::core::Dynamic;
using Strings = std::vector<std::string>;

namespace {

// The constructor defines the keys in this order from code 37 on: up 37, right 38, down 39, left
// 40. The tests press them by name, so the codes only have to differ.
constexpr const char* ARROWS[] = {"up", "right", "down", "left"};

// A player on the ground at (96, 96) with simulated arrow keys. Input and Player keep static
// state, so a test sets the fields it depends on before each row of its table.
struct PlayerStates : ::testing::Test {
    isotest::IsoMapFixture f;  // 32-pixel tiles
    std::shared_ptr<VActor> va;
    PlayerStates() {
        int key = 37;
        for (const char* a : ARROWS) Input::define(a, {key++});
        Player::initialize();
        va = f.spawn(96, 96, 0);
        va->isPlayer = true;
        Player::state().vactor = va;
        f.map->player = va;
        Player::makeStates(va);
        // Animations are named by state and direction code, so "walk-6" is the walk to the right
        // and "walk-8" the walk up. These three are the ones the tests read back.
        for (const char* n : {"idle-1", "walk-6", "walk-8"}) {
            va->owner.lock()->addAnimation(n, std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
        }
    }
    // The key state is static and outlives the fixture: a key left down here would start the next
    // test with a direction held.
    ~PlayerStates() override { hold({}); }

    // Replaces the held keys, not adds to them: all four arrows are released first, so hold({})
    // means none. A key outside ARROWS would stay pressed, as nothing here releases it.
    static void hold(const std::vector<const char*>& keys) {
        for (const char* a : ARROWS) Input::simulateKeyRelease(a);
        for (const char* k : keys) Input::simulateKeyPress(k);
    }
    // Runs the engine in updates of 10 ms, which is what lets delayed calls come due. steps(0)
    // runs none, and a remainder counts as a full update: 15 gives two.
    void steps(int ms) {
        for (int t = 0; t < ms; t += 10) f.bare.engine->update(10);
    }
    std::string stateName() const { return va->getStateName(); }
    std::string animation() const { return va->owner.lock()->getAnimation(); }

    // An equipped weapon of that subtype, with the warm-up when one is given; the blow's numbers
    // are all 0, so a blow that lands ends the attack at once and reports nothing.
    static std::shared_ptr<VObject> weapon(const std::string& subtype, std::optional<double> warmup = 0.0) {
        // The name appears in the PL09, PL10 and OB82 texts that the tests compare.
        auto d = std::make_shared<VObjectData>("Sword");
        d->typename_ = "weapon";
        d->subtypename = subtype;
        // With std::nullopt the statistic is left out altogether, which is not the same as 0:
        // reading it then reports OB82.
        if (warmup) d->statistics.push_back(std::make_shared<Statistic>("Attack Warmup", Dynamic(*warmup)));
        for (const char* n : {"Damage Mean", "Damage Low STD", "Damage High STD", "Damage vs Armor", "Attack Time",
                              "Move Points", "Stunning Z", "Stunning Damage"}) {
            d->statistics.push_back(std::make_shared<Statistic>(n, Dynamic(0)));
        }
        // Each call adds one more weapon to the inventory, so tests that loop over weapons call
        // zapInventory() first.
        auto w = Player::addInventoryByData(d);
        Player::equipObject(w, true);
        return w;
    }
};

TEST_F(PlayerStates, TheWalkStartsOnlyWithADirectionHeld) {
    struct Case {
        std::vector<const char*> keys;
        const char* state;
        int direction;
    };
    // Direction 1 is the one set before each row and no walking row expects it, so "direction !=
    // 1" below doubles as "the walk has started".
    const Case cases[] = {
        {{}, "idle", 1},
        {{"up", "down"}, "idle", 1},  // opposite arrows cancel: direction code 0
        {{"right"}, "walk", 6},
        {{"up"}, "walk", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state + std::to_string(c.direction));
        va->forceState("idle");
        va->direction = 1;
        va->vx = va->vy = 0;
        // A row that walks leaves this flag set, so it is cleared for the rows after it.
        Player::state().in_moving_state_temp = false;
        hold(c.keys);
        Player::start_walk();
        EXPECT_EQ(stateName(), c.state);
        EXPECT_EQ(va->direction, c.direction);
        // The first step of the walk comes with the start.
        EXPECT_EQ(va->velocity() > 0, c.direction != 1);
        EXPECT_EQ(Player::state().in_moving_state_temp, c.direction != 1);
    }
}

TEST_F(PlayerStates, TurningSelectsTheAnimationOfTheNewDirectionOnly) {
    hold({"right"});
    Player::start_walk();
    EXPECT_EQ(animation(), "walk-6");
    hold({"up"});
    Player::do_walk();
    EXPECT_EQ(animation(), "walk-8");
    // Same direction as the actor's: the animation is not set again.
    va->owner.lock()->setAnimation("idle-1");
    // "idle-1" is only a marker here: had do_walk() selected the animation again, it would read
    // "walk-8".
    Player::do_walk();
    EXPECT_EQ(animation(), "idle-1");
}

TEST_F(PlayerStates, TheSpeedIsHeldToTheTileSizeTimesTheWalkSpeed) {
    struct Case {
        double walkSpeed;
        double limit;
    };
    // The limit is 32 pixels times the walk speed: 32 x 0.375 = 12 and 32 x 0.5 = 16.
    for (const Case c : {Case{0.375, 12}, Case{0.5, 16}}) {
        Player::state().WALK_SPEED = c.walkSpeed;
        va->forceState("walk");
        va->vx = va->vy = 0;
        hold({"right"});
        Player::do_walk();
        EXPECT_NEAR(va->velocity(), 1.25, 1e-9) << "one step gains the acceleration factor";
        // At 1.25 a step the limit of 16 would be passed on the 13th step (16.25), so 30 more
        // steps are ample. The engine is not updated in between, so no world step brakes the
        // player.
        for (int i = 0; i < 30; ++i) Player::do_walk();
        EXPECT_NEAR(va->velocity(), c.limit, 1e-9) << c.walkSpeed;
    }
}

TEST_F(PlayerStates, WithoutADirectionTheWalkStopsOnceSlowerThanTheStopSpeed) {
    struct Case {
        std::vector<const char*> keys;
        double speed;
        const char* state;
        double speedAfter;
    };
    // The speeds 0.5 and 0.29 lie on either side of the stop speed. Stopping also clears what is
    // left of the velocity, and opposite arrows count as no direction.
    const Case cases[] = {
        {{}, 0.5, "walk", 0.5},  // still sliding: the world step brakes it
        {{}, 0.29, "idle", 0},
        {{"up", "down"}, 0.29, "idle", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        va->forceState("walk");
        va->vx = c.speed;
        va->vy = 0;
        hold(c.keys);
        Player::do_walk();
        EXPECT_EQ(stateName(), c.state);
        EXPECT_DOUBLE_EQ(va->velocity(), c.speedAfter);
    }
}

TEST_F(PlayerStates, AJumpNeedsTheSkillAndTheGround) {
    auto game = std::make_shared<Game>();
    game->messages.set("nojump", Dynamic(std::make_shared<PromptMessage>("nojump", "You cannot jump.", 0, "prompt")));
    // The refusal's text is looked up in the current game's messages, so the game has to be in
    // place before the first jump.
    OrvintIsometric::state().game = game;
    struct Case {
        double skill;
        bool onGround;
        double jumpVz;
        int hang;
        double vz;
        bool told;
    };
    // Every row starts with vz 1. The jump adds to it, 1 + 5 = 6, rather than replacing it, and a
    // jump_vz of 0 still sets the hang of 30. Only the missing skill is told to the player; being
    // airborne is refused silently.
    const Case cases[] = {
        {0, true, 5, 0, 1, true},
        {2, true, 5, 30, 6, false},
        {2, false, 5, 0, 1, false},  // airborne: nothing
        {2, true, 0, 30, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + (c.onGround ? " on the ground" : " in the air"));
        Player::state().charData->setSkill("Jump", c.skill);
        Player::state().jump_vz = c.jumpVz;
        va->onGround = c.onGround;
        va->hang = 0;
        va->vz = 1;
        // Prompt lines pile up over the rows, so each row compares with the count taken just
        // before its jump.
        const auto lines = VPrompt::get_prompt().size();
        Player::do_jump1();
        EXPECT_EQ(va->hang, c.hang);
        EXPECT_DOUBLE_EQ(va->vz, c.vz);
        ASSERT_EQ(VPrompt::get_prompt().size(), lines + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(VPrompt::get_prompt().back()->text, "You cannot jump.");
        }
        EXPECT_EQ(stateName(), "idle") << "a jump does not change the state";
    }
}

TEST_F(PlayerStates, TheAttackGoesByTheWeaponsSubtype) {
    struct Case {
        const char* subtype;
        const char* state;
        Strings errors;
    };
    // Starting from "walk" makes a refusal visible: a subtype that cannot attack is reported and
    // leaves the state alone. "generic" has its own code, PL09; the other unusable ones give PL10.
    const Case cases[] = {
        {"strike", "attack", {}},
        {"shoot", "attack", {}},
        {"generic", "walk", {"PL09: No subtypename for weapon \"Sword\" found."}},
        {"", "walk", {"PL10: No subtypename for weapon \"Sword\" found."}},
        {"bow", "walk", {"PL10: No subtypename for weapon \"Sword\" found."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtype);
        Player::zapInventory();
        IsoErrors::reset();
        va->forceState("walk");
        weapon(c.subtype);
        Player::start_attack();
        EXPECT_EQ(stateName(), c.state);
        EXPECT_EQ(IsoErrors::state().errorStrings, c.errors);
    }
}

// Unlike a weapon of an unusable subtype, which keeps the walk and reports, having no weapon ends
// the walk without a report.
TEST_F(PlayerStates, NoWeaponMakesAWalkingPlayerIdle) {
    va->forceState("walk");
    Player::start_attack();
    EXPECT_EQ(stateName(), "idle");
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

TEST_F(PlayerStates, TheStrikeComesAfterTheWarmup) {
    struct Case {
        std::optional<double> warmup;
        int stillAttackingAt;
        Strings errors;
    };
    // The warm-up is in seconds: 0.4 is still running at 390 ms and over by 420. A missing, NaN or
    // negative one acts as no delay, yet the state is still "attack" until the engine updates.
    const Case cases[] = {
        {0.4, 390, {}},
        // No warm-up: still a delayed call, never at once.
        {std::nullopt, 0, {"OB82: getStatisticValue: Object \"Sword\" has no statistic: Attack Warmup"}},
        {std::nan(""), 0, {}},
        {-2, 0, {}},
    };
    for (const auto& c : cases) {
        Player::zapInventory();
        IsoErrors::reset();
        va->forceState("idle");
        weapon("strike", c.warmup);
        Player::start_attack();
        steps(c.stillAttackingAt);
        EXPECT_EQ(stateName(), "attack") << c.stillAttackingAt;
        // The weapon's "Attack Time" is 0, so the attack ends right after the blow and 30 ms cover
        // both delayed calls.
        steps(30);
        EXPECT_EQ(stateName(), "idle") << c.stillAttackingAt;
        EXPECT_EQ(IsoErrors::state().errorStrings, c.errors);
    }
}

TEST_F(PlayerStates, DamageStopsThePlayerFor650Ms) {
    va->forceState("walk");
    // A speed to lose, so that the zero velocity below shows that the damage stopped the player.
    va->vx = 5;
    Player::start_damage();
    EXPECT_EQ(stateName(), "dmg");
    EXPECT_EQ(va->velocity(), 0);
    // 640 and 660 ms enclose the 650 ms without depending on the exact update in which the call
    // comes due.
    steps(640);
    EXPECT_EQ(stateName(), "dmg");
    steps(20);
    EXPECT_EQ(stateName(), "idle");
}

TEST_F(PlayerStates, DamageDuringTheWarmupReplacesTheAttack) {
    weapon("strike", 0.4);
    Player::start_attack();
    steps(100);
    Player::start_damage();
    // 100 + 320 = 420 ms since the attack began. A strike carried out now would end with its
    // "Attack Time" of 0 and turn the player idle too early, so "dmg" shows that it did nothing.
    steps(320);  // the warm-up is over: the strike finds the player no longer attacking
    EXPECT_EQ(stateName(), "dmg");
    steps(340);  // 660 ms after the hit
    EXPECT_EQ(stateName(), "idle");
}

TEST_F(PlayerStates, WithoutAnActorEveryHandlerDoesNothing) {
    auto w = weapon("strike");
    Player::state().vactor = nullptr;
    // The loop needs handlers of one signature, so the two that take a weapon are called after it.
    // do_strike and do_shoot do not belong here: without an actor they report PL04 and PL11.
    for (auto fn : {&Player::start_walk, &Player::do_walk, &Player::stop_walk, &Player::do_jump1,
                    &Player::start_attack, &Player::end_strike, &Player::end_shoot, &Player::start_damage,
                    &Player::end_damage}) {
        fn();
    }
    Player::start_strike(w);
    Player::start_shoot(nullptr);
    // stateName() reads the fixture's own pointer, so the check below is on the same actor, which
    // the calls must have left idle.
    Player::state().vactor = va;
    EXPECT_EQ(stateName(), "idle");
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

}  // namespace
