// The standard states: each factory's name and bound handlers, equal bindings for two calls, the
// character's walk bound to its own character, and the state builders of the player and of a
// non-player character (MB13).
#include "../../support/TraceRecorder.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VAStateLibrary.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Function.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

using Factory = std::shared_ptr<VAState> (*)(const std::shared_ptr<VActor>&);

// The order is fixed by the marks string in boundSlots, which pairs with it position by position;
// a slot added here needs a mark at the same place there.
constexpr VAStateSlot ALL_SLOTS[] = {VAStateSlot::continuous, VAStateSlot::frame,   VAStateSlot::init,
                                     VAStateSlot::up,         VAStateSlot::down,    VAStateSlot::left,
                                     VAStateSlot::right,      VAStateSlot::action1, VAStateSlot::action2,
                                     VAStateSlot::action3};

// Which slots a state has a handler in, as a string of slot initials ("c.....12." style).
std::string boundSlots(VAState& s) {
    std::string out;
    const char marks[] = "cfiudlr123";
    // Each slot gives one character, its mark if a function is bound and a dot if not.
    // "c......12." means continuous, action1 and action2; "cf........" means continuous and frame.
    for (std::size_t i = 0; i < std::size(ALL_SLOTS); ++i) out += s.handler(ALL_SLOTS[i]).isFunction() ? marks[i] : '.';
    return out;
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<VAState>>& list) {
    std::vector<std::string> out;
    // A missing state is shown as "null", so a bad list fails the comparison instead of crashing
    // the test.
    for (const auto& s : list) out.push_back(s ? s->name : "null");
    return out;
}

std::shared_ptr<VActor> newActor() {
    // The actor has a type but no character yet; tests that need one set mob themselves.
    return std::make_shared<VActor>(nullptr, std::make_shared<VActorType>("T"), nullptr, nullptr);
}

struct FactoryCase {
    Factory make;
    std::string name;
    std::string slots;
};

TEST(VAStateLibrary, EachFactoryNamesItsStateAndBindsItsRow) {
    auto va = newActor();
    auto mob = std::make_shared<Mobile>();
    // The character's walk binds its handlers to mob, so without this its row would be empty
    // instead of "cf........".
    va->mob = mob;
    const FactoryCase cases[] = {
        {&VAStateLibrary::make_player_idle, "idle", "c......12."},
        {&VAStateLibrary::make_player_walk, "walk", "c......12."},
        {&VAStateLibrary::make_player_attack, "attack", ".........."},
        {&VAStateLibrary::make_player_damage, "dmg", ".........."},
        {&VAStateLibrary::make_npc_idle, "idle", ".........."},
        {&VAStateLibrary::make_npc_walk, "walk", "cf........"},
        {&VAStateLibrary::make_npc_attack, "attack", ".........."},
        {&VAStateLibrary::make_npc_shoot, "shoot", ".........."},
        {&VAStateLibrary::make_npc_damage, "dmg", ".........."},
        {&VAStateLibrary::make_npc_alert, "alert", ".........."},
        {&VAStateLibrary::make_npc_raised, "raised", ".........."},
        {&VAStateLibrary::make_npc_raising, "raising", ".........."},
        {&VAStateLibrary::make_npc_lowering, "lowering", ".........."},
        {&VAStateLibrary::make_obj_idle, "idle", ".........."},
    };
    for (const auto& c : cases) {
        auto a = c.make(va);
        // A second call with the same actor must give a new state object whose handlers equal the
        // first one's. States can then be changed separately, while comparing handlers still tells
        // whether two states do the same thing.
        auto b = c.make(va);
        ASSERT_TRUE(a && b) << c.name;
        EXPECT_NE(a, b) << c.name;
        EXPECT_EQ(a->name, c.name);
        // The state refers to its actor through a weak pointer, so a state alone does not keep its
        // actor alive.
        EXPECT_EQ(a->vactor.lock(), va) << c.name;
        EXPECT_EQ(boundSlots(*a), c.slots) << c.name;
        for (VAStateSlot slot : ALL_SLOTS) {
            EXPECT_TRUE(a->handler(slot) == b->handler(slot)) << c.name << " slot " << int(slot);
            // A slot has a handler and an event name, and the standard states leave the event name
            // empty even where no handler is bound.
            EXPECT_EQ(a->eventName(slot), "") << c.name;
        }
        EXPECT_EQ(a->expiry, 0);
    }
    // This factory takes its name from the caller, including one with a space, and binds nothing.
    auto gen = VAStateLibrary::make_obj_gen(va, "open lid");
    EXPECT_EQ(gen->name, "open lid");
    EXPECT_EQ(boundSlots(*gen), "..........");
}

TEST(VAStateLibrary, IdleAndWalkShareTheJumpAndAttackButNotTheWalk) {
    auto va = newActor();
    auto idle = VAStateLibrary::make_player_idle(va);
    auto walk = VAStateLibrary::make_player_walk(va);
    EXPECT_TRUE(idle->func_on_action1 == walk->func_on_action1);
    EXPECT_TRUE(idle->func_on_action2 == walk->func_on_action2);
    // Two handlers that should differ are compared as well; if equality held for any pair of
    // functions, the two checks above would prove nothing.
    EXPECT_FALSE(idle->func_on_action1 == idle->func_on_action2);
    EXPECT_FALSE(idle->func_on_continuous == walk->func_on_continuous) << "start_walk against do_walk";
}

TEST(VAStateLibrary, ACharactersWalkIsBoundToTheCharacterItHasAtTheTime) {
    auto va = newActor();
    EXPECT_EQ(boundSlots(*VAStateLibrary::make_npc_walk(va)), "..........") << "no character: nothing bound";

    auto first = std::make_shared<Mobile>();
    auto second = std::make_shared<Mobile>();
    va->mob = first;
    auto walk = VAStateLibrary::make_npc_walk(va);
    // The walk made before this line must stay with the first character, as handlers are bound
    // when the state is made and do not follow later changes of mob.
    va->mob = second;
    auto other = VAStateLibrary::make_npc_walk(va);
    EXPECT_EQ(walk->func_on_continuous.getFunction()->boundSelf(), first.get());
    EXPECT_FALSE(walk->func_on_continuous == other->func_on_continuous);
    // The two handlers share one character but call different methods, so equality has to look at
    // the method as well as the object.
    EXPECT_FALSE(walk->func_on_continuous == walk->func_on_frame);
    // The state holds its character weakly: once the character is gone the handlers do nothing.
    first.reset();
    walk->func_on_continuous();
    walk->func_on_frame();
}

TEST(VAStateLibrary, ANullActorGivesNullAndTraces) {
    testsupport::TraceRecorder trace;
    EXPECT_EQ(VAStateLibrary::make_player_idle(nullptr), nullptr);
    EXPECT_EQ(VAStateLibrary::make_obj_gen(nullptr, "x"), nullptr);
    // Each of the two direct calls traces once. The count is taken before the call by name below,
    // so that one's trace is not part of it.
    EXPECT_EQ(trace.lines.size(), 2u);
    const auto* info = platform::core::ClassRegistry::find("VAStateLibrary");
    ASSERT_NE(info, nullptr);
    // An actor type is a real object but not an actor, so the call by name must give null as it
    // does for a null actor.
    DynamicArray wrong{Dynamic(std::make_shared<VActorType>("T"))};
    EXPECT_TRUE(info->callStatic("make_npc_walk", wrong).isNull());
}

// The idle state goes into its own field and does not appear in states. The others follow in a
// fixed order, and the damage state carries the short name "dmg".
TEST(VAStateLibrary, ThePlayerGetsIdleAndThenWalkAttackAndDamage) {
    auto va = newActor();
    Player::makeStates(va);
    ASSERT_TRUE(va->idleState);
    EXPECT_EQ(va->idleState->name, "idle");
    EXPECT_EQ(boundSlots(*va->idleState), "c......12.");
    EXPECT_EQ(namesOf(va->states), (std::vector<std::string>{"walk", "attack", "dmg"}));
}

// The listed name and the state's name can differ: "damage" makes a state called "dmg", while
// "dmg" itself is unknown. Names are case-sensitive and an empty one is invalid. Building stops at
// the first unknown name, so {"walk", "fly", "attack"} gives walk and one error about fly, and
// attack is never made.
TEST(VAStateLibrary, ACharacterGetsOneStatePerListedNameUntilAnUnknownOne) {
    struct Case {
        std::vector<std::string> listed;
        std::vector<std::string> made;
        std::string error;
    };
    const Case cases[] = {
        {{"alert", "attack", "damage", "lowering", "raised", "raising", "shoot", "walk"},
         {"alert", "attack", "dmg", "lowering", "raised", "raising", "shoot", "walk"},
         ""},
        {{}, {}, ""},
        {{"walk", "fly", "attack"}, {"walk"}, "MB13: Mobile Rat invalid state \"fly\""},
        {{"Walk"}, {}, "MB13: Mobile Rat invalid state \"Walk\""},
        {{"dmg"}, {}, "MB13: Mobile Rat invalid state \"dmg\""},
        {{""}, {}, "MB13: Mobile Rat invalid state \"\""},
    };
    for (const auto& c : cases) {
        auto va = newActor();
        auto mob = std::make_shared<Mobile>();
        mob->name = "Rat";
        mob->index = std::make_shared<MobileIndexData>();
        mob->index->states = c.listed;
        va->mob = mob;
        // The error list is shared, so it is emptied for each case; otherwise the first text could
        // belong to an earlier one.
        DrawStack::resetErrors();
        mob->makeStates(va);
        // The idle state is made whatever the list holds, even if it is empty or its first name is
        // refused.
        ASSERT_TRUE(va->idleState);
        EXPECT_EQ(va->idleState->name, "idle");
        EXPECT_EQ(namesOf(va->states), c.made);
        const auto& errors = IsoErrors::state().errorStrings;
        EXPECT_EQ(errors.empty() ? std::string() : errors[0], c.error);
        // More than one error would mean that building went on past the unknown name.
        EXPECT_LE(errors.size(), 1u);
        // Cases without a walk state skip this check. Where there is one, its handler must belong
        // to this character, which requires mob to be set on the actor before makeStates is
        // called.
        if (auto walk = va->getState("walk")) {
            EXPECT_EQ(walk->func_on_continuous.getFunction()->boundSelf(), mob.get());
        }
    }
}

// Object states take their names straight from the definition, with no list of valid ones and no
// check for duplicates, so "open" listed twice makes two states. None of them has a handler.
TEST(VAStateLibrary, AnObjectGetsIdleAndOneStatePerNameOfItsDefinition) {
    auto object = std::make_shared<VObject>(std::make_shared<VObjectData>("Chest"));
    object->index->states = {"open", "closed", "open"};
    object->vactor = newActor();
    object->makeStates();
    ASSERT_TRUE(object->vactor->idleState);
    EXPECT_EQ(object->vactor->idleState->name, "idle");
    EXPECT_EQ(namesOf(object->vactor->states), (std::vector<std::string>{"open", "closed", "open"}));
    for (const auto& s : object->vactor->states) EXPECT_EQ(boundSlots(*s), "..........");

    VObject bare;  // no definition: the idle state only
    bare.vactor = newActor();
    bare.makeStates();
    EXPECT_TRUE(bare.vactor->idleState);
    EXPECT_TRUE(bare.vactor->states.empty());
}

// Without an actor each of the three builders traces once and returns. The object finds its actor
// in its own vactor field, which is unset here, while the other two are handed null.
TEST(VAStateLibrary, BuildersWithoutAnActorMakeNothing) {
    testsupport::TraceRecorder trace;
    Player::makeStates(nullptr);
    Mobile mob;
    mob.makeStates(nullptr);
    VObject object;
    object.makeStates();
    EXPECT_EQ(trace.lines.size(), 3u);
}

}  // namespace
