// The generic graph's open-list search written out plainly (a linear scan for the lowest f, list
// membership for open and closed), the yardstick the heap search is held to.
#pragma once

#include "isometric/nav/GAStar.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/core/OrvintIsometric.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace testsupport::gastar_oracle {

using Node = std::shared_ptr<GenNode>;

// Compares graph identity through the weak owner link, so a node whose graph has been destroyed
// matches no live graph.
inline bool owned(const Node& n, const std::shared_ptr<GenGraph>& g) { return n && n->owner.lock() == g; }

// A NaN estimate counts as 0, which leaves the node ordered by its g alone. Kept as NaN it would
// make each comparison in lowestF() false, and a NaN node at the head of the list could never be
// displaced.
inline double estimate(GAStar::CostFunction cost, const Node& n, const Node& goal) {
    const double v = cost(*n, *goal);
    return std::isnan(v) ? 0 : v;
}

// The strict comparison gives ties to the node that entered the list first: of f values 5, 3, 3
// the second is taken. The list must not be empty; search() checks that before calling.
inline Node lowestF(const std::vector<Node>& open) {
    Node best = open[0];
    for (const auto& n : open)
        if (n->f < best->f) best = n;
    return best;
}

// Follows the parent links from the goal back to the start, then reverses them. The counter shared
// with search() restarts here, so the walk has a full budget of its own, and a loop in the links
// ends in PF01 instead of running forever.
inline GAStep::Path steps(const Node& node) {
    GAStar::state().safety = 0;
    std::vector<std::shared_ptr<GAStep>> out;
    for (auto n = node; n; n = n->parent.lock()) {
        if (++GAStar::state().safety > GAStar::MAX_SAFETY) {
            OrvintIsometric::orvintError("PF01", "Max PF cycles exceeded.");
            return std::nullopt;
        }
        if (n->parent.lock()) {
            out.push_back(std::make_shared<GAStep>(n, n->activeConnection->name, n->activeConnection->cost));
        } else {
            out.push_back(std::make_shared<GAStep>(n, "start", 0));
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// The two kinds of empty result differ: nullopt for a start or goal outside the graph or an
// exhausted budget, an engaged but empty path when no route exists or a mismatch turns up midway.
// A start equal to the goal yields the single "start" step.
inline GAStep::Path search(const std::shared_ptr<GenGraph>& graph, const Node& start, const Node& goal,
                    GAStar::CostFunction cost) {
    auto name = [&graph](const Node& n) {
        auto o = n->owner.lock();
        return "PF Graph Mismatch. " + graph->name + "," + (o ? o->name : std::string());
    };
    if (!owned(start, graph)) {
        OrvintIsometric::orvintError("PF03", name(start));
        return std::nullopt;
    }
    if (!owned(goal, graph)) {
        OrvintIsometric::orvintError("PF07", name(goal));
        return std::nullopt;
    }
    auto& safety = GAStar::state().safety;
    safety = 0;
    std::vector<Node> open, closed;
    graph->resetVAStar();
    open.push_back(start);
    start->g = 0;
    start->f = estimate(cost, start, goal);
    auto holds = [](const std::vector<Node>& l, const Node& n) { return std::find(l.begin(), l.end(), n) != l.end(); };
    for (;;) {
        if (open.empty()) return GAStep::Path(std::in_place);
        if (++safety > GAStar::MAX_SAFETY) {
            OrvintIsometric::orvintError("PF00", "Max PF cycles exceeded.");
            return std::nullopt;
        }
        Node current = lowestF(open);
        if (!owned(current, graph)) {
            OrvintIsometric::orvintError("PF04", "Connection graph mismatch.");
            return GAStep::Path(std::in_place);
        }
        // Tested when the goal is taken from the list, not when it is first reached, so a cheaper
        // route found meanwhile can still replace its parent.
        if (current == goal) return steps(current);
        open.erase(std::find(open.begin(), open.end(), current));
        closed.push_back(current);
        for (const auto& con : current->connections) {
            Node next = con->to.lock();
            // A closed node is never reopened, even if a cheaper way to it appears later.
            if (!next || holds(closed, next)) continue;
            if (!owned(next, graph)) {
                OrvintIsometric::orvintError("PF05", "Connection graph mismatch.");
                return GAStep::Path(std::in_place);
            }
            const double g = current->g + con->cost;
            if (std::isnan(g)) continue;  // a NaN cost leads nowhere
            const bool inOpen = holds(open, next);
            // An equal cost keeps the earlier route: with next->g at 7, a new 7 is skipped and a 6
            // replaces it in place, without moving the node in the list.
            if (inOpen && g >= next->g) continue;
            const double f = estimate(cost, next, goal) + g;
            // Neither term is NaN here, so this catches only infinities of opposite sign, before
            // the node is touched.
            if (std::isnan(f)) continue;
            if (!inOpen) open.push_back(next);
            next->parent = current;
            next->activeConnection = con;
            next->g = g;
            next->f = f;
        }
    }
}

}  // namespace testsupport::gastar_oracle
