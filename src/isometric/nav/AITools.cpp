// `AITools`: the tile-graph toolkit's registry of named graphs and the commands over them, and its
// registration. The graphs, their search, copy and builders are in their own sources.
// Sections: fault texts · registry · connection commands · registration
#include "isometric/nav/AITools.h"

#include "isometric/nav/AStar.h"
#include "isometric/nav/AutoGraph.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/PrimCopy.h"

#include "isometric/ui/VStringUtils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- fault texts ---

namespace {

// The text carries no command name; each caller puts its own "AITools.<command>: " in front, so
// one wording serves every lookup by graph name.
std::string formA(const std::string& graph) { return "No Graph " + VStringUtils::quoted(graph) + " defined."; }

// Commands that need two nodes call this once per end with that end's own row and column, so the
// trace shows which of the two is missing.
std::string formB(std::int32_t r, std::int32_t c, const std::string& graph) {
    return "No node located at " + std::to_string(r) + "," + std::to_string(c) + " in Graph " +
           VStringUtils::quoted(graph) + ".";
}

// Used once the graph and both nodes are known to exist, so this text means that only the link
// from the first node to the second is absent.
std::string formC(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, const std::string& graph) {
    return "No connection between nodes " + std::to_string(r1) + "," + std::to_string(c1) + " and  " +
           std::to_string(r2) + "," + std::to_string(c2) + " in Graph " + VStringUtils::quoted(graph) + ".";
}

}  // namespace

// --- registry ---

AITools::State& AITools::state() {
    // Built on the first call, so code that runs during static initialization can already use it.
    // Callers get a reference to the one object and change it in place.
    static State s;
    return s;
}

// Assigns a fresh State over the old one, so references from state() stay valid. The registry
// drops its hold on the containers without calling destroy() on them, unlike deleteGraph; one that
// is still held elsewhere lives on.
void AITools::resetStatics() { state() = State{}; }

// Linear scan with an exact, case-sensitive match; null entries are skipped and the first hit
// wins. An unknown name is not traced here, so callers can use it as a plain test.
std::shared_ptr<GraphContainer> AITools::getGraphContainer(const std::string& name) {
    for (const auto& container : state().graphs) {
        if (container && container->name == name) return container;
    }
    return nullptr;
}

// Null both for an unknown name and for a container whose graph is null; the commands below treat
// the two alike.
std::shared_ptr<HashGraph> AITools::getGraph(const std::string& name) {
    auto container = getGraphContainer(name);
    return container ? container->graph : nullptr;
}

bool AITools::graphDefined(const std::string& name) { return getGraph(name) != nullptr; }

std::vector<std::string> AITools::graphList() {
    std::vector<std::string> names;
    // A null entry yields an empty string instead of being skipped, so index i here matches index
    // i in the graphs list.
    for (const auto& container : state().graphs) names.push_back(container ? container->name : std::string());
    return names;
}

// An existing graph is kept unless force is set. A forced creation removes the old container and
// appends the new one, so the list order changes: with graphs A, B, forcing A gives B, A.
void AITools::createGraph(const std::string& name, bool force) {
    auto& st = state();
    if (getGraph(name)) {
        if (!force) {
            TRACE_CLASS("AITools", "AITools.createGraph: Cannot create AI Graph " + VStringUtils::quoted(name) +
                                       ". This map is already defined and creation was not forced.");
            return;
        }
        // This shared pointer keeps the container alive after the erase below, so destroy() can
        // still be called on it.
        auto old = getGraphContainer(name);
        const auto at = std::find(st.graphs.begin(), st.graphs.end(), old);
        if (at != st.graphs.end()) {
            st.graphs.erase(at);
        } else {
            TRACE_CLASS("AITools", "AITools.createGraph: Old instance of AI Graph " + VStringUtils::quoted(name) +
                                       " not removed.");
        }
        // Runs after the erase, so a lookup by name made during the teardown no longer finds the
        // old container.
        if (old) old->destroy();
    }
    // Re-arms the one-time trace of autoDrawGraph, since the set of defined names changes here. A
    // refused creation returns earlier and leaves the flag as it was.
    st.did_warn_autoDrawGraph = false;
    st.graphs.push_back(std::make_shared<GraphContainer>(name));
}

void AITools::deleteGraph(const std::string& name) {
    auto& st = state();
    if (!getGraph(name)) {
        TRACE_CLASS("AITools", "AITools.deleteGraph: " + formA(name));
        return;
    }
    st.did_warn_autoDrawGraph = false;
    // Held locally for the same reason as in createGraph: the container leaves the list first and
    // is destroyed afterwards.
    auto old = getGraphContainer(name);
    if (const auto at = std::find(st.graphs.begin(), st.graphs.end(), old); at != st.graphs.end()) st.graphs.erase(at);
    if (old) old->destroy();
}

void AITools::addNode(const std::string& name, std::int32_t row, std::int32_t column, const std::string& nodeName) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.addNode: " + formA(name));
        return;
    }
    // Neither the range of row and column nor an already occupied place is checked here; that is
    // left to HashGraph::add.
    graph->add(std::make_shared<GraphNode>(row, column, nodeName));
}

void AITools::deleteNode(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.deleteNode: " + formA(name));
        return;
    }
    // The owning lookup is used here, not rawNodeAt: the shared pointer keeps the node valid
    // through both destroy() and the removal.
    auto node = graph->nodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools", "AITools.deleteNode: No node at row: " + std::to_string(row) +
                                   " col:" + std::to_string(column) + " defined.");
        return;
    }
    // The node is torn down while the graph still lists it, and only then taken out.
    node->destroy();
    graph->remove(node);
}

void AITools::connectNode(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2,
                          double cost, const std::string& connectionName) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.connectNode: " + formA(name));
        return;
    }
    // Only a missing graph is traced by this command; the two places are passed on without
    // checking that they hold nodes.
    graph->connect(r1, c1, r2, c2, cost, connectionName);
}

void AITools::deleteConnection(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                               std::int32_t c2) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.deleteConnection: " + formA(name));
        return;
    }
    graph->disconnect(r1, c1, r2, c2);
}

Dynamic AITools::findPath(const std::string& name, std::int32_t sr, std::int32_t sc, std::int32_t gr, std::int32_t gc,
                          bool relative) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.findPath: " + formA(name));
        return Dynamic();
    }
    return AStar::bestPath(graph, sr, sc, gr, gc, relative);
}

namespace {

// Gives null when the value is not a list or the index is past its end, so the path helpers can
// read short or malformed elements without testing them first.
Dynamic elementAt(const Dynamic& list, std::size_t i) {
    const auto a = list.getArray();
    return a && i < a->size() ? (*a)[i] : Dynamic();
}

// Builds a new list of exactly four entries, padded with nulls if the element is shorter. Entry 4,
// the cost that pathCost adds up, is dropped, so pathCost of a merged path is 0.
Dynamic firstFour(const Dynamic& element) {
    return Dynamic::array({elementAt(element, 0), elementAt(element, 1), elementAt(element, 2), elementAt(element, 3)});
}

// Angle in radians of the step between two path elements, with the change in entry 0 as the first
// atan2 argument. From (2, 3) to (2, 4) it is atan2(0, 1) = 0; from (2, 3) to (3, 3) it is
// atan2(1, 0), about 1.571.
double direction(const Dynamic& from, const Dynamic& to) {
    return std::atan2(elementAt(to, 0).numberOrZero() - elementAt(from, 0).numberOrZero(),
                      elementAt(to, 1).numberOrZero() - elementAt(from, 1).numberOrZero());
}

}  // namespace

// Adds up entry 4 of each element; costs of 1, null and 1.5 give 2.5. Anything that is not a list
// is traced and costs 0, while an empty list costs 0 without a trace.
double AITools::pathCost(const Dynamic& path) {
    const auto list = path.getArray();
    if (!list) {
        TRACE_CLASS("AITools", "AITools.pathCost: path is null.");
        return 0;
    }
    double total = 0;
    for (const auto& element : *list) {
        const Dynamic cost = elementAt(element, 4);
        if (!cost.isNull()) total += cost.numberOrZero();
    }
    return total;
}

// Thins a path to its first element, the elements where the direction changes, and its last.
// (0,0), (0,1), (0,2), (1,2), (2,2) has step angles 0, 0, 1.571, 1.571, so only (0,2) is kept
// between the ends. The input is not modified.
Dynamic AITools::mergePath(const Dynamic& path) {
    const auto list = path.getArray();
    DynamicArray out;
    // A null or empty path gives an empty list, not null, and no trace, unlike pathCost.
    if (!list || list->empty()) return Dynamic::array();
    const auto& p = *list;
    out.push_back(firstFour(p[0]));
    // Direction of the first step, which the loop compares with the second; that is why the loop
    // starts at index 2.
    double stored = p.size() > 1 ? direction(p[0], p[1]) : 0;
    for (std::size_t i = 2; i < p.size(); ++i) {
        const double here = direction(p[i - 1], p[i]);
        // Element i - 1 is the corner: the step into it and the step out of it differ. The
        // tolerance, in radians, keeps rounding in atan2 from producing false corners.
        if (std::fabs(here - stored) > 0.001) out.push_back(firstFour(p[i - 1]));
        // Updated on every step, so each step is compared with its direct neighbour and not with
        // the last corner kept. A bend spread over steps that each turn by 0.001 or less leaves no
        // corner.
        stored = here;
    }
    // The loop reaches at most the last but one element, so the end point has to be added here.
    out.push_back(firstFour(p.back()));
    return Dynamic::array(std::move(out));
}

// Both names are looked up before anything changes, so a refused copy leaves the registry
// untouched. Giving the same name twice is refused as taken, and when both checks fail only the
// missing source is traced.
void AITools::primCopy(const std::string& sourceName, const std::string& newName) {
    auto source = getGraph(sourceName);
    auto taken = getGraph(newName);
    if (!source) {
        TRACE_CLASS("AITools", "AITools.primCopy: " + formA(sourceName));
        return;
    }
    if (taken) {
        TRACE_CLASS("AITools",
                    "AITools.primCopy: Another graph is using the name " + VStringUtils::quoted(newName) + ".");
        return;
    }
    auto& st = state();
    st.did_warn_autoDrawGraph = false;
    auto container = std::make_shared<GraphContainer>(newName);
    st.graphs.push_back(container);
    // Set before the copy runs, so doPrimCopy already sees the source's norm on the new graph.
    // This relies on the GraphContainer constructor having made the graph.
    container->graph->norm = source->norm;
    PrimCopy::doPrimCopy(source, container->graph);
}

Dynamic AITools::exportGraph(const std::string& name) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.exportGraph: " + formA(name));
        return Dynamic();
    }
    return graph->toArray();
}

Dynamic AITools::exportNode(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.exportNode: " + formA(name));
        return Dynamic();
    }
    // A non-owning pointer into the graph: use it only while the graph still holds the node. The
    // local shared pointer keeps the graph itself alive until the return.
    const GraphNode* node = graph->rawNodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools", "AITools.exportNode: " + formB(row, column, name));
        return Dynamic();
    }
    return node->toArray();
}

// The value is stored as given, with no range check. primCopy carries it over to the new graph.
void AITools::setNorm(const std::string& name, std::int32_t norm) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.setNorm: " + formA(name));
        return;
    }
    graph->norm = norm;
}

// No lookup is done here, unlike in the other commands; a missing graph is for AutoGraph to deal
// with. The same holds for autoGraph2.
void AITools::autoGraph(const std::string& name, bool diagonal) { AutoGraph::generateGraph(name, diagonal); }

void AITools::autoGraph2(const std::string& name, double reach) { AutoGraph::generateGraph2(name, reach); }

// A missing graph is traced once and then ignored, so a caller that draws repeatedly does not
// flood the trace.
void AITools::autoDrawGraph(const std::string& name, bool screenRelative) {
    auto graph = getGraph(name);
    if (graph) {
        AutoGraph::drawGraph(graph, screenRelative);
        return;
    }
    auto& st = state();
    // One flag serves all names: after a trace for a missing "a", a missing "b" stays silent too,
    // until createGraph, deleteGraph, primCopy or a reset clears the flag.
    if (st.did_warn_autoDrawGraph) return;
    TRACE_CLASS("AITools", "AITools.autoDrawGraph: " + formA(name));
    st.did_warn_autoDrawGraph = true;
}

// False has two causes, told apart only by the trace: a missing graph is reported, an empty place
// is not.
bool AITools::isNodeAt(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.isNodeAt: " + formA(name));
        return false;
    }
    return graph->rawNodeAt(row, column) != nullptr;
}

// Returns a copy, so a later setNodeName does not alter a name already fetched. Both a missing
// graph and a missing node are traced.
std::string AITools::getNodeName(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.getNodeName: " + formA(name));
        return "";
    }
    const GraphNode* node = graph->rawNodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools", "AITools.getNodeName: " + formB(row, column, name));
        return "";
    }
    return node->name;
}

void AITools::setNodeName(const std::string& name, std::int32_t row, std::int32_t column, const std::string& newName) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.setNodeName: " + formA(name));
        return;
    }
    GraphNode* node = graph->rawNodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools", "AITools.setNodeName: " + formB(row, column, name));
        return;
    }
    // Written straight into the graph's own node. Nodes are found by row and column, so the name
    // need not be unique and no lookup has to be updated.
    node->name = newName;
}

// Asks about one direction only, from (r1, c1) to (r2, c2). A missing graph or end node is traced;
// two existing nodes without a link give a silent false.
bool AITools::isConnectionAt(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                             std::int32_t c2) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.isConnectionAt: " + formA(name));
        return false;
    }
    const GraphNode* first = graph->rawNodeAt(r1, c1);
    if (!first) {
        TRACE_CLASS("AITools", "AITools.isConnectionAt: " + formB(r1, c1, name));
        return false;
    }
    // The second node is needed only for this test; without it a missing end would look the same
    // as a missing link.
    if (!graph->rawNodeAt(r2, c2)) {
        TRACE_CLASS("AITools", "AITools.isConnectionAt: " + formB(r2, c2, name));
        return false;
    }
    return first->getConnectionTo(r2, c2) != nullptr;
}

// --- connection commands ---

// The connection commands share their lookups; each trace names its own command.
#define AITOOLS_CONNECTION_OR_RETURN(op, result)                                          \
    auto graph = getGraph(name);                                                          \
    if (!graph) {                                                                         \
        TRACE_CLASS("AITools", "AITools." op ": " + formA(name));                         \
        return result;                                                                    \
    }                                                                                     \
    const GraphNode* first = graph->rawNodeAt(r1, c1);                                    \
    if (!first) {                                                                         \
        TRACE_CLASS("AITools", "AITools." op ": " + formB(r1, c1, name));                 \
        return result;                                                                    \
    }                                                                                     \
    if (!graph->rawNodeAt(r2, c2)) {                                                      \
        TRACE_CLASS("AITools", "AITools." op ": " + formB(r2, c2, name));                 \
        return result;                                                                    \
    }                                                                                     \
    auto con = first->getConnectionTo(r2, c2);                                            \
    if (!con) {                                                                           \
        TRACE_CLASS("AITools", "AITools." op ": " + formC(r1, c1, r2, c2, name));         \
        return result;                                                                    \
    }

std::string AITools::getConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                       std::int32_t c2) {
    // The macro declares graph, first and con in this scope and reads name, r1, c1, r2 and c2, so
    // the parameters must keep these names. The command name must be a string literal, because it
    // is joined to its neighbours at compile time.
    AITOOLS_CONNECTION_OR_RETURN("getConnectionName", "")
    return con->name;
}

void AITools::setConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                std::int32_t c2, const std::string& newName) {
    // The empty second argument turns the macro's return statements into plain ones, as a void
    // function needs.
    AITOOLS_CONNECTION_OR_RETURN("setConnectionName", )
    con->name = newName;
}

// Changes only the link from (r1, c1) to (r2, c2); a link in the opposite direction keeps its cost
// and needs a call of its own. The cost is stored without a check of sign or range.
void AITools::setConnectionCost(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                std::int32_t c2, double cost) {
    AITOOLS_CONNECTION_OR_RETURN("setConnectionCost", )
    con->cost = cost;
    // Called after the new cost is stored, so whatever reacts to it reads the new value. A rename
    // in setConnectionName makes no such call.
    con->noteLinksChanged();
}

#undef AITOOLS_CONNECTION_OR_RETURN

// --- registration ---

ORVINT_STATIC_STATE(AITools, "AITools");
// The strings are the names used for access by name, independent of the C++ identifiers: renaming
// a method here does not rename it for such callers. state() and resetStatics() are not among the
// registered methods.
ORVINT_REGISTER_STATICS(AITools, "AITools") {
    // No setter is given for the list, and the getter returns a copy of it: adding to or removing
    // from that copy leaves the registry alone, but the containers in it are the shared ones.
    c.staticProperty(
         "graphs", [] { return AITools::state().graphs; }, nullptr)
        .staticProperty(
            "did_warn_autoDrawGraph", [] { return AITools::state().did_warn_autoDrawGraph; },
            +[](bool v) { AITools::state().did_warn_autoDrawGraph = v; })
        .staticMethod("getGraph", &AITools::getGraph)
        .staticMethod("graphDefined", &AITools::graphDefined)
        .staticMethod("getGraphContainer", &AITools::getGraphContainer)
        .staticMethod("graphList", &AITools::graphList)
        .staticMethod("createGraph", &AITools::createGraph)
        .staticMethod("deleteGraph", &AITools::deleteGraph)
        .staticMethod("addNode", &AITools::addNode)
        .staticMethod("deleteNode", &AITools::deleteNode)
        .staticMethod("connectNode", &AITools::connectNode)
        .staticMethod("deleteConnection", &AITools::deleteConnection)
        .staticMethod("findPath", &AITools::findPath)
        .staticMethod("pathCost", &AITools::pathCost)
        .staticMethod("mergePath", &AITools::mergePath)
        .staticMethod("primCopy", &AITools::primCopy)
        .staticMethod("exportGraph", &AITools::exportGraph)
        .staticMethod("exportNode", &AITools::exportNode)
        .staticMethod("setNorm", &AITools::setNorm)
        .staticMethod("autoGraph", &AITools::autoGraph)
        .staticMethod("autoGraph2", &AITools::autoGraph2)
        .staticMethod("autoDrawGraph", &AITools::autoDrawGraph)
        .staticMethod("isNodeAt", &AITools::isNodeAt)
        .staticMethod("getNodeName", &AITools::getNodeName)
        .staticMethod("setNodeName", &AITools::setNodeName)
        .staticMethod("isConnectionAt", &AITools::isConnectionAt)
        .staticMethod("getConnectionName", &AITools::getConnectionName)
        .staticMethod("setConnectionName", &AITools::setConnectionName)
        .staticMethod("setConnectionCost", &AITools::setConnectionCost);
}
