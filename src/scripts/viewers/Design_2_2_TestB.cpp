/*
 * Turns the killing of one actor into an event for the scene: initialization hangs a listener on
 * the actor, and the listener shouts if the behaviour still exists and is enabled.
 */
#include "scripts/viewers/Design_2_2_TestB.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_2_2_TestB::Design_2_2_TestB(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                   com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_2_2_TestB::init() {
    std::weak_ptr<Design_2_2_TestB> weak = std::static_pointer_cast<Design_2_2_TestB>(shared_from_this());
    addWhenKilledListener(getActor(), Dynamic::function([weak](DynamicArray&) {
                              auto me = weak.lock();
                              // The behaviour may be gone, or have no wrapper, when the kill
                              // comes; either case is silent, as is a disabled wrapper.
                              const auto w = me ? me->getWrapper() : nullptr;
                              if (w && w->enabled) Script::shoutToScene(EVENT, Dynamic());
                              return Dynamic();
                          }));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_2_2_TestB, "scripts.Design_2_2_TestB", com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_2_2_TestB;
    // The actor is the second argument; with fewer than two, an empty value is converted instead.
    // The first is ignored.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
