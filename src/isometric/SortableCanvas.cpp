/*
 * Registers the canvas type by name, with no fields or methods.
 */
#include "isometric/SortableCanvas.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(SortableCanvas, "SortableCanvas", platform::core::Object) {}
