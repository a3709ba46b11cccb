/*
 * Stores each node twice, in a list in insertion order and in a map from (r, c) to the nodes added
 * there, and the two must change together. The key is read from the node at each call, so r and c
 * must not change while a node is in the graph, or remove and contains look in the wrong place.
 * Connections live in the nodes themselves: connect finds both ends and appends to the source
 * node's list. A container pairs one graph with a name.
 */
#include "isometric/VGraph.h"

#include "isometric/OrvintIsometric.h"
#include "isometric/VGraphConnection.h"
#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <string>

bool VGraph::addNode(const std::shared_ptr<VGraphNode>& node) {
    if (!node || nodeAt(node->r, node->c)) return false;
    add(node);
    return true;
}

void VGraph::add(const std::shared_ptr<VGraphNode>& node) {
    if (!node) return;
    byPosition[{node->r, node->c}].push_back(node);
    nodes.push_back(node);
}

void VGraph::remove(const std::shared_ptr<VGraphNode>& node) {
    if (!node) return;
    const auto it = byPosition.find({node->r, node->c});
    if (it == byPosition.end()) return;
    auto& here = it->second;
    const auto at = std::find(here.begin(), here.end(), node);
    if (at == here.end()) return;
    here.erase(at);
    // An empty list must not stay under its key, because nodeAt takes front() of whatever list it
    // finds.
    if (here.empty()) byPosition.erase(it);
    // Relies on add having put the node in both places: of a node added twice, one entry leaves
    // each and the other stays.
    nodes.erase(std::find(nodes.begin(), nodes.end(), node));
}

bool VGraph::contains(const std::shared_ptr<VGraphNode>& node) const {
    if (!node) return false;
    const auto it = byPosition.find({node->r, node->c});
    return it != byPosition.end() && std::find(it->second.begin(), it->second.end(), node) != it->second.end();
}

std::shared_ptr<VGraphNode> VGraph::nodeAt(std::int32_t r, std::int32_t c) const {
    const auto it = byPosition.find({r, c});
    return it == byPosition.end() ? nullptr : it->second.front();
}

void VGraph::connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                     std::int32_t connectType) {
    auto a = nodeAt(r1, c1);
    auto b = nodeAt(r2, c2);
    if (!a) {
        OrvintIsometric::orvintError("VG35", "no node at " + std::to_string(r1) + "," + std::to_string(c1) + ".");
        return;
    }
    if (!b) {
        OrvintIsometric::orvintError("VG36", "no node at " + std::to_string(r2) + "," + std::to_string(c2) + ".");
        return;
    }
    // Appends without looking for an existing link, so connecting the same pair twice leaves two
    // connections.
    VGraphNode::metaConnectTo(a->connections, b, cost, connectType);
}

void VGraph::destroy() {
    // Emptied first, then each node cut out of its neighbours (their connections back to it).
    const auto all = std::move(nodes);
    nodes.clear();
    byPosition.clear();
    // `all` keeps its nodes alive until the loop ends, so the weak links between neighbours can
    // still be followed while they are cut.
    for (const auto& node : all) node->destroy();
}

VGraphContainer::VGraphContainer(std::string name) : name(std::move(name)), graph(std::make_shared<VGraph>()) {}

void VGraphContainer::destroy() {
    if (graph) graph->destroy();
}

ORVINT_REGISTER_CLASS(VGraphContainer, "VGraphContainer", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &VGraphContainer::name)
        .field("graph", &VGraphContainer::graph)
        .method("destroy", &VGraphContainer::destroy);
}

ORVINT_REGISTER_CLASS(VGraph, "VGraph", platform::core::Object) {
    // `nodes` is read-only here: a change that bypassed add and remove would leave byPosition out
    // of step.
    c.constructor<>()
        .readOnly("nodes", &VGraph::nodes)
        .field("norm", &VGraph::norm)
        .method("addNode", &VGraph::addNode)
        .method("add", &VGraph::add)
        .method("remove", &VGraph::remove)
        .method("contains", &VGraph::contains)
        .method("nodeAt", &VGraph::nodeAt)
        .method("connect", &VGraph::connect)
        .method("destroy", &VGraph::destroy);
}
