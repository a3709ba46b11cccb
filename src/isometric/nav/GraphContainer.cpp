// `GraphContainer`: a named tile graph as the registry holds it, and its registration.
#include "isometric/nav/GraphContainer.h"

#include "platform/core/ClassBuilder.h"

GraphContainer::GraphContainer(std::string name) : graph(std::make_shared<HashGraph>()), name(std::move(name)) {}

void GraphContainer::destroy() {
    if (graph) graph->destroy();
}

ORVINT_REGISTER_CLASS(GraphContainer, "GraphContainer", platform::core::Object) {
    c.constructor<std::string>()
        .field("graph", &GraphContainer::graph)
        .field("name", &GraphContainer::name)
        .method("destroy", &GraphContainer::destroy);
}
