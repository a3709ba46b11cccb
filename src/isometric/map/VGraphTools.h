// Static tools over cell graphs: the registry of named graphs (each map registers its cell graph
// under "VG" and its name) with the commands the scripting facade forwards by graph name and cell
// row and column, the path post-processing, and the growing-square partition the sector build
// cuts wall groups with. `VGraphContainer` (a named graph of the registry) and `VAStar` (the A*
// search of a cell graph) have headers and sources of their own. Main thread only.
#pragma once

#include "isometric/map/VGraphContainer.h"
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

class VGraphTools {
public:
    struct HeapEntry {
        std::uint64_t key;  // the rank of its f (SearchHeap::rank)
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
