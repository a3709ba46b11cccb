// Character data: its start values, hit and move points with their caps and the HUD bars told only
// for the player, armour, load and worn slots from the player's equipped items, and skills.
#include "isometric/character/CharacterData.h"
#include "isometric/character/CharacterSkill.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "../map/IsoMapFixture.h"
#include "CharHud.h"

#include <gtest/gtest.h>

using chartest::heard;
using platform::core::Dynamic;

namespace {

// Makes data with the start values and installs it as the player's, replacing what an earlier case
// left. Both marks are needed: is_player sets this data apart from a mobile's, and Player's
// charData is where the HUD recorder reads the points it writes down.
std::shared_ptr<CharacterData> playerData() {
    auto pc = std::make_shared<CharacterData>();
    pc->is_player = true;
    Player::state().charData = pc;
    return pc;
}

// A carried item with the given statistics, equipped or not.
std::shared_ptr<VObject> carry(std::vector<std::pair<const char*, Dynamic>> stats, bool equipped = true) {
    // Each call appends to the player's one inventory and nothing here takes items out again, so
    // the loads and armour of successive calls add up within a test.
    auto d = std::make_shared<VObjectData>("Item");
    for (auto& [n, v] : stats) d->statistics.push_back(std::make_shared<Statistic>(n, v));
    auto o = std::make_shared<VObject>(d);
    o->equipped = equipped;
    Player::state().inventory.push_back(o);
    return o;
}

std::string lastLine() {
    const auto& p = VPrompt::get_prompt();
    return p.empty() ? "<none>" : p.back()->text;
}

TEST(CharacterData, ANewCharacterHasTheStartValues) {
    CharacterData c;
    EXPECT_EQ(c.hp, 20);
    EXPECT_EQ(c.en, 20);
    EXPECT_EQ(c.max_hp, 20);
    EXPECT_EQ(c.max_en, 20);
    EXPECT_EQ(c.en_refresh, 25);
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.stunResist, 3.0);
    for (int v : {c.shd_en, c.stunTimer, c.stat_str, c.stat_int, c.stat_wis, c.stat_dex, c.stat_con, c.armor,
                  c.strikeMean, c.strikeCriticalStd, c.strikeMissStd, c.strikeDmgVsArmor, c.strikeMoves, c.experience,
                  c.earned_exp}) {
        EXPECT_EQ(v, 0);
    }
    for (double v : {c.strikeTime, c.strikeAnimationTime, c.strikeDelay, c.strikeWarmup}) EXPECT_EQ(v, 0);
    EXPECT_FALSE(c.is_player);
    EXPECT_FALSE(c.is_npc());
    EXPECT_TRUE(c.skills.empty());
    // The name falls back to "PLAYER" when no mobile owns the data, even though is_player is false
    // here; setting owning_mobile below changes both the name and is_npc.
    EXPECT_EQ(c.identifier(), "PLAYER");
    auto m = std::make_shared<Mobile>();
    m->name = "Grunt";
    c.owning_mobile = m;
    EXPECT_TRUE(c.is_npc());
    EXPECT_EQ(c.identifier(), "Grunt");
}

TEST(CharacterData, PointsAreCappedAndOnlyThePlayersBarsAreTold) {
    testsupport::BareEngine bare;
    chartest::attachHud(bare.engine);
    struct Case {
        const char* what;
        int hp, en, shd;
        void (*change)(CharacterData&);
        int hpAfter, enAfter;
        const char* bar;
    };
    // Every change clamps, even one of 0: healing 0 at 25 drops to the maximum of 20, and spending
    // 0 at -25 rises to -20. Healing by -10 from 3 gives -7, as increase_hp checks only the upper
    // end. In the last case 10 + 10 would be 20, but a load of 7 lowers the cap to 20 - 7 = 13.
    const Case cases[] = {
        {"heal to the cap", 18, 20, 0, [](CharacterData& c) { c.increase_hp(5); }, 20, 20, "hp 20"},
        {"heal 0 above the cap", 25, 20, 0, [](CharacterData& c) { c.increase_hp(0); }, 20, 20, "hp 20"},
        {"negative healing has no floor", 3, 20, 0, [](CharacterData& c) { c.increase_hp(-10); }, -7, 20, "hp -7"},
        {"spend to the floor", 20, -15, 0, [](CharacterData& c) { c.decrease_mv(10); }, 20, -20, "mv -20"},
        {"spend 0 below the floor", 20, -25, 0, [](CharacterData& c) { c.decrease_mv(0); }, 20, -20, "mv -20"},
        {"regain to the load's cap", 20, 10, 7, [](CharacterData& c) { c.increase_mv(10); }, 20, 13, "mv 13"},
    };
    for (const auto& k : cases) {
        auto pc = playerData();
        pc->hp = k.hp, pc->en = k.en, pc->shd_en = k.shd;
        heard().clear();
        k.change(*pc);
        EXPECT_EQ(pc->hp, k.hpAfter) << k.what;
        EXPECT_EQ(pc->en, k.enAfter) << k.what;
        EXPECT_EQ(heard(), std::vector<std::string>{k.bar}) << k.what;

        // The same change on data that is not the player's must give the same numbers and no
        // event. The player's data is still installed, so an event sent by mistake would be
        // recorded and fail the check.
        CharacterData mob;
        mob.hp = k.hp, mob.en = k.en, mob.shd_en = k.shd;
        heard().clear();
        k.change(mob);
        EXPECT_EQ(mob.hp, k.hpAfter) << k.what;
        EXPECT_EQ(mob.en, k.enAfter) << k.what;
        EXPECT_TRUE(heard().empty()) << k.what;
    }
}

TEST(CharacterData, RaisingTheMaximaPromptsThePlayerOnTheMap) {
    isotest::IsoMapFixture f;
    chartest::attachHud(f.bare.engine);
    auto pc = playerData();
    pc->hp = 10;
    pc->increase_max_hp(5);  // no actor: no prompt, the bar still hears
    EXPECT_EQ(pc->hp, 15);
    EXPECT_EQ(pc->max_hp, 25);
    EXPECT_TRUE(VPrompt::get_prompt().empty());
    EXPECT_EQ(heard(), std::vector<std::string>{"hp 15"});

    Player::state().vactor = f.spawn(40, 40, 0);
    // Back to the earlier start, so the second raise gives the same 15 of 25 and only the actor on
    // the map makes the difference.
    pc->hp = 10, pc->max_hp = 20;
    pc->increase_max_hp(5);
    EXPECT_EQ(lastLine(), "[ 15/25 HP ]");
    heard().clear();
    pc->en = 18;
    carry({{"Encumbrance", Dynamic(4)}});
    pc->increase_max_mv(2);
    // The prompt shows 18 + 2 = 20 of the new maximum 22, before the load of 4 is taken into
    // account; en itself ends at 18 below, and the bar hears only that final value.
    EXPECT_EQ(lastLine(), "[ 20/22 EN ]");
    EXPECT_EQ(pc->shd_en, 4);
    EXPECT_EQ(pc->en, 18);  // reset_mv held it at 22 - 4
    EXPECT_EQ(heard(), std::vector<std::string>{"mv 18"});

    CharacterData mob;
    mob.hp = 10;
    // The prompts from the player's raises are still listed, so the check compares the count
    // before and after instead of expecting an empty list.
    const auto lines = VPrompt::get_prompt().size();
    mob.increase_max_hp(5);
    mob.increase_max_mv(5);
    EXPECT_EQ(mob.hp, 15);
    EXPECT_EQ(mob.max_hp, 25);
    // The full 20 + 5: the item of load 4 in the player's inventory does not lower a mobile's
    // points.
    EXPECT_EQ(mob.en, 25);
    EXPECT_EQ(mob.max_en, 25);
    EXPECT_EQ(VPrompt::get_prompt().size(), lines);
}

TEST(CharacterData, ArmourLoadAndSlotsComeFromThePlayersEquippedItems) {
    auto pc = playerData();
    carry({{"Encumbrance", Dynamic(3)}, {"AC", Dynamic("3")}, {"Wear Slot", Dynamic("body")}});
    auto shield = carry({{"Encumbrance", Dynamic("4")}, {"AC", Dynamic("2.9")}, {"Wear Slot", Dynamic("arm")}});
    carry({{"AC", Dynamic("-1.5")}, {"Encumbrance", Dynamic("heavy")}});
    carry({{"AC", Dynamic(50)}, {"Encumbrance", Dynamic(50)}, {"Wear Slot", Dynamic("head")}}, false);
    carry({{"Wear Slot", Dynamic()}});  // a null slot reads "null"
    // 3 + 4 = 7: numeric text counts as a number, "heavy" and a missing statistic add nothing, and
    // the unequipped item's 50 is left out.
    EXPECT_EQ(pc->encumbrance(), 7);
    pc->reset_ac();
    // Fractions are cut toward zero, so "-1.5" takes off 1; rounding it down to -2 would give 3.
    EXPECT_EQ(pc->armor, 4);  // 3 + 2 - 1
    pc->en = 18;
    pc->reset_mv();
    EXPECT_EQ(pc->shd_en, 7);
    // The load caps the points at 20 - 7 = 13, so 18 drops at once, and the regain of 10 below
    // cannot pass the cap.
    EXPECT_EQ(pc->en, 13);
    pc->increase_mv(10);
    EXPECT_EQ(pc->en, 13);
    EXPECT_EQ(pc->wearing_on_slot("arm"), shield);
    EXPECT_TRUE(pc->is_wearing_slot("body"));
    EXPECT_FALSE(pc->is_wearing_slot("head"));  // carried, not equipped
    EXPECT_FALSE(pc->is_wearing_slot("Body"));
    EXPECT_TRUE(pc->is_wearing_slot("null"));

    // Another character's data reads the same inventory and ignores it.
    CharacterData mob;
    // Values other than the defaults show that the resets leave a mobile's data alone, rather than
    // writing a 0 or a cap that happens to match.
    mob.armor = 5, mob.en = 18;
    EXPECT_EQ(mob.encumbrance(), 0);
    mob.reset_ac();
    mob.reset_mv();
    EXPECT_EQ(mob.armor, 5);
    EXPECT_EQ(mob.en, 18);
    EXPECT_EQ(mob.shd_en, 0);
    EXPECT_FALSE(mob.is_wearing_slot("body"));
    EXPECT_EQ(mob.wearing_on_slot("body"), nullptr);
}

TEST(CharacterData, SkillsAreAddedSetAndRaised) {
    auto c = std::make_shared<CharacterData>();
    EXPECT_EQ(c->skillLevel("Parry"), 0);
    EXPECT_EQ(c->getSkill("Parry"), nullptr);
    c->setSkill("Parry", 2);
    // Exactly one entry also shows that the two lookups of the absent skill above did not add it.
    ASSERT_EQ(c->skills.size(), 1u);
    EXPECT_EQ(c->skills[0]->owner.lock(), c);
    // With the third argument true a level can only rise: 1 leaves the 2 in place and 3 replaces
    // it. Without it, as in the call with 1 further down, the level is simply overwritten,
    // downwards too.
    c->setSkill("Parry", 1, true);
    EXPECT_EQ(c->skillLevel("Parry"), 2);
    c->setSkill("Parry", 3, true);
    EXPECT_EQ(c->skillLevel("Parry"), 3);
    c->setSkill("Parry", 1);
    EXPECT_EQ(c->skillLevel("Parry"), 1);
    // Levels are whole numbers with the fraction cut off, so 2.9 is stored as 2, and the raise to
    // 2.5 below still leaves 2.
    c->setSkill("Jump", 2.9);
    EXPECT_EQ(c->skillLevel("Jump"), 2);
    c->setSkill("Jump", 2.5, true);
    EXPECT_EQ(c->skillLevel("Jump"), 2);
    c->setSkill("Swim");
    // A skill set without a level exists at level 0, the same level an absent skill reports, so
    // only hasSkill tells the two apart.
    EXPECT_TRUE(c->hasSkill("Swim"));
    EXPECT_EQ(c->skillLevel("Swim"), 0);
    EXPECT_FALSE(c->hasSkill("parry"));
    // Parry, Jump and Swim: setting a skill again changes its entry and adds no second one.
    EXPECT_EQ(c->skills.size(), 3u);
    EXPECT_EQ(CharacterSkill("x", c, -1.7).level, -1);

    // By name, as the scripts reach them, and through the facade for the player.
    Player::state().charData = c;
    EXPECT_EQ(OrvintEngine::playerSkillLevel("Parry"), 1);
    const auto* info = platform::core::ClassRegistry::find("CharacterData");
    platform::core::DynamicArray args{Dynamic("Climb"), Dynamic(4)};
    info->callMethod(*c, "setSkill", args);
    EXPECT_EQ(c->skillLevel("Climb"), 4);
}

TEST(CharacterData, ObjectHealNeedsThePlayerAndSaysWhetherItHelped) {
    isotest::IsoMapFixture f;
    auto pc = playerData();
    pc->hp = 10;
    // Character data alone is not enough: without the player's actor the call answers with an
    // empty string and heals nothing.
    EXPECT_EQ(OrvintEngine::object_heal(5, 0.5), "");
    EXPECT_EQ(pc->hp, 10);
    Player::state().vactor = f.spawn(40, 40, 0);
    // The second argument is a share of the maximum, not of the current points: 0.25 * 20 = 5,
    // plus the flat 2, takes 10 to 17.
    EXPECT_EQ(OrvintEngine::object_heal(2, 0.25), "Tobren feels warm inside.");  // 2 + 5
    EXPECT_EQ(pc->hp, 17);
    // At the maximum the 3 points have no room, and the answer goes by whether the points rose,
    // not by the amount offered.
    pc->hp = 20;
    EXPECT_EQ(OrvintEngine::object_heal(3, 0), "Tobren doesn't feel any different.");
}

}  // namespace
