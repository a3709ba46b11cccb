// The tile-graph toolkit's registry of named graphs (`AITools`), which the enemy manager asks for
// its paths: tile graphs (`HashGraph` of `GraphNode` and one-way `GraphConnection`), their A*
// search (`AStar`), a minimum-spanning copy (`PrimCopy`) and builders from the scene's tile
// collisions (`AutoGraph`), each in a header and a source of its own. Faults are trace lines from
// the class's source; nothing throws.
#pragma once

#include "isometric/nav/GraphContainer.h"
#include "isometric/nav/HashGraph.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AITools {
public:
    struct State {
        std::vector<std::shared_ptr<GraphContainer>> graphs;  // registration order, unique names
        bool did_warn_autoDrawGraph = false;
    };
    static State& state();
    static void resetStatics();

    static std::shared_ptr<HashGraph> getGraph(const std::string& name);
    static bool graphDefined(const std::string& name);
    static std::shared_ptr<GraphContainer> getGraphContainer(const std::string& name);
    static std::vector<std::string> graphList();
    static void createGraph(const std::string& name, bool force);
    static void deleteGraph(const std::string& name);
    static void addNode(const std::string& name, std::int32_t row, std::int32_t column, const std::string& nodeName);
    static void deleteNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void connectNode(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                            std::int32_t c2, double cost, const std::string& connectionName);
    static void deleteConnection(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                 std::int32_t c2);
    // Null when the graph is missing, else the path of AStar.bestPath.
    static platform::core::Dynamic findPath(const std::string& name, std::int32_t sr, std::int32_t sc, std::int32_t gr,
                                            std::int32_t gc, bool relative);
    static double pathCost(const platform::core::Dynamic& path);
    static platform::core::Dynamic mergePath(const platform::core::Dynamic& path);
    static void primCopy(const std::string& sourceName, const std::string& newName);
    static platform::core::Dynamic exportGraph(const std::string& name);
    static platform::core::Dynamic exportNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void setNorm(const std::string& name, std::int32_t norm);
    static void autoGraph(const std::string& name, bool diagonal);
    static void autoGraph2(const std::string& name, double reach);
    static void autoDrawGraph(const std::string& name, bool screenRelative);
    static bool isNodeAt(const std::string& name, std::int32_t row, std::int32_t column);
    static std::string getNodeName(const std::string& name, std::int32_t row, std::int32_t column);
    static void setNodeName(const std::string& name, std::int32_t row, std::int32_t column, const std::string& newName);
    static bool isConnectionAt(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                               std::int32_t c2);
    static std::string getConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                         std::int32_t c2);
    static void setConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                  std::int32_t c2, const std::string& newName);
    static void setConnectionCost(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                  std::int32_t c2, double cost);
};
