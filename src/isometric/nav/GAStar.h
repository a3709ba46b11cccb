// The A* search over one generic graph (`GenGraph`): the cheapest path between two of its nodes as
// a list of steps, with the remaining cost estimated by a cost function. Static; its working
// values live on the graph's nodes, so one search ends before the next begins. Main thread.
//
// The open set is a binary heap keyed by (f, order of first entry), stale entries skipped, with
// membership by a per-node search mark: the same expansions, ties and fields as a scan of an
// open list kept in insertion order, without its quadratic cost.
#pragma once

#include "isometric/nav/GAStep.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class GenGraph;
class GenNode;

class GAStar {
public:
    // The estimate from a node to the goal; NaN counts as 0.
    using CostFunction = double (*)(const GenNode& node, const GenNode& goal);

    static constexpr std::int32_t MAX_SAFETY = 32767;

    struct HeapEntry {
        double f;
        std::uint32_t order;
        std::uint32_t version;
        GenNode* node;
    };
    struct State {
        std::int32_t safety = 0;  // selections of the last search, then its steps
        std::uint64_t searches = 0;  // numbers the searches for the nodes' marks
        std::vector<HeapEntry> heap;  // reused by the next search once this one ends
        bool heapBusy = false;        // a search started inside another takes a fresh heap
        // The graphs' compact copies: the heap of a search over one, and the two counters, kept
        // across resets since nodes and copies outlive them. Every search, reset and field write
        // takes a number of `searchSeq`; every change of links, node lists or coordinates moves
        // `linkGeneration`, and a copy built before it is built again.
        struct IndexEntry {
            std::uint64_t key;  // the rank of its f (SearchHeap::rank)
            std::uint32_t order;
            std::int32_t node;
        };
        std::vector<IndexEntry> indexHeap;
        std::vector<IndexEntry> replayHeap;  // a search's expansion left for its fields' first read
        std::uint64_t searchSeq = 0;
        std::uint64_t linkGeneration = 1;
    };
    static State& state();
    static void resetStatics();
    // A link, node list or coordinate changed: the graphs' compact copies are built again.
    static void linksChanged() { ++state().linkGeneration; }
    // The grid position of the node's map cell (row, column, level), as cfMap reads it; false
    // when it has none. Defined with cfMap.
    static bool mapCellOf(const GenNode& node, std::int32_t& row, std::int32_t& column, std::int32_t& level);

    // Null after PF02 (start of another graph) or PF06 (goal of another graph), or with a null
    // graph, start, goal or cost function (one trace line); otherwise what bestPathSteps gives.
    static GAStep::Path findPath(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                                 const std::shared_ptr<GenNode>& goal, CostFunction cost);
    // The steps of the cheapest path, start first; empty when the goal cannot be reached (or
    // PF04, PF05); null after PF00, PF03, PF07 or PF01, or with a null argument.
    static GAStep::Path bestPathSteps(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                                      const std::shared_ptr<GenNode>& goal, CostFunction cost);
    // The first node of lowest f, or null for an empty list.
    static std::shared_ptr<GenNode> getLowestF(const std::vector<std::shared_ptr<GenNode>>& list);
    // The path ending at the node, by its parents; empty for a null node or a parent loop (traced),
    // null after PF01.
    static GAStep::Path pathToStepArray(const std::shared_ptr<GenNode>& node);

    // ---- cost functions (differences, squares and sums in 64 bits) ----
    static double cfDijkstra(const GenNode& node, const GenNode& goal);
    static double cfEuclidean2D(const GenNode& node, const GenNode& goal);
    static double cfTaxicab2D(const GenNode& node, const GenNode& goal);
    static double cfInfinity2D(const GenNode& node, const GenNode& goal);
    // The map's two, defined with the map's cells and sectors (map/GAStarMapCosts.cpp). Between
    // the nodes' map cells (row, column, level); 0 when one has none.
    static double cfMap(const GenNode& node, const GenNode& goal);
    // Distance between the centres of the two nodes' sectors' cell boxes; 0 when one has none.
    static double cfSector(const GenNode& node, const GenNode& goal);
    // The same on shared nodes, as the map and by-name callers hold them; 0 for a null node.
    static double cfSector(const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenNode>& goal);

    // |a - b| of two 32-bit values, exact in 64 bits.
    static std::uint64_t span(std::int32_t a, std::int32_t b) {
        const std::int64_t d = std::int64_t(a) - std::int64_t(b);
        return std::uint64_t(d < 0 ? -d : d);
    }
    // The square root of a sum of squared spans: each square is exact in 64 unsigned bits, and the
    // sum, taken in double, is exact wherever a 32-bit sum would not have overflowed.
    static double rootOfSquares(std::initializer_list<std::uint64_t> spans) {
        double sum = 0;
        for (std::uint64_t d : spans) sum += double(d * d);
        return std::sqrt(sum);
    }
    // The same sums of two and three spans, added in the same order, where a search's loop takes
    // them: without the list, whose loop goes through memory.
    static double rootOfSquares(std::uint64_t a, std::uint64_t b) { return std::sqrt(double(a * a) + double(b * b)); }
    static double rootOfSquares(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
        return std::sqrt(double(a * a) + double(b * b) + double(c * c));
    }

};
