/*
 * Cuts a connection off its target and registers the class for access by name. The searches keep
 * copies of targets and costs, so a destroy and a write of `to` or `cost` by name each report to
 * VGraph, which has those copies built again. The name and kind are not copied and stay plain
 * fields.
 */
#include "isometric/map/VGraphConnection.h"

#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

void VGraphConnection::destroy() {
    to.reset();
    VGraph::linksChanged();
}

ORVINT_REGISTER_CLASS(VGraphConnection, "VGraphConnection", platform::core::Object) {
    // Static, because the registration is handed their addresses and they must outlive this
    // function.
    static const std::int32_t walk = VGraphConnection::CON_TYPE_WALK, fall = VGraphConnection::CON_TYPE_FALL,
                              fly = VGraphConnection::CON_TYPE_FLY;
    c.staticReadOnly("CON_TYPE_WALK", &walk).staticReadOnly("CON_TYPE_FALL", &fall).staticReadOnly("CON_TYPE_FLY", &fly);
    c.constructor<std::shared_ptr<VGraphNode>, double, std::int32_t>();
    // A target set by name that is no cell leaves the connection without one.
    c.classInfo().addField(
        "to",
        [](platform::core::Object& o) { return platform::core::Dynamic(static_cast<VGraphConnection&>(o).to.lock()); },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<VGraphConnection&>(o).to = v.getObjectAs<VGraphNode>();
            VGraph::linksChanged();
        });
    c.classInfo().addField(
        "cost", [](platform::core::Object& o) { return platform::core::Dynamic(static_cast<VGraphConnection&>(o).cost); },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<VGraphConnection&>(o).cost = platform::core::fromDynamic<double>(v);
            // `cost` is a public member: C++ code that assigns it directly must make this call
            // itself, or a search goes on with the old cost.
            VGraph::linksChanged();
        });
    c.field("name", &VGraphConnection::name)
        .field("connectType", &VGraphConnection::connectType)
        .method("destroy", &VGraphConnection::destroy);
}
