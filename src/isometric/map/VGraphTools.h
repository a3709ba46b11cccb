// Static tools over cell graphs: the registry of named graphs (each map registers its cell graph
// under "VG" and its name) with the commands the scripting facade forwards by graph name and cell
// row and column, the path post-processing, and the growing-square partition the sector build
// cuts wall groups with. Also `VGraphContainer` (a named graph of the registry) and `VAStar`, the
// A* search of a cell graph. Main thread only.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VGraph;
class VGraphConnection;
class VGraphIndex;
class VGraphNode;
class VGraphStep;

// A named graph of the graph registry.
class VGraphContainer : public platform::core::Object {
public:
    explicit VGraphContainer(std::string name = "");

    std::shared_ptr<VGraph> graph;
    std::string name;

    // Empties the graph; the container keeps it.
    void destroy();
};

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

class VGraphTools {
public:
    struct HeapEntry {
        double f;
        std::uint32_t order;
        std::int32_t cell;  // its number in the graph's compact copy
    };
    struct State {
        // In registration order; names are unique.
        std::vector<std::shared_ptr<VGraphContainer>> graphs;
        // The cell search's heap, reused between searches.
        std::vector<HeapEntry> heap;
        std::vector<std::int32_t> pathScratch;  // a path's cells by number, goal first
        bool searching = false;
        std::uint64_t expansions = 0;  // cells the last search expanded (benchmarks read it)
        // Counters that survive every reset, so a cell or a copy never meets an old mark: the
        // path walks' mark, the count of link changes the compact copies are built at, and the
        // count of searches, resets and field writes that orders a cell's values.
        std::uint64_t walkStamp = 0;
        std::uint64_t linkGeneration = 1;
        std::uint64_t searchSeq = 0;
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

    // Cell and connection commands by graph name and cell row and column. Each reports its own
    // code for a missing graph, then for a missing first cell, second cell, connection, and
    // gives its neutral result.
    static void addNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void deleteNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void connectNode(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                            std::int32_t column2, double cost, std::int32_t connectType);
    static void deleteConnection(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                 std::int32_t column2);
    // The search's path array, or null when the graph is missing.
    static platform::core::Dynamic findPath2(const std::string& name, std::int32_t row, std::int32_t column,
                                             std::int32_t goalRow, std::int32_t goalColumn, bool relative);
    static std::vector<std::shared_ptr<VGraphStep>> findPath(const std::shared_ptr<VGraph>& graph, std::int32_t row,
                                                             std::int32_t column, std::int32_t goalRow,
                                                             std::int32_t goalColumn);
    static platform::core::Dynamic exportGraph(const std::string& name);
    // [r, c, name, nodeType, sectorNum, connections, dconnections]; null (VG12 or VG44) without
    // the graph or the cell.
    static platform::core::Dynamic exportNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void setNorm(const std::string& name, std::int32_t norm);
    static bool isNodeAt(const std::string& name, std::int32_t row, std::int32_t column);
    static std::string getNodeName(const std::string& name, std::int32_t row, std::int32_t column);
    static void setNodeName(const std::string& name, std::int32_t row, std::int32_t column, const std::string& newName);
    static bool isConnectionAt(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                               std::int32_t column2);
    static std::string getConnectionName(const std::string& name, std::int32_t row, std::int32_t column,
                                         std::int32_t row2, std::int32_t column2);
    static void setConnectionName(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                  std::int32_t column2, const std::string& newName);
    static void setConnectionCost(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                  std::int32_t column2, double cost);

    // The sum of element 4 of the path's entries; VG10 and 0 for a null path. Entries that are
    // not lists, and costs that are not numbers, add nothing.
    static double pathCost(const platform::core::Dynamic& path);
    // The first entry, each entry where the direction of travel turns by more than 0.001
    // radians, and the last, each as a new list of its values 0 to 3. Entries that are not
    // lists are passed over; a step without numeric coordinates makes no corner.
    static platform::core::Dynamic mergePath(const platform::core::Dynamic& path);

    // Covers the graph's uncoloured nodes (colour < 0) with rectangles grown greedily from the
    // first uncoloured node in row-major order over the inclusive range, a column before a row at
    // each growth step; the rectangles may grow past the range. Each node gets its rectangle's
    // number as colour; returns how many were made (0 for a null graph or an empty range).
    static std::int32_t growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                               std::int32_t firstColumn, std::int32_t lastRow,
                                               std::int32_t lastColumn);
    // Uncolours the cells of the range in the named graph, then partitions it; VG37 without it.
    static void growingSquarePartitionTest(const std::string& name, std::int32_t firstRow, std::int32_t firstColumn,
                                           std::int32_t lastRow, std::int32_t lastColumn);
    // The cell's colour; -1 (VG38 or VG39) without the graph or the cell.
    static std::int32_t getNodeColor(const std::string& name, std::int32_t row, std::int32_t column);
};
