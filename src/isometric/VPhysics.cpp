/*
 * Detaches actors from their physics and registers the class with its weak link to the owning map.
 */
#include "isometric/VPhysics.h"

#include "isometric/IsoFields.h"
#include "isometric/MapNode.h"
#include "isometric/VActor.h"
#include "platform/core/ClassBuilder.h"

void VPhysics::removeVActor(const std::shared_ptr<VActor>& va) {
    // Clears whatever physics the actor holds, without comparing it with this one.
    if (va) va->physics.reset();
}

ORVINT_REGISTER_CLASS(VPhysics, "VPhysics", platform::core::Object) {
    c.constructor<std::shared_ptr<MapNode>>();
    isometric_fields::weakField(c, "owner", &VPhysics::owner);
    c.field("gravityZ", &VPhysics::gravityZ).method("removeVActor", &VPhysics::removeVActor);
}
