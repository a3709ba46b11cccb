#include "isometric/VGraph.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VGraph, "VGraph", platform::core::Object) {}
