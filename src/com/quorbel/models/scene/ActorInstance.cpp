/*
 * Builds a placement from its values and resolves its actor type once, at construction, so a later
 * change to actorID leaves actorType as it was.
 */
#include "com/quorbel/models/scene/ActorInstance.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "platform/core/Trace.h"

namespace com::quorbel::models::scene {

ActorInstance::ActorInstance(std::int32_t elementID, std::int32_t x, std::int32_t y, double scaleX, double scaleY,
                             std::int32_t layerID, std::int32_t angle, std::int32_t groupID, std::int32_t actorID,
                             platform::core::StringMapPtr behaviorValues, bool isCustomized)
    : elementID(elementID),
      x(x),
      y(y),
      scaleX(scaleX),
      scaleY(scaleY),
      layerID(layerID),
      angle(angle),
      groupID(groupID),
      actorID(actorID),
      isCustomized(isCustomized),
      behaviorValues(std::move(behaviorValues)) {
    auto resource = Data::get().resources.get(actorID);
    // The cast gives null for an absent resource as well as for one of another class; on success
    // actorType shares ownership of the resource.
    actorType = std::dynamic_pointer_cast<actor::ActorType>(resource);
    // Only the wrong kind is traced; an absent resource leaves actorType null silently.
    if (resource && !actorType) {
        TRACE_CLASS("ActorInstance", "actor " + std::to_string(elementID) + ": resource " + resource->sID +
                                         " is not an actor type; the placement has no type");
    }
}

}  // namespace com::quorbel::models::scene
