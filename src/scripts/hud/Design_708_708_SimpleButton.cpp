// Sections: construction and start-up · looks · the keyboard group · mouse and controls · label ·
// registration
#include "scripts/hud/Design_708_708_SimpleButton.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <vector>

namespace scripts {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using SimpleButton = Design_708_708_SimpleButton;

namespace {

// Wraps a call on the button as a script function. The function holds the button weakly, so a
// listener or timer that outlives it does nothing and does not keep it alive.
template <class F>
Dynamic buttonListener(const std::shared_ptr<SimpleButton>& self, F fn) {
    std::weak_ptr<SimpleButton> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

// Key listeners hear state changes; only a first argument that reads as true is a press, so
// releases and empty calls are dropped.
bool controlPressed(const DynamicArray& args) { return !args.empty() && args[0].asBoolean(); }

// The group's live buttons, in list order: the scans of the count, the search and the highlight.
std::vector<ActorPtr> scanButtons() {
    std::vector<ActorPtr> out;
    auto group = Script::getActorGroup(SimpleButton::GROUP);
    // With no group the result is empty: count() then adds nothing and findMaster() disables its
    // button.
    if (!group) return out;
    const auto list = group->list;  // a copy: the messages below may change the group
    for (const auto& a : list)
        if (a && a->isAlive() && a->hasBehavior(SimpleButton::NAME)) out.push_back(a);
    return out;
}

// Reads another button's position by field name through its actor, so the actor should come from
// scanButtons(), which has checked that it carries this behaviour.
double positionOf(const ActorPtr& a) {
    return platform::core::scriptNumber(a->getValue(SimpleButton::NAME, "_ScrollPosition"));
}

// Event settings hold the bare name: "Open" is shouted as "_customEvent_Open", and an empty
// setting shouts nothing.
void shoutEvent(const ActorPtr& actor, const std::string& event) {
    if (actor && !event.empty()) actor->shout("_customEvent_" + event, Dynamic());
}

}  // namespace

// --- construction and start-up ---

SimpleButton::Design_708_708_SimpleButton(std::int32_t unused, const ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Button Pressed", "_ButtonPressed"},
        {"Up Animation", "_UpAnimation"},
        {"Down Animation", "_DownAnimation"},
        {"Label", "_Label"},
        {"Label Font", "_LabelFont"},
        {"Scene Event", "_SceneEvent"},
        {"Action SFX", "_ActionSFX"},
        {"Over Animation", "_OverAnimation"},
        {"Over", "_Over"},
        {"Scroll Position", "_ScrollPosition"},
        {"Master", "_Master"},
        {"Index", "_Index"},
        {"Tally", "_Tally"},
        {"Is Master", "_IsMaster"},
        {"Over SFX", "_OverSFX"},
        {"Decrement Index", "_DecrementIndex"},
        {"Increment Index", "_IncrementIndex"},
        {"Action Key", "_ActionKey"},
        {"Up Event", "_UpEvent"},
        {"Down Event", "_DownEvent"},
        {"Over Event", "_OverEvent"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

// The scroll position picks the role: 0 is the master, above 0 a member that looks for the master,
// below 0 a button outside the keyboard menu with no timer. The position is read once here for
// that choice, so it has to be set before init.
void SimpleButton::init() {
    auto actor = getActor();
    if (!actor) return;
    auto self = std::static_pointer_cast<SimpleButton>(shared_from_this());
    if (_ScrollPosition == 0) {
        // The master starts highlighted, which agrees with the default "Index" of 0.
        sayTo(actor, "_customEvent_SetToOver");
        _IsMaster = true;
        _Tally = 0;
        master = actor;
        // The scan is put off by a timer instead of running inside init, so buttons set up in the
        // meantime are found too.
        runLater(10, buttonListener(self, [](SimpleButton& me, DynamicArray&) { me.count(); }), actor);
    } else if (_ScrollPosition > 0) {
        runLater(10, buttonListener(self, [](SimpleButton& me, DynamicArray&) { me.findMaster(); }), actor);
    }
    addWhenDrawingListener(nullptr, buttonListener(self, [](SimpleButton& me, DynamicArray& args) {
                               auto* g = args.empty() ? nullptr : dynamic_cast<G*>(args[0].getObject().get());
                               if (g) me.draw(*g);
                           }));
    // A call without arguments gives state 0, which none of the three mouse handlers reacts to.
    const auto state = [](const DynamicArray& args) {
        return args.empty() ? 0 : platform::core::fromDynamic<std::int32_t>(args[0]);
    };
    addMouseOverActorListener(actor, buttonListener(self, [state](SimpleButton& me, DynamicArray& args) { me.mousePress(state(args)); }));
    // Unlike the others, this listener is not tied to the actor: a button pressed here and
    // released elsewhere must still leave its down look.
    addMouseReleasedListener(buttonListener(self, [](SimpleButton& me, DynamicArray&) { me.mouseReleased(); }));
    addMouseOverActorListener(actor, buttonListener(self, [state](SimpleButton& me, DynamicArray& args) { me.mouseEnter(state(args)); }));
    addMouseOverActorListener(actor, buttonListener(self, [state](SimpleButton& me, DynamicArray& args) { me.mouseLeave(state(args)); }));
    // Each button listens to the keys, whatever its role; the handlers do the sorting. Only the
    // master moves the index, and only a highlighted menu button answers the action key.
    addKeyStateListener(_DecrementIndex, buttonListener(self, [](SimpleButton& me, DynamicArray& args) {
                            if (controlPressed(args)) me.decrementPressed();
                        }));
    addKeyStateListener(_IncrementIndex, buttonListener(self, [](SimpleButton& me, DynamicArray& args) {
                            if (controlPressed(args)) me.incrementPressed();
                        }));
    addKeyStateListener(_ActionKey, buttonListener(self, [](SimpleButton& me, DynamicArray& args) {
                            if (controlPressed(args)) me.actionPressed();
                        }));
}

void SimpleButton::forwardMessage(const std::string&) {}

// --- looks ---

void SimpleButton::sayTo(const ActorPtr& actor, const char* event) const {
    // Goes through the actor's messages by behaviour name, so the same call serves this button and
    // the others in the group.
    if (actor) actor->say(NAME, event, Dynamic());
}

// Clearing both flags also disarms the button: a later mouse release or action key is ignored
// until it is pressed or highlighted again.
void SimpleButton::_customEvent_SetToUp() {
    auto actor = getActor();
    if (actor) actor->setAnimation(_UpAnimation);
    _ButtonPressed = false;
    _Over = false;
    shoutEvent(actor, _UpEvent);
}

// Sets the flag that mouseReleased() tests; "Over" keeps its value.
void SimpleButton::_customEvent_SetToDown() {
    auto actor = getActor();
    _ButtonPressed = true;
    if (actor) actor->setAnimation(_DownAnimation);
    shoutEvent(actor, _DownEvent);
}

// "Over" is more than a look: it makes a menu button the target of the action key.
void SimpleButton::_customEvent_SetToOver() {
    auto actor = getActor();
    if (actor) actor->setAnimation(_OverAnimation);
    _Over = true;
    shoutEvent(actor, _OverEvent);
}

// --- the keyboard group ---

void SimpleButton::count() {
    // Adds to the tally, so it relies on init having set it to 0. Positions 0, 1, 2 and -1 give 3,
    // the master included, and the index then runs from 0 to 2; this fits positions numbered from
    // 0 without gaps.
    for (const auto& a : scanButtons())
        if (positionOf(a) >= 0) _Tally += 1;
}

// Takes the first live button at position 0 in list order.
void SimpleButton::findMaster() {
    for (const auto& a : scanButtons()) {
        if (positionOf(a) == 0) {
            master = a;
            return;
        }
    }
    auto actor = getActor();
    TRACE((actor ? actor->toString() : std::string("null")) +
          " could not find \"Master\". No button has Scroll Position set to 0?");
    disableThisBehavior();
}

// Repaints the whole menu from this button's "Index", so it is sent to the master. With 2 in a
// menu of three, positions 0 and 1 go up and 2 goes over; each gets its message even if its look
// is unchanged, so its event is shouted again. Buttons below 0 are left alone.
void SimpleButton::_customEvent_UpdateIndex() {
    for (const auto& a : scanButtons()) {
        const double p = positionOf(a);
        if (p < 0) continue;
        sayTo(a, p == _Index ? "_customEvent_SetToOver" : "_customEvent_SetToUp");
    }
    if (_OverSFX) Script::playSound(_OverSFX);
}

// --- mouse and controls ---

// The actor's mouse states: 1 the pointer entered, 3 pressed over it, -1 it left.
void SimpleButton::mousePress(std::int32_t state) {
    // A press only arms the button; activation waits for the release.
    if (wrapperEnabled() && state == 3) sayTo(getActor(), "_customEvent_SetToDown");
}

void SimpleButton::mouseEnter(std::int32_t state) {
    if (!wrapperEnabled() || state != 1) return;
    for (const auto& a : scanButtons()) {
        sayTo(a, "_customEvent_SetToUp");
        // Hands the position to the master so that the keys carry on from the pointer: after
        // entering position 1, an increment goes to 2. A button at -1 writes -1, from which an
        // increment goes to 0.
        if (positionOf(a) == 0) a->setValue(NAME, "_Index", Dynamic(_ScrollPosition));
    }
    // Comes last because the loop has also set this button to up if it belongs to the group.
    sayTo(getActor(), "_customEvent_SetToOver");
}

void SimpleButton::mouseLeave(std::int32_t state) {
    // A member keeps its look: the highlight stays on the last button pointed at.
    if (wrapperEnabled() && state == -1 && _ScrollPosition < 0) sayTo(getActor(), "_customEvent_SetToUp");
}

// The sound and the scene event are independent; either may be unset.
void SimpleButton::activate() {
    if (_ActionSFX) Script::playSound(_ActionSFX);
    if (!_SceneEvent.empty()) Script::shoutToScene("_customEvent_" + _SceneEvent, Dynamic());
}

void SimpleButton::mouseReleased() {
    if (!wrapperEnabled() || !_ButtonPressed) return;
    auto actor = getActor();
    // Clears the pressed flag before activating, so one press activates at most once.
    sayTo(actor, "_customEvent_SetToUp");
    // The look is reset for a release anywhere, but the button acts only if its own actor reports
    // the release.
    if (actor && actor->isMouseReleased()) activate();
}

void SimpleButton::decrementPressed() {
    if (!wrapperEnabled() || !_IsMaster) return;
    _Index -= 1;
    // Wraps to the last position: with a tally of 3, index 0 becomes -1 and then 2.
    if (_Index < 0) _Index = _Tally - 1;
    sayTo(getActor(), "_customEvent_UpdateIndex");
}

void SimpleButton::incrementPressed() {
    if (!wrapperEnabled() || !_IsMaster) return;
    _Index += 1;
    // With a tally of 3, index 2 becomes 3 and wraps to 0.
    if (_Index >= _Tally) _Index = 0;
    sayTo(getActor(), "_customEvent_UpdateIndex");
}

void SimpleButton::actionPressed() {
    if (!wrapperEnabled() || !_Over || _ScrollPosition < 0) return;
    // This also clears "Over", so a repeated key press does nothing until the button is
    // highlighted again.
    sayTo(getActor(), "_customEvent_SetToUp");
    activate();
}

// --- label ---

void SimpleButton::draw(G& g) {
    if (!wrapperEnabled() || _Label.empty()) return;
    auto actor = getActor();
    if (!actor) return;
    // From here coordinates count from the actor, not the scene.
    g.translateToActor(actor);
    g.setFont(_LabelFont);
    // Without a label font the context falls back to its own, so the measuring below uses the font
    // that draws.
    if (!g.font) g.resetFont();
    const auto& font = g.font;
    const double scale = Engine::state().SCALE;
    const double w = font && font->font ? font->font->getTextWidth(_Label, font->letterSpacing, 1) : 0;
    const double h = font ? font->getHeight() : 0;
    // Text is measured at the drawing scale and divided back to the actor's units: a width of 80
    // at scale 2 is 40, so on an actor 100 wide it starts at 30. A label wider than the actor gets
    // a negative start and overhangs both sides equally.
    g.drawString(_Label, (actor->getWidth() - w / scale) * 0.5, (actor->getHeight() - h / scale) * 0.5);
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_708_708_SimpleButton, "scripts.Design_708_708_SimpleButton",
                      com::quorbel::behavior::ActorScript) {
    using B = scripts::Design_708_708_SimpleButton;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<B>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // These strings are what other buttons use to reach the position, the index and the look
    // events, so a rename must be made here and in those calls together. "_Master" is a property
    // because the weak pointer has to be converted both ways.
    c.field("_ButtonPressed", &B::_ButtonPressed)
        .field("_UpAnimation", &B::_UpAnimation)
        .field("_DownAnimation", &B::_DownAnimation)
        .field("_Label", &B::_Label)
        .field("_LabelFont", &B::_LabelFont)
        .field("_SceneEvent", &B::_SceneEvent)
        .field("_ActionSFX", &B::_ActionSFX)
        .field("_OverAnimation", &B::_OverAnimation)
        .field("_Over", &B::_Over)
        .field("_ScrollPosition", &B::_ScrollPosition)
        .property("_Master", &B::getMaster, &B::setMaster)
        .field("_Index", &B::_Index)
        .field("_Tally", &B::_Tally)
        .field("_IsMaster", &B::_IsMaster)
        .field("_OverSFX", &B::_OverSFX)
        .field("_DecrementIndex", &B::_DecrementIndex)
        .field("_IncrementIndex", &B::_IncrementIndex)
        .field("_ActionKey", &B::_ActionKey)
        .field("_UpEvent", &B::_UpEvent)
        .field("_DownEvent", &B::_DownEvent)
        .field("_OverEvent", &B::_OverEvent)
        .method("_customEvent_SetToUp", &B::_customEvent_SetToUp)
        .method("_customEvent_SetToDown", &B::_customEvent_SetToDown)
        .method("_customEvent_SetToOver", &B::_customEvent_SetToOver)
        .method("_customEvent_UpdateIndex", &B::_customEvent_UpdateIndex);
}
