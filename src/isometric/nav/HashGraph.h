// A tile graph: its tiles filed in hash buckets by place, the links between them, and the compact
// copy its searches run on.
#pragma once

#include "isometric/nav/GraphNode.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TileGraphIndex;

class HashGraph : public platform::core::Object {
public:
    static constexpr std::int32_t DEFAULT_BUCKETS = 1033;
    static constexpr std::int32_t MAX_BUCKETS = 1 << 20;
    HashGraph();
    ~HashGraph() override;

    std::vector<std::vector<std::shared_ptr<GraphNode>>> bucket;
    std::int32_t numBuckets = DEFAULT_BUCKETS;
    std::int32_t norm = 2;  // the search's estimate: 2 Euclidean, 1 Manhattan, 0 none, -1 Chebyshev

    // |(r x 521 + c) rem numBuckets| with the 32-bit wrap of the product and sum.
    std::int32_t getKeyValue(std::int32_t row, std::int32_t column) const;
    std::int32_t getKey(const std::shared_ptr<GraphNode>& node) const;
    void add(const std::shared_ptr<GraphNode>& node);
    void remove(const std::shared_ptr<GraphNode>& node);
    bool contains(const std::shared_ptr<GraphNode>& node) const;
    bool containsCoordinates(std::int32_t row, std::int32_t column) const;
    std::shared_ptr<GraphNode> nodeAt(std::int32_t row, std::int32_t column) const;
    GraphNode* rawNodeAt(std::int32_t row, std::int32_t column) const;
    void connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                 const std::string& name);
    void disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2);
    std::shared_ptr<GraphConnection> reverseConnection(const std::shared_ptr<GraphNode>& node,
                                                       const std::shared_ptr<GraphConnection>& connection) const;
    void resetAStar();
    void destroy();
    platform::core::Dynamic toArray() const;

    // A new bucket count (1 to MAX_BUCKETS) files every node again, in the old bucket order.
    void setNumBuckets(std::int32_t count);
    // The search's compact copy of the graph, built again when links changed.
    TileGraphIndex* searchIndex();

private:
    std::unique_ptr<TileGraphIndex> index_;  // last, so that it goes before the nodes do
};
