// The grid graph of a wall group's planes (by their r, c), and the cell sets the sector's window
// build partitions: nodes keyed by their two graph coordinates. The search and the connections
// come with the navigation work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class VGraphNode;

class VGraph : public platform::core::Object {
public:
    VGraph() = default;

    // The nodes in the order they were added.
    std::vector<std::shared_ptr<VGraphNode>> nodes;

    // Adds the node at its (r, c); false (and nothing added) when a node already sits there or
    // the node is null.
    bool addNode(const std::shared_ptr<VGraphNode>& node);
    // The node at (r, c), or null.
    std::shared_ptr<VGraphNode> nodeAt(std::int32_t r, std::int32_t c) const;

private:
    std::map<std::pair<std::int32_t, std::int32_t>, std::shared_ptr<VGraphNode>> byPosition;
};
