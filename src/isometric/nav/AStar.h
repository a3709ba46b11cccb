// The A* search over a tile graph (HashGraph) and the paths it gives the registry (AITools).
#pragma once

#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <vector>

class AStar {
public:
    struct Entry {
        double f;
        std::uint64_t order;
        GraphNode* node;
    };
    struct IndexEntry {
        std::uint64_t key;  // the rank of its f (SearchHeap::rank)
        std::uint32_t order;
        std::int32_t node;
    };
    struct State {
        // Open-set heaps reused between searches; a search started inside another takes a fresh one.
        std::vector<std::vector<Entry>> spareHeaps;
        std::uint64_t lastSearch = 0;
        std::int64_t expansions = 0;  // nodes closed by the last search, for measurement
        // The graphs' compact copies: the heap of a search over one, the searches over the nodes
        // now running, and the two counters, kept across resets since nodes and copies outlive
        // them. Every search, reset and field write takes a number of `searchSeq`; every change
        // of links, bucket lists or coordinates moves `linkGeneration`.
        std::vector<IndexEntry> indexHeap;
        std::int32_t overNodes = 0;
        std::uint64_t searchSeq = 0;
        std::uint64_t linkGeneration = 1;
    };
    static State& state();
    static void resetStatics();
    // A link, bucket list or coordinate changed: the graphs' compact copies are built again.
    static void linksChanged() { ++state().linkGeneration; }

    static double costEstimate(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, std::int32_t norm);
    static std::shared_ptr<GraphNode> getLowestF(const std::vector<std::shared_ptr<GraphNode>>& list);
    // The path from the start tile to the goal tile (a list of [row, column, name, connection
    // name, cost], the start as [row, column, name, "start"]); empty when there is none.
    static platform::core::Dynamic bestPath(const std::shared_ptr<HashGraph>& graph, std::int32_t sr, std::int32_t sc,
                                            std::int32_t gr, std::int32_t gc, bool relative);
    static platform::core::Dynamic pathToArray(const std::shared_ptr<GraphNode>& node, bool relative);
};
