/*
 * Removes actors from a group's list and registers the group's fields and calls under its class
 * name.
 */
#include "com/quorbel/models/actor/Group.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>

namespace com::quorbel::models::actor {

void Group::removeChild(const ActorPtr& actor) {
    if (!actor) return;
    // Compares pointers and keeps the order of the rest. Later entries shift down, so do not call
    // this while looping over `list`.
    std::erase(list, actor);
}

}  // namespace com::quorbel::models::actor

using com::quorbel::models::actor::Group;

ORVINT_REGISTER_CLASS(Group, "com.quorbel.models.actor.Group", platform::core::Object) {
    c.constructor<std::int32_t, std::string>()
        .field("list", &Group::list)
        .field("name", &Group::name)
        .field("ID", &Group::ID)
        .readOnly("sID", &Group::sID)
        .method("addChild", &Group::addChild)
        .method("removeChild", &Group::removeChild);
}
