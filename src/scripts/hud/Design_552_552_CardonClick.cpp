/*
 * Opens a card in answer to the mouse on its actor. `init` registers a listener that passes the
 * mouse state to `mouseOver`, which looks through group 12 for a live actor of the wanted type and
 * creates one only if none is found. The card type must be set before the click; it is read anew
 * each time.
 */
#include "scripts/hud/Design_552_552_CardonClick.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Click = Design_552_552_CardonClick;

Click::Design_552_552_CardonClick(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Card Type"] = "_CardType";
}

// The listener holds the script weakly, so it doesn't keep it alive and does nothing once it is
// gone.
void Click::init() {
    std::weak_ptr<Click> weak = std::static_pointer_cast<Click>(shared_from_this());
    addMouseOverActorListener(getActor(), Dynamic::function([weak](DynamicArray& args) {
                                  if (auto me = weak.lock(); me && !args.empty()) me->mouseOver(args[0].asNumber());
                                  return Dynamic();
                              }));
}

void Click::mouseOver(double state) {
    const auto behavior = getWrapper();
    // State 5 is the release; other states are ignored. A script without a wrapper counts as
    // enabled.
    if ((behavior && !behavior->enabled) || state != 5) return;
    const auto type = hud::actorTypeOf(_CardType);
    if (!type) {
        TRACE("Card on Click: no \"Card Type\"; no card opened.");
        return;
    }
    bool open = false;
    // One match is enough, and types are compared by identity.
    hud::forLiveInGroup(12, [&](const hud::ActorPtr& a) { open = open || a->getType() == type; });
    if (!open) Script::createRecycledActor(type, 2, 2, Script::FRONT);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_552_552_CardonClick, "scripts.Design_552_552_CardonClick",
                      com::quorbel::behavior::ActorScript) {
    using C = scripts::Design_552_552_CardonClick;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<C>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.property("actor", [](C& m) { return platform::core::Dynamic(m.getActor()); }, nullptr)
        .field("_CardType", &C::_CardType);
}
