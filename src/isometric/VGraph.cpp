#include "isometric/VGraph.h"

#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

bool VGraph::addNode(const std::shared_ptr<VGraphNode>& node) {
    if (!node) return false;
    if (!byPosition.emplace(std::make_pair(node->r, node->c), node).second) return false;
    nodes.push_back(node);
    return true;
}

std::shared_ptr<VGraphNode> VGraph::nodeAt(std::int32_t r, std::int32_t c) const {
    const auto it = byPosition.find({r, c});
    return it == byPosition.end() ? nullptr : it->second;
}

ORVINT_REGISTER_CLASS(VGraph, "VGraph", platform::core::Object) {
    c.constructor<>()
        .readOnly("nodes", &VGraph::nodes)
        .method("addNode", &VGraph::addNode)
        .method("nodeAt", &VGraph::nodeAt);
}
