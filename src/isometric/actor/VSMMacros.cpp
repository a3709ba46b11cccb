/*
 * Keeps the working data of an actor's state machine (state, direction, clock, expiry, event
 * names, behaviour list) as named values on the actor itself, so these functions hold no state of
 * their own. Text, numbers and lists are read through helpers that turn a missing actor or an
 * unsuitable value into a neutral result. Writes check the actor first, and some also refuse an
 * unsuitable value, leaving the old one in place with a trace line. The functions store and report
 * only: comparing the clock with the expiry or acting on an event name is left to the caller.
 */
#include "isometric/actor/VSMMacros.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VAState.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>

using platform::core::Dynamic;

namespace {

// One trace line for an operation given no actor; false then.
bool haveMacroActor(const VSMMacros::ActorPtr& actor, const char* operation) {
    if (actor) return true;
    TRACE(std::string("VSMMacros.") + operation + ": no actor (null, or a value that is no Actor); nothing done");
    return false;
}

// The text is not checked: an empty string or an unknown state name is stored like any other.
void writeText(const VSMMacros::ActorPtr& actor, const char* operation, const std::string& key,
               const std::string& text) {
    if (haveMacroActor(actor, operation)) actor->setActorValue(key, Dynamic(text));
}

// The actor test has to come first, because the refusal below reads the actor's present value for
// its trace line.
void writeNumber(const VSMMacros::ActorPtr& actor, const char* operation, const std::string& key, double value) {
    if (!haveMacroActor(actor, operation)) return;
    // A NaN or infinity would stick: adding 1 to either leaves it as it is, so a clock holding one
    // could no longer count.
    if (!std::isfinite(value)) {
        TRACE(std::string("VSMMacros.") + operation + ": " + Dynamic(value).toString() +
              " is not a finite number; \"" + key + "\" keeps " + actor->getActorValue(key).toString());
        return;
    }
    actor->setActorValue(key, Dynamic(value));
}

// Lets an animation name be built when a part is absent: a state of "run" with no direction yields
// "run-".
std::string orEmpty(const VSMMacros::Text& text) { return text ? *text : std::string(); }

// A value that is not text is converted, so a stored number comes back as its written form. No
// result means that the actor is missing or that the value is null.
VSMMacros::Text textAt(const VSMMacros::ActorPtr& actor, const char* operation, const std::string& key) {
    if (!haveMacroActor(actor, operation)) return std::nullopt;
    const Dynamic v = actor->getActorValue(key);
    // Tested before the conversion, so that an absent value stays distinct from text.
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// Gives 0 for a missing actor, an absent value and a value of another type alike, so a caller
// cannot tell these from a stored 0.
double numberAt(const VSMMacros::ActorPtr& actor, const char* operation, const std::string& key) {
    if (!haveMacroActor(actor, operation)) return 0;
    const Dynamic v = actor->getActorValue(key);
    return v.isNumber() ? v.numberOrZero() : 0.0;
}

// Gives null for anything but an array, so callers need a single isArray test before they use the
// result.
Dynamic listAt(const VSMMacros::ActorPtr& actor, const char* operation, const std::string& key) {
    if (!haveMacroActor(actor, operation)) return {};
    Dynamic v = actor->getActorValue(key);
    return v.isArray() ? v : Dynamic();
}

}  // namespace

// The three general reads take any key, while the named accessors below fix theirs. They share the
// same helpers and so the same results for missing values.
VSMMacros::Text VSMMacros::readText(const ActorPtr& actor, const std::string& key) {
    return textAt(actor, "readText", key);
}
double VSMMacros::readNumber(const ActorPtr& actor, const std::string& key) {
    return numberAt(actor, "readNumber", key);
}
Dynamic VSMMacros::readList(const ActorPtr& actor, const std::string& key) { return listAt(actor, "readList", key); }

// Puts a fresh array in place of any earlier queue instead of emptying that one. Until a list is
// stored under the key, getQueue gives null, not an empty list.
void VSMMacros::newQueue(const ActorPtr& actor) {
    if (haveMacroActor(actor, "newQueue")) actor->setActorValue(QUEUE_KEY, Dynamic::array());
}
Dynamic VSMMacros::getQueue(const ActorPtr& actor) { return listAt(actor, "getQueue", QUEUE_KEY); }

void VSMMacros::newID(const ActorPtr& actor, const std::string& id) { writeText(actor, "newID", ID_KEY, id); }
VSMMacros::Text VSMMacros::getID(const ActorPtr& actor) { return textAt(actor, "getID", ID_KEY); }

VSMMacros::Text VSMMacros::getState(const ActorPtr& actor) { return textAt(actor, "getState", STATE_KEY); }
// Overwrites the state and nothing else: the last state, the state clock and the animation stay as
// they were. A caller that wants the old state kept has to read it and pass it to setLastState
// before this call.
void VSMMacros::setState(const ActorPtr& actor, const std::string& state) {
    writeText(actor, "setState", STATE_KEY, state);
}
VSMMacros::Text VSMMacros::getLastState(const ActorPtr& actor) { return textAt(actor, "getLastState", LAST_STATE_KEY); }
void VSMMacros::setLastState(const ActorPtr& actor, const std::string& state) {
    writeText(actor, "setLastState", LAST_STATE_KEY, state);
}
VSMMacros::Text VSMMacros::getDirection(const ActorPtr& actor) { return textAt(actor, "getDirection", DIRECTION_KEY); }
void VSMMacros::setDirection(const ActorPtr& actor, const std::string& direction) {
    writeText(actor, "setDirection", DIRECTION_KEY, direction);
}

// Builds the name from the state and direction of the source, not from the animation it is
// playing. The target's own state and direction values are not changed, so a later setAnimation on
// the target goes back to its own pair.
void VSMMacros::copyAnimation(const ActorPtr& from, const ActorPtr& to) {
    // The second test runs only if the first passes, so a call with both actors missing leaves one
    // trace line, not two.
    if (!haveMacroActor(from, "copyAnimation") || !haveMacroActor(to, "copyAnimation")) return;
    to->setAnimation(orEmpty(getState(from)) + "-" + orEmpty(getDirection(from)));
}

// The name is state, hyphen, direction: "run" and "up" select "run-up". Neither setState nor
// setDirection calls this, so it has to be called after them for the change to show.
void VSMMacros::setAnimation(const ActorPtr& actor) {
    if (!haveMacroActor(actor, "setAnimation")) return;
    actor->setAnimation(orEmpty(getState(actor)) + "-" + orEmpty(getDirection(actor)));
}

// Accepts a boolean or a number, since the value may have been stored as either. Of the numbers, 0
// and NaN count as false and the rest as true; null, text and lists are false.
bool VSMMacros::getInitBit(const ActorPtr& actor) {
    if (!haveMacroActor(actor, "getInitBit")) return false;
    const Dynamic v = actor->getActorValue(INIT_KEY);
    if (v.isBool()) return v.getBool();
    if (!v.isNumber()) return false;
    const double x = v.numberOrZero();
    return x != 0.0 && !std::isnan(x);
}
// Goes one way: it stores true, and no function here sets the bit back.
void VSMMacros::setInitBit(const ActorPtr& actor) {
    if (haveMacroActor(actor, "setInitBit")) actor->setActorValue(INIT_KEY, Dynamic(true));
}

// Null means that no list is stored, which differs from the empty list that initControlBehaviors
// leaves.
Dynamic VSMMacros::getControlBehaviors(const ActorPtr& actor) { return listAt(actor, "getControlBehaviors", CONTROL_BEHAVIORS_KEY); }

// Refuses a value that is not a list, null included, so this call cannot be used to remove the
// list. The entries themselves are not checked.
void VSMMacros::setControlBehaviors(const ActorPtr& actor, const Dynamic& list) {
    if (!haveMacroActor(actor, "setControlBehaviors")) return;
    if (!list.isArray()) {
        TRACE("VSMMacros.setControlBehaviors: " + list.toString() + " is no list; \"ControlBehaviors\" stays as it is");
        return;
    }
    actor->setActorValue(CONTROL_BEHAVIORS_KEY, list);
}

// Starts over with an empty list, dropping whatever was stored under the key, whether a list or
// not.
void VSMMacros::initControlBehaviors(const ActorPtr& actor) {
    if (haveMacroActor(actor, "initControlBehaviors")) actor->setActorValue(CONTROL_BEHAVIORS_KEY, Dynamic::array());
}

// Appends without looking for the name first, so adding the same behaviour twice gives two
// entries.
void VSMMacros::addControlBehavior(const ActorPtr& actor, const std::string& name) {
    if (!haveMacroActor(actor, "addControlBehavior")) return;
    const Dynamic list = getControlBehaviors(actor);
    if (list.isArray()) {
        // Nothing is written back after the push: this step relies on the value just read
        // referring to the same array that the actor holds. If reads gave a separate copy, the new
        // name would be lost.
        list.push(Dynamic(name));
    } else {
        // Reached when there is no list yet, and also when the key holds some other value, which
        // the new one-entry list replaces.
        actor->setActorValue(CONTROL_BEHAVIORS_KEY, Dynamic::array({Dynamic(name)}));
    }
}

// Creates the clock if needed: an absent or non-numeric value reads as 0, so the first call stores
// 1 and the third stores 3. The clock counts calls, not time, so its pace is that of the caller.
void VSMMacros::incrementStateClock(const ActorPtr& actor) {
    if (!haveMacroActor(actor, "incrementStateClock")) return;
    actor->setActorValue(CLOCK_KEY, Dynamic(getStateClock(actor) + 1.0));
}
double VSMMacros::getStateClock(const ActorPtr& actor) { return numberAt(actor, "getStateClock", CLOCK_KEY); }
// Takes any finite value, negative ones and fractions included; setting 0 restarts the count.
void VSMMacros::setStateClock(const ActorPtr& actor, double value) {
    writeNumber(actor, "setStateClock", CLOCK_KEY, value);
}
// An expiry that was never set reads as 0, the same as one set to 0, so a caller that compares the
// clock with it has to decide what 0 means.
double VSMMacros::getExpiry(const ActorPtr& actor) { return numberAt(actor, "getExpiry", EXPIRY_KEY); }
void VSMMacros::setExpiry(const ActorPtr& actor, double value) { writeNumber(actor, "setExpiry", EXPIRY_KEY, value); }

// The slot accessors: each key is the accessor's name without get or set.
#define VSM_SLOT(Slot)                                                                                 \
    VSMMacros::Text VSMMacros::get##Slot(const ActorPtr& actor) { return textAt(actor, "get" #Slot, #Slot); }     \
    void VSMMacros::set##Slot(const ActorPtr& actor, const std::string& event) {                       \
        writeText(actor, "set" #Slot, #Slot, event);                                                   \
    }
// Each line defines a getter and a setter: ExpiryEvent gives getExpiryEvent and setExpiryEvent,
// both using the key "ExpiryEvent". The key and the names in the trace lines are spelled from the
// macro argument, so renaming a slot also changes where its value is stored. The setters only
// record the name and do not raise the event.
VSM_SLOT(ExpiryEvent)
VSM_SLOT(FrameEvent)
VSM_SLOT(InitEvent)
VSM_SLOT(UpEvent)
VSM_SLOT(DownEvent)
VSM_SLOT(LeftEvent)
VSM_SLOT(RightEvent)
VSM_SLOT(Action1Event)
VSM_SLOT(Action2Event)
VSM_SLOT(Action3Event)
VSM_SLOT(ContinuousEvent)
#undef VSM_SLOT

void VSMMacros::addControl(const ActorPtr& actor, const std::string& control, const Dynamic& listener) {
    // The binding is the isometric actor's own: the engine's per-control list and a record on the
    // actor, so the listener leaves the list when the actor dies.
    if (haveMacroActor(actor, "addControl")) VAState::addControl(actor, control, listener);
}

// The names here are separate string literals, so renaming a C++ function does not rename what
// callers by name see. The slot macro registers nothing: a new slot needs its own get and set
// entries in this list.
ORVINT_REGISTER_STATICS(VSMMacros, "VSMMacros") {
    // The keys are registered by address and read-only, so code working by name can use the same
    // keys as the accessors without repeating their text.
    c.staticReadOnly("QUEUE_KEY", &VSMMacros::QUEUE_KEY)
        .staticReadOnly("ID_KEY", &VSMMacros::ID_KEY)
        .staticReadOnly("STATE_KEY", &VSMMacros::STATE_KEY)
        .staticReadOnly("LAST_STATE_KEY", &VSMMacros::LAST_STATE_KEY)
        .staticReadOnly("DIRECTION_KEY", &VSMMacros::DIRECTION_KEY)
        .staticReadOnly("CLOCK_KEY", &VSMMacros::CLOCK_KEY)
        .staticReadOnly("EXPIRY_KEY", &VSMMacros::EXPIRY_KEY)
        .staticReadOnly("INIT_KEY", &VSMMacros::INIT_KEY)
        .staticReadOnly("CONTROL_BEHAVIORS_KEY", &VSMMacros::CONTROL_BEHAVIORS_KEY)
        .staticReadOnly("REGISTRATION_PREFIX", &VSMMacros::REGISTRATION_PREFIX)
        .staticMethod("readText", &VSMMacros::readText)
        .staticMethod("readNumber", &VSMMacros::readNumber)
        .staticMethod("readList", &VSMMacros::readList)
        .staticMethod("newQueue", &VSMMacros::newQueue)
        .staticMethod("getQueue", &VSMMacros::getQueue)
        .staticMethod("newID", &VSMMacros::newID)
        .staticMethod("getID", &VSMMacros::getID)
        .staticMethod("getState", &VSMMacros::getState)
        .staticMethod("setState", &VSMMacros::setState)
        .staticMethod("getLastState", &VSMMacros::getLastState)
        .staticMethod("setLastState", &VSMMacros::setLastState)
        .staticMethod("getDirection", &VSMMacros::getDirection)
        .staticMethod("setDirection", &VSMMacros::setDirection)
        .staticMethod("copyAnimation", &VSMMacros::copyAnimation)
        .staticMethod("setAnimation", &VSMMacros::setAnimation)
        .staticMethod("getInitBit", &VSMMacros::getInitBit)
        .staticMethod("setInitBit", &VSMMacros::setInitBit)
        .staticMethod("getControlBehaviors", &VSMMacros::getControlBehaviors)
        .staticMethod("setControlBehaviors", &VSMMacros::setControlBehaviors)
        .staticMethod("initControlBehaviors", &VSMMacros::initControlBehaviors)
        .staticMethod("addControlBehavior", &VSMMacros::addControlBehavior)
        .staticMethod("incrementStateClock", &VSMMacros::incrementStateClock)
        .staticMethod("getStateClock", &VSMMacros::getStateClock)
        .staticMethod("setStateClock", &VSMMacros::setStateClock)
        .staticMethod("getExpiry", &VSMMacros::getExpiry)
        .staticMethod("setExpiry", &VSMMacros::setExpiry)
        .staticMethod("getExpiryEvent", &VSMMacros::getExpiryEvent)
        .staticMethod("setExpiryEvent", &VSMMacros::setExpiryEvent)
        .staticMethod("getFrameEvent", &VSMMacros::getFrameEvent)
        .staticMethod("setFrameEvent", &VSMMacros::setFrameEvent)
        .staticMethod("getInitEvent", &VSMMacros::getInitEvent)
        .staticMethod("setInitEvent", &VSMMacros::setInitEvent)
        .staticMethod("getUpEvent", &VSMMacros::getUpEvent)
        .staticMethod("setUpEvent", &VSMMacros::setUpEvent)
        .staticMethod("getDownEvent", &VSMMacros::getDownEvent)
        .staticMethod("setDownEvent", &VSMMacros::setDownEvent)
        .staticMethod("getLeftEvent", &VSMMacros::getLeftEvent)
        .staticMethod("setLeftEvent", &VSMMacros::setLeftEvent)
        .staticMethod("getRightEvent", &VSMMacros::getRightEvent)
        .staticMethod("setRightEvent", &VSMMacros::setRightEvent)
        .staticMethod("getAction1Event", &VSMMacros::getAction1Event)
        .staticMethod("setAction1Event", &VSMMacros::setAction1Event)
        .staticMethod("getAction2Event", &VSMMacros::getAction2Event)
        .staticMethod("setAction2Event", &VSMMacros::setAction2Event)
        .staticMethod("getAction3Event", &VSMMacros::getAction3Event)
        .staticMethod("setAction3Event", &VSMMacros::setAction3Event)
        .staticMethod("getContinuousEvent", &VSMMacros::getContinuousEvent)
        .staticMethod("setContinuousEvent", &VSMMacros::setContinuousEvent)
        .staticMethod("addControl", &VSMMacros::addControl);
}
