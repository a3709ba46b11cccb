// The storage of the plain-actor state machine (`StateManager`): one typed read and write per key
// of the actor's value map, the animation name from state and direction, the clock's tick and the
// binding of a key-state listener to a named control. Static operations only, no state of its own;
// main thread. Called by `StateManager` and by behaviours that read the machine's values.
//
// Reads of an absent key give its neutral value: no text (std::nullopt, null by name), 0, false or
// no list (null). A null actor (or, by name, a value that is no Actor) traces one line naming the
// operation and reads or writes nothing.
#pragma once

#include "platform/core/Dynamic.h"

#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::models {
class Actor;
}

class VSMMacros {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using Dyn = platform::core::Dynamic;
    using Text = std::optional<std::string>;

    // The keys, as behaviours that know them read them through the value map.
    static inline const std::string QUEUE_KEY = "VSMStateQueue";
    static inline const std::string ID_KEY = "VSMID";
    static inline const std::string STATE_KEY = "CurrentState";
    static inline const std::string LAST_STATE_KEY = "LastState";
    static inline const std::string DIRECTION_KEY = "CurrentDirection";
    static inline const std::string CLOCK_KEY = "StateClock";
    static inline const std::string EXPIRY_KEY = "Expiry";
    static inline const std::string INIT_KEY = "Init";
    static inline const std::string CONTROL_BEHAVIORS_KEY = "ControlBehaviors";
    // Prefix of a state's registrations: "vsm" + state + slot ("vsmidleAction1Event").
    static inline const std::string REGISTRATION_PREFIX = "vsm";

    // ---- generic reads (also the slots and registrations of StateManager) ----
    // The stored value's text form; no text when absent (or null).
    static Text readText(const ActorPtr& actor, const std::string& key);
    // A stored int or float; 0 for anything else and when absent.
    static double readNumber(const ActorPtr& actor, const std::string& key);
    // The stored list itself (not a copy); null for anything else and when absent.
    static Dyn readList(const ActorPtr& actor, const std::string& key);

    // ---- the keys, in declaration order ----
    static void newQueue(const ActorPtr& actor);
    static Dyn getQueue(const ActorPtr& actor);
    static void newID(const ActorPtr& actor, const std::string& id);
    static Text getID(const ActorPtr& actor);
    static Text getState(const ActorPtr& actor);
    static void setState(const ActorPtr& actor, const std::string& state);
    static Text getLastState(const ActorPtr& actor);
    static void setLastState(const ActorPtr& actor, const std::string& state);
    static Text getDirection(const ActorPtr& actor);
    static void setDirection(const ActorPtr& actor, const std::string& direction);
    // Asks `to` for the animation named from `from`'s state and direction; `from` is only read.
    static void copyAnimation(const ActorPtr& from, const ActorPtr& to);
    // Asks the actor for state + "-" + direction; an absent text counts as empty ("-" for both).
    static void setAnimation(const ActorPtr& actor);
    // True for a stored true or a non-zero number (NaN is none); false otherwise.
    static bool getInitBit(const ActorPtr& actor);
    static void setInitBit(const ActorPtr& actor);
    static Dyn getControlBehaviors(const ActorPtr& actor);
    // A value that is no list is refused (traced); the list is stored, not copied.
    static void setControlBehaviors(const ActorPtr& actor, const Dyn& list);
    static void initControlBehaviors(const ActorPtr& actor);
    // Appends to the stored list; without one (absent or no list) stores a new list of `name`.
    static void addControlBehavior(const ActorPtr& actor, const std::string& name);
    // Stores the clock plus 1 (an absent clock counts 0).
    static void incrementStateClock(const ActorPtr& actor);
    static double getStateClock(const ActorPtr& actor);
    // A value that is not finite is refused (traced): the clock keeps its value, since a NaN or
    // infinite clock would stop counting or expire every state at once.
    static void setStateClock(const ActorPtr& actor, double value);
    static double getExpiry(const ActorPtr& actor);
    // Not finite: refused (traced), as for the clock.
    static void setExpiry(const ActorPtr& actor, double value);

    // ---- the event slots: the message name each trigger shouts, "" for none ----
    static Text getExpiryEvent(const ActorPtr& actor);
    static void setExpiryEvent(const ActorPtr& actor, const std::string& event);
    static Text getFrameEvent(const ActorPtr& actor);
    static void setFrameEvent(const ActorPtr& actor, const std::string& event);
    static Text getInitEvent(const ActorPtr& actor);
    static void setInitEvent(const ActorPtr& actor, const std::string& event);
    static Text getUpEvent(const ActorPtr& actor);
    static void setUpEvent(const ActorPtr& actor, const std::string& event);
    static Text getDownEvent(const ActorPtr& actor);
    static void setDownEvent(const ActorPtr& actor, const std::string& event);
    static Text getLeftEvent(const ActorPtr& actor);
    static void setLeftEvent(const ActorPtr& actor, const std::string& event);
    static Text getRightEvent(const ActorPtr& actor);
    static void setRightEvent(const ActorPtr& actor, const std::string& event);
    static Text getAction1Event(const ActorPtr& actor);
    static void setAction1Event(const ActorPtr& actor, const std::string& event);
    static Text getAction2Event(const ActorPtr& actor);
    static void setAction2Event(const ActorPtr& actor, const std::string& event);
    static Text getAction3Event(const ActorPtr& actor);
    static void setAction3Event(const ActorPtr& actor, const std::string& event);
    static Text getContinuousEvent(const ActorPtr& actor);
    static void setContinuousEvent(const ActorPtr& actor, const std::string& event);

    // Appends `listener` (called with pressed, released, the list) to the engine's list for
    // `control` (made when missing; one list serves every actor), turns key-state polling on and
    // records the pair on the actor, so the listener leaves the list when the actor dies or is
    // recycled. A null actor, a listener that is no function or an engine without per-control
    // lists (no scene) binds nothing and traces one line.
    static void addControl(const ActorPtr& actor, const std::string& control, const Dyn& listener);
};
