/*
 * Passes an actor type's graphics requests on to its sprite, which is looked up by ID in the
 * shared resources on each call. A failed lookup is traced and the request dropped.
 */
#include "com/quorbel/models/actor/ActorType.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace com::quorbel::models::actor {

// The cast gives null both for a missing resource and for one that is not a Sprite, so callers
// need a single test. The returned pointer does not own the sprite, and `what` serves only the
// trace.
Sprite* ActorType::sprite(const char* what) const {
    auto* s = dynamic_cast<Sprite*>(Data::get().resources.get(spriteID).get());
    if (!s) {
        TRACE(std::string("Actor type ") + sID + " has no sprite " + std::to_string(spriteID) + " to " + what);
    }
    return s;
}

void ActorType::loadGraphics() {
    if (auto* s = sprite("load")) s->loadGraphics();
}

void ActorType::unloadGraphics() {
    if (auto* s = sprite("unload")) s->unloadGraphics();
}

}  // namespace com::quorbel::models::actor

using com::quorbel::models::Resource;
using com::quorbel::models::actor::ActorType;

ORVINT_REGISTER_CLASS(ActorType, "com.quorbel.models.actor.ActorType", Resource) {
    c.noFactory()
        .readOnly("groupID", &ActorType::groupID)
        .readOnly("spriteID", &ActorType::spriteID)
        .readOnly("physicsMode", &ActorType::physicsMode)
        .readOnly("autoScale", &ActorType::autoScale)
        .readOnly("pausable", &ActorType::pausable)
        .readOnly("ignoreGravity", &ActorType::ignoreGravity);
}
