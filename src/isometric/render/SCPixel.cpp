/*
 * Registers the pixel record by name, with its constructor and fields; owner and wall are weak
 * pointers and go through the weak-field helper.
 */
#include "isometric/render/SCPixel.h"

#include "isometric/core/IsoFields.h"
#include "isometric/render/SectorCanvas.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(SCPixel, "SCPixel", platform::core::Object) {
    using P = SCPixel;
    // This sets the owner alone; SectorCanvas::make stamps sx and sy itself.
    c.constructor<std::shared_ptr<SectorCanvas>>();
    isometric_fields::weakField(c, "owner", &P::owner);
    c.field("gx", &P::gx).field("gy", &P::gy).field("gz", &P::gz).field("sx", &P::sx).field("sy", &P::sy);
    isometric_fields::weakField(c, "wall", &P::wall);
    c.field("lr", &P::lr).field("lg", &P::lg).field("lb", &P::lb).field("lt", &P::lt);
    c.field("lr_c", &P::lr_c).field("lg_c", &P::lg_c).field("lb_c", &P::lb_c).field("lt_c", &P::lt_c);
}
