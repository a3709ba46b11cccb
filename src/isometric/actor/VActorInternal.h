// Helpers shared by the VActor*.cpp files (not part of the class's interface): safe reads of the
// type and the bounding cylinder, which scripts may set to null by name, the test of an actor
// that left the world while a population list was being walked, and the sector lists' upkeep.
// The character area reads the base radius through it too.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vactor_detail {

// Below this a speed or a distance counts as none.
inline constexpr double ZERO = 0.0001;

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

// The sector's draw stack, or null without a sector or a renderer.
inline std::shared_ptr<SectorDrawStack> drawStackOf(const std::shared_ptr<Sector>& s) {
    return s && s->renderer ? s->renderer->myDrawStack : nullptr;
}

// Removes the first entry that holds item, if any.
template <class T>
void eraseFirst(std::vector<std::shared_ptr<T>>& list, const T* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const std::shared_ptr<T>& e) { return e.get() == item; });
    if (it != list.end()) list.erase(it);
}

}  // namespace vactor_detail
