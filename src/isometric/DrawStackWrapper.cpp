/*
 * Binds an engine actor to a draw-layer entry and registers the entry class by name. Both the
 * layer and the actor are weak links, so whoever reads them must allow for an expired one.
 */
#include "isometric/DrawStackWrapper.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/IsoFields.h"
#include "isometric/LayerDrawStack.h"
#include "isometric/OrvintIsometric.h"
#include "platform/core/ClassBuilder.h"

void DrawStackWrapper::setActor(const std::shared_ptr<com::quorbel::models::Actor>& a) {
    // Tests the type as it is now; the field can be written by name after construction.
    if (type != DS_ACTOR) {
        OrvintIsometric::orvintError("DS30", "Cannot setActor, DS Type Mismatch=" + std::to_string(type));
        return;
    }
    actor = a;
    // The text is taken once and does not follow later changes of the actor. A null actor clears
    // the link and stores the word "null", which differs from a name_id that was never set.
    name_id = a ? a->toString() : std::string("null");
}

ORVINT_REGISTER_CLASS(DrawStackWrapper, "DrawStackWrapper", platform::core::Object) {
    static const std::int32_t dsActor = DrawStackWrapper::DS_ACTOR;
    static const std::int32_t dsWall = DrawStackWrapper::DS_WALL;
    c.constructor<std::int32_t>().staticReadOnly("DS_ACTOR", &dsActor).staticReadOnly("DS_WALL", &dsWall);
    isometric_fields::weakField(c, "on_layer", &DrawStackWrapper::on_layer);
    c.field("sx", &DrawStackWrapper::sx)
        .field("sy", &DrawStackWrapper::sy)
        .field("width", &DrawStackWrapper::width)
        .field("height", &DrawStackWrapper::height)
        .field("type", &DrawStackWrapper::type)
        .field("name_id", &DrawStackWrapper::name_id)
        .method("setActor", &DrawStackWrapper::setActor);
    isometric_fields::weakField(c, "actor", &DrawStackWrapper::actor);
}
