/*
 * Cuts a clipper vertex out of its ring and registers the class with its fields by name.
 */
#include "isometric/geom/ClipVertex.h"

#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"

void ClipVertex::stow() {
    // The two neighbours are not joined to each other; an expired link is skipped.
    if (auto in = vin.lock()) in->vout.reset();
    if (auto out = vout.lock()) out->vin.reset();
}

ORVINT_REGISTER_CLASS(ClipVertex, "ClipVertex", platform::core::Object) {
    c.constructor<double, double>().field("x", &ClipVertex::x).field("y", &ClipVertex::y);
    isometric_fields::weakField(c, "vin", &ClipVertex::vin);
    isometric_fields::weakField(c, "vout", &ClipVertex::vout);
    c.method("stow", &ClipVertex::stow);
}
