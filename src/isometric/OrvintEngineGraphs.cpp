// `OrvintEngine`: its navigation graphs: named graphs over map cells created, edited, searched,
// partitioned and exported. Each member is the one VGraphTools call of its name, which checks
// and reports; the facade adds nothing.
#include "isometric/OrvintEngine.h"

#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphTools.h"
#include "platform/core/Dynamic.h"

using platform::core::Dynamic;

// ---- the registry of graphs ----

std::shared_ptr<VGraph> OrvintEngine::createGraph(const std::string& name, bool force) {
    // The shared_ptr gives the caller a share of the graph's ownership, so a graph still held
    // stays alive after its name is deleted. What happens when the name is already taken depends
    // on force, which is passed on untouched.
    return VGraphTools::createGraph(name, force);
}

void OrvintEngine::deleteGraph(const std::string& name) { VGraphTools::deleteGraph(name); }
std::shared_ptr<VGraph> OrvintEngine::getGraph(const std::string& name) { return VGraphTools::getGraph(name); }
bool OrvintEngine::graphDefined(const std::string& name) { return VGraphTools::graphDefined(name); }
// The list comes back by value, so a caller can delete graphs while walking it without upsetting
// its own loop.
std::vector<std::string> OrvintEngine::graphList() { return VGraphTools::graphList(); }

// ---- nodes and connections ----

void OrvintEngine::addNode(const std::string& name, std::int32_t row, std::int32_t column) {
    // Cells are given row first, then column, in all these members. Both are plain integers, so a
    // swapped pair compiles silently: (2, 5) means row 2, column 5, not x 2, y 5.
    VGraphTools::addNode(name, row, column);
}

void OrvintEngine::deleteNode(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraphTools::deleteNode(name, row, column);
}

void OrvintEngine::connectNode(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                               std::int32_t column2, double cost, std::int32_t connectType) {
    // The cost comes before the type. Swapping them still compiles, because numbers convert
    // implicitly: a cost of 1.5 placed last would arrive as connectType 1.
    VGraphTools::connectNode(name, row, column, row2, column2, cost, connectType);
}

void OrvintEngine::deleteConnection(const std::string& name, std::int32_t row, std::int32_t column,
                                    std::int32_t row2, std::int32_t column2) {
    // The two cells go on in the order given; nothing here sorts them or repeats the call with the
    // ends exchanged.
    VGraphTools::deleteConnection(name, row, column, row2, column2);
}

bool OrvintEngine::isConnectionAt(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                  std::int32_t column2) {
    return VGraphTools::isConnectionAt(name, row, column, row2, column2);
}

std::string OrvintEngine::getConnectionName(const std::string& name, std::int32_t row, std::int32_t column,
                                            std::int32_t row2, std::int32_t column2) {
    // The name is returned as a copy, so editing the returned string leaves the connection alone;
    // a rename has to go through setConnectionName.
    return VGraphTools::getConnectionName(name, row, column, row2, column2);
}

void OrvintEngine::setConnectionName(const std::string& name, std::int32_t row, std::int32_t column,
                                     std::int32_t row2, std::int32_t column2, const std::string& connectionName) {
    // Two strings travel in this call: the first picks the graph, the last is the text for the
    // connection. Exchanging them would compile and look up the wrong graph.
    VGraphTools::setConnectionName(name, row, column, row2, column2, connectionName);
}

void OrvintEngine::setConnectionCost(const std::string& name, std::int32_t row, std::int32_t column,
                                     std::int32_t row2, std::int32_t column2, double cost) {
    // Only the cost is passed; the connectType given to connectNode is not part of this call.
    VGraphTools::setConnectionCost(name, row, column, row2, column2, cost);
}

bool OrvintEngine::isNodeAt(const std::string& name, std::int32_t row, std::int32_t column) {
    return VGraphTools::isNodeAt(name, row, column);
}

std::string OrvintEngine::getNodeName(const std::string& name, std::int32_t row, std::int32_t column) {
    return VGraphTools::getNodeName(name, row, column);
}

void OrvintEngine::setNodeName(const std::string& name, std::int32_t row, std::int32_t column,
                               const std::string& nodeName) {
    // As with connections, the first string is the graph and the last is the node's own name.
    VGraphTools::setNodeName(name, row, column, nodeName);
}

// ---- paths ----

Dynamic OrvintEngine::findPath(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t goalRow,
                               std::int32_t goalColumn, bool relative) {
    // The tools function behind this one is findPath2, the one member here whose target has a
    // different name. The result is a Dynamic, the type that pathCost and mergePath accept, so it
    // can be handed to them without conversion.
    return VGraphTools::findPath2(name, row, column, goalRow, goalColumn, relative);
}

// No graph name goes with the path: the path value is all that this member and mergePath hand
// over.
double OrvintEngine::pathCost(const Dynamic& path) { return VGraphTools::pathCost(path); }
Dynamic OrvintEngine::mergePath(const Dynamic& path) { return VGraphTools::mergePath(path); }
// Unlike the two path members beside it, this one is addressed to a graph by name. The norm is an
// integer code whose range is not checked here.
void OrvintEngine::setNorm(const std::string& name, std::int32_t norm) { VGraphTools::setNorm(name, norm); }

// ---- export and partition ----

Dynamic OrvintEngine::exportGraph(const std::string& name) { return VGraphTools::exportGraph(name); }

Dynamic OrvintEngine::exportNode(const std::string& name, std::int32_t row, std::int32_t column) {
    return VGraphTools::exportNode(name, row, column);
}

void OrvintEngine::growingSquarePartitionTest(const std::string& name, std::int32_t firstRow,
                                              std::int32_t firstColumn, std::int32_t lastRow,
                                              std::int32_t lastColumn) {
    // The corners go as first row, first column, last row, last column, and they are not put in
    // order here.
    VGraphTools::growingSquarePartitionTest(name, firstRow, firstColumn, lastRow, lastColumn);
}

std::int32_t OrvintEngine::getNodeColor(const std::string& name, std::int32_t row, std::int32_t column) {
    return VGraphTools::getNodeColor(name, row, column);
}
