// The player's inventory and equipment: carrying, finding and counting by name, equipping by name
// and by object, statistics of the first and the last carried object of a name, the shield and
// parry values as products, the inventory screen's rows with stacking, the saved form and its
// restore (an unknown name costs only itself), the shield in use after a start or a restore, and
// the guard those values give the player against a mobile's blow.
#include "isometric/actor/VAState.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/Game.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Random.h"
#include "../../support/TraceRecorder.h"
#include "../map/IsoMapFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Strings = std::vector<std::string>;

namespace {

// A registered definition.
std::shared_ptr<VObjectData> define(const char* name, const char* type, std::vector<std::pair<const char*, Dynamic>> stats = {},
                                    bool stacks = false, const char* displayType = "", bool canSave = true) {
    // The definition lands in ResourceHandler's shared object list, where the by-name calls find
    // it. A test has to define a name before it adds, equips or restores it, otherwise the call
    // takes the unknown-name path.
    auto d = std::make_shared<VObjectData>(name);
    d->typename_ = type;
    d->stacks = stacks;
    d->displayType = displayType;
    d->canSave = canSave;
    for (auto& [n, v] : stats) d->statistics.push_back(std::make_shared<Statistic>(n, v));
    ResourceHandler::state().objects.push_back(d);
    return d;
}

// Gives the names in carrying order with a star after each equipped object, so one comparison
// checks contents, order and equipped flags together. It reads index without a check, so every
// carried object needs a definition.
Strings names() {
    Strings out;
    for (const auto& o : Player::state().inventory) out.push_back(o->index->name + (o->equipped ? "*" : ""));
    return out;
}

// Builds the shape that inventoryAsList returns and setInventoryFromList reads: a list of
// two-element arrays, name first and equipped flag second. Both are Dynamic so that a test can
// pass a flag as text, boolean or number.
Dynamic saved(std::vector<std::pair<Dynamic, Dynamic>> entries) {
    DynamicArray list;
    for (auto& [n, e] : entries) list.push_back(Dynamic::array({n, e}));
    return Dynamic::array(std::move(list));
}

// Each PlayerInventory test creates one first, because the calls work on Player's static state.
// The objects differ on purpose: Arrow alone stacks, Arrow and Lamp alone have a display type, and
// Note alone cannot be saved.
struct Kit {
    Kit() {
        Player::initialize();
        // The statistics mix fractions, text and whole numbers to cover the conversion on reading:
        // 2.7 counts as 2 and 4.9 as 4, both cut rather than rounded, and the text "3" counts as
        // 3.
        define("Sword", "weapon", {{"Parry Z", Dynamic(2.7)}});
        define("Dagger", "weapon");
        define("Buckler", "shield",
               {{"Shield Block Strike HP", Dynamic("3")}, {"Shield Block Strike Z Modifier", Dynamic(2)},
                {"Shield Block Projectile HP", Dynamic(4.9)}, {"AC", Dynamic(-2)}, {"Encumbrance", Dynamic(3)}});
        define("Jerkin", "armor", {{"AC", Dynamic(-3)}, {"Encumbrance", Dynamic(4)}});
        define("Arrow", "ammo", {}, true, "gear");
        define("Lamp", "light", {}, false, "gear");
        define("Note", "paper", {}, false, "", false);
    }
};

TEST(PlayerInventory, CarryingFindingAndCountingByName) {
    Kit k;
    auto a = Player::addInventoryByName("Arrow");
    Player::addInventoryByName("Sword");
    auto b = Player::addInventoryByName("Arrow");
    // An undefined name gives a null pointer and one recorded error, and the inventory keeps its
    // contents and order.
    EXPECT_EQ(Player::addInventoryByName("Axe"), nullptr);
    EXPECT_EQ(IsoErrors::state().errorStrings, Strings{"PL02: addInventoryByName: No object \"Axe\" defined."});
    EXPECT_EQ(names(), (Strings{"Arrow", "Sword", "Arrow"}));
    EXPECT_EQ(Player::countInventoryByName("Arrow"), 2);
    EXPECT_EQ(Player::countInventory(b), 2);
    // The object asked about is a new one that was never added, so the match goes by definition
    // and not by identity. countInventory counts the same way, which is why b alone gives 2.
    EXPECT_TRUE(Player::hasInventory(std::make_shared<VObject>(ResourceHandler::getObject("Sword"))));
    EXPECT_FALSE(Player::hasInventoryByName("arrow"));
    EXPECT_EQ(Player::getObjectFromInventory("Arrow"), a);
    // Removal, unlike the search above, goes by identity. Taking out b leaves Arrow, Sword; had
    // the first arrow gone instead, the order would be Sword, Arrow. The repeated call must
    // therefore spare the arrow still carried.
    Player::removeInventory(b);
    EXPECT_EQ(names(), (Strings{"Arrow", "Sword"}));
    Player::removeInventory(b);  // not carried: nothing
    Player::removeInventoryByName("Arrow");
    Player::removeInventoryByName("Axe");
    EXPECT_EQ(names(), (Strings{"Sword"}));
    auto loose = std::make_shared<VObject>(ResourceHandler::getObject("Lamp"));
    // The flag is set beforehand to show that addInventory clears it: an object always enters the
    // inventory unequipped.
    loose->equipped = true;
    Player::addInventory(loose);
    EXPECT_FALSE(loose->equipped);
    Player::zapInventory();
    EXPECT_TRUE(names().empty());
}

TEST(PlayerInventory, EquippingByNameAndByObject) {
    Kit k;
    Player::addInventoryByName("Dagger");
    Player::addInventoryByName("Sword");
    Player::addInventoryByName("Jerkin");
    // The result is a status: 0 when the name is not carried, 1 when it was put on and nothing had
    // to come off, 2 when something came off first, be it another object of the type or the same
    // one.
    EXPECT_EQ(Player::equip("Dagger"), 1);
    EXPECT_EQ(Player::equip("Sword"), 2);  // the dagger comes off
    EXPECT_EQ(names(), (Strings{"Dagger", "Sword*", "Jerkin"}));
    EXPECT_EQ(Player::equip("Sword"), 2);  // already on: unequipped and on again
    EXPECT_EQ(Player::equip("Axe"), 0);
    EXPECT_TRUE(Player::typeIsEquipped("weapon"));
    EXPECT_EQ(Player::firstTypeEquipped("weapon"), "Sword");
    EXPECT_EQ(Player::firstTypeEquipped("shield"), "");
    // firstObjectOfType ignores the equipped flag and takes carrying order, so it finds the dagger
    // although the sword is in hand. The variant for equipped objects skips the dagger.
    EXPECT_EQ(Player::firstObjectOfType("weapon")->index->name, "Dagger");
    EXPECT_EQ(Player::firstObjectOfTypeEquipped("weapon")->index->name, "Sword");

    // Without the second argument equipObject leaves other objects of the type on, so two weapons
    // can be equipped at once. Code that wants one weapon in hand must pass true or equip by name.
    EXPECT_EQ(Player::equipObject(Player::getObjectFromInventory("Dagger")), 1);
    EXPECT_EQ(names(), (Strings{"Dagger*", "Sword*", "Jerkin"})) << "not exclusive: both stay";
    // Exclusive equipping clears only the object's own type. The jerkin gives 1 because no other
    // armor was on, and both weapons stay; the sword then gives 2 because the dagger comes off.
    EXPECT_EQ(Player::equipObject(Player::getObjectFromInventory("Jerkin"), true), 1);
    EXPECT_EQ(Player::equipObject(Player::getObjectFromInventory("Sword"), true), 2);
    EXPECT_EQ(names(), (Strings{"Dagger", "Sword*", "Jerkin*"}));
    EXPECT_EQ(Player::equipObject(nullptr, true), 0);

    // The status for taking off: 0 when not carried, 1 when carried but already off, 2 when it was
    // on. The exclusive call above had already taken the dagger off, hence 1, and the jerkin gives
    // 2 and then 1.
    EXPECT_EQ(Player::unequip("Dagger"), 1);
    EXPECT_EQ(Player::unequip("Sword"), 2);
    EXPECT_EQ(Player::unequip("Axe"), 0);
    EXPECT_EQ(Player::unequipObject(Player::getObjectFromInventory("Jerkin")), 2);
    EXPECT_EQ(Player::unequipObject(Player::getObjectFromInventory("Jerkin")), 1);
    EXPECT_EQ(Player::unequipObject(nullptr), 0);
}

TEST(PlayerInventory, StatisticsOfTheLastCarriedObjectOfAName) {
    Kit k;
    auto first = Player::addInventoryByName("Sword");
    auto last = Player::addInventoryByName("Sword");
    // The last sword now has the statistic twice, 2.7 and then 9. The write below must change
    // both, while the first sword keeps 2.7, which also shows that each object holds its own
    // statistics and not those of the definition.
    last->statistics.push_back(std::make_shared<Statistic>("Parry Z", Dynamic(9)));
    EXPECT_EQ(Player::getStatFromInventory("Sword", "Parry Z"), Dynamic(2.7));
    Player::setStatFromInventory("Sword", "Parry Z", Dynamic(5));
    EXPECT_EQ(last->statistics[0]->value, Dynamic(5));
    EXPECT_EQ(last->statistics[1]->value, Dynamic(5)) << "every statistic of the name";
    EXPECT_EQ(first->statistics[0]->value, Dynamic(2.7));
    // Setting changes existing statistics and never creates one. Reading a missing statistic or an
    // object that is not carried gives null, and neither case records an error.
    Player::setStatFromInventory("Sword", "Weight", Dynamic(1));
    EXPECT_FALSE(last->hasStatistic("Weight")) << "nothing added";
    EXPECT_TRUE(Player::getStatFromInventory("Sword", "Weight").isNull());
    EXPECT_TRUE(Player::getStatFromInventory("Axe", "Parry Z").isNull());
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

TEST(PlayerInventory, ShieldAndParryValuesAreProductsOfStatisticAndSkill) {
    Kit k;
    auto& pc = *Player::state().charData;
    Player::addInventoryByName("Buckler");
    Player::equip("Buckler");
    // Carried and equipped, but not the shield in use: every shield value is 0.
    EXPECT_EQ((std::vector<int>{Player::shieldBlockStrike(), Player::shieldBlockProjectile(), Player::shieldBlockSkill(),
                                Player::projectileShieldBlockSkill()}),
              (std::vector<int>{0, 0, 0, 0}));
    // The shield in use is a field of its own beside the equipped flag, and the block values read
    // that field. It is set by hand here because equipping by name does not touch it.
    Player::state().shield = Player::getObjectFromInventory("Buckler");
    pc.setSkill("Shield Block", 3);
    // With a skill of 3 the two hit point values stay 3 and 4, so the skill does not multiply
    // them. Only the block skill is a product: modifier 2 x skill 3 = 6.
    EXPECT_EQ(Player::shieldBlockStrike(), 3);
    EXPECT_EQ(Player::shieldBlockProjectile(), 4);
    EXPECT_EQ(Player::shieldBlockSkill(), 6);
    EXPECT_EQ(Player::projectileShieldBlockSkill(), 0);  // no "Projectile Shield Block" skill
    EXPECT_EQ(IsoErrors::state().errorCodes, Strings{"OB82"});  // its missing z modifier

    EXPECT_EQ(Player::parrySkill(), 0);  // no weapon equipped
    Player::addInventoryByName("Sword");
    Player::equip("Sword");
    pc.setSkill("Parry", 3);
    EXPECT_EQ(Player::parrySkill(), 6);  // trunc(2.7) x 3
}

TEST(PlayerInventory, DisplayRowsStackAndFilter) {
    Kit k;
    for (const char* n : {"Arrow", "Sword", "Arrow", "Dagger", "Dagger", "Lamp"}) Player::addInventoryByName(n);
    // Reduces each row to its name in column 0 and its count in column 3, which is enough to check
    // order, stacking and filtering.
    auto count = [](const Dynamic& rows) {
        Strings out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out.push_back(rows.get(i).get(0).toString() + " " + rows.get(i).get(3).toString());
        }
        return out;
    };
    // Stacking objects share one row at the place of the first of them, so the second arrow raises
    // the count to 2. Daggers do not stack and get a row each.
    EXPECT_EQ(count(Player::getInventoryDisplayList()), (Strings{"Arrow 2", "Sword 1", "Dagger 1", "Dagger 1", "Lamp 1"}));
    // This filter compares the display type, so the sword and daggers, which have none, drop out.
    // The next one compares the definition's type instead.
    EXPECT_EQ(count(Player::getInventoryDisplayList(Dynamic("gear"))), (Strings{"Arrow 2", "Lamp 1"}));
    EXPECT_EQ(count(Player::getInventoryDisplayListFilteredByType("weapon")), (Strings{"Sword 1", "Dagger 1", "Dagger 1"}));
    EXPECT_EQ(Player::getInventoryDisplayList().get(0).size(), 13u);

    Player::state().inventory.push_back(std::make_shared<VObject>());  // no definition: no row
    // One object without a definition empties the whole list, although six displayable objects are
    // still carried.
    EXPECT_EQ(Player::getInventoryDisplayList().size(), 0u);
    EXPECT_EQ(IsoErrors::state().errorStrings,
              Strings{"PL03: getInventoryDisplayList: No object data for \"\" defined."});
}

TEST(PlayerInventory, TheSavedFormRoundTripsAndAnUnknownNameCostsOnlyItself) {
    Kit k;
    for (const char* n : {"Lamp", "Note", "Sword"}) Player::addInventoryByName(n);
    Player::equip("Sword");
    // The full list includes objects that cannot be saved, and the equipped flag is written as the
    // text "true" or "false".
    const Dynamic all = Player::inventoryAsList();
    EXPECT_EQ(all.toString(), saved({{Dynamic("Lamp"), Dynamic("false")}, {Dynamic("Note"), Dynamic("false")},
                                     {Dynamic("Sword"), Dynamic("true")}})
                                  .toString());
    EXPECT_EQ(Player::savableInventoryAsList().size(), 2u);  // the note cannot be saved

    Player::setInventoryFromList(saved({{Dynamic("Lamp"), Dynamic("true")},
                                        {Dynamic("Lantern of old"), Dynamic("true")},
                                        {Dynamic("Sword"), Dynamic(true)},
                                        {Dynamic("Dagger"), Dynamic("True")},
                                        {Dynamic("Dagger"), Dynamic(1)}}));
    // A restore replaces the old contents. Only the text "true" and the boolean true equip an
    // object; "True" and the number 1 leave both daggers off. Five entries give four objects, as
    // the unknown name is skipped.
    EXPECT_EQ(names(), (Strings{"Lamp*", "Sword*", "Dagger", "Dagger"}));
    EXPECT_EQ(IsoErrors::state().errorStrings,
              Strings{"PL01: setInventoryFromList: No object \"Lantern of old\" defined."});

    // Not a list: traced, and the inventory stays.
    Player::setInventoryFromList(Dynamic("Lamp"));
    Player::setInventoryFromList(Dynamic());
    EXPECT_EQ(names().size(), 4u);
    // Entries that are no pairs name nothing known.
    Player::setInventoryFromList(Dynamic::array({Dynamic(3), Dynamic::array({})}));
    // These entries do sit in a list, so the old inventory is dropped and nothing takes its place,
    // unlike the calls above whose argument was no list.
    EXPECT_TRUE(names().empty());
    // One code comes from the unknown name earlier and one from each of the two malformed entries.
    // The two arguments that were no list add none.
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 3u);
}

TEST(PlayerInventory, ARestoredShieldBlocksAndArmourCounts) {
    Kit k;
    auto& pc = *Player::state().charData;
    Player::setInventoryFromList(saved({{Dynamic("Jerkin"), Dynamic("true")}, {Dynamic("Buckler"), Dynamic("true")}}));
    EXPECT_EQ(Player::state().shield, Player::getObjectFromInventory("Buckler"));
    // Armor is the sum over the equipped objects, -3 + -2 = -5, and encumbrance likewise, 4 + 3 =
    // 7.
    EXPECT_EQ(pc.armor, -5);
    EXPECT_EQ(pc.shd_en, 7);
    EXPECT_EQ(pc.en, 13);
    Player::setInventoryFromList(saved({{Dynamic("Buckler"), Dynamic("false")}}));
    EXPECT_EQ(Player::state().shield, nullptr);
    // The total is computed anew on each restore and not added up: with the buckler carried but
    // not equipped it returns to 0, and the shield in use is cleared as well.
    EXPECT_EQ(pc.armor, 0);
    // Equipping by name leaves the shield in use as it is.
    Player::equip("Buckler");
    EXPECT_EQ(Player::state().shield, nullptr);
}

TEST(PlayerInventory, AGamesStartShieldBlocksAndItsArmourCounts) {
    Kit k;
    auto game = std::make_shared<Game>("G");
    game->startMap = "Arena";
    // Names are separated by commas. The axe has no definition and costs one PL02 without stopping
    // the start, and the sword is carried but stays off because initialEquip does not list it.
    game->initialInventory = "Buckler,Jerkin,Axe,Sword";
    game->initialEquip = "Buckler,Jerkin";
    ResourceHandler::state().games.push_back(game);
    ResourceHandler::state().maps.push_back(std::make_shared<MapNode>("Arena"));
    ASSERT_TRUE(OrvintIsometric::beginGame("G"));
    EXPECT_EQ(names(), (Strings{"Buckler*", "Jerkin*", "Sword"}));
    EXPECT_EQ(IsoErrors::state().errorCodes, Strings{"PL02"});
    EXPECT_EQ(Player::state().shield, Player::getObjectFromInventory("Buckler"));
    const auto& pc = *Player::state().charData;
    EXPECT_EQ(pc.armor, -5);
    EXPECT_EQ(pc.shd_en, 7);
    EXPECT_EQ(pc.en, 13);
}

// The same draws again: the seeded source and no kept deviate.
void reseed(std::uint64_t seed) {
    platform::core::Random::seed(seed);
    IsometricUtils::resetAllStatics();
}

struct Guard {
    isotest::IsoMapFixture f{10, 10, 2};
    std::shared_ptr<VActor> player;
    std::shared_ptr<CharacterData> pc = std::make_shared<CharacterData>();
    std::shared_ptr<Mobile> mob = std::make_shared<Mobile>();
    std::shared_ptr<CharacterData> md = std::make_shared<CharacterData>();

    Guard() {
        player = f.spawn(160, 160, 0);
        player->direction = 3;  // facing angle 0: +x
        player->idleState = std::make_shared<VAState>("idle");
        Player::state().vactor = player;
        pc->is_player = true;
        Player::state().charData = pc;
        mob->charData = md;
        md->owning_mobile = mob;
    }
    // Places the attacker 40 units from the player at a bearing measured from +x, the way the
    // player faces. At 30 degrees that is about (194.6, 180), in front; at 200 about (122.4,
    // 146.3), behind.
    void attackerAt(double bearingDegrees) {
        const double r = bearingDegrees * std::acos(-1) / 180;
        mob->vactor = f.spawn(160 + 40 * std::cos(r), 160 + 40 * std::sin(r), 0);
        mob->vactor->gx = 160 + 40 * std::cos(r);
        mob->vactor->gy = 160 + 40 * std::sin(r);
    }
    // Sets the equipped flag and the shield in use directly, without going through the equip
    // calls. With a skill of 1 the block skill equals z.
    void shield(int blockHp, int z) {
        auto d = std::make_shared<VObjectData>("Buckler");
        d->typename_ = "shield";
        d->statistics.push_back(std::make_shared<Statistic>("Shield Block Strike HP", Dynamic(blockHp)));
        d->statistics.push_back(std::make_shared<Statistic>("Shield Block Strike Z Modifier", Dynamic(z)));
        auto s = std::make_shared<VObject>(d);
        s->equipped = true;
        Player::state().inventory.push_back(s);
        Player::state().shield = s;
        pc->setSkill("Shield Block", 1);
    }
    void weapon(double parryZ, int parry) {
        auto d = std::make_shared<VObjectData>("Sword");
        d->typename_ = "weapon";
        d->statistics.push_back(std::make_shared<Statistic>("Parry Z", Dynamic(parryZ)));
        auto w = std::make_shared<VObject>(d);
        w->equipped = true;
        Player::state().inventory.push_back(w);
        pc->setSkill("Parry", parry);
    }
    // An empty queue stands for idle, since the actor then falls back on idleState; any other
    // state is queued by name.
    void state(const char* name) {
        player->stateQueue.clear();
        if (std::string(name) != "idle") player->stateQueue.push_back(std::make_shared<VAState>(name));
    }
};

// The guard rolls after the strike's own roll, so one seed gives the same strike with the
// attacker in front and behind: in front it may only be blocked (value off, never below 0) or
// parried (0).
template <class Allowed>
int compareFrontAndBack(Guard& g, const char* state, Allowed allowed) {
    g.state(state);
    int guarded = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        // The attacker is placed before the reseed, so anything drawn while spawning cannot shift
        // the strike's own rolls.
        g.attackerAt(200);
        reseed(seed);
        const int back = g.md->damage_to_hit_char(g.pc, 2, 4, 4);
        g.attackerAt(30);
        reseed(seed);
        const int front = g.md->damage_to_hit_char(g.pc, 2, 4, 4);
        EXPECT_TRUE(allowed(back, front)) << seed << ": " << back << " " << front;
        // Counts the seeds where facing the attacker changed the result. Callers need this number
        // because the allowed check alone would also pass if the guard never worked.
        guarded += front != back;
    }
    return guarded;
}

TEST(DamageToHitChar, ABlockTakesTheShieldsValueOff) {
    Guard g;
    g.shield(3, 2);
    // A strike of 5 may come out as 5 or 2, and one of 2 as 2 or 0. The count must be above 0 to
    // prove that some blocks happened.
    EXPECT_GT(compareFrontAndBack(g, "idle",
                                  [](int back, int front) { return front == back || front == std::max(0, back - 3); }),
              0);
    // A shield blocks only while idle; without one the idle player has no guard.
    EXPECT_EQ(compareFrontAndBack(g, "attack", [](int back, int front) { return front == back; }), 0);
    // The buckler is still carried and equipped, so this shows that the block depends on the
    // shield in use and not on the flag.
    Player::state().shield = nullptr;
    EXPECT_EQ(compareFrontAndBack(g, "idle", [](int back, int front) { return front == back; }), 0);
}

TEST(DamageToHitChar, AParryNeedsTheAttackStateAndASkill) {
    Guard g;
    g.weapon(2.7, 0);
    g.attackerAt(10);
    g.state("attack");
    EXPECT_EQ(g.md->damage_to_hit_char(g.pc, 5, 0, 0), 5);  // a parry skill of 0: no roll
    g.pc->setSkill("Parry", 3);  // 2 x 3
    EXPECT_GT(compareFrontAndBack(g, "attack", [](int back, int front) { return front == back || front == 0; }), 0);
    // The player as attacker never meets the guard: its data has no mobile.
    EXPECT_EQ(g.pc->damage_to_hit_char(g.pc, 5, 0, 0), 5);
}

}  // namespace

namespace {

TEST(PlayerInventory, TheFacadeForwardsByName) {
    Kit k;
    const auto* facade = platform::core::ClassRegistry::find("OrvintEngine");
    ASSERT_NE(facade, nullptr);
    platform::core::DynamicArray add{Dynamic("Sword")};
    facade->callStatic("addInventoryByName", add);
    platform::core::DynamicArray name{Dynamic("Sword")};
    EXPECT_EQ(facade->callStatic("equip", name).numberOrZero(), 1);
    EXPECT_EQ(facade->callStatic("countInventoryByName", name).numberOrZero(), 1);
    platform::core::DynamicArray none;
    EXPECT_EQ(facade->callStatic("inventoryAsList", none).toString(), Player::inventoryAsList().toString());
    EXPECT_EQ(facade->callStatic("getInventoryDisplayList", none).size(), 1u);
    // The facade works on the same static Player state as the direct calls, so this empties the
    // inventory they see.
    facade->callStatic("initializePlayer", none);
    EXPECT_TRUE(Player::state().inventory.empty());
}

}  // namespace

namespace {

TEST(PlayerInventory, ANullObjectIsTracedOnceAndGivesTheNeutralResult) {
    Kit k;
    testsupport::TraceRecorder trace;
    Player::addInventory(nullptr);
    Player::removeInventory(nullptr);
    EXPECT_FALSE(Player::hasInventory(nullptr));
    EXPECT_EQ(Player::countInventory(nullptr), 0);
    EXPECT_EQ(Player::equipObject(nullptr, true), 0);
    EXPECT_EQ(Player::unequipObject(nullptr), 0);
    // Six calls give exactly six lines in call order, so a call that traced twice or not at all
    // would fail here.
    EXPECT_EQ(trace.lines, (Strings{"addInventory: needs a VObject; nothing done",
                                    "removeInventory: needs a VObject; nothing done",
                                    "hasInventory: needs a VObject; nothing done",
                                    "countInventory: needs a VObject; nothing done",
                                    "equipObject: needs a VObject; nothing done",
                                    "unequipObject: needs a VObject; nothing done"}));
    EXPECT_TRUE(Player::state().inventory.empty());
}

}  // namespace
