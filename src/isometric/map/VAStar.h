// The A* search of a cell graph (VGraph), which the graph registry's commands and the map's
// sector build run. Main thread only.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <vector>

class VGraph;
class VGraphConnection;
class VGraphIndex;
class VGraphNode;
class VGraphStep;

// The A* search of a cell graph between two cells given by coordinates. Its working values stay
// in the cells (g, f, parent, activeConnection) until the graph's next search, which starts from
// the graph's full reset. It runs over the graph's compact copy (`VGraphIndex`), rebuilt after
// any change of links. The reset is a stamp: a cell the graph is home to reads as reset unless
// written since, and as the search left it when reached, from the copy's records, which stay
// there until the graph searches again; other cells it reached are written when it ends. The
// open set is a binary heap keyed by (f,
// order of first entry), which picks the very cell the first-lowest-f scan of a plain list would.
// A closed cell is never reopened, so the path is the cheapest only where the estimate never
// exceeds the cost left. A map's cell graph files a cell of level l at its column plus l map
// widths: one level step of cost 1 moves the estimate by a map width, and between levels (or by
// way of another level) the path found is often dearer than the cheapest; norm 0 is exact.
class VAStar {
public:
    // The estimate from (r1, c1) to (r2, c2): 2 Euclidean, 1 Manhattan, 0 none, -1 Chebyshev;
    // differences in 64 bits. Any other norm reports VG37 and gives 0.
    static double costEstimate(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, std::int32_t norm);
    // The first cell of smallest f, or null for an empty list.
    static std::shared_ptr<VGraphNode> getLowestF(const std::vector<std::shared_ptr<VGraphNode>>& list);
    // The path from the cell at (r1, c1) to one at (r2, c2): one entry per cell, [r, c, name,
    // connection name, connection cost], the start [r, c, name, "start"]; relative: differences
    // from the cell before and no start entry. Empty when there is no path or no start cell.
    static platform::core::Dynamic bestPath(const std::shared_ptr<VGraph>& graph, std::int32_t r1, std::int32_t c1,
                                            std::int32_t r2, std::int32_t c2, bool relative = false);
    static std::vector<std::shared_ptr<VGraphStep>> bestPathSteps(const std::shared_ptr<VGraph>& graph, std::int32_t r1,
                                                                  std::int32_t c1, std::int32_t r2, std::int32_t c2);
    // The route that ends at `cell`, read from the parent links; empty (and traced) when they
    // run in a loop.
    static platform::core::Dynamic pathToArray(const std::shared_ptr<VGraphNode>& cell, bool relative);
    static std::vector<std::shared_ptr<VGraphStep>> pathToStepArray(const std::shared_ptr<VGraphNode>& cell);

private:
    // Runs the search and leaves its values in the cells; the goal cell reached, or null. With
    // `record`, the goal's number in the graph's copy when the fields read its records, else -1.
    static VGraphNode* search(VGraph& graph, std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2,
                              std::int32_t* record);
    // pathToArray's entries: the start's, and a step's from the cell before.
    static platform::core::Dynamic startEntry(const VGraphNode& n);
    static platform::core::Dynamic stepEntry(const VGraphNode& n, const VGraphNode& p, const VGraphConnection& step,
                                             bool relative);
    // pathToArray of the goal numbered `goal`, read from the graph's copy after its search.
    static platform::core::Dynamic recordsToArray(const VGraphIndex& ix, std::int32_t goal, bool relative);
    // The cells of the route ending at `cell`, start first; false at a parent loop.
    static bool route(VGraphNode& cell, std::vector<VGraphNode*>& out, const char* op);
};
