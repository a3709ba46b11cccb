/*
 * Runs one action of an open card, by mouse or by "enter". The two paths differ: a click needs a
 * press and a release and is sent to the scene as an event name built from `_Action`, while
 * "enter" needs the button selected and works on `_VObjectData` directly. Selection also owns a
 * separate highlight actor in `_HAT`, which is recycled on unselecting, on "enter" and when the
 * button is killed. `_Action` has to be set before `_customEvent_Initialize`, which picks the
 * animation of that name.
 */
#include "scripts/hud/Design_658_658_InventoryButton.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Button = Design_658_658_InventoryButton;

Button::Design_658_658_InventoryButton(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                       com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},       {"Action", "_Action"},           {"Button Pressed", "_ButtonPressed"},
        {"Selected", "_Selected"}, {"VObject Data", "_VObjectData"}, {"Highlight AT", "_HighlightAT"},
        {"HAT", "_HAT"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    _HighlightAT = hud::actorTypeValue(HIGHLIGHT_TYPE);
}

void Button::init() {
    std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(shared_from_this());
    // Wraps a method as a listener that checks at the time of the event, not of registration, that
    // the script still exists and is enabled.
    const auto call = [weak](void (Button::*fn)()) {
        return Dynamic::function([weak, fn](DynamicArray&) {
            if (auto me = weak.lock(); me && me->enabled()) ((*me).*fn)();
            return Dynamic();
        });
    };
    addMousePressedListener(call(&Button::mousePressed));
    addMouseReleasedListener(call(&Button::mouseReleased));
    // The listener is told the key's state; only a true one, the press, counts.
    addKeyStateListener("enter", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            if (me && me->enabled() && !args.empty() && args[0].asBoolean()) me->enterPressed();
                            return Dynamic();
                        }));
    // The highlight is an actor of its own: without this it stayed on screen after its card closed.
    addWhenKilledListener(getActor(), call(&Button::dropHighlight));
}

void Button::forwardMessage(const std::string&) {}

bool Button::enabled() const {
    const auto behavior = getWrapper();
    return !behavior || behavior->enabled;
}

// Clears `_HAT` even if the highlight is already dead, so that a later select can make a new one.
// A second call does nothing more.
void Button::dropHighlight() {
    if (const auto hat = hud::actorOf(_HAT); hud::live(hat)) Script::recycleActor(hat);
    _HAT = Dynamic();
}

void Button::_customEvent_Initialize() {
    if (const auto a = getActor()) a->setAnimation(_Action);
}

void Button::_customEvent_Select() {
    _Selected = true;
    // Selecting twice must not stack a second highlight, whose predecessor nobody could then
    // recycle.
    if (!_HAT.isNull()) return;
    const auto a = getActor();
    const auto type = hud::actorTypeOf(_HighlightAT);
    // The button stays selected without its highlight, so "enter" still works.
    if (!a || !type) return;
    const auto hat = Script::createRecycledActor(type, a->getX(), a->getY(), Script::FRONT);
    _HAT = hat ? Dynamic(hat) : Dynamic();
}

void Button::_customEvent_Unselect() {
    _Selected = false;
    dropHighlight();
}

void Button::mousePressed() { _ButtonPressed = true; }

// The flag is cleared before the position is tested, so a press that ends elsewhere is spent and
// can't pair with a later release. An `_Action` of "stats" is sent as "_customEvent_stats".
void Button::mouseReleased() {
    if (!_ButtonPressed) return;
    _ButtonPressed = false;
    if (const auto a = getActor(); a && a->isMouseReleased()) {
        Script::sayToScene("Inventory Manager", "_customEvent_" + _Action, Dynamic::array());
    }
}

void Button::enterPressed() {
    // Unselected before the action runs, so another "enter" has no effect until the button is
    // selected again.
    if (!_Selected) return;
    _Selected = false;
    dropHighlight();
    // "back" closes whatever the card holds: a chest's definition card has no object, and the
    // report would end play.
    if (_Action == "back") {
        Script::sayToScene("HUD Behavior", "_customEvent_CloseCard", Dynamic::array());
        return;
    }
    const auto object = _VObjectData.getObjectAs<VObject>();
    if (!object) {
        OrvintEngine::userError("Inventory Button", "_VObjectData is NULL");
        return;
    }
    OrvintEngine::objectAction(object, _Action);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_658_658_InventoryButton, "scripts.Design_658_658_InventoryButton",
                      com::quorbel::behavior::ActorScript) {
    using B = scripts::Design_658_658_InventoryButton;
    // The actor is the second argument; the first is not used. Without it the script is built from
    // an empty value.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<B>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.property("actor", [](B& b) { return platform::core::Dynamic(b.getActor()); }, nullptr)
        .field("_Action", &B::_Action)
        .field("_ButtonPressed", &B::_ButtonPressed)
        .field("_Selected", &B::_Selected)
        .field("_VObjectData", &B::_VObjectData)
        .field("_HighlightAT", &B::_HighlightAT)
        .field("_HAT", &B::_HAT);
    c.method("_customEvent_Initialize", &B::_customEvent_Initialize)
        .method("_customEvent_Select", &B::_customEvent_Select)
        .method("_customEvent_Unselect", &B::_customEvent_Unselect);
}
