// The A* search over one generic graph (`GenGraph`): the cheapest path between two of its nodes as
// a list of steps, with the remaining cost estimated by a cost function. Static; its working
// values live on the graph's nodes, so one search ends before the next begins. Main thread.
#pragma once

#include "isometric/GAStep.h"

#include <cstdint>
#include <memory>

class GenGraph;
class GenNode;

class GAStar {
public:
    using CostFunction = double (*)(const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenNode>& goal);

    static constexpr std::int32_t MAX_SAFETY = 32767;
    struct State {
        std::int32_t safety = 0;  // loop iterations of the last search, then its steps
    };
    static State& state();
    static void resetStatics();

    // Null after PF02 (start of another graph) or PF06 (goal of another graph); otherwise what
    // bestPathSteps gives.
    static GAStep::Path findPath(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                                 const std::shared_ptr<GenNode>& goal, CostFunction cost);
    // The steps of the cheapest path, start first; empty when the goal cannot be reached (or
    // PF04, PF05); null after PF00, PF03, PF07 or PF01.
    static GAStep::Path bestPathSteps(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                                      const std::shared_ptr<GenNode>& goal, CostFunction cost);
    // The first node of lowest f, or null for an empty list.
    static std::shared_ptr<GenNode> getLowestF(const std::vector<std::shared_ptr<GenNode>>& list);
    // The path ending at the node, by its parents; empty for a null node, null after PF01.
    static GAStep::Path pathToStepArray(const std::shared_ptr<GenNode>& node);

    // Distance between the centres of the two nodes' sectors' cell boxes; 0 when one has none.
    static double cfSector(const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenNode>& goal);
    static double cfDijkstra(const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenNode>& goal);
};
