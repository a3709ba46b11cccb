/*
 * Offers one factory for each player, NPC and object state and registers them all as static
 * methods. A factory takes the actor and returns a shared state pointer, which is null in every
 * case here. The class is registered for its statics alone, so no constructor or fields are
 * described.
 */
#include "isometric/VAStateLibrary.h"

#include "isometric/VAState.h"
#include "isometric/VActor.h"
#include "platform/core/ClassBuilder.h"

using StatePtr = VAStateLibrary::StatePtr;
using VActorPtr = VAStateLibrary::VActorPtr;

// The actor parameter is unnamed because it is not read; the result is null for any actor, a null
// one included, and callers must test it before use.
StatePtr VAStateLibrary::make_player_idle(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_player_walk(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_player_attack(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_player_damage(const VActorPtr&) { return nullptr; }
// The NPC factories have the same signature as the player ones, so a caller can hold any of them
// in one function pointer type.
StatePtr VAStateLibrary::make_npc_idle(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_walk(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_attack(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_shoot(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_damage(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_alert(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_raised(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_raising(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_npc_lowering(const VActorPtr&) { return nullptr; }
StatePtr VAStateLibrary::make_obj_idle(const VActorPtr&) { return nullptr; }
// Differs from the others in taking a string as well, so it does not fit a pointer to the
// one-argument factories.
StatePtr VAStateLibrary::make_obj_gen(const VActorPtr&, const std::string&) { return nullptr; }

// The strings are the look-up keys: renaming a factory in C++ leaves by-name callers working only
// while its string here stays the same.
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
