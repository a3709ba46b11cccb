// `VGraphContainer`: a named cell graph as the graph registry holds it, and its registration.
#include "isometric/map/VGraphContainer.h"

#include "isometric/map/VGraph.h"
#include "platform/core/ClassBuilder.h"

VGraphContainer::VGraphContainer(std::string name) : graph(std::make_shared<VGraph>()), name(std::move(name)) {}

void VGraphContainer::destroy() {
    if (graph) graph->destroy();
}

ORVINT_REGISTER_CLASS(VGraphContainer, "VGraphContainer", platform::core::Object) {
    c.constructor<std::string>()
        .field("graph", &VGraphContainer::graph)
        .field("name", &VGraphContainer::name)
        .method("destroy", &VGraphContainer::destroy);
}
