/*
 * Registers a gate's opened and closed flags as named fields.
 */
#include "isometric/PGate.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(PGate, "PGate", platform::core::Object) {
    c.field("opened", &PGate::opened).field("closed", &PGate::closed);
}
