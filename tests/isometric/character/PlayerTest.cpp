// The player: a new game's start values, the world step (move-point refresh with and without a
// boost, braking, the boost running out, the object in reach), experience from the tables, gold,
// the boost's growth, clearing the actor, and the numbers with thousands separators.
#include "isometric/actor/VActor.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/map/MapNode.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/VObject.h"
#include "isometric/world/World.h"
#include "../../support/TraceRecorder.h"
#include "../map/IsoMapFixture.h"
#include "CharHud.h"

#include <gtest/gtest.h>

using chartest::heard;

namespace {

std::string lastLine() {
    const auto& p = VPrompt::get_prompt();
    return p.empty() ? "<none>" : p.back()->text;
}

// A fresh player standing on a small map. Player::initialize() has to run before the actor is
// spawned and assigned, because it sets the state's vactor to null.
struct OnMap {
    isotest::IsoMapFixture f{10, 10, 2};
    std::shared_ptr<VActor> va;
    OnMap() {
        chartest::attachHud(f.bare.engine);
        Player::initialize();
        Player::state().ticks = 0;  // a new game keeps counting; each case starts afresh
        va = f.spawn(100, 100, 0);
        va->isPlayer = true;
        Player::state().vactor = va;
        f.map->player = va;
        // Cleared last, so that a case compares only what its own steps send to the HUD.
        heard().clear();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) Player::update();
    }
};

TEST(Player, ANewGameStartsFromTheStartValues) {
    isotest::IsoMapFixture f;
    testsupport::TraceRecorder trace;
    auto& s = Player::state();
    // Fills the state with leftovers of an earlier game, so that each reset checked below has
    // something to remove.
    s.vactor = f.spawn(40, 40, 0);
    s.save_state_transition = true;
    s.inventory.push_back(std::make_shared<VObject>());
    // The curr_ values become the character's present numbers and the start_ values its maxima: 12
    // of 15 hit points and 7 of 9 move points.
    s.curr_hp = 12, s.start_hp = 15, s.curr_en = 7, s.start_en = 9, s.curr_exp = 30, s.perm_exp = 40;
    Player::initialize();
    EXPECT_TRUE(trace.has("Initializing player data."));
    EXPECT_EQ(s.vactor, nullptr);
    EXPECT_FALSE(s.save_state_transition);
    EXPECT_TRUE(s.inventory.empty());
    const auto& pc = *s.charData;
    EXPECT_TRUE(pc.is_player);
    EXPECT_EQ((std::vector<int>{pc.hp, pc.max_hp, pc.en, pc.max_en, pc.experience, pc.earned_exp}),
              (std::vector<int>{12, 15, 7, 9, 30, 40}));
    EXPECT_EQ(pc.en_refresh, 25);

    Player::update();  // no actor: nothing at all
    EXPECT_EQ(s.ticks, 0);
}

TEST(Player, MovePointsComeBackEveryRefreshIntervalAndFasterUnderABoost) {
    struct Case {
        int maxEn;
        double boost;
        int steps;
        // The HUD lines expected in order, one for each refresh that raised the points.
        std::vector<std::string> bar;
    };
    const Case cases[] = {
        {20, 0, 75, {"mv 1", "mv 2", "mv 3"}},  // ticks 25, 50, 75: one each
        {45, 0, 50, {"mv 3", "mv 6"}},
        {20, 2.5, 30, {"mv 1", "mv 2", "mv 3"}},  // every 10
        {20, 1.0, 30, {"mv 1"}},                  // a multiplier of 1 changes nothing
    };
    // The refresh interval of 25 ticks is divided by the boost's multiplier: 25 / 2.5 = 10, so 30
    // steps refresh at ticks 10, 20 and 30. The amount depends on the maximum: 1 point at 20, 3
    // points at 45.
    for (const auto& c : cases) {
        OnMap m;
        auto& pc = *Player::state().charData;
        pc.max_en = c.maxEn;
        pc.en = 0;
        if (c.boost > 0) {
            Player::state().strength_boost_mult = c.boost;
            // Longer than the 30 steps of the boosted cases, so the boost cannot run out midway.
            Player::state().strength_boost_time = 1000;
        }
        m.steps(c.steps);
        EXPECT_EQ(heard(), c.bar) << c.maxEn << " " << c.boost;
    }
    OnMap full;
    full.steps(100);
    EXPECT_TRUE(heard().empty()) << "at the maximum: no rise, no bar";
    EXPECT_EQ(Player::state().ticks, 100);
    // Emptying the points as well leaves room to rise, so the silence that follows can only come
    // from the missing interval.
    Player::state().charData->en_refresh = 0;  // no interval: no refresh, no division by zero
    Player::state().charData->en = 0;
    full.steps(30);
    EXPECT_TRUE(heard().empty());
}

TEST(Player, AStepWithoutWalkingBrakesAnActorItsStatesDrive) {
    OnMap m;
    // Without the player's states nothing here walks it: its own controller brakes it.
    m.va->vx = 3.0;
    m.steps(2);
    EXPECT_DOUBLE_EQ(m.va->vx, 3.0);
    m.va->vx = 0;
    // From here on the player's states drive the actor, which is what makes Player::update()
    // responsible for braking it.
    Player::makeStates(m.va);
    // A small remainder such as 0.29 becomes exactly 0 in one step, while 1.0 below only drops to
    // 0.7. Without that cut-off the actor would creep on.
    m.va->vx = 0.29;
    Player::update();
    EXPECT_EQ(m.va->vx, 0);
    m.va->vx = 1.0;
    m.va->vy = 0;
    Player::update();
    EXPECT_DOUBLE_EQ(m.va->vx, 0.7);
    // The walking handler's mark keeps the speed for one step.
    Player::state().in_moving_state_temp = true;
    Player::update();
    EXPECT_DOUBLE_EQ(m.va->vx, 0.7);
    // The step moves the mark from the temporary flag to the lasting one and clears the temporary
    // one, so a walking handler has to set it again for every step.
    EXPECT_TRUE(Player::state().in_moving_state);
    EXPECT_FALSE(Player::state().in_moving_state_temp);
}

TEST(Player, TheObjectInReachIsHandedOverEachStep) {
    OnMap m;
    auto lever = std::make_shared<VObject>();
    // Whatever finds an object in reach writes the temporary field, and the next step publishes
    // it. A step in which nobody wrote it publishes null, so an object left behind does not stay
    // in reach.
    Player::state().nearObject_temp = lever;
    Player::update();
    EXPECT_EQ(Player::state().nearObject, lever);
    EXPECT_EQ(Player::state().nearObject_temp, nullptr);
    Player::update();
    EXPECT_EQ(Player::state().nearObject, nullptr);
}

TEST(Player, AStrengthBoostOnlyGrowsAndRunsOut) {
    OnMap m;
    auto& s = Player::state();
    // The duration is turned into steps, 100 for each unit: 3 becomes 300.
    Player::strengthBoost(1.5, 3, 2);
    EXPECT_EQ(lastLine(), "You feel strong!");
    EXPECT_EQ((std::vector<double>{s.strength_boost_mult, double(s.strength_boost_time), s.strength_boost_zmod}),
              (std::vector<double>{1.5, 300, 2}));
    m.steps(250);
    // Each of the three values keeps the larger of old and new on its own. After 250 steps 50 are
    // left, so the new 100 wins, while 1.5 beats 1.2 and 2 beats 0.
    Player::strengthBoost(1.2, 1, 0);
    EXPECT_EQ((std::vector<double>{s.strength_boost_mult, double(s.strength_boost_time), s.strength_boost_zmod}),
              (std::vector<double>{1.5, 100, 2}));
    // 99 of the 100 steps leave the boost at its last one. The single update that follows ends it,
    // prints the message and zeroes multiplier and modifier.
    m.steps(99);
    EXPECT_EQ(lastLine(), "You feel strong!");
    Player::update();
    EXPECT_EQ(lastLine(), "You feel normal");
    EXPECT_EQ(s.strength_boost_mult, 0);
    EXPECT_EQ(s.strength_boost_zmod, 0);
    // 1e300 times 100 does not fit an int, and converting such a double is undefined in C++, so
    // the time has to be clamped before the conversion.
    Player::strengthBoost(2, 1e300, 0);  // saturates
    EXPECT_EQ(s.strength_boost_time, INT32_MAX);
}

TEST(Player, ExperienceForAMobileComesFromItsLevelAndDifficulty) {
    struct Case {
        int level, difficulty, exp;
        const char* line;
    };
    const Case cases[] = {
        {2, 0, 100, "[ 100 EXP ]"},   {3, 6, 350, "[ 450 EXP ]"},     {12, 0, 1800, "[ 2,250 EXP ]"},
        {-3, 0, 40, "[ 2,290 EXP ]"}, {5, 9, 0, "[ 2,290 EXP ]"},     {1, 4, 90, "[ 2,380 EXP ]"},
    };
    OnMap m;
    int total = 0;
    // All cases feed the same player, so their order matters: the prompt shows the running total
    // (100, then 100 + 350 = 450), the label only the gain. A gain of 0 still produces both.
    for (const auto& c : cases) {
        auto mob = std::make_shared<Mobile>();
        mob->charData = std::make_shared<CharacterData>();
        mob->charData->level = c.level;
        mob->index = std::make_shared<MobileIndexData>();
        mob->index->difficulty = c.difficulty;
        const auto labels = VLabel::state().messages.size();
        Player::gainExperienceFromMobile(mob);
        total += c.exp;
        EXPECT_EQ(Player::state().charData->experience, total) << c.level;
        EXPECT_EQ(Player::state().charData->earned_exp, total);
        EXPECT_EQ(lastLine(), c.line);
        // An assertion that stops the test, because back() on the next line needs a label to
        // exist.
        ASSERT_EQ(VLabel::state().messages.size(), labels + 1);
        EXPECT_EQ(VLabel::state().messages.back()->text, "+" + std::to_string(c.exp) + " exp");
    }
    // A null mobile is accepted and leaves the total alone.
    Player::gainExperienceFromMobile(nullptr);
    EXPECT_EQ(Player::state().charData->experience, total);
}

TEST(Player, ExperienceAndGoldWithoutAnActorChangeOnlyTheNumbers) {
    Player::initialize();
    Player::gainExperience(5);
    Player::loseExperience(9);
    Player::addGold(1234);
    // Experience may go below zero, 5 - 9 = -4, while earned_exp counts gains only and stays at 5.
    EXPECT_EQ(Player::state().charData->experience, -4);
    EXPECT_EQ(Player::state().charData->earned_exp, 5);
    EXPECT_EQ(Player::state().gold, 1234);
    EXPECT_TRUE(VPrompt::get_prompt().empty());
    EXPECT_TRUE(VLabel::state().messages.empty());

    OnMap m;
    // Zeroed so that the prompt shows exactly 1,234 whatever the first half left behind.
    Player::state().gold = 0;
    Player::addGold(1234);
    EXPECT_EQ(lastLine(), "[ 1,234 Au ]");
    Player::loseExperience(1500);
    EXPECT_EQ(lastLine(), "[ -1,500 EXP ]");
    EXPECT_TRUE(VLabel::state().messages.empty()) << "losing shows no label";
}

TEST(Player, ClearingForgetsTheActorOnThePlayersMap) {
    OnMap m;
    MapNode::state().currentMap = m.f.map;
    World::initialize();
    World::currentWorld()->registerMobile(std::make_shared<Mobile>());  // no brain: skipped
    Player::clear();
    EXPECT_EQ(Player::state().vactor, nullptr);
    // The fixture still owns the actor through m.va, so a null lock() means that clear() reset the
    // map's weak pointer, not that the actor expired.
    EXPECT_EQ(m.f.map->player.lock(), nullptr);
    EXPECT_EQ(Player::in_map(), m.f.map);
    MapNode::state().currentMap = nullptr;
    Player::clear();  // without a map or world
}

}  // namespace
