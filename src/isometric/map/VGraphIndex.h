// The cell-graph search's compact copy of a graph: every cell of the graph and every cell their
// links reach, numbered, with coordinates and connections in flat arrays (int targets, costs),
// and the search's working values by number. VAStar builds it on a graph's first search and again
// once any cell's links have changed (`VGraph::linksChanged`); a search reads no cell on its way.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class VGraph;
class VGraphConnection;
class VGraphNode;

class VGraphIndex {
public:
    // Numbers the graph's cells in bucket order, then the cells their links reach in the order
    // the links find them. Each live connection with a target is one edge, in list order.
    explicit VGraphIndex(const VGraph& graph);

    std::uint64_t links = 0;  // VGraph::linkGeneration() when it was built
    std::vector<VGraphNode*> cells;
    std::vector<std::weak_ptr<VGraphNode>> weak;  // each cell's own, copied into the parent links
    std::vector<std::int32_t> r, c;
    std::vector<std::uint32_t> first;  // the edges of cell n: first[n] to first[n + 1]
    std::vector<std::int32_t> target;
    std::vector<double> cost;
    // The entry of the source cell's list each edge copies: the step connection of the fields.
    std::vector<const std::shared_ptr<VGraphConnection>*> link;

    // A search's working values by number, valid where `stamp` is the running search's.
    std::vector<double> g, f;
    std::vector<std::uint32_t> stamp, order, via;
    std::vector<std::int32_t> parent;  // -1: the start
    std::vector<char> closed;
    std::vector<std::int32_t> reached;  // the cells the search entered, in order
    bool busy = false;                  // a search runs on it: one started inside gets its own

    // The cell's number, or -1 when the copy does not hold it.
    std::int32_t numberOf(const VGraphNode* cell) const;
    // A new stamp for the next search; every stamp is cleared when the counter wraps.
    std::uint32_t nextStamp();

private:
    std::unordered_map<const VGraphNode*, std::int32_t> numbers;
    std::uint32_t now = 0;
};
