// The cell graph of one map or of one wall group: cells keyed by their two graph coordinates (a
// map cell's row and column + level x width; a plane's lattice position), with the connections
// the map makes between neighbouring cells. Look-ups by coordinates find the first cell added.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VGraphNode;

class VGraph : public platform::core::Object {
public:
    VGraph() = default;

    // The nodes in the order they were added.
    std::vector<std::shared_ptr<VGraphNode>> nodes;
    std::int32_t norm = 2;  // the cell search's estimate: 2 Euclidean, 1 Manhattan, 0 none, -1 Chebyshev

    // Adds the node at its (r, c); false (and nothing added) when a node already sits there or
    // the node is null.
    bool addNode(const std::shared_ptr<VGraphNode>& node);
    // Adds the node, also a second time or beside another of the same coordinates.
    void add(const std::shared_ptr<VGraphNode>& node);
    // Takes out the first occurrence of that very node; connections to it stay.
    void remove(const std::shared_ptr<VGraphNode>& node);
    bool contains(const std::shared_ptr<VGraphNode>& node) const;
    // The first node added at (r, c), or null.
    std::shared_ptr<VGraphNode> nodeAt(std::int32_t r, std::int32_t c) const;
    // A one-way connection from the cell at (r1, c1) to the cell at (r2, c2); VG35 or VG36 when
    // one is missing.
    void connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                 std::int32_t connectType);
    // Cuts every node out (each node's own destroy) and empties the graph; `norm` stays, and the
    // graph can be filled again.
    void destroy();

private:
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::shared_ptr<VGraphNode>>> byPosition;
};

// A named graph of the graph registry (VGraphTools).
class VGraphContainer : public platform::core::Object {
public:
    explicit VGraphContainer(std::string name = "");

    std::string name;
    std::shared_ptr<VGraph> graph;

    // Empties the graph; the container keeps it.
    void destroy();
};
