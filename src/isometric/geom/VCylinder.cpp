/*
 * Makes the cylinder's constructor, shared base circle and depth reachable by name.
 */
#include "isometric/geom/VCylinder.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VCylinder, "VCylinder", platform::core::Object) {
    c.constructor<std::shared_ptr<VCircle>, double>().field("base", &VCylinder::base).field("depth", &VCylinder::depth);
}
