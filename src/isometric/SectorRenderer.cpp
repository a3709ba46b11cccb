/*
 * Registers the renderer's one-argument constructor and two of its fields by name; the sector link
 * is weak and does not keep the sector alive.
 */
#include "isometric/SectorRenderer.h"

#include "isometric/IsoFields.h"
#include "isometric/Sector.h"
#include "isometric/SectorDrawStack.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(SectorRenderer, "SectorRenderer", platform::core::Object) {
    c.constructor<std::shared_ptr<Sector>>();
    isometric_fields::weakField(c, "sector", &SectorRenderer::sector);
    c.field("myDrawStack", &SectorRenderer::myDrawStack);
}
