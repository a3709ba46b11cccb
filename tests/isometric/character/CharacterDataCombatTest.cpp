// The damage rules: losing hit points with the answer whether the character lives (the player dies
// as a mobile does, its points never shown below 0), the damage report, the strike roll against
// armour with the player's shield block and parry, exhaustion, and stun lengths.
#include "isometric/actor/VAState.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/Random.h"
#include "../../support/TraceRecorder.h"
#include "../map/IsoMapFixture.h"
#include "CharHud.h"

#include <gtest/gtest.h>

#include <cmath>

using chartest::heard;
using platform::core::Dynamic;

namespace {

// The same draws again: the seeded source and no kept deviate.
void reseed(std::uint64_t seed = 7) {
    platform::core::Random::seed(seed);
    IsometricUtils::resetAllStatics();
}

TEST(DecreaseHp, TheAnswerSaysWhetherTheCharacterLives) {
    testsupport::BareEngine bare;
    chartest::attachHud(bare.engine);
    struct Case {
        const char* what;
        bool player;
        int hp, n;
        bool force;
        bool alive;
        int after;
        std::vector<std::string> bar;
    };
    const Case cases[] = {
        {"mobile forced to exactly 0", false, 5, 5, true, true, 0, {}},
        {"mobile forced below 0", false, 5, 6, true, false, -1, {}},
        {"mobile held at 0", false, 5, 8, false, true, 0, {}},
        {"mobile hit at 0", false, 0, 1, false, false, -1, {}},
        {"player forced to exactly 0", true, 5, 5, true, true, 0, {"hp 0"}},
        {"player forced far below 0", true, 5, 32768, true, false, 0, {"hp 0"}},
        {"player held at 0", true, 5, 8, false, true, 0, {"hp 0"}},
        {"player hit at 0", true, 0, 3, false, false, 0, {}},
        {"player forced and alive", true, 10, 4, true, true, 6, {"hp 6"}},
        {"nothing taken", true, 10, 0, false, true, 10, {}},
        {"nothing taken, forced", false, 10, 0, true, true, 10, {}},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        auto d = std::make_shared<CharacterData>();
        d->is_player = c.player;
        if (c.player) Player::state().charData = d;
        d->hp = c.hp;
        heard().clear();
        EXPECT_EQ(d->decrease_hp(c.n, c.force), c.alive) << c.what;
        EXPECT_EQ(d->hp, c.after) << c.what;
        EXPECT_EQ(heard(), c.bar) << c.what;
        EXPECT_EQ(trace.count("Player killed."), c.player && !c.alive ? 1 : 0) << c.what;
        EXPECT_FALSE(trace.has("TEMPORARILY PREVENTING PLAYER DEMISE")) << c.what;
    }
}

TEST(DecreaseHp, ANegativeAmountIsReportedAndChangesNothing) {
    testsupport::BareEngine bare;
    chartest::attachHud(bare.engine);
    auto d = std::make_shared<CharacterData>();
    d->is_player = true;
    Player::state().charData = d;
    EXPECT_TRUE(d->decrease_hp(-5));
    EXPECT_TRUE(d->decrease_hp(-5, true));
    EXPECT_EQ(d->hp, 20);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (std::vector<std::string>{"CD00: Damage char negative HPs.", "CD00: Damage char negative HPs."}));
}

TEST(DecreaseHp, TheDamageReportNamesTheCharacter) {
    testsupport::TraceRecorder trace;
    auto m = std::make_shared<Mobile>();
    m->name = "Grunt";
    CharacterData d;
    d.owning_mobile = m;
    d.hp = 10;
    EXPECT_TRUE(d.damage(3));
    EXPECT_FALSE(d.damage(8, true));
    CharacterData pc;
    pc.is_player = true;
    EXPECT_TRUE(pc.damage(4));
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Grunt takes 3", "Grunt has been KILLED!", "PLAYER takes 4"}));
}

// The roll with no spread gives the mean plus the shift times zero spread: the mean itself. With
// a spread of 1 each way the result is mean + shift + z, so a seeded z checks the armour shift.
TEST(DamageToHitChar, ArmourShiftsTheRollAndExhaustionHalvesIt) {
    CharacterData attacker;
    auto target = std::make_shared<CharacterData>();
    struct Case {
        int armor, modifier, en;
        double expectShift;
    };
    const Case cases[] = {{-8, 0, 5, -2}, {2, 0, 5, 0}, {-8, 10, 5, 0}, {0, -4, 5, -1}};
    for (const auto& c : cases) {
        target->armor = c.armor;
        attacker.en = c.en;
        reseed();
        const double expected = std::trunc(IsometricUtils::pnSkewRandomNormal(20, 1, 1, c.expectShift));
        reseed();
        EXPECT_EQ(attacker.damage_to_hit_char(target, 20, 1, 1, c.modifier), expected) << c.armor << " " << c.modifier;
    }
    // No target: the modifier is the armour sum.
    reseed();
    const double noTarget = std::trunc(IsometricUtils::pnSkewRandomNormal(20, 1, 1, -1));
    reseed();
    EXPECT_EQ(attacker.damage_to_hit_char(nullptr, 20, 1, 1, -4), noTarget);

    attacker.en = 0;
    EXPECT_EQ(attacker.damage_to_hit_char(target, 7, 0, 0), 3);
    attacker.en = -3;
    EXPECT_EQ(attacker.damage_to_hit_char(target, -7, 0, 0), 0);  // never below 0
}

TEST(StunDamage, TheLengthIsANormalDrawOfATenthOfTheValue) {
    CharacterData d;
    EXPECT_EQ(d.stun_damage(nullptr, 0), 0);
    reseed();
    const auto expected = static_cast<int>(std::trunc(IsometricUtils::randomNormal(3, 1)));
    reseed();
    EXPECT_EQ(d.stun_damage(nullptr, 30), expected);
}

}  // namespace
