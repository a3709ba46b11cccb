/*
 * Makes the circle's three-number constructor and its centre and radius reachable by name.
 */
#include "isometric/geom/VCircle.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VCircle, "VCircle", platform::core::Object) {
    c.constructor<double, double, double>()
        .field("x", &VCircle::x)
        .field("y", &VCircle::y)
        .field("radius", &VCircle::radius);
}

