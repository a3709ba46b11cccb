/*
 * Implements a button that latches on and behaves as one choice of a group. The pointer listeners
 * keep _Over up to date, and released uses it to decide whether a release belongs to this button.
 * A button that latches then reaches into the same behavior on the other actors by name and clears
 * their _Enabled, so that field is changed from outside as well as here.
 */
#include "scripts/editor/Design_192_192_ToggleButton.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Toggle = Design_192_192_ToggleButton;

Toggle::Design_192_192_ToggleButton(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                    com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Group Number"] = "_GroupNumber";
    nameMap["Scene Event"] = "_SceneEvent";
    nameMap["Enabled"] = "_Enabled";
    nameMap["Over"] = "_Over";
}

void Toggle::init() {
    std::weak_ptr<Toggle> weak = std::static_pointer_cast<Toggle>(shared_from_this());
    const auto a = getActor();
    // Two listeners, one for the pointer coming over and one for it leaving.
    for (const std::int32_t wanted : {1, -1}) {
        addMouseOverActorListener(a, Dynamic::function([weak, wanted](DynamicArray& args) {
                                      auto me = weak.lock();
                                      const auto state = args.empty() ? 0 : platform::core::truncTo<std::int32_t>(
                                                                                 Script::asNumber(args[0]));
                                      if (me && me->wrapperEnabled() && state == wanted) me->pointer(state);
                                      return Dynamic();
                                  }));
    }
    // This listener is not given the actor, so a release elsewhere may arrive too; released relies
    // on _Over to tell them apart.
    addMouseReleasedListener(Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock(); me && me->wrapperEnabled()) me->released();
        return Dynamic();
    }));
}

// _Over is followed even while the button is latched, but the look changes only when it is not, so
// "on" stays visible as the pointer comes and goes.
void Toggle::pointer(std::int32_t state) {
    const auto a = getActor();
    _Over = state == 1;
    if (!_Enabled && a) a->setAnimation(_Over ? "over" : "off");
}

void Toggle::released() {
    // A latched button ignores further releases: it cannot be switched off by its own click, and
    // its event is not sent twice.
    if (!_Over || _Enabled) return;
    _Enabled = true;
    if (const auto a = getActor()) a->setAnimation("on");
    // A group number of 0 or less means the button stands alone and turns no other off. The others
    // are cleared before the event is shouted.
    if (_GroupNumber > 0) turnOffGroup();
    Script::shoutToScene("_customEvent_" + _SceneEvent, Dynamic::array());
}

void Toggle::turnOffGroup() {
    const auto group = Script::getActorGroup(BUTTONS_GROUP);
    if (!group) {
        // Without the group no other button can be found: said once, and the button stays on.
        if (!groupTraced) TRACE("Toggle Button: actor group 12 is not in the game data; no other button turned off");
        groupTraced = true;
        return;
    }
    const auto self = getActor();
    // A copy: turning a button off may run its listeners, which must not change the walk.
    const auto members = group->list;
    for (const auto& other : members) {
        if (!other || other->dead || other->recycled || other == self) continue;
        // The actor group may hold other kinds of actors, so the behavior is checked before its
        // value is read.
        if (!other->hasBehavior(NAME)) continue;
        const Dynamic number = other->getValue(NAME, "_GroupNumber");
        // Only buttons with the same number are touched: latching one of group 2 leaves a latched
        // button of group 3 on.
        if (number.isNull() || Script::asNumber(number) != _GroupNumber) continue;
        // The look and the flag change together; with the flag left true, the button would look
        // off but refuse the next click.
        other->setAnimation("off");
        other->setValue(NAME, "_Enabled", Dynamic(false));
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_192_192_ToggleButton, "scripts.Design_192_192_ToggleButton",
                      com::quorbel::behavior::ActorScript) {
    using T = scripts::Design_192_192_ToggleButton;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<T>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_GroupNumber", &T::_GroupNumber)
        .field("_SceneEvent", &T::_SceneEvent)
        .field("_Enabled", &T::_Enabled)
        .field("_Over", &T::_Over);
}
