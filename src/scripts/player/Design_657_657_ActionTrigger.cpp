// Sections: construction and init · the listeners · the events and blocks · registration
#include "scripts/player/Design_657_657_ActionTrigger.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/player/PlayerContact.h"

#include <utility>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// The scene behaviour that is given the prompt text and the enter presses.
const char* const atr_HUD = "HUD Behavior";

// An argument that is absent counts as false, so a key event without a state is taken as not
// pressed.
bool atr_argFlag(const DynamicArray& args, std::size_t i) { return args.size() > i && args[i].asBoolean(); }

}  // namespace

// --- construction and init ---

Design_657_657_ActionTrigger::Design_657_657_ActionTrigger(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Trigger Event", "TriggerEvent"},
        {"Scene Event", "SceneEvent"},
        {"Prompt String", "_PromptString"},
        {"Can Press Enter", "_CanPressEnter"},
        {"Can Press Enter Temp", "_CanPressEnterTemp"},
        {"Did Something", "_DidSomething"},
    };
    // The member names must equal the strings registered at the end, apart from "actor", which is
    // not registered there.
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_657_657_ActionTrigger::init() {
    auto actor = getActor();
    // Without an actor no listener is added, so the trigger takes no contact and no key, while its
    // registered methods can still be called.
    if (!actor) {
        TRACE("Action Trigger.init: no actor");
        return;
    }
    std::weak_ptr<Design_657_657_ActionTrigger> weak =
        std::static_pointer_cast<Design_657_657_ActionTrigger>(shared_from_this());
    // The three listeners work as a chain: a contact raises the temporary flag, the update turns
    // it into permission, and the enter key uses that permission. Each holds the trigger weakly.
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->stepLatch();
                               return Dynamic();
                           }));
    addCollisionListener(actor, Dynamic::function([weak](DynamicArray& args) {
                             // The contact record is the first argument; a call without one is
                             // dropped.
                             if (auto me = weak.lock(); me && !args.empty()) me->contact(args[0]);
                             return Dynamic();
                         }));
    addKeyStateListener("enter", Dynamic::function([weak](DynamicArray& args) {
                            if (auto me = weak.lock()) me->enterKey(atr_argFlag(args, 0));
                            return Dynamic();
                        }));
}

void Design_657_657_ActionTrigger::forwardMessage(const std::string&) {}

// --- the listeners ---

void Design_657_657_ActionTrigger::stepLatch() {
    // While disabled or during a scene transition both flags keep their values.
    if (!wrapperEnabled() || Script::isTransitioning()) return;
    // Contacts are gathered in the temporary flag and published once per update. After a contact
    // this update sets _CanPressEnter to true and clears the temporary flag; if no contact
    // follows, the next update sets it to false. Clearing before copying would lose every contact.
    _CanPressEnter = _CanPressEnterTemp;
    _CanPressEnterTemp = false;
}

void Design_657_657_ActionTrigger::contact(const Dynamic& record) {
    if (!wrapperEnabled()) return;
    // A collision alone is not enough: the record must also pass the player and reach test with
    // RANGE.
    if (!playercontact::playerInReach(record, getActor(), RANGE)) return;
    // Set before the prompt is looked at, so a trigger without a prompt text can still be used.
    _CanPressEnterTemp = true;
    if (_PromptString.empty()) return;
    Script::setValueForScene(atr_HUD, "_PromptString", Dynamic(_PromptString));
    // Written with the text on each accepted contact, so a clear request set earlier does not
    // outlast the player's stay.
    Script::setValueForScene(atr_HUD, "_ClearPromptString", Dynamic(false));
}

void Design_657_657_ActionTrigger::enterKey(bool pressed) {
    // Key releases are ignored, and a press counts only while the last published flag allows it.
    if (!wrapperEnabled() || !pressed || !_CanPressEnter) return;
    const auto self = getActor();
    if (!self) return;
    // The press does not run the event. The trigger hands its own actor to the HUD, and the event
    // is sent only when _customEvent_DoAction is called.
    Script::sayToScene(atr_HUD, "_customBlock_hud_add_action", Dynamic::array({Dynamic(self)}));
}

// --- the events and blocks ---

void Design_657_657_ActionTrigger::_customEvent_DoAction() {
    // TriggerEvent holds the bare name: "OpenDoor" becomes "_customEvent_OpenDoor". SceneEvent
    // then chooses whether the scene or only this actor's behaviours hear it.
    const std::string message = "_customEvent_" + TriggerEvent;
    if (SceneEvent) {
        Script::shoutToScene(message, Dynamic());
    } else if (const auto self = getActor()) {
        self->shout(message, Dynamic());
    }
}

bool Design_657_657_ActionTrigger::_customBlock_rte_didenter() {
    // With no event name the answer is false whatever _DidSomething holds, and nothing is shouted.
    if (TriggerEvent.empty()) return false;
    // Goes to the actor whatever SceneEvent says. The flag is read after the shout, so a handler
    // that calls _customBlock_rte_setflag during it turns the answer to true.
    if (const auto self = getActor()) self->shout("_customEvent_" + TriggerEvent, Dynamic());
    return _DidSomething;
}

void Design_657_657_ActionTrigger::_customBlock_rte_setflag() { _DidSomething = true; }

}  // namespace scripts

// --- registration ---

using scripts::Design_657_657_ActionTrigger;

ORVINT_REGISTER_CLASS(Design_657_657_ActionTrigger, "scripts.Design_657_657_ActionTrigger",
                      com::quorbel::behavior::ActorScript) {
    using T = Design_657_657_ActionTrigger;
    c.factory([](platform::core::DynamicArray& args) {
        // The trigger is built by make_shared because init calls shared_from_this, which needs
        // such an owner.
        return std::make_shared<T>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // The flags are registered as well as the settings, so they can also be read and set by name
    // from outside.
    c.field("TriggerEvent", &T::TriggerEvent)
        .field("SceneEvent", &T::SceneEvent)
        .field("_PromptString", &T::_PromptString)
        .field("_CanPressEnter", &T::_CanPressEnter)
        .field("_CanPressEnterTemp", &T::_CanPressEnterTemp)
        .field("_DidSomething", &T::_DidSomething)
        .method("_customEvent_DoAction", &T::_customEvent_DoAction)
        .method("_customBlock_rte_didenter", &T::_customBlock_rte_didenter)
        .method("_customBlock_rte_setflag", &T::_customBlock_rte_setflag);
}
