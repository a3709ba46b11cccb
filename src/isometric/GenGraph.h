// The generic graph: `GenNode`s found by row and column through a small hash table, kept in order
// of addition, with connections by node or coordinates and the rectangle partition. The map's
// sector graph, each sector's in-sector graph, the doorway and window partitions use it.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GenNode;
class GenConnection;

class GenGraph : public platform::core::Object {
public:
    explicit GenGraph(std::int32_t numBuckets = 23);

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
    bool isConnectedNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to) const;
    // g, f 0 and no parent or active connection on every node.
    void resetVAStar();

    // Colours the uncoloured nodes of the inclusive box with rectangles grown from the first
    // uncoloured node in row order, a column before a row at each step (possibly past the box);
    // returns how many were made.
    static std::int32_t growingSquarePartition(const std::shared_ptr<GenGraph>& graph, std::int32_t firstRow,
                                               std::int32_t firstColumn, std::int32_t lastRow,
                                               std::int32_t lastColumn);

private:
    std::size_t slot(std::int32_t r, std::int32_t c) const;
};
