#include "isometric/nav/GenConnection.h"

#include "isometric/nav/GenNode.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(GenConnection, "GenConnection", platform::core::Object) {
    c.constructor<std::shared_ptr<GenNode>, double, std::int32_t>();
    genLinkField(c, "to", &GenConnection::to);
    c.field("cost", &GenConnection::cost).field("name", &GenConnection::name).field("color", &GenConnection::color);
    isometric_fields::linkField(c, "doorway", &GenConnection::doorway);
    c.method("destroy", &GenConnection::destroy);
}
