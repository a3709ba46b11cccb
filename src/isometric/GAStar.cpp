/*
 * Finds a path between two nodes of one graph by A* search and returns it as steps from start to
 * goal. bestPathSteps writes g, f, parent and activeConnection into the nodes themselves, and
 * pathToStepArray follows those parents back from the goal. Searches over the same graph therefore
 * must not overlap, and a path has to be read out before the next search. An empty path means no
 * route or a connection that leaves the graph; no value means mismatched arguments or too many
 * cycles.
 */
#include "isometric/GAStar.h"

#include "isometric/GenConnection.h"
#include "isometric/GenGraph.h"
#include "isometric/GenNode.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/Sector.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <algorithm>
#include <cmath>
#include <string>

GAStar::State& GAStar::state() {
    static State s;
    return s;
}

void GAStar::resetStatics() { state() = State{}; }

namespace {

// A null graph equals the owner of a node whose own graph is gone, so this can be true without any
// graph; bestPathSteps therefore tests the graph separately.
bool ownedBy(const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenGraph>& graph) {
    return node && node->owner.lock() == graph;
}

// Names the expected graph first, then the node's owner; a missing one leaves its place empty.
std::string mismatch(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& node) {
    auto other = node ? node->owner.lock() : nullptr;
    return "PF Graph Mismatch. " + (graph ? graph->name : std::string()) + "," + (other ? other->name : std::string());
}

bool holds(const std::vector<std::shared_ptr<GenNode>>& list, const std::shared_ptr<GenNode>& node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

double estimate(GAStar::CostFunction cost, const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenNode>& goal) {
    const double v = cost ? cost(node, goal) : 0;
    // NaN compares false with everything, which would upset the ordering in getLowestF, so it
    // counts as no estimate.
    return std::isnan(v) ? 0 : v;
}

}  // namespace

// Reports bad ends under its own codes, then hands over to bestPathSteps, which repeats the tests
// under other codes for calls that reach it directly.
GAStep::Path GAStar::findPath(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                              const std::shared_ptr<GenNode>& goal, CostFunction cost) {
    if (!ownedBy(start, graph)) {
        OrvintIsometric::orvintError("PF02", mismatch(graph, start));
        return std::nullopt;
    }
    if (!ownedBy(goal, graph)) {
        OrvintIsometric::orvintError("PF06", mismatch(graph, goal));
        return std::nullopt;
    }
    return bestPathSteps(graph, start, goal, cost);
}

GAStep::Path GAStar::bestPathSteps(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                                   const std::shared_ptr<GenNode>& goal, CostFunction cost) {
    // A null graph, start or goal counts as a mismatch: there is nothing to search.
    if (!graph || !ownedBy(start, graph)) {
        OrvintIsometric::orvintError("PF03", mismatch(graph, start));
        return std::nullopt;
    }
    if (!ownedBy(goal, graph)) {
        OrvintIsometric::orvintError("PF07", mismatch(graph, goal));
        return std::nullopt;
    }
    auto& safety = state().safety;
    safety = 0;
    std::vector<std::shared_ptr<GenNode>> open, closed;
    // Values of an earlier search must be gone before start gets its own: a parent left on start
    // would lead pathToStepArray past it.
    graph->resetVAStar();
    open.push_back(start);
    start->g = 0;
    start->f = estimate(cost, start, goal);
    for (;;) {
        // Everything reachable has been tried. The result holds an empty list, which differs from
        // the nullopt of a failed search.
        if (open.empty()) return GAStep::Path(std::in_place);
        if (++safety > MAX_SAFETY) {
            OrvintIsometric::orvintError("PF00", "Max PF cycles exceeded.");
            return std::nullopt;
        }
        auto current = getLowestF(open);
        if (!ownedBy(current, graph)) {
            OrvintIsometric::orvintError("PF04", "Connection graph mismatch.");
            return GAStep::Path(std::in_place);
        }
        // Tested when the goal is taken from the open list, not when it is first reached, so a
        // cheaper way can still replace the first. Without an estimate, a direct connection of
        // cost 10 gives the goal f 10, but a node at cost 2 is taken before it and, with 3 more to
        // the goal, lowers it to 5.
        if (current == goal) return pathToStepArray(current);
        open.erase(std::find(open.begin(), open.end(), current));
        closed.push_back(current);
        for (const auto& con : current->connections) {
            auto next = con ? con->to.lock() : nullptr;
            // A closed node is not opened again, even if a cheaper way to it turns up. The path is
            // sure to be the cheapest only if costs are not negative and the estimate never falls
            // by more than the cost of the connection followed.
            if (!next || holds(closed, next)) continue;
            if (!ownedBy(next, graph)) {
                OrvintIsometric::orvintError("PF05", "Connection graph mismatch.");
                return GAStep::Path(std::in_place);
            }
            const double g = current->g + con->cost;
            if (holds(open, next)) {
                // On equal cost the earlier parent stays.
                if (g >= next->g) continue;
            } else {
                open.push_back(next);
            }
            next->parent = current;
            next->activeConnection = con;
            next->g = g;
            next->f = estimate(cost, next, goal) + g;
        }
    }
}

std::shared_ptr<GenNode> GAStar::getLowestF(const std::vector<std::shared_ptr<GenNode>>& list) {
    if (list.empty()) return nullptr;
    auto best = list.front();
    for (const auto& n : list) {
        // The strict comparison keeps the first of equals, so among nodes with the same f the one
        // opened earliest is expanded first.
        if (n && (!best || n->f < best->f)) best = n;
    }
    return best;
}

GAStep::Path GAStar::pathToStepArray(const std::shared_ptr<GenNode>& node) {
    // Reuses the search's counter, so after a found path safety holds the number of steps, not of
    // search cycles. The limit also ends the walk if parents form a loop.
    auto& safety = state().safety;
    safety = 0;
    std::vector<std::shared_ptr<GAStep>> steps;
    for (auto n = node; n;) {
        if (++safety > MAX_SAFETY) {
            OrvintIsometric::orvintError("PF01", "Max PF cycles exceeded.");
            return std::nullopt;
        }
        auto parent = n->parent.lock();
        // Each step carries the connection that leads into its node, so the first node has none
        // and costs 0. Connections of cost 2 and 3 give steps of 0, 2 and 3 once reversed.
        if (parent && n->activeConnection) {
            steps.push_back(std::make_shared<GAStep>(n, n->activeConnection->name, n->activeConnection->cost));
        } else {
            steps.push_back(std::make_shared<GAStep>(n, "start", 0));
        }
        n = parent;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// Straight-line distance between the centres of the two sectors' bounds. Rows 0 to 4 and 6 to 10
// have centres 2 and 8, so 6 apart; with columns 8 apart on the same level the result is 10. A
// node without a sector gives 0, which means no estimate.
double GAStar::cfSector(const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenNode>& goal) {
    auto a = node ? node->sector.lock() : nullptr;
    auto b = goal ? goal->sector.lock() : nullptr;
    if (!a || !b) return 0;
    // The sums in 64 bits: bounds set by name may reach the integer limits.
    auto centre = [](std::int32_t lo, std::int32_t hi) { return double(std::int64_t(lo) + hi) * 0.5; };
    const double dr = centre(a->min_row, a->max_row) - centre(b->min_row, b->max_row);
    const double dc = centre(a->min_column, a->max_column) - centre(b->min_column, b->max_column);
    const double dl = centre(a->min_level, a->max_level) - centre(b->min_level, b->max_level);
    return std::sqrt(dr * dr + dc * dc + dl * dl);
}

double GAStar::cfDijkstra(const std::shared_ptr<GenNode>&, const std::shared_ptr<GenNode>&) { return 0; }

ORVINT_STATIC_STATE(GAStar, "GAStar");

namespace {

GAStar::CostFunction costNamed(const std::string& name) {
    if (name == "cfSector") return &GAStar::cfSector;
    return &GAStar::cfDijkstra;
}

}  // namespace

ORVINT_REGISTER_STATICS(GAStar, "GAStar") {
    static const std::int32_t maxSafety = GAStar::MAX_SAFETY;
    c.staticReadOnly("MAX_SAFETY", &maxSafety)
        .staticField("safety", &GAStar::state().safety)
        .staticMethod("cfSector", &GAStar::cfSector)
        .staticMethod("cfDijkstra", &GAStar::cfDijkstra)
        .staticMethod("getLowestF", &GAStar::getLowestF)
        .staticMethod("pathToStepArray", &GAStar::pathToStepArray);
    // By name the cost function is given by its name ("cfSector"); any other text searches
    // without an estimate.
    c.rawStaticMethod("findPath", [](platform::core::DynamicArray& args) -> platform::core::Dynamic {
        // An argument left out reads as an empty Dynamic instead of running past the end of the
        // list.
        auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : platform::core::Dynamic(); };
        auto path = GAStar::findPath(arg(0).getObjectAs<GenGraph>(), arg(1).getObjectAs<GenNode>(),
                                     arg(2).getObjectAs<GenNode>(), costNamed(arg(3).toString()));
        // A failed search returns an empty Dynamic and a missing route an empty array, so callers
        // by name can tell them apart.
        if (!path) return {};
        platform::core::DynamicArray steps;
        for (const auto& s : *path) steps.emplace_back(s);
        return platform::core::Dynamic::array(std::move(steps));
    });
}
