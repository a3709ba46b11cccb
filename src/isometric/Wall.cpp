/*
 * Registers the wall's link to its subsector, its draw position, two corners and normal by name.
 * The subsector goes through weakField because it is a weak_ptr, and no constructor is registered.
 */
#include "isometric/Wall.h"

#include "isometric/IsoFields.h"
#include "isometric/Subsector.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(Wall, "Wall", platform::core::Object) {
    isometric_fields::weakField(c, "subsector", &Wall::subsector);
    c.field("drawStackPosition", &Wall::drawStackPosition)
        .field("v0_x", &Wall::v0_x)
        .field("v0_y", &Wall::v0_y)
        .field("v0_z", &Wall::v0_z)
        .field("v2_x", &Wall::v2_x)
        .field("v2_y", &Wall::v2_y)
        .field("v2_z", &Wall::v2_z)
        .field("nx", &Wall::nx)
        .field("ny", &Wall::ny)
        .field("nz", &Wall::nz);
}
