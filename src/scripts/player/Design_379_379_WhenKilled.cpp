/*
 * Reacts to the end of the player's actor. The init method hangs a listener on the actor, and when
 * that fires, killed() decides whether it counts as a death: a disabled behaviour, a missing actor
 * or a room change each end it early. Only past those checks are the remains created and the scene
 * told, in that order.
 */
#include "scripts/player/Design_379_379_WhenKilled.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/RoomLayer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_379_379_WhenKilled::Design_379_379_WhenKilled(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                     com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_379_379_WhenKilled::init() {
    // The listener captures a weak pointer, so it does not keep the behaviour alive; once the
    // behaviour is gone, lock() gives null and the call does nothing. shared_from_this() needs an
    // owning shared_ptr, so this belongs here and not in the constructor.
    std::weak_ptr<Design_379_379_WhenKilled> weak =
        std::static_pointer_cast<Design_379_379_WhenKilled>(shared_from_this());
    addWhenKilledListener(getActor(), Dynamic::function([weak](DynamicArray&) {
                              if (auto me = weak.lock()) me->killed();
                              return Dynamic();
                          }));
}

void Design_379_379_WhenKilled::forwardMessage(const std::string&) {}

void Design_379_379_WhenKilled::killed() {
    // A missing wrapper does not stop the death; only one that is present and disabled does.
    const auto w = getWrapper();
    if (w && !w->enabled) return;
    const auto actor = getActor();
    if (!actor) return;
    // A map change ends the player's actor to carry her into the next room: that is no death, and
    // taking a life for it left the last one to the first real death.
    if (OrvintEngine::reloadPlayer()) {
        TRACE("When Killed: the player is carried into another room; no death");
        return;
    }
    room_layer::createRecycledActor(Script::getActorType(REMAINS_TYPE), actor->getX(), actor->getY());
    Script::shoutToScene("_customEvent_KillPlayer", Dynamic());
}

}  // namespace scripts

using scripts::Design_379_379_WhenKilled;

ORVINT_REGISTER_CLASS(Design_379_379_WhenKilled, "scripts.Design_379_379_WhenKilled",
                      com::quorbel::behavior::ActorScript) {
    using W = Design_379_379_WhenKilled;
    // The actor is the second argument, args[1]; args[0] is ignored, and a shorter list passes an
    // empty Dynamic to the conversion.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<W>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
