// The standard states of the game's actors, one static factory each: a new `VAState` for the
// given actor with its name and handlers bound. The factories neither add the state to the actor
// nor make it current; the state builders (`Player.makeStates`, `Mobile.makeStates`,
// `VObject.makeStates`) do. No event names, no expiries. A null actor gives null and traces.
#pragma once

#include <memory>
#include <string>

class VActor;
class VAState;

class VAStateLibrary {
public:
    using StatePtr = std::shared_ptr<VAState>;
    using VActorPtr = std::shared_ptr<VActor>;

    // The player's: "idle" and "walk" walk, jump (action1) and attack (action2); "attack" and
    // "dmg" have no handlers.
    static StatePtr make_player_idle(const VActorPtr& vactor);
    static StatePtr make_player_walk(const VActorPtr& vactor);
    static StatePtr make_player_attack(const VActorPtr& vactor);
    static StatePtr make_player_damage(const VActorPtr& vactor);
    // A character's: only "walk" has handlers, its `mob`'s walk (continuous) and walking scan
    // (frame), bound to the character the actor has now; without one it binds nothing.
    static StatePtr make_npc_idle(const VActorPtr& vactor);
    static StatePtr make_npc_walk(const VActorPtr& vactor);
    static StatePtr make_npc_attack(const VActorPtr& vactor);
    static StatePtr make_npc_shoot(const VActorPtr& vactor);
    static StatePtr make_npc_damage(const VActorPtr& vactor);
    static StatePtr make_npc_alert(const VActorPtr& vactor);
    static StatePtr make_npc_raised(const VActorPtr& vactor);
    static StatePtr make_npc_raising(const VActorPtr& vactor);
    static StatePtr make_npc_lowering(const VActorPtr& vactor);
    // A game object's: no handlers.
    static StatePtr make_obj_idle(const VActorPtr& vactor);
    static StatePtr make_obj_gen(const VActorPtr& vactor, const std::string& name);
};
