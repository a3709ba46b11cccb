// The object actions on the player's inventory: equipping one to a slot and one of a type with the
// load checked first, removing and disarming, pouring fuel into the lamp, learning from a text,
// opening and taking from a container, the inventory manager's two words, and what the HUD hears.
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/PSwitch.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Game.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectAction.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassBuilder.h"
#include "../../support/EngineTestSupport.h"

#include <gtest/gtest.h>

using platform::core::Dynamic;
using Strings = std::vector<std::string>;

namespace actiontest {

// Drives VObjectAction with action words against a real Player, Game and behavior manager, then
// checks the returned "OK" or "FAIL", the prompt line and the changed state. Actions builds that
// setup and puts two Listener scripts under the names that the actions address. Each message
// forwarded to them lands in this one static list, which outlives a single test, so it is cleared
// after setup and again before steps whose events are compared whole. carry() supplies the
// inventory objects, and lastLine() tells which message an action chose.
Strings& heard() {
    static Strings lines;
    return lines;
}

// Records the events said to it, under the HUD's or the inventory manager's name.
class Listener : public com::quorbel::behavior::SceneScript {
public:
    // Bound by name in the registration below, so the open action can fill it without knowing this
    // type. The container test reads its size.
    platform::core::Dynamic _Inventory;
    // Nothing is passed on to a handler. Both listeners write to the same list, so the order of
    // events between them is kept too.
    void forwardMessage(const std::string& message) override { heard().push_back(wrapperName() + " " + message); }
};

}  // namespace actiontest

// The text name must stay equal to the class name that listen() gives to Behavior, because the
// script is found through it.
ORVINT_REGISTER_CLASS(actiontest::Listener, "tests.actions.Listener", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<actiontest::Listener>(); })
        .field("_Inventory", &actiontest::Listener::_Inventory);
}

namespace {

using actiontest::heard;

struct Actions {
    // Declared before hud, so it is built before the constructor body uses bare.engine and is
    // destroyed after hud is released.
    testsupport::BareEngine bare;
    std::shared_ptr<actiontest::Listener> hud;

    // The manager has to exist before listen() adds behaviors to it. Clearing heard() comes last,
    // so that events raised during setup do not count in a test.
    Actions() {
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        hud = listen("HUD Behavior");
        listen("Inventory Manager");
        auto game = std::make_shared<Game>("G");
        // Each message has its own key as its text, so a prompt line can be compared directly with
        // the key.
        for (const char* m :
             {"tooweak", "nolamp", "lampfull", "emptycan", "lampfill", "noprereq", "lowexp", "learn", "swnone"}) {
            game->addMessage(m, m, "normal", "prompt");
        }
        OrvintIsometric::state().game = game;
        Player::initialize();
        heard().clear();
    }
    std::shared_ptr<actiontest::Listener> listen(const char* name) {
        using com::quorbel::behavior::Behavior;
        // The name passed here is the one that wrapperName() gives back, and so the first part of
        // each recorded line.
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name, "tests.actions.Listener",
                                            true, false, Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(false);
        return std::dynamic_pointer_cast<actiontest::Listener>(b->script);
    }
    static std::shared_ptr<VObject> carry(const char* name, const char* type,
                                          std::vector<std::pair<const char*, Dynamic>> stats = {}) {
        // A new definition for each call, so two objects carried under one name still have
        // separate definitions. The statistics are added before the object is made, because a
        // VObject copies them from its definition at that moment.
        auto d = std::make_shared<VObjectData>(name);
        d->displayName = name;
        d->typename_ = type;
        for (auto& [n, v] : stats) d->statistics.push_back(std::make_shared<Statistic>(n, v));
        return Player::addInventoryByData(d);
    }
    static std::string lastLine() {
        const auto& p = VPrompt::get_prompt();
        return p.empty() ? "<none>" : p.back()->text;
    }
};

TEST(VObjectActions, EquipTakesOffTheSlotAndTheTypeAndChecksTheLoadFirst) {
    Actions a;
    auto& pc = *Player::state().charData;
    auto jerkin = a.carry("Jerkin", "armor", {{"Wear Slot", Dynamic("body")}, {"AC", Dynamic(-2)}, {"Encumbrance", Dynamic(4)}});
    auto mail = a.carry("Mail", "armor", {{"Wear Slot", Dynamic("body")}, {"AC", Dynamic(-6)}, {"Encumbrance", Dynamic(18)}});
    auto plate = a.carry("Plate", "armor", {{"Wear Slot", Dynamic("body")}, {"Encumbrance", Dynamic(21)}});
    auto buckler = a.carry("Buckler", "shield", {{"Wear Slot", Dynamic("arm")}, {"Encumbrance", Dynamic(2)}});

    EXPECT_EQ(VObjectAction::objectAction(jerkin, "equip"), "OK");
    // The order matters: the card and the inventory close first, then the move bar and the icon
    // are told to refresh.
    EXPECT_EQ(heard(), (Strings{"HUD Behavior _customEvent_CloseCard", "HUD Behavior _customEvent_CloseInventory",
                                "HUD Behavior _customEvent_UpdateMVBar", "HUD Behavior _customEvent_UpdateA2Icon"}));
    EXPECT_EQ(pc.armor, -2);
    EXPECT_EQ(VObjectAction::objectAction(buckler, "equip"), "OK");
    EXPECT_EQ(Player::state().shield, buckler);
    // 18 in place of the jerkin's 4, with the buckler's 2: 20 is not above 20.
    EXPECT_EQ(VObjectAction::objectAction(mail, "equip"), "OK");
    EXPECT_FALSE(jerkin->equipped);
    // The result is -6 and not -8: the jerkin's -2 is taken back when the mail replaces it.
    EXPECT_EQ(pc.armor, -6);
    EXPECT_EQ(pc.shd_en, 20);
    // 21 + 2 is too much: refused, and everything stays on.
    EXPECT_EQ(VObjectAction::objectAction(plate, "equip"), "FAIL");
    EXPECT_EQ(Actions::lastLine(), "tooweak");
    // The load has to be judged before the slot is emptied; a refusal after that would leave the
    // body bare.
    EXPECT_TRUE(mail->equipped);
    EXPECT_FALSE(plate->equipped);

    heard().clear();
    EXPECT_EQ(VObjectAction::objectAction(buckler, "remove"), "OK");
    // The shield is held in the player's state as well as by its equipped flag, so removing it has
    // to clear both.
    EXPECT_EQ(Player::state().shield, nullptr);
    EXPECT_EQ(pc.shd_en, 18);
    // Unlike equipping, removing sends no closing events: only the bar and the icon refresh.
    EXPECT_EQ(heard(), (Strings{"HUD Behavior _customEvent_UpdateMVBar", "HUD Behavior _customEvent_UpdateA2Icon"}));
}

TEST(VObjectActions, DisarmPutsTheNextCarriedWeaponOn) {
    Actions a;
    auto sword = a.carry("Sword", "weapon");
    auto bow = a.carry("Bow", "weapon");
    auto club = a.carry("Club", "weapon");
    EXPECT_EQ(VObjectAction::objectAction(sword, "equip"), "OK");
    EXPECT_EQ(VObjectAction::objectAction(bow, "equip"), "OK");
    EXPECT_FALSE(sword->equipped) << "one weapon at a time";
    EXPECT_EQ(VObjectAction::objectAction(bow, "disarm"), "OK");
    EXPECT_FALSE(bow->equipped);
    // Sword goes on although club is the one that follows bow in the order they were carried. The
    // disarmed bow itself must be passed over, or it would go straight back on.
    EXPECT_TRUE(sword->equipped);
    EXPECT_FALSE(club->equipped);
    // With sword and club gone, bow is the only weapon left. Disarming it still answers "OK" and
    // leaves no weapon equipped.
    Player::removeInventory(sword);
    Player::removeInventory(club);
    EXPECT_EQ(VObjectAction::objectAction(bow, "equip"), "OK");
    EXPECT_EQ(VObjectAction::objectAction(bow, "disarm"), "OK");
    EXPECT_FALSE(bow->equipped) << "no other weapon: none";
}

TEST(VObjectActions, OilPoursIntoTheLampUpToFull) {
    Actions a;
    auto oil = a.carry("Oil", "fuel", {{"Fuel", Dynamic(300)}});
    EXPECT_EQ(VObjectAction::objectAction(oil, "use"), "FAIL");
    EXPECT_EQ(Actions::lastLine(), "nolamp");
    // There is room for 1000 - 800 = 200, so the lamp takes 200 of the oil's 300 and 100 stays in
    // the can. The maximum is given as text to show that it is read as a number.
    auto lamp = a.carry("Lamp", "light", {{"Fuel", Dynamic(800)}, {"Max Fuel", Dynamic("1000")}});
    EXPECT_EQ(VObjectAction::objectAction(oil, "use"), "OK");
    EXPECT_EQ(Actions::lastLine(), "lampfill");
    EXPECT_EQ(lamp->getStatisticValue("Fuel"), Dynamic(1000));
    EXPECT_EQ(oil->getStatisticValue("Fuel"), Dynamic(100));
    EXPECT_EQ(VObjectAction::objectAction(oil, "use"), "FAIL");
    EXPECT_EQ(Actions::lastLine(), "lampfull");
    // The lamp is emptied along with the can, so that a full lamp cannot be the reason for the
    // refusal.
    lamp->setStatistic("Fuel", Dynamic(0));
    oil->setStatistic("Fuel", Dynamic(0));
    EXPECT_EQ(VObjectAction::objectAction(oil, "use"), "FAIL");
    EXPECT_EQ(Actions::lastLine(), "emptycan");
    EXPECT_EQ(VObjectAction::objectAction(a.carry("Stone", "junk"), "use"), "FAIL");
}

// Each effect a drink has a statistic for, on a player at 10 of 20 hit points and 5 of 20 move
// points; the drink is used up, and the card and the screen that showed it close.
TEST(VObjectActions, ADrinkGivesWhatItsStatisticsSay) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Dynamic>> stats;
        std::int32_t hp, maxHp, en, maxEn;
        double boost;
        // A Strength Time of 3 is stored as 300, a hundred steps for each unit. Without that
        // statistic it stays 0 even though the multiplier is set.
        std::int32_t boostSteps;
        double zmod;
        Strings hud;
    };
    // Heal stops at the maximum: 10 + 50 gives 20, not 60. A negative Heal takes points away, 10 -
    // 3 = 7. A maximum gain raises the current value too: 20 + 5 = 25 with 10 + 5 = 15 for hit
    // points, and 20 + 3 = 23 with 5 + 3 = 8 for move points. Water has no statistic at all and
    // still counts as drunk.
    const Case cases[] = {
        {"water", {}, 10, 20, 5, 20, 0, 0, 0, {}},
        {"heal", {{"Heal", Dynamic(4)}}, 14, 20, 5, 20, 0, 0, 0, {"HUD Behavior _customEvent_UpdateHPBar"}},
        {"heal past full", {{"Heal", Dynamic("50")}}, 20, 20, 5, 20, 0, 0, 0, {"HUD Behavior _customEvent_UpdateHPBar"}},
        {"poison", {{"Heal", Dynamic(-3)}}, 7, 20, 5, 20, 0, 0, 0, {"HUD Behavior _customEvent_UpdateHPBar"}},
        {"more life", {{"Max HP Gain", Dynamic(5)}}, 15, 25, 5, 20, 0, 0, 0, {"HUD Behavior _customEvent_UpdateHPBar"}},
        {"refresh", {{"Refresh", Dynamic(6)}}, 10, 20, 11, 20, 0, 0, 0, {"HUD Behavior _customEvent_UpdateMVBar"}},
        {"more breath", {{"Max MV Gain", Dynamic(3)}}, 10, 20, 8, 23, 0, 0, 0, {"HUD Behavior _customEvent_UpdateMVBar"}},
        {"strength",
         {{"Strength", Dynamic(1.5)}, {"Strength Time", Dynamic(3)}, {"Strength Jump", Dynamic(2)}},
         10, 20, 5, 20, 1.5, 300, 2, {}},
        {"strength alone", {{"Strength", Dynamic(2)}}, 10, 20, 5, 20, 2, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Actions a;
        auto& pc = *Player::state().charData;
        pc.hp = 10;
        pc.en = 5;
        // A new game keeps the last case's boost.
        Player::state().strength_boost_mult = Player::state().strength_boost_zmod = 0;
        Player::state().strength_boost_time = 0;
        auto drink = a.carry("Tonic", "drink", c.stats);
        heard().clear();
        EXPECT_EQ(VObjectAction::objectAction(drink, "drink"), "OK");
        EXPECT_EQ(pc.hp, c.hp);
        EXPECT_EQ(pc.max_hp, c.maxHp);
        EXPECT_EQ(pc.en, c.en);
        EXPECT_EQ(pc.max_en, c.maxEn);
        EXPECT_EQ(Player::state().strength_boost_mult, c.boost);
        EXPECT_EQ(Player::state().strength_boost_time, c.boostSteps);
        EXPECT_EQ(Player::state().strength_boost_zmod, c.zmod);
        // A case lists just the events of its own effect. The two closing events are the same for
        // each drink and come after them, so they are appended to a copy here.
        Strings hud = c.hud;
        hud.insert(hud.end(), {"HUD Behavior _customEvent_CloseCard", "HUD Behavior _customEvent_CloseInventory"});
        EXPECT_EQ(heard(), hud);
        EXPECT_FALSE(Player::hasInventory(drink));
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    }
    // The loop's fixtures are gone by now, but the player's state is static and carry() needs no
    // fixture, so a drink can still be added.
    Player::state().charData = nullptr;
    auto drink = Actions::carry("Tonic", "drink", {{"Heal", Dynamic(4)}});
    EXPECT_EQ(VObjectAction::objectAction(drink, "drink"), "FAIL") << "no player data";
    EXPECT_TRUE(Player::hasInventory(drink)) << "not drunk, it stays";
}

// A second bottle is a second drink: each heals once and goes, and one drunk from the chest
// that holds it leaves the chest, the carried one staying.
TEST(VObjectActions, EachBottleHealsOnceAndIsGone) {
    Actions a;
    auto& pc = *Player::state().charData;
    // Starting at 5 leaves room for three heals of 4, to 9, 13 and 17, without reaching the
    // maximum of 20, which would hide a missing or doubled heal.
    pc.hp = 5;
    const auto first = a.carry("Tonic", "elixir", {{"Heal", Dynamic(4)}});
    const auto second = a.carry("Tonic", "elixir", {{"Heal", Dynamic(4)}});
    EXPECT_EQ(VObjectAction::objectAction(first, "drink"), "OK");
    EXPECT_EQ(pc.hp, 9);
    EXPECT_EQ(Player::countInventoryByName("Tonic"), 1);
    const auto chest = std::make_shared<VObject>(std::make_shared<VObjectData>("Chest"));
    // Made from the definition of the bottle already drunk, so it has the same name and the same
    // Heal of 4, but it is not in the inventory.
    const auto held = std::make_shared<VObject>(first->index);
    held->putInObject(chest);
    EXPECT_EQ(VObjectAction::objectAction(held, "drink"), "OK");
    EXPECT_EQ(pc.hp, 13);
    EXPECT_TRUE(chest->contents.empty());
    // The link back to the chest has to go together with the entry in its contents.
    EXPECT_EQ(held->contained_in.lock(), nullptr);
    // The object itself decides what is used up. Removing by name would have taken the second
    // bottle here.
    EXPECT_EQ(Player::countInventoryByName("Tonic"), 1) << "the carried one stays";
    EXPECT_EQ(VObjectAction::objectAction(second, "drink"), "OK");
    EXPECT_EQ(pc.hp, 17);
    EXPECT_EQ(Player::countInventoryByName("Tonic"), 0);
}

// A goat statue on the played map takes the switch's key object for a gold piece.
TEST(VObjectActions, TheGoatSwitchTradesItsKeyForGold) {
    struct Case {
        const char* what;
        // No value and an empty text mean the same: nothing is asked for, and the gold is paid
        // with nothing carried.
        std::optional<std::string> key;
        bool carried, goat;
        const char* line;
        std::int32_t gold;
        bool keptKey;
    };
    // The statue must be there before the key is taken: without it the answer is "swnone" and the
    // trash stays. That line is a message registered by Actions; the other two are not in its
    // list.
    const Case cases[] = {
        {"fed", std::string("Trash"), true, true, "You feed the statue", 1, false},
        {"nothing to feed", std::string("Trash"), false, true, "Need trash", 0, false},
        {"no statue", std::string("Trash"), true, false, "swnone", 0, true},
        {"no key asked", std::string(""), false, true, "You feed the statue", 1, false},
        {"no key at all", std::nullopt, false, true, "You feed the statue", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Actions a;
        auto map = std::make_shared<MapNode>("M");
        MapNode::state().currentMap = map;
        auto lever = std::make_shared<VObject>(std::make_shared<VObjectData>("Goat Lever"));
        lever->switchControl = std::make_shared<PSwitch>(lever, std::string("g1"), std::string("goat"));
        lever->switchControl->key_name = c.key;
        map->objects = {lever};
        // The lever's own name, "Goat Lever", begins with the same letters but does not count as
        // the statue: the case without this object ends in "swnone".
        if (c.goat) map->objects.push_back(std::make_shared<VObject>(std::make_shared<VObjectData>("Goat L")));
        if (c.carried) a.carry("Trash", "junk");
        // The gold is compared as a difference, so an amount left from an earlier case does not
        // matter.
        const std::int32_t goldBefore = Player::state().gold;
        lever->useSwitch();
        EXPECT_EQ(Actions::lastLine(), c.line);
        EXPECT_EQ(Player::state().gold - goldBefore, c.gold);
        EXPECT_EQ(Player::hasInventoryByName("Trash"), c.keptKey);
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
        // The current map is static, so it is put back here to keep this map from outlasting its
        // case.
        MapNode::state().currentMap = nullptr;
    }
}

TEST(VObjectActions, ReadingTeachesASkillForExperience) {
    Actions a;
    auto& pc = *Player::state().charData;
    auto primer = a.carry("Primer", "book",
                          {{"Skill", Dynamic("Parry")}, {"SkillLevel", Dynamic(2)}, {"Prereq Level", Dynamic(1)},
                           {"Exp Cost", Dynamic(50)}, {"Exp Gain", Dynamic(5)}});
    // The player has no Parry at all yet, which is below the required level of 1.
    EXPECT_EQ(VObjectAction::objectAction(primer, "read"), "FAIL");
    EXPECT_EQ(Actions::lastLine(), "noprereq");
    pc.setSkill("Parry", 1);
    pc.experience = 40;
    EXPECT_EQ(VObjectAction::objectAction(primer, "read"), "FAIL");
    EXPECT_EQ(Actions::lastLine(), "lowexp");
    pc.experience = 60;
    EXPECT_EQ(VObjectAction::objectAction(primer, "read"), "OK");
    EXPECT_EQ(Actions::lastLine(), "learn");
    EXPECT_EQ(pc.skillLevel("Parry"), 2);
    // The cost is taken and the gain added: 60 - 50 + 5 = 15.
    EXPECT_EQ(pc.experience, 15);
    // Already above the book's level of 2. Reading still asks for the full cost, succeeds once
    // that is there, and leaves the 4 instead of setting 2.
    pc.setSkill("Parry", 4);
    EXPECT_EQ(VObjectAction::objectAction(primer, "read"), "FAIL");  // 15 < 50
    pc.experience = 100;
    EXPECT_EQ(VObjectAction::objectAction(primer, "read"), "OK");
    EXPECT_EQ(pc.skillLevel("Parry"), 4) << "raised only";
}

TEST(VObjectActions, ContainersOpenAndAreEmptiedIntoGoldAndTheInventory) {
    Actions a;
    // carry() would put the object into the inventory at once; these have to start outside it, to
    // be placed in the chest.
    auto make = [](const char* name, const char* type, int gold = 0, bool pseudo = false) {
        auto d = std::make_shared<VObjectData>(name);
        d->typename_ = type;
        d->gold = gold;
        d->psuedo = pseudo;
        return std::make_shared<VObject>(d);
    };
    auto chest = make("Chest", "container");
    auto coins = make("Coins", "gold", 25);
    auto tonic = make("Tonic", "potion");
    auto lock = make("Lock", "utility", 0, true);
    auto arrow = make("Arrow", "ammo");
    for (const auto& o : {coins, tonic, lock, arrow}) o->putInObject(chest);

    EXPECT_EQ(VObjectAction::objectAction(chest, "open"), "OK");
    // The screen is given all four objects, the pseudo lock included, although that one cannot be
    // taken out later.
    EXPECT_EQ(a.hud->_Inventory.size(), 4u);
    EXPECT_EQ(heard().back(), "HUD Behavior _customEvent_OpenInventory");

    EXPECT_EQ(VObjectAction::objectAction(arrow, "take"), "OK");
    EXPECT_EQ(chest->contents.size(), 3u);
    // Coins, tonic and lock are left at this point. The coins become 25 gold and add no inventory
    // entry, the tonic moves over, and so the inventory holds two objects with the arrow taken
    // before.
    VObjectAction::takeAllFrom(chest);
    EXPECT_EQ(Player::state().gold, 25);
    ASSERT_EQ(Player::state().inventory.size(), 2u);
    EXPECT_EQ(Player::state().inventory[0], arrow);
    EXPECT_EQ(Player::state().inventory[1], tonic);
    EXPECT_EQ(chest->contents, std::vector<std::shared_ptr<VObject>>{lock}) << "pseudo objects stay";
    VObjectAction::consumeObject(tonic);
    EXPECT_EQ(Player::state().inventory.size(), 1u);

    heard().clear();
    // These two words go to the inventory manager instead of the HUD, and nothing is done to the
    // chest.
    EXPECT_EQ(VObjectAction::objectAction(chest, "skills"), "OK");
    EXPECT_EQ(VObjectAction::objectAction(chest, "stats"), "OK");
    EXPECT_EQ(heard(), (Strings{"Inventory Manager _customEvent_skills", "Inventory Manager _customEvent_stats"}));
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

}  // namespace
