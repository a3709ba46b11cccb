// The minimum-spanning copy of a tile graph (HashGraph), which the registry's primCopy makes.
#pragma once

#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"

#include <cstdint>
#include <memory>
#include <vector>

// Declares the spanning-tree copy as static functions over two graphs, with the working state they
// share between calls.
class PrimCopy {
public:
    // A heap entry: the tile's cost when pushed and the listing it stands for. The tile is not
    // owned, so the source must keep it alive.
    struct Entry {
        double key;
        std::uint32_t slot;
        GraphNode* node;
    };
    struct State {
        std::vector<std::vector<Entry>> spareHeaps;
        // Raised before each copy, so the first stamp is 1.
        std::uint64_t lastCopy = 0;
    };
    static State& state();
    static void resetStatics();

    static void doPrimCopy(const std::shared_ptr<HashGraph>& source, const std::shared_ptr<HashGraph>& destination);
    static std::shared_ptr<GraphNode> minpCost(const std::vector<std::shared_ptr<GraphNode>>& list);
    static std::shared_ptr<GraphConnection> minCostEdge(const std::shared_ptr<GraphNode>& node);
    static void nodesCopy(const std::shared_ptr<HashGraph>& source, const std::shared_ptr<HashGraph>& destination);
};
