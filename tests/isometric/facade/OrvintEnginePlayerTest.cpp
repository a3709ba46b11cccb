// The facade's player, inventory and object calls: the statistic readers' guards and clamping,
// the player's actor made from a scene position's level strip and marked, the position kept over
// a map change, the rebirth of direction and state, healing, skills, equipping by name, display
// names, objects taken from their container, and the object in reach with and without one.
#include "FacadeCalls.h"
#include "../actor/IsoActorFixture.h"
#include "../map/IsoMapFixture.h"

#include "../../support/TraceRecorder.h"

#include "com/quorbel/graphics/BitmapAnimation.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VAState.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/CharacterSkill.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"

#include <gtest/gtest.h>

namespace facadeplayer {

using facadetest::byName;
using platform::core::Dynamic;
using E = OrvintEngine;
using Strings = std::vector<std::string>;

// A map 20 columns wide (tiles of 32, levels of 16, so strips of 640) in two sectors split at
// column 10, the isometric actor type "Walker" registered, and a fresh player without an actor.
struct FacadePlayer : ::testing::Test {
    // The member f is built before this body runs, so the type is added and the player initialised
    // on top of the world that fixture has set up.
    FacadePlayer() {
        ResourceHandler::state().vActorTypes.push_back(isotest::IsoMapFixture::type(0.25, 2, "Walker"));
        Player::initialize();
    }
    // Player state is static and outlives the test. This body runs before f is destroyed, so the
    // player lets go of its actor and near object while the map still stands.
    ~FacadePlayer() override {
        Player::state().vactor = nullptr;
        Player::state().nearObject = nullptr;
    }

    // An engine actor at scene (x, y), held by the fixture so the map can let it go.
    std::shared_ptr<com::quorbel::models::Actor> engineActor(double x, double y) {
        // The extra owner matters because a test's local pointer may go out of scope, for instance
        // at the end of a loop pass, while the map still refers to the actor.
        auto a = std::make_shared<com::quorbel::models::Actor>();
        a->setX(x, false, true);
        a->setY(y, false, true);
        f.owners.push_back(a);
        return a;
    }
    // Null when the actor carries no isometric data or data of another class, which is how the
    // tests recognise an actor that was not made isometric.
    static std::shared_ptr<VActor> isometricOf(const std::shared_ptr<com::quorbel::models::Actor>& a) {
        return std::dynamic_pointer_cast<VActor>(a->orvintData);
    }
    // Appends without looking for an existing entry, so the same name can be defined twice; the
    // display name test relies on that.
    static std::shared_ptr<VObjectData> define(const std::string& name, const std::string& type,
                                               const std::string& displayName = {}) {
        auto d = std::make_shared<VObjectData>(name);
        d->setType(type);
        d->displayName = displayName;
        ResourceHandler::state().objects.push_back(d);
        return d;
    }

    isotest::IsoMapFixture f{20, 4, 3, {10}};
};

TEST_F(FacadePlayer, StatisticsReadZeroUntilAnActorIsMarkedAndPointsNeverBelowZero) {
    auto& pc = *Player::state().charData;
    // Negative values tell clamped readers from plain ones: hp -3 and en -1 must read as 0, while
    // max_hp -5 and armor -2 come through unchanged.
    pc.hp = -3, pc.max_hp = -5, pc.en = -1, pc.max_en = 7, pc.armor = -2, pc.experience = 40, pc.earned_exp = 9;
    Player::state().gold = 12;
    struct Case {
        const char* reader;
        int unmarked, marked;
    };
    // Gold is read without regard to an actor, hence 12 in both columns. The light readers answer
    // -1 while no light is carried, marked or not.
    const Case cases[] = {
        {"player_hp", 0, 0},          {"player_max_hp", 0, -5},    {"player_mv", 0, 0},
        {"player_max_mv", 0, 7},      {"player_armor", 0, -2},     {"player_experience", 0, 40},
        {"player_earned_exp", 0, 9},  {"player_gold", 12, 12},     {"player_light", -1, -1},
        {"player_max_light", -1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(byName(c.reader).getInt(), c.unmarked) << c.reader << " before";
    EXPECT_FALSE(byName("player_light_equipped").getBool());
    // Setting the actor is what switches the readers over; the character data has not changed
    // since the first pass.
    Player::state().vactor = f.spawn(40, 40, 0);
    for (const auto& c : cases) EXPECT_EQ(byName(c.reader).getInt(), c.marked) << c.reader << " marked";
    EXPECT_FALSE(byName("player_light_equipped").getBool()) << "no light carried";
    // Positive values pass the lower bound untouched.
    pc.hp = 6, pc.en = 3;
    EXPECT_EQ(E::player_hp(), 6);
    EXPECT_EQ(E::player_mv(), 3);
    // The actor is still marked here, so this reaches the second guard, the one on the character
    // data.
    Player::state().charData = nullptr;
    EXPECT_EQ(E::player_max_hp(), 0) << "no data";
}

// The scene x carries both the level and the column: the whole strips of 640 in it give the level,
// and what remains, divided by 32, gives the column. The row comes from y alone.
TEST_F(FacadePlayer, TheScenePositionsLevelStripGivesTheGridPoint) {
    struct Case {
        double sceneX;
        int column, level;
    };
    // x 700 on strips of 640: level 1, z 16, x 60 (column 1).
    const Case cases[] = {{700, 1, 1}, {100, 3, 0}, {1300, 0, 2}};
    for (const auto& c : cases) {
        auto a = engineActor(c.sceneX, 40);
        byName("makeVActor2", {Dynamic(a), c.sceneX, 40, "Walker"});
        const auto va = isometricOf(a);
        ASSERT_NE(va, nullptr) << c.sceneX;
        ASSERT_NE(va->node, nullptr) << c.sceneX;
        EXPECT_EQ(va->node->gridc, c.column) << c.sceneX;
        EXPECT_EQ(va->node->gridl, c.level) << c.sceneX;
        EXPECT_EQ(va->node->gridr, 1) << c.sceneX;

        // Already isometric: nothing changes, whatever the arguments.
        E::makeVActor2(a, 100, 100, "Nobody");
        EXPECT_EQ(isometricOf(a), va);
    }
    EXPECT_TRUE(isotest::errorCodes().empty());
}

TEST_F(FacadePlayer, AnUnknownTypeIsFD05AndMakesNothing) {
    auto a = engineActor(100, 40);
    E::makeVActor2(a, 100, 40, "Nobody");
    EXPECT_EQ(isometricOf(a), nullptr);
    EXPECT_EQ(isotest::lastError(), "FD05: Could not makeVActor (" + a->toString() + ",Nobody) vat not found.");
    // Clears the FD05 report, so the empty list at the end speaks for the null argument alone:
    // that one leaves a trace line, not an engine error.
    IsoErrors::reset();
    testsupport::TraceRecorder trace;
    byName("makeVActor", {Dynamic(), 1, 1, 1, "Walker"});
    EXPECT_TRUE(trace.has("makeVActor: an object argument is null or of another class; nothing done"));
    EXPECT_TRUE(isotest::errorCodes().empty());
}

TEST_F(FacadePlayer, AMarkedPlayerIsReHomedUnlessAMapChangeCarriesItOver) {
    for (bool carried : {false, true}) {
        // The sectors split at column 10, so column 12 lies in the second. 12 x 32 = 384 is below
        // 640, which keeps the actor on level 0.
        auto a = engineActor(12 * 32, 40);  // column 12: sector 2
        E::makeVActor2(a, 12 * 32, 40, "Walker");
        // A number no sector of this map has; it survives only if flagging leaves the sector
        // alone.
        a->currentSector = -7;
        // The flag set during a map change. While it is set, flagging the player must not work out
        // the sector anew.
        Player::state().save_state_transition = carried;
        testsupport::TraceRecorder trace;
        byName("flagPlayer", {Dynamic(a)});
        EXPECT_TRUE(trace.has("Player Flagged"));
        EXPECT_EQ(Player::state().vactor, isometricOf(a));
        // Flagging updates two places, the player state and the map's own weak reference, and they
        // have to agree.
        EXPECT_EQ(f.map->player.lock(), isometricOf(a));
        EXPECT_EQ(a->currentSector, carried ? -7 : 2) << "carried " << carried;
    }
}

TEST_F(FacadePlayer, TheKeptPositionCarriesItsLevelStrip) {
    auto& p = Player::state();
    // Height 40 on levels of 16 is level 2, cut from 2.5, which is where the two strips in the
    // expected x come from.
    p.save_gx = 60, p.save_gy = 33, p.save_gz = 40;
    p.save_state_transition = true;
    EXPECT_EQ(byName("reloadPlayerX").numberOrZero(), 1340) << "60 + 640 x 2";
    // Levels are laid out along x only, so y comes back as it was kept.
    EXPECT_EQ(E::reloadPlayerY(), 33);
    EXPECT_TRUE(E::reloadPlayer());
}

// Rebirth compares the kept direction and state with the actor's present ones. A changed direction
// turns the actor and names its present state; with an equal direction, only a different kept
// state forces an animation. Either way, a rebirth that finds an actor clears the transition flag.
TEST_F(FacadePlayer, RebirthRestoresDirectionAndStateAndEndsTheCarryOver) {
    struct Case {
        const char* what;
        int keptDir;
        std::optional<std::string> keptState;
        bool walkQueued;
        std::string animation, state;
        int direction;
    };
    // Each actor starts at direction 1. In the last row 7 differs from 1 and walk is queued,
    // giving "walk-7"; in the third nothing is queued, so the idle state supplies the name for
    // "idle-3".
    const Case cases[] = {
        {"same direction, same state: the animation is left alone", 1, "idle", false, "custom", "idle", 1},
        {"same direction, another state: forced", 1, "walk", false, "walk-1", "walk", 1},
        {"a new direction names the idle state", 3, "idle", false, "idle-3", "idle", 3},
        {"a new direction names the queued state", 7, "walk", true, "walk-7", "walk", 7},
    };
    for (const auto& c : cases) {
        auto a = engineActor(40, 40);
        // Every state and direction name that a row may ask for exists, so a wrong choice shows as
        // a wrong name and not as a missing animation.
        for (const char* s : {"idle", "walk"}) {
            for (int d = 0; d <= 9; ++d) {
                a->addAnimation(std::string(s) + "-" + std::to_string(d),
                                std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
            }
        }
        // A name outside the state-direction pattern: if it is still set afterwards, rebirth did
        // not touch the animation.
        a->addAnimation("custom", std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
        E::makeVActor2(a, 40, 40, "Walker");
        const auto va = isometricOf(a);
        ASSERT_NE(va, nullptr);
        // The actor reports the queued state's name if there is one and this idle state's name
        // otherwise, so both are put in place before rebirth reads them.
        va->idleState = std::make_shared<VAState>("idle", va);
        va->states = {std::make_shared<VAState>("walk", va)};
        if (c.walkQueued) va->stateQueue = {va->states[0]};
        va->direction = 1;
        a->setAnimation("custom");
        auto& p = Player::state();
        p.vactor = va;
        p.save_dir = c.keptDir;
        p.save_state = c.keptState;
        // Set again for each row because the rebirth of the row before has cleared it.
        p.save_state_transition = true;
        E::playerRebirth(nullptr);
        EXPECT_EQ(a->getAnimation(), c.animation) << c.what;
        EXPECT_EQ(va->getStateName(), c.state) << c.what;
        EXPECT_EQ(va->direction, c.direction) << c.what;
        EXPECT_FALSE(p.save_state_transition) << c.what;
    }
    EXPECT_TRUE(isotest::errorCodes().empty());

    // Without an actor rebirth reports FD07 and returns before it clears the flag, so the kept
    // position is still marked as carried over.
    Player::state().vactor = nullptr;
    Player::state().save_state_transition = true;
    byName("playerRebirth", {Dynamic()});
    EXPECT_EQ(isotest::lastError(), "FD07: Could not playerRebirth null VActor.");
    EXPECT_TRUE(Player::state().save_state_transition);
}

// The gain is the amount plus the fraction of the maximum, cut to a whole number, and the result
// stops at the maximum. The message depends on whether hit points really rose, not on the amount
// asked for.
TEST_F(FacadePlayer, HealingSaysWhetherThePlayerFeltIt) {
    const std::string name = Consts::state().CHAR_NAME;
    struct Case {
        int amount;
        double fraction;
        int hp, maxHp, after;
        std::string said;
    };
    // The first row is already at 20 of 20, so the 5 points change nothing. In the second, half of
    // 20 lifts 4 to 14. In the third, 3 + 2 lifts 4 to 9; rounding 2.9 up would give 10.
    const Case cases[] = {
        {5, 0, 20, 20, 20, name + " doesn't feel any different."},
        {0, 0.5, 4, 20, 14, name + " feels warm inside."},
        {3, 0.29, 4, 10, 9, name + " feels warm inside."},  // 3 + int(2.9)
    };
    EXPECT_EQ(E::object_heal(5, 0), "") << "no player actor";
    Player::state().vactor = f.spawn(40, 40, 0);
    for (const auto& c : cases) {
        auto& pc = *Player::state().charData;
        pc.hp = c.hp, pc.max_hp = c.maxHp;
        EXPECT_EQ(byName("object_heal", {c.amount, c.fraction}).toString(), c.said) << c.amount << " " << c.fraction;
        EXPECT_EQ(pc.hp, c.after) << c.amount << " " << c.fraction;
    }
}

TEST_F(FacadePlayer, SkillsListedWhateverTheArgument) {
    Player::state().charData->setSkill("Parry", 3);
    Player::state().charData->setSkill("Jump", 1);
    // The by-name call takes an argument but ignores it: text, empty text and null must give the
    // same list, in the order the skills were set.
    for (const Dynamic& arg : {Dynamic("x"), Dynamic(""), Dynamic()}) {
        EXPECT_EQ(byName("playerSkillList", {arg}).toString(), Dynamic::array({"Parry", "Jump"}).toString())
            << arg.toString();
    }
    EXPECT_EQ(byName("playerSkillLevel", {"Parry"}).getInt(), 3);
    // A skill the player never learned reads as level 0, without an error.
    EXPECT_EQ(E::playerSkillLevel("Swim"), 0);
}

// The answer is 0 when the object is not carried, 2 when something equipped came off, and 1 when
// the call succeeded without taking anything off.
TEST_F(FacadePlayer, EquippingByNameAnswersWhatItDid) {
    // Both share the type "weapon", so putting one on takes the other off.
    define("Sword", "weapon");
    define("Dagger", "weapon");
    for (const char* n : {"Sword", "Dagger"}) byName("addInventoryByName", {n});
    struct Case {
        const char* call;
        const char* name;
        int answer;
        bool swordOn, daggerOn;
    };
    // The rows depend on their order, since each starts from what the one before left equipped.
    // Unequipping the sword answers 1 because the dagger had already replaced it.
    const Case cases[] = {
        {"equip", "Sword", 1, true, false},    // nothing of its type was on
        {"equip", "Dagger", 2, false, true},   // the sword came off
        {"equip", "Axe", 0, false, true},      // not carried
        {"unequip", "Sword", 1, false, true},  // carried, not on
        {"unequip", "Dagger", 2, false, false},
        {"unequip", "Axe", 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byName(c.call, {c.name}).getInt(), c.answer) << c.call << " " << c.name;
        EXPECT_EQ(Player::getObjectFromInventory("Sword")->equipped, c.swordOn) << c.call << " " << c.name;
        EXPECT_EQ(Player::getObjectFromInventory("Dagger")->equipped, c.daggerOn) << c.call << " " << c.name;
    }
    // This does add a second sword, so it stays after the rows that look the sword up by name.
    EXPECT_TRUE(byName("addInventoryByName", {"Sword"}).isNull()) << "the new object is not handed back";
}

// With two definitions of one name the first registered wins. A name without a definition is shown
// as itself, and null stays null.
TEST_F(FacadePlayer, DisplayNamesFallBackToTheNameItself) {
    define("Tonic", "potion", "Healing Tonic");
    define("Tonic", "potion", "Second Tonic");
    struct Case {
        Dynamic name;
        Dynamic shown;
    };
    const Case cases[] = {{"Tonic", "Healing Tonic"}, {"Elixir", "Elixir"}, {Dynamic(), Dynamic()}};
    for (const auto& c : cases) {
        EXPECT_EQ(byName("objectDisplayName", {c.name}).toString(), c.shown.toString()) << c.name.toString();
    }
    // The rows above compare text forms, which cannot tell null from a string that prints alike,
    // so the kind is checked here.
    EXPECT_TRUE(byName("objectDisplayName", {Dynamic()}).isNull());
    EXPECT_TRUE(byName("objectDataAsList", {"Elixir"}).isNull());
    EXPECT_TRUE(byName("objectDataAsList", {"Tonic"}).isArray());
}

// The argument is an object lying in a container, not the container. Passing the chest does
// nothing because the chest itself lies in none; passing the tonic empties the chest it lies in.
TEST_F(FacadePlayer, EverythingInTheObjectsContainerIsTaken) {
    auto chest = std::make_shared<VObject>(define("Chest", "chest"));
    auto tonic = std::make_shared<VObject>(define("Tonic", "potion"));
    tonic->putInObject(chest);
    testsupport::TraceRecorder trace;
    byName("takeAllFrom", {Dynamic(chest)});
    EXPECT_TRUE(trace.has("takeAllFrom: the object is in no container; nothing done"));
    // The refused call must leave the contents where they were, or the next call would have
    // nothing to prove.
    EXPECT_EQ(chest->contents.size(), 1u);
    byName("takeAllFrom", {Dynamic(tonic)});
    EXPECT_TRUE(chest->contents.empty());
    EXPECT_EQ(Player::countInventoryByName("Tonic"), 1);
    EXPECT_EQ(E::objectAction(nullptr, "open"), "");
    EXPECT_TRUE(trace.has("objectAction: an object argument is null or of another class; nothing done"));
}

TEST_F(FacadePlayer, TheObjectInReachAndTheReadersWithoutOne) {
    auto chest = std::make_shared<VObject>(define("Chest", "chest", "Old Chest"));
    // Run before an object comes into reach and again after it is lost, so both states must look
    // the same to every reader. The switch call has no result; the empty error list at the end
    // covers it.
    auto none = [] {
        EXPECT_FALSE(E::isNearObject());
        EXPECT_EQ(byName("nearObjectType").toString(), "");
        EXPECT_EQ(byName("nearObjectDisplayName").toString(), "");
        EXPECT_EQ(byName("nearObjectName").toString(), "");
        EXPECT_TRUE(byName("nearObjectAsList").isNull());
        EXPECT_FALSE(byName("nearObjectEmpty").getBool());
        byName("nearObjectSwitch");
    };
    none();
    Player::state().vactor = f.spawn(40, 40, 0);
    // The candidate goes into nearObject_temp, and the next update makes it the object in reach.
    // Nothing sets it again before the second update, so that one finds no candidate and ends the
    // reach.
    Player::state().nearObject_temp = chest;
    Player::update();
    EXPECT_TRUE(byName("isNearObject").getBool());
    EXPECT_EQ(E::nearObjectType(), "chest");
    EXPECT_EQ(E::nearObjectDisplayName(), "Old Chest");
    EXPECT_EQ(E::nearObjectName(), "Chest");
    EXPECT_TRUE(E::nearObjectAsList().isArray());
    // The chest was created with nothing in it.
    EXPECT_TRUE(E::nearObjectEmpty());
    // The first step with nothing in reach ends it.
    Player::update();
    none();
    EXPECT_TRUE(isotest::errorCodes().empty());
}

}  // namespace facadeplayer
