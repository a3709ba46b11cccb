/*
 * Clears a connection's target and exposes its members by name, moving GAStar's link generation
 * when the target or cost of a `searchIndexed` connection is written here, so that compact copies
 * built earlier are built again.
 */
#include "isometric/nav/GenConnection.h"

#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenNode.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"

void GenConnection::destroy() {
    to.reset();
    if (searchIndexed) GAStar::linksChanged();
}

ORVINT_REGISTER_CLASS(GenConnection, "GenConnection", platform::core::Object) {
    c.constructor<std::shared_ptr<GenNode>, double, std::int32_t>();
    // The target and the cost are what the searches' copies hold: a write tells them.
    c.classInfo().addField(
        "to", [](platform::core::Object& o) { return platform::core::Dynamic(static_cast<GenConnection&>(o).to.lock()); },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& con = static_cast<GenConnection&>(o);
            // `to` is a weak reference: the connection does not keep its target alive, and the
            // getter's lock gives null once the node is gone.
            con.to = v.getObjectAs<GenNode>();
            if (con.searchIndexed) GAStar::linksChanged();
        });
    c.classInfo().addField(
        "cost", [](platform::core::Object& o) { return platform::core::toDynamic(static_cast<GenConnection&>(o).cost); },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& con = static_cast<GenConnection&>(o);
            con.cost = platform::core::fromDynamic<double>(v);
            if (con.searchIndexed) GAStar::linksChanged();
        });
    // Writes to these two through their fields leave the link generation as it is.
    c.field("name", &GenConnection::name).field("color", &GenConnection::color);
    isometric_fields::linkField(c, "doorway", &GenConnection::doorway);
    c.method("destroy", &GenConnection::destroy);
}
