/*
 * Registers GenNode by name, with no constructor or members bound.
 */
#include "isometric/GenNode.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(GenNode, "GenNode", platform::core::Object) {}
