/*
 * Turns clock runs, input presses and state changes into shouted events, with the per-actor data
 * kept on the actor itself. addControlEvent stores a message under state and control; forceState
 * copies the new state's messages into the plain slots; fire reads a slot and shouts it. Periodic
 * tasks and control listeners reach fire through callables that hold the actor weakly. A
 * registration therefore takes effect only when its state is next entered. The statics shared by
 * all actors are the clock period, the step size, the slot list and fire's message buffers.
 */
#include "isometric/actor/StateManager.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/utils/Utils.h"
#include "isometric/actor/VSMMacros.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

using platform::core::Dynamic;
using Script = com::quorbel::behavior::Script;

namespace {

// Builds the starting statics for both the first use and a reset, so the two cannot drift apart.
StateManager::State fresh() {
    StateManager::State s;
    // Asked for on each build, so a reset takes the engine's step size of that moment over the
    // default of 10.
    s.stepSize = Script::getStepSize();
    s.ControlBehaviors = Dynamic::array({"UpEvent", "DownEvent", "LeftEvent", "RightEvent", "InitEvent", "FrameEvent",
                                         "ExpiryEvent", "ContinuousEvent", "Action1Event", "Action2Event",
                                         "Action3Event"});
    return s;
}

// The guard the operations start with. `operation` is the name put in the trace, so a missing
// actor in fire reads "StateManager.fire: no actor ...".
bool haveActor(const StateManager::ActorPtr& actor, const char* operation) {
    if (actor) return true;
    TRACE(std::string("StateManager.") + operation + ": no actor (null, or a value that is no Actor); nothing done");
    return false;
}

const std::string EVENT_PREFIX = "_customEvent_";

// A callable that fires `slot` on the actor when it is still there. Held weakly: the engine's
// lists and tasks, and the actor's own listener records, hold these callables.
Dynamic slotFirer(const StateManager::ActorPtr& actor, std::string slot, bool onPressOnly) {
    // The slot name is moved into the callable because it runs long after the caller's string is
    // gone.
    return Dynamic::function([weak = std::weak_ptr(actor), slot = std::move(slot), onPressOnly](auto& args) {
        // The empty test comes first, since args[0] exists only when an argument was passed. A
        // missing or false first argument counts as a release and fires nothing.
        if (onPressOnly && (args.empty() || !platform::core::fromDynamic<bool>(args[0]))) return Dynamic();
        // The lock also keeps the actor alive until its handlers have returned.
        if (const auto a = weak.lock()) StateManager::fire(a, slot);
        return Dynamic();
    });
}

// Checks the actor under the public initialiser's name, so the trace names the call the user made
// and not this helper.
void bindControl(const StateManager::ActorPtr& actor, const char* operation, const std::string& control,
                 const char* slot) {
    if (!haveActor(actor, operation)) return;
    VSMMacros::addControl(actor, control, slotFirer(actor, slot, true));
}

}  // namespace

StateManager::State& StateManager::state() {
    static State s = fresh();
    return s;
}

// Assigned in place: the registered static fields point into this object. It belongs between
// fires, as the buffers and their depth are replaced too.
void StateManager::resetStatics() { state() = fresh(); }

// Looks straight into the actor's map first, which spares making a string for the usual case of a
// stored string. No map, no such slot or a value of another type goes through readText instead,
// and absent or empty text is not shouted.
void StateManager::fire(const ActorPtr& actor, const std::string& slot) {
    if (!haveActor(actor, "fire")) return;
    const auto map = actor->registry.getMap();
    const Dynamic* value = map ? map->find(slot) : nullptr;
    if (!value || !value->isString()) {
        const Text message = VSMMacros::readText(actor, slot);
        if (message && !message->empty()) actor->shout(*message, Dynamic());
        return;
    }
    // forceState writes "" into slots the state has no event for, so those triggers end here.
    if (value->getString().empty()) return;
    // Copied: a handler may enter another state, which rewrites the slot, while it is heard.
    auto& s = state();
    // A deque keeps references to its elements valid when it grows at the end, so a nested fire
    // can add a buffer while the outer one's `message` is still in use. Depth 0 uses fireTexts[0];
    // a fire from within its handlers runs at depth 1 and uses fireTexts[1].
    if (s.fireTexts.size() <= s.fireDepth) s.fireTexts.emplace_back();
    std::string& message = s.fireTexts[s.fireDepth];
    message = value->getString();
    // Raised before the shout, so a fire inside a handler takes the next buffer and leaves this
    // text alone.
    ++s.fireDepth;
    try {
        actor->shout(message, Dynamic());
    } catch (...) {
        // Depth must come back down on a throw as well; otherwise later fires would start one
        // buffer too deep.
        --s.fireDepth;
        throw;
    }
    --s.fireDepth;
}

// One run advances the clock, handles the expiry and ends with the frame event, in that order.
void StateManager::clockTick(const ActorPtr& actor) {
    if (!haveActor(actor, "clockTick")) return;
    const double expiry = VSMMacros::getExpiry(actor);
    VSMMacros::incrementStateClock(actor);
    // Strictly greater: with an expiry of 3, a clock of 3 does not fire yet, and the first reading
    // above 3 does. An expiry of 0 or less means none is set.
    if (expiry > 0 && VSMMacros::getStateClock(actor) > expiry) {
        // Cleared before the handlers run, so an expiry they set for a new state survives, and the
        // old one cannot fire again on the next run.
        VSMMacros::setExpiry(actor, 0);
        fire(actor, "ExpiryEvent");
    }
    // Read after the expiry's handlers: a state they entered fires its own frame event.
    fire(actor, "FrameEvent");
}

void StateManager::copyAnimation(const ActorPtr& from, const ActorPtr& to) {
    if (haveActor(from, "copyAnimation") && haveActor(to, "copyAnimation")) VSMMacros::copyAnimation(from, to);
}

void StateManager::setDirection(const ActorPtr& actor, const std::string& direction) {
    if (!haveActor(actor, "setDirection")) return;
    VSMMacros::setDirection(actor, direction);
    VSMMacros::setAnimation(actor);
}

StateManager::Text StateManager::getDirection(const ActorPtr& actor) {
    return haveActor(actor, "getDirection") ? VSMMacros::getDirection(actor) : std::nullopt;
}

StateManager::Text StateManager::getState(const ActorPtr& actor) {
    return haveActor(actor, "getState") ? VSMMacros::getState(actor) : std::nullopt;
}

// Order matters throughout: the old state is saved before it is overwritten, the animation is
// chosen from the new state, and the slots are filled before any handler can run.
void StateManager::forceState(const ActorPtr& actor, const std::string& newState) {
    if (!haveActor(actor, "forceState")) return;
    // An absent current state differs from every text, the empty one included.
    const Text current = VSMMacros::getState(actor);
    // Forcing "walk" while in "walk" neither restarts its expiry nor fires InitEvent again.
    if (current && *current == newState) return;
    // An expiry belongs to the state that set it; left standing, it would go off in the new one.
    VSMMacros::setExpiry(actor, 0);
    VSMMacros::setLastState(actor, current ? *current : std::string());
    VSMMacros::setState(actor, newState);
    VSMMacros::setAnimation(actor);
    // Held: nothing below calls out, but the list is the scripts' to replace.
    const auto slots = state().ControlBehaviors.getArray();
    // If ControlBehaviors has been replaced by something that is no array, the slots keep their
    // old texts and InitEvent still fires from its slot.
    if (slots) {
        for (std::size_t i = 0; i < slots->size(); ++i) {
            const Dynamic& slot = (*slots)[i];
            if (!slot.isString()) continue;
            // For state "walk" and slot "UpEvent" the key is the registration prefix followed by
            // "walkUpEvent", the same key addControlEvent writes.
            const Text registered =
                VSMMacros::readText(actor, VSMMacros::REGISTRATION_PREFIX + newState + slot.getString());
            // The empty string is written on purpose: skipping it would leave the previous state's
            // event active in this state.
            actor->setActorValue(slot.getString(), Dynamic(registered ? *registered : std::string()));
        }
    }
    // Last: its handlers may change the state again, and nothing here runs after them.
    fire(actor, "InitEvent");
}

// Only stores the registration. The live slots stay as they are, even when `stateName` is the
// current state, until forceState enters that state from another.
void StateManager::addControlEvent(const ActorPtr& actor, const std::string& stateName, const std::string& control,
                                   const std::string& event) {
    if (!haveActor(actor, "addControlEvent")) return;
    if (!com::quorbel::utils::Utils::contains(state().ControlBehaviors, Dynamic(control))) {
        TRACE("Error: \"" + control + "\" is not a valid control.");
        return;
    }
    // State "walk", control "UpEvent" and event "jump" store "_customEvent_jump" under the prefix
    // plus "walkUpEvent".
    actor->setActorValue(VSMMacros::REGISTRATION_PREFIX + stateName + control, Dynamic(EVENT_PREFIX + event));
}

// Goes through forceState, so an actor already in "idle" is left untouched.
void StateManager::forceIdle(const ActorPtr& actor) {
    if (haveActor(actor, "forceIdle")) forceState(actor, "idle");
}

// This and the six initialisers below differ only in the slot. Each slot name must match an entry
// of ControlBehaviors, or forceState would never fill it.
void StateManager::initControlUp(const ActorPtr& actor, const std::string& control) {
    bindControl(actor, "initControlUp", control, "UpEvent");
}
void StateManager::initControlDown(const ActorPtr& actor, const std::string& control) {
    bindControl(actor, "initControlDown", control, "DownEvent");
}
void StateManager::initControlLeft(const ActorPtr& actor, const std::string& control) {
    bindControl(actor, "initControlLeft", control, "LeftEvent");
}
void StateManager::initControlRight(const ActorPtr& actor, const std::string& control) {
    bindControl(actor, "initControlRight", control, "RightEvent");
}
void StateManager::initControlAction1(const ActorPtr& actor, const std::string& control) {
    bindControl(actor, "initControlAction1", control, "Action1Event");
}
void StateManager::initControlAction2(const ActorPtr& actor, const std::string& control) {
    bindControl(actor, "initControlAction2", control, "Action2Event");
}
void StateManager::initControlAction3(const ActorPtr& actor, const std::string& control) {
    bindControl(actor, "initControlAction3", control, "Action3Event");
}

// The callable is made with onPressOnly false, so it fires on each run whatever arguments the task
// passes.
void StateManager::initControlContinuous(const ActorPtr& actor) {
    if (!haveActor(actor, "initControlContinuous")) return;
    // Milliseconds over 1000 is under one: the task's interval is 0, and it runs in every step.
    Script::runPeriodically(state().stepSize / 1000, slotFirer(actor, "ContinuousEvent", false), actor);
}

void StateManager::initStateManager2(const ActorPtr& actor) {
    if (haveActor(actor, "initStateManager2")) initStateManager(actor, "VSM", true);
}

// Without `reset` the stored clock, state and direction are kept, and the animation is asked for
// from those.
void StateManager::initStateManager(const ActorPtr& actor, const std::string& id, bool reset) {
    if (!haveActor(actor, "initStateManager")) return;
    VSMMacros::newQueue(actor);
    VSMMacros::newID(actor, id);
    if (reset) {
        VSMMacros::setStateClock(actor, 0);
        // With the state empty, a following forceState into any named state counts as a change and
        // so fills the slots.
        VSMMacros::setState(actor, "");
        VSMMacros::setLastState(actor, "");
        VSMMacros::setDirection(actor, "");
    }
    VSMMacros::setAnimation(actor);
    VSMMacros::initControlBehaviors(actor);
    // Holds the actor weakly, so the clock task does not keep alive the actor it is bound to.
    auto tick = Dynamic::function([weak = std::weak_ptr(actor)](auto&) {
        if (const auto a = weak.lock()) clockTick(a);
        return Dynamic();
    });
    // Seconds to milliseconds: 1000 * 0.1 gives a run every 100 ms. The period is read here once,
    // so a later change to timeResolution affects only clocks started after it.
    Script::runPeriodically(1000 * state().timeResolution, tick, actor);
}

ORVINT_STATIC_STATE(StateManager, "StateManager");

// The static fields are bound to the members of state() itself, so a value set by name is what the
// operations above read next.
ORVINT_REGISTER_STATICS(StateManager, "StateManager") {
    auto& s = StateManager::state();
    c.staticField("timeResolution", &s.timeResolution)
        .staticField("stepSize", &s.stepSize)
        .staticField("ControlBehaviors", &s.ControlBehaviors)
        .staticMethod("copyAnimation", &StateManager::copyAnimation)
        .staticMethod("setDirection", &StateManager::setDirection)
        .staticMethod("getDirection", &StateManager::getDirection)
        .staticMethod("getState", &StateManager::getState)
        .staticMethod("forceState", &StateManager::forceState)
        .staticMethod("addControlEvent", &StateManager::addControlEvent)
        .staticMethod("forceIdle", &StateManager::forceIdle)
        .staticMethod("initControlUp", &StateManager::initControlUp)
        .staticMethod("initControlDown", &StateManager::initControlDown)
        .staticMethod("initControlLeft", &StateManager::initControlLeft)
        .staticMethod("initControlRight", &StateManager::initControlRight)
        .staticMethod("initControlAction1", &StateManager::initControlAction1)
        .staticMethod("initControlAction2", &StateManager::initControlAction2)
        .staticMethod("initControlAction3", &StateManager::initControlAction3)
        .staticMethod("initControlContinuous", &StateManager::initControlContinuous)
        .staticMethod("initStateManager2", &StateManager::initStateManager2)
        .staticMethod("initStateManager", &StateManager::initStateManager)
        .staticMethod("fire", &StateManager::fire)
        .staticMethod("clockTick", &StateManager::clockTick);
}
