// VActor: its states. The state queue, direction codes and animation names.
#include "isometric/actor/VActor.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Player.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/actor/VActorType.h"
#include "isometric/world/VObject.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using vactor_detail::ownerText;

namespace {

constexpr const char* IDLE = "idle";

bool enginePaused() {
    const com::quorbel::Engine* engine = com::quorbel::Engine::get();
    return engine && engine->isPaused();
}

// The seven controls of a player-controlled actor, in the order they are bound.
constexpr std::array<std::pair<const char*, VAStateSlot>, 7> CONTROLS{{{"up", VAStateSlot::up},
                                                                        {"down", VAStateSlot::down},
                                                                        {"left", VAStateSlot::left},
                                                                        {"right", VAStateSlot::right},
                                                                        {"action1", VAStateSlot::action1},
                                                                        {"action2", VAStateSlot::action2},
                                                                        {"action3", VAStateSlot::action3}}};

// A function value that fires one slot of the actor while it lives. It holds the actor weakly:
// the engine's task list and control lists must not keep a removed actor alive.
Dynamic slotFiring(const std::weak_ptr<VActor>& weak, VAStateSlot slot, bool onPressOnly) {
    return Dynamic::function([weak, slot, onPressOnly](DynamicArray& args) {
        if (onPressOnly && !(args.size() > 0 && platform::core::fromDynamic<bool>(args[0]))) return Dynamic();
        if (enginePaused() && !onPressOnly) return Dynamic();
        if (const auto va = weak.lock()) va->fireSlot(slot);
        return Dynamic();
    });
}

}  // namespace

void VActor::statesHook() {
    if (!vat || !vat->useStateManager || !vat->player) return;
    isPlayer = true;
    initializeVAState(true);
}

void VActor::initializeVAState(bool isPlayerControlled) {
    const auto self = std::static_pointer_cast<VActor>(weak_from_this().lock());
    if (isPlayer) {
        Player::makeStates(self);
    } else if (isNPC) {
        if (const auto m = mob.lock()) m->makeStates(self);
    } else if (isObject) {
        if (const auto o = vobject.lock()) o->makeStates();
    }
    setAnimation();

    const auto actor = owner.lock();
    if (!actor) {
        // The tasks and control listeners end with the engine actor; without one they would
        // run for ever.
        TRACE("VActor.initializeVAState: no engine actor; no state tasks or controls");
        return;
    }
    // Both intervals cut to 0 ms: each task runs on every logic step, the continuous one first.
    const std::weak_ptr<VActor> weak = self;
    com::quorbel::behavior::Script::runPeriodically(0.00001, slotFiring(weak, VAStateSlot::continuous, false), actor);
    com::quorbel::behavior::Script::runPeriodically(0.0001, slotFiring(weak, VAStateSlot::frame, false), actor);

    if (isPlayerControlled) {
        for (const auto& [control, slot] : CONTROLS) VAState::addControl(actor, control, slotFiring(weak, slot, true));
        TRACE("TODO  initializevastate for player carry over state from previous map if applicable else initialize");
        return;
    }
    const auto m = mob.lock();
    if (!m) return;
    const auto& index = m->index;
    const std::optional<std::string> defaultState = index ? index->defaultstate : std::nullopt;
    if (!defaultState) {
        IsoErrors::report("VA11", "Invalid state null for " + ownerText(*this));
    } else if (*defaultState != IDLE) {
        forceState(*defaultState);
    }
    if (index && index->defaultdir != direction) {
        direction = index->defaultdir;
        setAnimation();
    }
}

void VActor::forceState(const std::string& name, std::int32_t expiry, bool clearQueue) {
    if (name == getStateName()) return;
    const bool toIdle = name == IDLE;
    const std::shared_ptr<VAState> next = toIdle ? idleState : getState(name);
    if (!toIdle && !next) {
        // Reported before anything changes: the actor keeps its queue and its last state.
        IsoErrors::report("VA11", "Invalid state " + name + " for " + ownerText(*this));
        return;
    }
    lastState = currentState();
    if (clearQueue) stateQueue = {};
    if (!toIdle) {
        stateQueue.insert(stateQueue.begin(), next);
        next->expiry = expiry;
    }
    setAnimation();
    if (next) next->initEvent();
}

void VActor::requestState(const std::string& name, std::int32_t expiry) {
    if (name == getStateName()) return;
    lastState = currentState();
    if (name == IDLE) return;
    const auto s = getState(name);
    if (!s) {
        IsoErrors::report("VA12", "Invalid state " + name);
        return;
    }
    stateQueue.push_back(s);
    s->expiry = expiry;
}

void VActor::nextState() {
    if (currentState() == idleState) return;
    lastState = stateQueue.front();
    stateQueue.erase(stateQueue.begin());
    // An actor without an idle state may be left with no current state: nothing to fire then.
    if (const auto now = currentState()) now->initEvent();
}

std::shared_ptr<VAState> VActor::getState(const std::string& name) const {
    for (const auto& s : states) {
        if (s && s->name == name) return s;
    }
    return nullptr;
}

std::shared_ptr<VAState> VActor::currentState() const { return stateQueue.empty() ? idleState : stateQueue.front(); }

std::string VActor::getStateName() const {
    if (!idleState) return IDLE;
    const auto s = currentState();
    // A null queued by name reads as the idle name, not as a crash.
    return s ? s->name : IDLE;
}

std::string VActor::stateString() const { return getStateName() + "-" + std::to_string(direction); }

void VActor::setAnimation() {
    if (const auto actor = owner.lock()) actor->setAnimation(stateString());
}

void VActor::copyAnimation(const ActorPtr& actor) {
    if (!actor) {
        TRACE("VActor.copyAnimation: no actor; nothing changed");
        return;
    }
    actor->setAnimation(stateString());
}

void VActor::setDirection(std::int32_t code) {
    if (code == direction) return;
    direction = code;
    setAnimation();
}

void VActor::setDirectionToAngle(double degrees) {
    double a = degrees;
    if (a < 22.5) {
        a += 360;
    } else if (a >= 382.5) {
        a -= 360;
    }
    const auto& codes = state().dirLookupCodes;
    std::int32_t code = 0;
    // NaN has no direction (a cut to 0 would read it as the first sector).
    if (!std::isnan(a)) {
        const auto i = platform::core::truncTo<std::int64_t>((a - 22.5) / 45);
        if (i >= 0 && i < 8 && i < static_cast<std::int64_t>(codes.size())) code = codes[static_cast<std::size_t>(i)];
    }
    setDirection(code);
}

void VActor::setDirectionToPoint(double x, double y) {
    setDirectionToAngle(std::atan2(y - gy, x - gx) * 180 / std::numbers::pi);
}

void VActor::fireSlot(VAStateSlot slot) {
    // Held: the handler may switch states or drop the actor's last reference to this one.
    const auto self = std::static_pointer_cast<VActor>(weak_from_this().lock());
    if (const auto before = currentState()) before->callHandler(slot);
    const auto after = currentState();
    if (!after) return;
    const std::string& event = after->eventName(slot);
    if (event.empty()) return;
    if (const auto actor = owner.lock()) actor->shout(event, Dynamic());
}

void VActor::describeStates(Builder& c) {
    using platform::core::fromDynamic;
    c.rawMethod("initializeVAState",
                [](VActor& self, DynamicArray& args) {
                    // A whole number, not a truth value: 0.5 is false here.
                    const bool flag = !args.empty() && fromDynamic<std::int32_t>(args[0]) != 0;
                    self.initializeVAState(flag);
                    return Dynamic();
                })
        .rawMethod("forceState",
                   [](VActor& self, DynamicArray& args) {
                       const auto at = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
                       // A null flag takes the default.
                       const bool clear = at(2).isNull() || fromDynamic<bool>(at(2));
                       self.forceState(fromDynamic<std::string>(at(0)), fromDynamic<std::int32_t>(at(1)), clear);
                       return Dynamic();
                   })
        .method("requestState", &VActor::requestState)
        .method("nextState", &VActor::nextState)
        .method("getState", &VActor::getState)
        .method("currentState", &VActor::currentState)
        .method("getStateName", &VActor::getStateName)
        .method("stateString", &VActor::stateString)
        .method("setAnimation", &VActor::setAnimation)
        .method("copyAnimation", &VActor::copyAnimation)
        .method("getDirection", &VActor::getDirection)
        .method("setDirection", &VActor::setDirection)
        .method("setDirectionToAngle", &VActor::setDirectionToAngle)
        .method("setDirectionToPoint", &VActor::setDirectionToPoint);
}
