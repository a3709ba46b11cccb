// `GraphConnection`: a one-way weighted link of a tile graph, and its registration.
#include "isometric/nav/GraphConnection.h"

#include "isometric/nav/AStar.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/TileGraphInternal.h"

#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

// Only what a copy has held can make one stale.
void GraphConnection::noteLinksChanged() const {
    if (searchIndexed) AStar::linksChanged();
}

void GraphConnection::destroy() {
    to.reset();
    noteLinksChanged();
}

ORVINT_REGISTER_CLASS(GraphConnection, "GraphConnection", platform::core::Object) {
    c.constructor<std::shared_ptr<GraphNode>, double, std::string>();
    // The target and the cost are what the searches' copies hold: a write tells them.
    c.classInfo().addField(
        "to", [](platform::core::Object& o) { return Dynamic(static_cast<GraphConnection&>(o).to.lock()); },
        [](platform::core::Object& o, const Dynamic& v) {
            auto& con = static_cast<GraphConnection&>(o);
            con.to = v.getObjectAs<GraphNode>();
            con.noteLinksChanged();
        });
    tilegraph_detail::notedField(c, "cost", &GraphConnection::cost);
    c.field("name", &GraphConnection::name);
    c.method("destroy", &GraphConnection::destroy);
}
