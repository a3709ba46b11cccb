/*
 * Maps each slot to its handler and its event name, runs handlers, and connects input controls to
 * the engine. The owner picks a slot; callHandler runs its function, and initEvent follows the
 * init handler with a shout to the owner's engine actor. The links run weakly from state to VActor
 * to actor, so each is locked before use. addControl is separate from any one state and works on
 * the current engine's listener lists.
 */
#include "isometric/actor/VAState.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/core/IsoFields.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

using platform::core::Dynamic;

VAState::VAState(std::string name, const std::shared_ptr<VActor>& vactor) : vactor(vactor), name(std::move(name)) {}

// Returns a reference to the field itself, so a caller can replace the handler as well as read it.
// eventName below maps the same slots, so a new slot needs a case in both.
Dynamic& VAState::handler(VAStateSlot slot) {
    switch (slot) {
        case VAStateSlot::continuous: return func_on_continuous;
        case VAStateSlot::frame: return func_on_frame;
        case VAStateSlot::init: return func_on_init;
        case VAStateSlot::up: return func_on_up;
        case VAStateSlot::down: return func_on_down;
        case VAStateSlot::left: return func_on_left;
        case VAStateSlot::right: return func_on_right;
        case VAStateSlot::action1: return func_on_action1;
        case VAStateSlot::action2: return func_on_action2;
        // action3 leaves the switch and is served by the final return, which gives the function a
        // result on every path.
        case VAStateSlot::action3: break;
    }
    return func_on_action3;
}

std::string& VAState::eventName(VAStateSlot slot) {
    switch (slot) {
        case VAStateSlot::continuous: return event_on_continuous;
        case VAStateSlot::frame: return event_on_frame;
        case VAStateSlot::init: return event_on_init;
        case VAStateSlot::up: return event_on_up;
        case VAStateSlot::down: return event_on_down;
        case VAStateSlot::left: return event_on_left;
        case VAStateSlot::right: return event_on_right;
        case VAStateSlot::action1: return event_on_action1;
        case VAStateSlot::action2: return event_on_action2;
        // As in handler, action3 is answered by the return after the switch.
        case VAStateSlot::action3: break;
    }
    return event_on_action3;
}

bool VAState::callHandler(VAStateSlot slot) {
    // Held: the handler may replace itself (or drop this state) while it runs.
    const Dynamic fn = handler(slot);
    // Null or any other value that is no function counts as no handler; false tells the caller
    // nothing ran.
    if (!fn.isFunction()) return false;
    fn();
    return true;
}

// The handler runs before the event name is read, so a name it sets is the one shouted.
void VAState::initEvent() {
    // Keeps this state alive through the handler, which may make the owner drop it; event_on_init
    // is still read afterwards. For an object no shared_ptr owns, the lock gives null and the call
    // goes on without that hold.
    const auto self = std::static_pointer_cast<VAState>(weak_from_this().lock());
    callHandler(VAStateSlot::init);
    // An empty name is meant to reach no behaviour, but the engine would forward even an empty
    // message to a script's forwardMessage: it is not shouted.
    if (event_on_init.empty()) return;
    // If the VActor or its engine actor is already gone, the shout is skipped without a trace.
    if (const auto owner = vactor.lock()) {
        if (const auto actor = owner->owner.lock()) actor->shout(event_on_init, Dynamic());
    }
}

// All checks come before the first change, so a refused call leaves the engine's lists as they
// were. Adding the same listener twice is not detected: it is pushed twice.
void VAState::addControl(const ActorPtr& actor, const std::string& control, const Dynamic& listener) {
    if (!actor) {
        TRACE("VAState.addControl: no actor for control \"" + control + "\"; nothing bound");
        return;
    }
    if (!listener.isFunction()) {
        TRACE("VAState.addControl: the listener of control \"" + control + "\" is no function; nothing bound");
        return;
    }
    // There may be no engine, which then counts the same as one without a listener map.
    com::quorbel::Engine* engine = com::quorbel::Engine::get();
    const auto map = engine ? engine->whenKeyPressedListeners.getMap() : nullptr;
    if (!map) {
        TRACE("VAState.addControl: no scene's control listeners for control \"" + control + "\"; nothing bound");
        return;
    }
    Dynamic list;
    // Several listeners can share a control, so an existing array is extended. A missing entry, or
    // one that is no array, is replaced by a new array.
    if (const Dynamic* found = map->find(control); found && found->isArray()) {
        list = *found;
    } else {
        list = Dynamic::array();
        // The map and `list` refer to the same array, so the push below reaches the stored one
        // although it comes after the set.
        map->set(control, list);
    }
    engine->hasKeyPressedListeners = true;
    list.push(listener);
    // The actor must be given the same list and listener as were pushed, since that pair is what
    // identifies the entry to remove.
    actor->registerListener(list, listener);
}

ORVINT_REGISTER_CLASS(VAState, "VAState", platform::core::Object) {
    c.constructor<std::string, std::shared_ptr<VActor>>();
    // The back link is a weak_ptr, so it is registered through weakField and not as a plain field.
    isometric_fields::weakField(c, "vactor", &VAState::vactor);
    c.field("name", &VAState::name)
        .field("expiry", &VAState::expiry)
        .field("event_on_continuous", &VAState::event_on_continuous)
        .field("event_on_frame", &VAState::event_on_frame)
        .field("event_on_init", &VAState::event_on_init)
        .field("event_on_up", &VAState::event_on_up)
        .field("event_on_down", &VAState::event_on_down)
        .field("event_on_left", &VAState::event_on_left)
        .field("event_on_right", &VAState::event_on_right)
        .field("event_on_action1", &VAState::event_on_action1)
        .field("event_on_action2", &VAState::event_on_action2)
        .field("event_on_action3", &VAState::event_on_action3)
        .field("func_on_continuous", &VAState::func_on_continuous)
        .field("func_on_frame", &VAState::func_on_frame)
        .field("func_on_init", &VAState::func_on_init)
        .field("func_on_up", &VAState::func_on_up)
        .field("func_on_down", &VAState::func_on_down)
        .field("func_on_left", &VAState::func_on_left)
        .field("func_on_right", &VAState::func_on_right)
        .field("func_on_action1", &VAState::func_on_action1)
        .field("func_on_action2", &VAState::func_on_action2)
        .field("func_on_action3", &VAState::func_on_action3)
        .method("initEvent", &VAState::initEvent)
        .staticMethod("addControl", &VAState::addControl)
        .staticReadOnly("UP_CONTROL", &VAState::UP_CONTROL)
        .staticReadOnly("DOWN_CONTROL", &VAState::DOWN_CONTROL)
        .staticReadOnly("LEFT_CONTROL", &VAState::LEFT_CONTROL)
        .staticReadOnly("RIGHT_CONTROL", &VAState::RIGHT_CONTROL)
        .staticReadOnly("ACTION1_CONTROL", &VAState::ACTION1_CONTROL)
        .staticReadOnly("ACTION2_CONTROL", &VAState::ACTION2_CONTROL)
        .staticReadOnly("ACTION3_CONTROL", &VAState::ACTION3_CONTROL)
        .staticReadOnly("timeResolution", &VAState::timeResolution)
        .staticReadOnly("stepSize", &VAState::stepSize)
        .staticReadOnly("playerControlBehaviors", &VAState::playerControlBehaviors)
        .staticReadOnly("npcControlBehaviors", &VAState::npcControlBehaviors);
}
