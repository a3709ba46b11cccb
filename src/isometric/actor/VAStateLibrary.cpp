/*
 * Builds ready-made VAState objects, each from a name, an actor and, for the walking and player
 * idle states, a set of bound handlers. Each factory goes through make, which refuses a null
 * actor, and then fills the handler slots the state needs. Player handlers wrap static functions
 * and hold no object, while character handlers hold their Mobile weakly and do nothing once it is
 * gone. Nothing is cached, so each successful call gives a new state.
 */
#include "isometric/actor/VAStateLibrary.h"

#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Function.h"
#include "platform/core/Trace.h"

using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::Function;
using StatePtr = VAStateLibrary::StatePtr;
using VActorPtr = VAStateLibrary::VActorPtr;

namespace {

// Keys of the bound handlers: a handler made twice for one target equals itself, so two states
// of one factory compare equal slot by slot.
const char startWalkKey = 0, doWalkKey = 0, jumpKey = 0, attackKey = 0, mobWalkKey = 0, mobScanKey = 0;

// Adapts a plain static function to the by-name call form: arguments are ignored and an empty
// Dynamic is returned. The target is null, so only the key tells these handlers apart. Each key is
// a separate object, and its address is what counts, not its value, so a new handler function
// needs a key of its own.
Dynamic playerHandler(void (*fn)(), const char* key) {
    return Dynamic(std::make_shared<Function>(
        [fn](DynamicArray&) {
            fn();
            return Dynamic();
        },
        nullptr, key));
}

// Bound to the character weakly: the character holds its actor, which holds its states.
Dynamic mobileHandler(const std::shared_ptr<Mobile>& mob, void (Mobile::*fn)(), const char* key) {
    const std::weak_ptr<Mobile> weak = mob;
    // The raw pointer is passed along only as the handler's target, beside the key; the call
    // itself goes through the weak pointer.
    return Dynamic(std::make_shared<Function>(
        [weak, fn](DynamicArray&) {
            // The locked pointer keeps the character alive until the call returns, even if the
            // method drops the last other reference to it.
            if (const auto m = weak.lock()) ((*m).*fn)();
            return Dynamic();
        },
        mob.get(), key));
}

// The op text serves only the trace message. A null result is passed on to the factory, which has
// to test it before it sets any handler.
StatePtr make(const char* op, const VActorPtr& vactor, const std::string& name) {
    if (!vactor) {
        TRACE(std::string("VAStateLibrary.") + op + ": no actor; no state made");
        return nullptr;
    }
    return std::make_shared<VAState>(name, vactor);
}

}  // namespace

StatePtr VAStateLibrary::make_player_idle(const VActorPtr& vactor) {
    auto s = make("make_player_idle", vactor, "idle");
    if (!s) return s;
    // Idle starts the walk and the walk state carries it on; that slot is the only handler in
    // which the two states differ.
    s->func_on_continuous = playerHandler(&Player::start_walk, &startWalkKey);
    s->func_on_action1 = playerHandler(&Player::do_jump1, &jumpKey);
    s->func_on_action2 = playerHandler(&Player::start_attack, &attackKey);
    return s;
}

StatePtr VAStateLibrary::make_player_walk(const VActorPtr& vactor) {
    auto s = make("make_player_walk", vactor, "walk");
    if (!s) return s;
    s->func_on_continuous = playerHandler(&Player::do_walk, &doWalkKey);
    // These two use the same functions and keys as the idle state, so a jump or an attack is bound
    // alike whether the player stands or walks.
    s->func_on_action1 = playerHandler(&Player::do_jump1, &jumpKey);
    s->func_on_action2 = playerHandler(&Player::start_attack, &attackKey);
    return s;
}

// With no handlers to set, the result of make can be returned as it is, null included.
StatePtr VAStateLibrary::make_player_attack(const VActorPtr& vactor) {
    return make("make_player_attack", vactor, "attack");
}
StatePtr VAStateLibrary::make_player_damage(const VActorPtr& vactor) {
    // The state is named "dmg", unlike the factory; code that looks states up by name has to use
    // the short form.
    return make("make_player_damage", vactor, "dmg");
}
StatePtr VAStateLibrary::make_npc_idle(const VActorPtr& vactor) { return make("make_npc_idle", vactor, "idle"); }

StatePtr VAStateLibrary::make_npc_walk(const VActorPtr& vactor) {
    auto s = make("make_npc_walk", vactor, "walk");
    if (!s) return s;
    // Only characters' actors get this state; another actor's walk binds nothing.
    if (const auto mob = vactor->mob.lock()) {
        // The character is read once, here. The actor's mob must be set before this factory runs,
        // because a later change to it does not rebind the handlers.
        s->func_on_continuous = mobileHandler(mob, &Mobile::do_walk, &mobWalkKey);
        s->func_on_frame = mobileHandler(mob, &Mobile::scan_on_frame_while_walking, &mobScanKey);
    }
    return s;
}

StatePtr VAStateLibrary::make_npc_attack(const VActorPtr& vactor) { return make("make_npc_attack", vactor, "attack"); }
StatePtr VAStateLibrary::make_npc_shoot(const VActorPtr& vactor) { return make("make_npc_shoot", vactor, "shoot"); }
StatePtr VAStateLibrary::make_npc_damage(const VActorPtr& vactor) { return make("make_npc_damage", vactor, "dmg"); }
StatePtr VAStateLibrary::make_npc_alert(const VActorPtr& vactor) { return make("make_npc_alert", vactor, "alert"); }
StatePtr VAStateLibrary::make_npc_raised(const VActorPtr& vactor) { return make("make_npc_raised", vactor, "raised"); }
StatePtr VAStateLibrary::make_npc_raising(const VActorPtr& vactor) {
    return make("make_npc_raising", vactor, "raising");
}
StatePtr VAStateLibrary::make_npc_lowering(const VActorPtr& vactor) {
    return make("make_npc_lowering", vactor, "lowering");
}
StatePtr VAStateLibrary::make_obj_idle(const VActorPtr& vactor) { return make("make_obj_idle", vactor, "idle"); }
StatePtr VAStateLibrary::make_obj_gen(const VActorPtr& vactor, const std::string& name) {
    // The name is passed on unchecked, so an empty or repeated one still makes a state.
    return make("make_obj_gen", vactor, name);
}

// The strings are the names by which these factories are called at run time, so renaming a method
// in C++ should leave its string alone.
ORVINT_REGISTER_STATICS(VAStateLibrary, "VAStateLibrary") {
    c.staticMethod("make_player_idle", &VAStateLibrary::make_player_idle)
        .staticMethod("make_player_walk", &VAStateLibrary::make_player_walk)
        .staticMethod("make_player_attack", &VAStateLibrary::make_player_attack)
        .staticMethod("make_player_damage", &VAStateLibrary::make_player_damage)
        .staticMethod("make_npc_idle", &VAStateLibrary::make_npc_idle)
        .staticMethod("make_npc_walk", &VAStateLibrary::make_npc_walk)
        .staticMethod("make_npc_attack", &VAStateLibrary::make_npc_attack)
        .staticMethod("make_npc_shoot", &VAStateLibrary::make_npc_shoot)
        .staticMethod("make_npc_damage", &VAStateLibrary::make_npc_damage)
        .staticMethod("make_npc_alert", &VAStateLibrary::make_npc_alert)
        .staticMethod("make_npc_raised", &VAStateLibrary::make_npc_raised)
        .staticMethod("make_npc_raising", &VAStateLibrary::make_npc_raising)
        .staticMethod("make_npc_lowering", &VAStateLibrary::make_npc_lowering)
        .staticMethod("make_obj_idle", &VAStateLibrary::make_obj_idle)
        .staticMethod("make_obj_gen", &VAStateLibrary::make_obj_gen);
}
