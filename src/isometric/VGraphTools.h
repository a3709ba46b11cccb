// Static tools over cell graphs: the registry of named graphs (each map registers its cell graph
// under "VG" and its name) and the growing-square partition the sector build cuts wall groups and
// window runs with. The cell and path commands come with the navigation work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VGraph;
class VGraphContainer;

class VGraphTools {
public:
    struct State {
        // In registration order; names are unique.
        std::vector<std::shared_ptr<VGraphContainer>> graphs;
    };
    static State& state();
    static void resetStatics();

    static std::shared_ptr<VGraphContainer> getVGraphContainer(const std::string& name);
    static std::shared_ptr<VGraph> getGraph(const std::string& name);
    static bool graphDefined(const std::string& name);
    static std::vector<std::string> graphList();
    // A new, empty graph registered under the name. A name already present gives VG02 and null,
    // unless forced: then the old graph is emptied, dropped, and the new one goes at the end.
    static std::shared_ptr<VGraph> createGraph(const std::string& name, bool force);
    // Empties and drops the graph of that name; VG03 when there is none.
    static void deleteGraph(const std::string& name);

    // Covers the graph's uncoloured nodes (colour < 0) with rectangles grown greedily from the
    // first uncoloured node in row-major order over the inclusive range, a column before a row at
    // each growth step; the rectangles may grow past the range. Each node gets its rectangle's
    // number as colour; returns how many were made (0 for a null graph or an empty range).
    static std::int32_t growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                               std::int32_t firstColumn, std::int32_t lastRow,
                                               std::int32_t lastColumn);
};
