// Helpers shared by the VActor*.cpp files (not part of the class's interface): safe reads of the
// type and the bounding cylinder, which scripts may set to null by name, and the test of an actor
// that left the world while a population list was being walked.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"

#include <memory>
#include <string>

namespace vactor_detail {

// The actor's type, or a type of all zeros and no flags when it has none.
inline const VActorType& typeOf(const VActor& va) {
    static const VActorType none;
    return va.vat ? *va.vat : none;
}

// The base circle, or null when the cylinder or its base is missing.
inline VCircle* baseOf(const VActor& va) { return va.bounding_cyl ? va.bounding_cyl->base.get() : nullptr; }

inline double baseRadius(const VActor& va) {
    const VCircle* c = baseOf(va);
    return c ? c->radius : 0.0;
}

inline double cylinderDepth(const VActor& va) { return va.bounding_cyl ? va.bounding_cyl->depth : 0.0; }

// The owner's text form for messages ("null" without one).
inline std::string ownerText(const VActor& va) {
    auto o = va.owner.lock();
    return o ? o->toString() : std::string("null");
}

// The owner still holds this record: false once its release listener ran (the actor was killed)
// or the engine actor is gone.
inline bool stillHeld(const VActor& va) {
    auto o = va.owner.lock();
    return o && o->orvintData.get() == &va;
}

}  // namespace vactor_detail
