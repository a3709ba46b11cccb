// `VGraphTools`: the registry of named cell graphs, the commands the scripting facade runs over
// them, paths and partitions, and its registration. The search is `VAStar`'s.
#include "isometric/map/VGraphTools.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/geom/RectanglePartition.h"
#include "isometric/map/VAStar.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphIndex.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphStep.h"
#include "isometric/ui/VStringUtils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// ---------------------------------------------------------------------------------------------
// VGraphTools: the registry

VGraphTools::State& VGraphTools::state() {
    // Built on the first call, so registration code that runs before main can already use it. The
    // reference is to the one instance, and changes made through it are seen by the whole program.
    static State s;
    return s;
}

void VGraphTools::resetStatics() {
    // The members listed are the ones kept. A counter added to State has to be listed here as well
    // if marks made before a reset can still be compared with it afterwards.
    platform::core::resetKeeping(state(), &State::walkStamp, &State::linkGeneration, &State::searchSeq);
}

std::shared_ptr<VGraphContainer> VGraphTools::getVGraphContainer(const std::string& name) {
    // A linear scan with an exact comparison of names. Null entries are skipped, so they never
    // match, not even an empty name.
    for (const auto& container : state().graphs) {
        if (container && container->name == name) return container;
    }
    return nullptr;
}

std::shared_ptr<VGraph> VGraphTools::getGraph(const std::string& name) {
    auto container = getVGraphContainer(name);
    // Null stands both for a name that is not registered and for a container that holds no graph;
    // graphDefined gives false in either case.
    return container ? container->graph : nullptr;
}

bool VGraphTools::graphDefined(const std::string& name) { return getGraph(name) != nullptr; }

std::vector<std::string> VGraphTools::graphList() {
    std::vector<std::string> names;
    // A null entry still adds an empty name, so position i in the list is position i in the
    // registry.
    for (const auto& container : state().graphs) names.push_back(container ? container->name : std::string());
    return names;
}

std::shared_ptr<VGraph> VGraphTools::createGraph(const std::string& name, bool force) {
    auto& graphs = state().graphs;
    // The check asks for the graph, not just the container, so the rest of this block can rely on
    // the old container being there to destroy.
    if (getGraph(name)) {
        if (!force) {
            IsoErrors::report("VG02", "Cannot create AI Graph \"" + name +
                                                     "\". This map is already defined and creation was not forced.");
            return nullptr;
        }
        // This copy keeps the container alive after the erase below, which drops the registry's
        // own pointer to it; destroy is still called on it afterwards.
        auto old = getVGraphContainer(name);
        const auto at = std::find(graphs.begin(), graphs.end(), old);
        if (at == graphs.end()) {
            IsoErrors::report("VG01", "Old instance of AI Graph \"" + name + "\" not removed.");
            return nullptr;
        }
        // Taken out of the registry before it is destroyed, so a look-up of the name made
        // meanwhile cannot find a half-emptied graph.
        graphs.erase(at);
        old->destroy();
    }
    auto container = std::make_shared<VGraphContainer>(name);
    graphs.push_back(container);
    // The caller shares the graph itself, while the container with its name stays in the registry.
    return container->graph;
}

namespace {

std::string noGraph(const std::string& name) { return "No Graph " + VStringUtils::quoted(name) + " defined."; }
std::string noCell(const std::string& name, std::int32_t r, std::int32_t c) {
    return "No node located at " + std::to_string(r) + "," + std::to_string(c) + " in Graph " +
           VStringUtils::quoted(name) + ".";
}
std::string noLink(const std::string& name, std::int32_t r, std::int32_t c, std::int32_t r2, std::int32_t c2) {
    return "No connection between nodes " + std::to_string(r) + "," + std::to_string(c) + " and  " +
           std::to_string(r2) + "," + std::to_string(c2) + " in Graph " + VStringUtils::quoted(name) + ".";
}

// The graph of that name, or null after reporting `code`.
VGraph* graphOr(const std::string& name, const char* code) {
    // The shared pointer is a temporary, so the raw pointer relies on the registry still holding
    // the graph. Use it within one command, not across a deletion or a forced re-creation of that
    // name.
    VGraph* g = VGraphTools::getGraph(name).get();
    if (!g) IsoErrors::report(code, noGraph(name));
    return g;
}

// The connection from the first cell to the second, checked in the commands' order: graph, first
// cell, second cell, connection; null after reporting the first one missing.
struct LinkCodes {
    // The codes to report for each thing that can be missing. A null link code makes a missing
    // connection a silent answer, as isConnectionAt needs; the first three are reported
    // unconditionally, so they have to be given.
    const char *graph, *first, *second, *link;
};
VGraphConnection* linkOr(const std::string& name, std::int32_t r, std::int32_t c, std::int32_t r2, std::int32_t c2,
                         const LinkCodes& codes) {
    VGraph* g = graphOr(name, codes.graph);
    if (!g) return nullptr;
    VGraphNode* a = g->cellAt(r, c);
    if (!a) {
        IsoErrors::report(codes.first, noCell(name, r, c));
        return nullptr;
    }
    // The second cell is looked up only so that its absence gets its own code. The connection is
    // then asked of the first cell by row and column, so swapping the two pairs puts the question
    // to a different cell.
    if (!g->cellAt(r2, c2)) {
        IsoErrors::report(codes.second, noCell(name, r2, c2));
        return nullptr;
    }
    // A borrowed pointer: the callers read or change the connection at once and do not store it.
    VGraphConnection* k = a->getConnectionTo(r2, c2).get();
    if (!k && codes.link) IsoErrors::report(codes.link, noLink(name, r, c, r2, c2));
    return k;
}

}  // namespace

void VGraphTools::deleteGraph(const std::string& name) {
    if (!getGraph(name)) {
        IsoErrors::report("VG03", noGraph(name));
        return;
    }
    // Fetched before the erase so that the container outlives its registry entry. The order is the
    // one createGraph uses when forced: out of the registry first, then destroyed.
    auto old = getVGraphContainer(name);
    auto& graphs = state().graphs;
    if (const auto at = std::find(graphs.begin(), graphs.end(), old); at != graphs.end()) graphs.erase(at);
    old->destroy();
}

void VGraphTools::addNode(const std::string& name, std::int32_t row, std::int32_t column) {
    // Whether a cell already stands at this row and column is not checked here; the new one is
    // handed to the graph as it is.
    if (VGraph* g = graphOr(name, "VG04")) g->add(std::make_shared<VGraphNode>(row, column, nullptr));
}

void VGraphTools::deleteNode(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG05");
    if (!g) return;
    // Fetched as a shared pointer, unlike the look-ups that use cellAt, because the cell must stay
    // alive through both destroy and remove, even when the graph lets go of it.
    auto cell = g->nodeAt(row, column);
    if (!cell) {
        IsoErrors::report("VG06",
                          "No node at row: " + std::to_string(row) + " col:" + std::to_string(column) + " defined.");
        return;
    }
    cell->destroy();
    g->remove(cell);
}

void VGraphTools::connectNode(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                              std::int32_t column2, double cost, std::int32_t connectType) {
    // Only the graph is checked here. The two cells, the cost and the connection type go to the
    // graph unexamined, and no code is reported here for a missing cell.
    if (VGraph* g = graphOr(name, "VG08")) g->connect(row, column, row2, column2, cost, connectType);
}

void VGraphTools::deleteConnection(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                   std::int32_t column2) {
    if (VGraph* g = graphOr(name, "VG07")) g->disconnect(row, column, row2, column2);
}

Dynamic VGraphTools::findPath2(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t goalRow,
                               std::int32_t goalColumn, bool relative) {
    // Held as a shared pointer rather than through graphOr, because the search takes the graph
    // that way; this also keeps it alive until the search returns.
    auto g = getGraph(name);
    if (!g) {
        IsoErrors::report("VG09", noGraph(name));
        return Dynamic();
    }
    return VAStar::bestPath(g, row, column, goalRow, goalColumn, relative);
}

std::vector<std::shared_ptr<VGraphStep>> VGraphTools::findPath(const std::shared_ptr<VGraph>& graph, std::int32_t row,
                                                               std::int32_t column, std::int32_t goalRow,
                                                               std::int32_t goalColumn) {
    // This form is given the graph itself, so there is no name to put in an error report: a null
    // graph is only traced, and the caller gets an empty list, where findPath2 reports a code and
    // gives null.
    if (!graph) {
        TRACE("VGraphTools.findPath: no graph given; empty path");
        return {};
    }
    return VAStar::bestPathSteps(graph, row, column, goalRow, goalColumn);
}

Dynamic VGraphTools::exportGraph(const std::string& name) {
    VGraph* g = graphOr(name, "VG11");
    return g ? g->toArray() : Dynamic();
}

Dynamic VGraphTools::exportNode(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG12");
    if (!g) return Dynamic();
    // The graph and the cell have separate codes, so a null result can be told apart by what was
    // reported.
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG44", noCell(name, row, column));
        return Dynamic();
    }
    return cell->toArray();
}

void VGraphTools::setNorm(const std::string& name, std::int32_t norm) {
    if (VGraph* g = graphOr(name, "VG13")) g->norm = norm;
}

bool VGraphTools::isNodeAt(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG14");
    // Only a missing graph is reported. A missing cell is simply the answer false, since that is
    // what the caller is asking.
    return g && g->cellAt(row, column);
}

std::string VGraphTools::getNodeName(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG15");
    if (!g) return "";
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG16", noCell(name, row, column));
        // An unnamed cell can give the same empty string; a caller that must tell the two apart
        // can ask isNodeAt first.
        return "";
    }
    return cell->name;
}

void VGraphTools::setNodeName(const std::string& name, std::int32_t row, std::int32_t column,
                              const std::string& newName) {
    VGraph* g = graphOr(name, "VG17");
    if (!g) return;
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG18", noCell(name, row, column));
        return;
    }
    cell->name = newName;
}

bool VGraphTools::isConnectionAt(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                 std::int32_t column2) {
    // The null link code keeps the absence of a connection unreported, but a missing graph or cell
    // is still reported, and also gives false.
    return linkOr(name, row, column, row2, column2, {"VG19", "VG20", "VG21", nullptr}) != nullptr;
}

std::string VGraphTools::getConnectionName(const std::string& name, std::int32_t row, std::int32_t column,
                                           std::int32_t row2, std::int32_t column2) {
    const VGraphConnection* k = linkOr(name, row, column, row2, column2, {"VG22", "VG23", "VG24", "VG25"});
    // An empty result can mean a missing connection or one without a name; only the missing one is
    // reported.
    return k ? k->name : "";
}

void VGraphTools::setConnectionName(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                    std::int32_t column2, const std::string& newName) {
    if (VGraphConnection* k = linkOr(name, row, column, row2, column2, {"VG26", "VG27", "VG28", "VG29"})) {
        k->name = newName;
    }
}

void VGraphTools::setConnectionCost(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                    std::int32_t column2, double cost) {
    if (VGraphConnection* k = linkOr(name, row, column, row2, column2, {"VG30", "VG31", "VG32", "VG33"})) {
        k->cost = cost;
        // The compact copies the search uses are built at a given count of link changes. Without
        // this call, a copy made earlier could go on being searched with the old cost. Changing a
        // connection's name, as above, does not need it.
        VGraph::linksChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// VGraphTools: paths and partitions

double VGraphTools::pathCost(const Dynamic& path) {
    // A null path is an error with its own code, while a value that is merely not a list is
    // traced; both cost 0.
    if (path.isNull()) {
        IsoErrors::report("VG10", "Path is null.");
        return 0;
    }
    const auto list = path.getArray();
    if (!list) {
        TRACE("VGraphTools.pathCost: the path is " + path.toString() + ", not a list of steps; cost 0");
        return 0;
    }
    double total = 0;
    for (const auto& entry : *list) {
        if (!entry.isArray()) continue;
        // Element 4 is the cost of one step, so entries with costs 0, 1 and 1.5 give 2.5.
        // mergePath copies only elements 0 to 3, so take the cost from the path before merging it.
        const Dynamic cost = entry.get(4);
        if (cost.isNumber()) total += cost.numberOrZero();
    }
    return total;
}

Dynamic VGraphTools::mergePath(const Dynamic& path) {
    DynamicArray out;
    const auto list = path.getArray();
    if (!list) {
        TRACE("VGraphTools.mergePath: the path is " + path.toString() + ", not a list of steps; empty path");
        return Dynamic::array(std::move(out));
    }
    // Entries that are not lists are dropped first, so the steps on either side of one count as
    // neighbours when directions are compared.
    std::vector<Dynamic> steps;
    for (const auto& entry : *list) {
        if (entry.isArray()) steps.push_back(entry);
    }
    // Past this point there is at least one step, which the uses of the first and last step below
    // rely on.
    if (steps.empty()) return Dynamic::array(std::move(out));
    auto copy = [](const Dynamic& e) { return Dynamic::array({e.get(0), e.get(1), e.get(2), e.get(3)}); };
    // A coordinate that is no number gives a NaN direction, which differs from nothing by more
    // than the tolerance: such a step makes no corner.
    auto coord = [](const Dynamic& e, std::size_t i) {
        const Dynamic v = e.get(i);
        return v.isNumber() ? v.numberOrZero() : std::numeric_limits<double>::quiet_NaN();
    };
    // The angle of the leg between two steps, from the differences of their elements 0 and 1. Only
    // the direction counts: a leg from 0,0 to 0,1 and one from 0,1 to 0,5 both give 0.
    auto direction = [&coord](const Dynamic& from, const Dynamic& to) {
        return std::atan2(coord(to, 0) - coord(from, 0), coord(to, 1) - coord(from, 1));
    };
    out.push_back(copy(steps[0]));
    // With a single step there is no leg; the 0 is then never read, because the loop does not run.
    double stored = steps.size() > 1 ? direction(steps[0], steps[1]) : 0;
    // Each pass compares the leg arriving at step i with the one before it, and a turn keeps step
    // i - 1, where the two meet. For 0,0 0,1 0,2 1,2 2,2 the angles are 0, 0, 1.571 and 1.571, so
    // only 0,2 is kept between the ends: 0,0 0,2 2,2.
    for (std::size_t i = 2; i < steps.size(); ++i) {
        const double d = direction(steps[i - 1], steps[i]);
        if (std::fabs(d - stored) > 0.001) out.push_back(copy(steps[i - 1]));
        // Updated even when no corner was made, so only neighbouring legs are compared, and a bend
        // spread over turns of under 0.001 each leaves no corner. A NaN stays for one more
        // comparison, so a step without numeric coordinates also hides a corner at the step just
        // before and just after it.
        stored = d;
    }
    out.push_back(copy(steps.back()));
    return Dynamic::array(std::move(out));
}

std::int32_t VGraphTools::growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                                 std::int32_t firstColumn, std::int32_t lastRow,
                                                 std::int32_t lastColumn) {
    if (!graph) {
        TRACE("VGraphTools.growingSquarePartition: no graph given; no rectangles");
        return 0;
    }
    // The partition takes the graph by reference, which is why null has to be turned away above.
    return isometric_partition::growingSquares(*graph, firstRow, firstColumn, lastRow, lastColumn);
}

void VGraphTools::growingSquarePartitionTest(const std::string& name, std::int32_t firstRow, std::int32_t firstColumn,
                                             std::int32_t lastRow, std::int32_t lastColumn) {
    auto g = getGraph(name);
    if (!g) {
        IsoErrors::report("VG37", noGraph(name));
        return;
    }
    // The cells of the range, found from the cells themselves: a range given by name may span
    // the whole plane. Only the first cell at a place is the one a look-up (and the partition) sees.
    for (const auto& cell : g->nodes) {
        // Both ends of the range are inclusive, so equal first and last values select a single row
        // or column.
        if (cell->r < firstRow || cell->r > lastRow || cell->c < firstColumn || cell->c > lastColumn) continue;
        // The partition covers only cells with a negative colour. Without this, a second run over
        // the same range would find the colours of the first and leave those cells alone.
        if (g->cellAt(cell->r, cell->c) == cell.get()) cell->color = -1;
    }
    // The number of rectangles is dropped; the result is read back cell by cell through
    // getNodeColor.
    growingSquarePartition(g, firstRow, firstColumn, lastRow, lastColumn);
}

std::int32_t VGraphTools::getNodeColor(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG38");
    // -1 is also the colour growingSquarePartitionTest gives to uncoloured cells, so the value
    // alone does not say that something was missing; the reported code does.
    if (!g) return -1;
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG39", noCell(name, row, column));
        return -1;
    }
    return cell->color;
}

// ---------------------------------------------------------------------------------------------
// Registration

ORVINT_STATIC_STATE(VGraphTools, "VGraphTools");

ORVINT_REGISTER_STATICS(VGraphTools, "VGraphTools") {
    // This takes the address of the list inside the single State, building it if this is its first
    // use. The list has to stay a member of that instance, and a reset has to work in place, for
    // the address to remain good. The strings are the names callers use, so renaming a C++ method
    // should leave its string alone.
    c.staticReadOnly("graphs", &VGraphTools::state().graphs)
        .staticMethod("getVGraphContainer", &VGraphTools::getVGraphContainer)
        .staticMethod("getGraph", &VGraphTools::getGraph)
        .staticMethod("graphDefined", &VGraphTools::graphDefined)
        .staticMethod("graphList", &VGraphTools::graphList)
        .staticMethod("createGraph", &VGraphTools::createGraph)
        .staticMethod("deleteGraph", &VGraphTools::deleteGraph)
        .staticMethod("addNode", &VGraphTools::addNode)
        .staticMethod("deleteNode", &VGraphTools::deleteNode)
        .staticMethod("connectNode", &VGraphTools::connectNode)
        .staticMethod("deleteConnection", &VGraphTools::deleteConnection)
        .staticMethod("findPath2", &VGraphTools::findPath2)
        .staticMethod("findPath", &VGraphTools::findPath)
        .staticMethod("exportGraph", &VGraphTools::exportGraph)
        .staticMethod("exportNode", &VGraphTools::exportNode)
        .staticMethod("setNorm", &VGraphTools::setNorm)
        .staticMethod("isNodeAt", &VGraphTools::isNodeAt)
        .staticMethod("getNodeName", &VGraphTools::getNodeName)
        .staticMethod("setNodeName", &VGraphTools::setNodeName)
        .staticMethod("isConnectionAt", &VGraphTools::isConnectionAt)
        .staticMethod("getConnectionName", &VGraphTools::getConnectionName)
        .staticMethod("setConnectionName", &VGraphTools::setConnectionName)
        .staticMethod("setConnectionCost", &VGraphTools::setConnectionCost)
        .staticMethod("pathCost", &VGraphTools::pathCost)
        .staticMethod("mergePath", &VGraphTools::mergePath)
        .staticMethod("growingSquarePartition", &VGraphTools::growingSquarePartition)
        .staticMethod("growingSquarePartitionTest", &VGraphTools::growingSquarePartitionTest)
        .staticMethod("getNodeColor", &VGraphTools::getNodeColor);
}
