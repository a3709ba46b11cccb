// The generic graph: `GenNode`s found by row and column through a small hash table, kept in order
// of addition, with connections by node or coordinates and the rectangle partition. The map's
// sector graph, each sector's in-sector graph, the doorway and window partitions use it.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GenNode;
class GenConnection;
class GenGraphIndex;

class GenGraph : public platform::core::Object {
public:
    static constexpr std::int32_t MAX_BUCKETS = 1 << 20;
    explicit GenGraph(std::int32_t numBuckets = 23);
    ~GenGraph() override;

    // ---- fields, in declaration order ----
    std::vector<std::vector<std::shared_ptr<GenNode>>> bucket;
    std::int32_t numBuckets = 23;
    std::int32_t norm = 2;
    std::vector<std::shared_ptr<GenNode>> nodes;
    std::string name;

    // |(r * 521 + c) mod numBuckets|, the product and sum wrapping in 32 bits.
    std::int32_t getKeyValue(std::int32_t r, std::int32_t c) const;
    std::int32_t getKey(const std::shared_ptr<GenNode>& node) const;
    // Appends the node to its bucket and to `nodes` (a second time too) and makes this its owner.
    void add(const std::shared_ptr<GenNode>& node);
    // Takes out the first occurrence of that very node; its connections stay.
    void remove(const std::shared_ptr<GenNode>& node);
    bool contains(const std::shared_ptr<GenNode>& node) const;
    bool containsCoordinates(std::int32_t r, std::int32_t c) const;
    // The first node added at (r, c), or null.
    std::shared_ptr<GenNode> nodeAt(std::int32_t r, std::int32_t c) const;
    // A connection (colour -1) from the node at (r1, c1) to the one at (r2, c2): GG35 or GG36
    // when one is missing.
    void connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost);
    // Appends a connection (colour -1), no test of graphs or duplicates.
    void connectNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to, double cost);
    // deleteConnectionTo(r2, c2) on the node at (r1, c1), one way; GG34 when there is none.
    void disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2);
    // Whether the node at (r1, c1) has a connection to the node at (r2, c2); GG37 or GG40 when one
    // is missing.
    bool isConnected(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) const;
    bool isConnectedNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to) const;
    // The cost of the first connection between the nodes; -1 after GG41, GG42 or GG43.
    double connectedCost(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) const;
    // The cost of the first connection from `from` to `to`; -1 after GG44.
    double connectedCostNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to) const;
    // The connection from the connection's target back to the node's coordinates, or null.
    std::shared_ptr<GenConnection> reverseConnection(const std::shared_ptr<GenNode>& node,
                                                     const std::shared_ptr<GenConnection>& connection) const;
    // g, f 0 and no parent or active connection on every node.
    void resetVAStar();
    // The search's compact copy of the graph, built again when links changed; null while a
    // search runs on it (a search started inside that one works on the nodes).
    GenGraphIndex* searchIndex();
    // For each node of `nodes`, the ascending indices of the nodes it is connected to.
    std::vector<std::vector<std::int32_t>> adjacencyList() const;
    // For each node of `nodes`, 1 per node of `nodes` it is connected to, else 0.
    std::vector<std::vector<std::int32_t>> adjacencyMatrix() const;

    // The first node of `nodes` whose markLevel is 0, or null.
    std::shared_ptr<GenNode> getZeroMarkLevel() const;
    // Depth-first visit of the dependency sort from `node`, finished nodes put at the front of
    // `result`; false on a cycle (the nodes on its path stay marked 1). Runs on its own stack.
    static bool markVisit(std::vector<std::shared_ptr<GenNode>>& result, const std::shared_ptr<GenNode>& node);
    // Every node before every node it is connected to; roots in `nodes` order. None on a cycle.
    std::optional<std::vector<std::shared_ptr<GenNode>>> sortDependencyGraph();
    // The greatest sum of costs along a chain of connections (each node's own in `depth`), never
    // below 0; -1 on a cycle (depths untouched), -2 for a graph without nodes.
    double depth();
    // Destroys every node bucket by bucket and empties the graph; the buckets stay.
    void destroy();

    // Colours the uncoloured nodes of the inclusive box with rectangles grown from the first
    // uncoloured node in row order, a column before a row at each step (possibly past the box);
    // returns how many were made.
    static std::int32_t growingSquarePartition(const std::shared_ptr<GenGraph>& graph, std::int32_t firstRow,
                                               std::int32_t firstColumn, std::int32_t lastRow,
                                               std::int32_t lastColumn);
    // The colour of the node at (r, c); -1 after GG38 (no graph) or GG39 (no node).
    static std::int32_t getNodeColor(const std::shared_ptr<GenGraph>& graph, std::int32_t r, std::int32_t c);

private:
    std::size_t slot(std::int32_t r, std::int32_t c) const;
    std::unique_ptr<GenGraphIndex> index_;  // last, so that it goes before the nodes do
};
