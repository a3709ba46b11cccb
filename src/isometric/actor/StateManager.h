// A small state machine on any plain engine actor, kept in the actor's value map (`VSMMacros`): a
// named state and a direction that name the animation, and eleven triggers (entering a state, the
// 0.1 s clock and its expiry, four direction and three action controls, every logic step) that
// shout the event registered for them in the current state ("_customEvent_" + name) to the
// actor's behaviours. Static operations and three statics; main thread. Called by the player's
// controller and the enemy behaviour.
//
// Expected order: initStateManager (or initStateManager2), the control initialisers and
// registrations, then forceState into the first state (which puts the registrations into effect).
// Each further initStateManager starts one more clock task, each control initialiser one more
// listener. A null actor (or, by name, a value that is no Actor) traces one line naming the
// operation and does nothing.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::models {
class Actor;
}

class StateManager {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using Dyn = platform::core::Dynamic;
    using Text = std::optional<std::string>;

    struct State {
        double timeResolution = 0.1;  // the clock's period in seconds
        double stepSize = 10;         // the engine's logic step in ms (set from Script.getStepSize)
        // The event slots in the order a state change fills them; the control names
        // addControlEvent accepts. Shared by name: a changed list applies to later calls.
        Dyn ControlBehaviors;
        // fire's message texts, one per depth of fires within fires: each keeps its capacity,
        // so a step's fires copy a slot's message without allocating.
        std::deque<std::string> fireTexts;
        std::size_t fireDepth = 0;
    };
    static State& state();
    static void resetStatics();

    static void copyAnimation(const ActorPtr& from, const ActorPtr& to);
    // Stores the direction, then asks for the animation of state and direction.
    static void setDirection(const ActorPtr& actor, const std::string& direction);
    static Text getDirection(const ActorPtr& actor);
    static Text getState(const ActorPtr& actor);
    // Into the current state again: nothing. Otherwise the expiry cleared, the current state as the
    // last, the new state's animation, every slot rewritten from the new state's registrations
    // ("" where it has none), then its init event fired.
    static void forceState(const ActorPtr& actor, const std::string& state);
    // Registers "_customEvent_" + event for the slot `control` of `state`; a control that is not
    // in ControlBehaviors is refused with the trace: Error: "<control>" is not a valid control.
    static void addControlEvent(const ActorPtr& actor, const std::string& state, const std::string& control,
                                const std::string& event);
    static void forceIdle(const ActorPtr& actor);
    // Each binds the named input control to its slot: a press fires it, a release nothing.
    static void initControlUp(const ActorPtr& actor, const std::string& control);
    static void initControlDown(const ActorPtr& actor, const std::string& control);
    static void initControlLeft(const ActorPtr& actor, const std::string& control);
    static void initControlRight(const ActorPtr& actor, const std::string& control);
    static void initControlAction1(const ActorPtr& actor, const std::string& control);
    static void initControlAction2(const ActorPtr& actor, const std::string& control);
    static void initControlAction3(const ActorPtr& actor, const std::string& control);
    // A task bound to the actor firing "ContinuousEvent" in every logic step.
    static void initControlContinuous(const ActorPtr& actor);
    // initStateManager(actor, "VSM", true).
    static void initStateManager2(const ActorPtr& actor);
    // A new queue, the id, with `reset` clock 0 and state, last state and direction "", the
    // animation, a new per-actor control list and a clock task bound to the actor: each run
    // advances the clock, fires the expiry event once the clock passes a positive expiry (which is
    // cleared first), then fires the frame event of whatever state is current by then.
    static void initStateManager(const ActorPtr& actor, const std::string& id, bool reset);

    // Shouts the text of the actor's slot when it has at least one character.
    static void fire(const ActorPtr& actor, const std::string& slot);
    // One run of the clock task.
    static void clockTick(const ActorPtr& actor);
};
