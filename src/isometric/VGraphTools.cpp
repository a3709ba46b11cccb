/*
 * Keeps a process-wide list of named graphs and finds them by a linear search on the name.
 * createGraph, getGraph and deleteGraph all go through getVGraphContainer, and createGraph keeps
 * names unique by refusing or replacing an existing one. Replacing or deleting takes the container
 * out of the list and then empties its graph. The partition call does not touch the registry: it
 * works on the graph it is handed.
 */
#include "isometric/VGraphTools.h"

#include "isometric/OrvintIsometric.h"
#include "isometric/RectanglePartition.h"
#include "isometric/VGraph.h"
#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <algorithm>

VGraphTools::State& VGraphTools::state() {
    static State s;
    return s;
}

void VGraphTools::resetStatics() { state() = State{}; }

std::shared_ptr<VGraphContainer> VGraphTools::getVGraphContainer(const std::string& name) {
    for (const auto& container : state().graphs) {
        if (container && container->name == name) return container;
    }
    return nullptr;
}

std::shared_ptr<VGraph> VGraphTools::getGraph(const std::string& name) {
    auto container = getVGraphContainer(name);
    return container ? container->graph : nullptr;
}

// False also for a container whose graph is null, though createGraph still treats that name as
// taken, because it tests the container.
bool VGraphTools::graphDefined(const std::string& name) { return getGraph(name) != nullptr; }

std::vector<std::string> VGraphTools::graphList() {
    std::vector<std::string> names;
    // A null entry gives an empty string rather than being skipped, so the names keep the same
    // positions as the containers.
    for (const auto& container : state().graphs) names.push_back(container ? container->name : std::string());
    return names;
}

std::shared_ptr<VGraph> VGraphTools::createGraph(const std::string& name, bool force) {
    auto& graphs = state().graphs;
    // With A and B registered, a forced creation of A leaves the order B, A; unforced, it reports
    // VG02 and the list stays A, B.
    if (auto old = getVGraphContainer(name)) {
        if (!force) {
            OrvintIsometric::orvintError("VG02", "Cannot create AI Graph \"" + name +
                                                     "\". This map is already defined and creation was not forced.");
            return nullptr;
        }
        const auto at = std::find(graphs.begin(), graphs.end(), old);
        if (at == graphs.end()) {
            OrvintIsometric::orvintError("VG01", "Old instance of AI Graph \"" + name + "\" not removed.");
            return nullptr;
        }
        graphs.erase(at);
        // `old` still owns the container after the erase. Code that kept a pointer to the old
        // graph now holds an emptied one, not the replacement, and must ask for it again by name.
        old->destroy();
    }
    auto container = std::make_shared<VGraphContainer>(name);
    graphs.push_back(container);
    return container->graph;
}

void VGraphTools::deleteGraph(const std::string& name) {
    auto old = getVGraphContainer(name);
    if (!old) {
        OrvintIsometric::orvintError("VG03", "No Graph \"" + name + "\" defined.");
        return;
    }
    auto& graphs = state().graphs;
    if (const auto at = std::find(graphs.begin(), graphs.end(), old); at != graphs.end()) graphs.erase(at);
    old->destroy();
}

std::int32_t VGraphTools::growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                                 std::int32_t firstColumn, std::int32_t lastRow,
                                                 std::int32_t lastColumn) {
    return graph ? isometric_partition::growingSquares(*graph, firstRow, firstColumn, lastRow, lastColumn) : 0;
}

ORVINT_STATIC_STATE(VGraphTools, "VGraphTools");

ORVINT_REGISTER_STATICS(VGraphTools, "VGraphTools") {
    c.staticMethod("getVGraphContainer", &VGraphTools::getVGraphContainer)
        .staticMethod("getGraph", &VGraphTools::getGraph)
        .staticMethod("graphDefined", &VGraphTools::graphDefined)
        .staticMethod("graphList", &VGraphTools::graphList)
        .staticMethod("createGraph", &VGraphTools::createGraph)
        .staticMethod("deleteGraph", &VGraphTools::deleteGraph)
        .staticMethod("growingSquarePartition", &VGraphTools::growingSquarePartition);
}
