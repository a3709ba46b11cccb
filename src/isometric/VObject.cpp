/*
 * Registers the object class and makes its actor reachable by name.
 */
#include "isometric/VObject.h"

#include "isometric/VActor.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VObject, "VObject", platform::core::Object) { c.field("vactor", &VObject::vactor); }
