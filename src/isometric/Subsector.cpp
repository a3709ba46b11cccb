/*
 * Registers a subsector's links and layer index by name; owner needs weakField because it is a
 * weak_ptr, unlike the shared floor and population.
 */
#include "isometric/Subsector.h"

#include "isometric/IsoFields.h"
#include "isometric/Sector.h"
#include "isometric/VActor.h"
#include "isometric/Wall.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(Subsector, "Subsector", platform::core::Object) {
    isometric_fields::weakField(c, "owner", &Subsector::owner);
    c.field("floor", &Subsector::floor).field("population", &Subsector::population).field("layerIndex", &Subsector::layerIndex);
}
