// Plain-list transcriptions of the tile graph's A* search and spanning copy (linear scans of an
// ordered open or candidate list), the yardstick the heap-based searches are held to; a seeded
// maker of awkward tile graphs; and an exact deep comparison of plain values.
#pragma once

#include "isometric/nav/AITools.h"
#include "isometric/nav/AStar.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "isometric/nav/PrimCopy.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

using TileNode = std::shared_ptr<GraphNode>;

// Kinds, numbers (bit for bit, NaN equal to NaN) and lists element by element.
inline bool sameValue(const platform::core::Dynamic& a, const platform::core::Dynamic& b) {
    if (a.kind() != b.kind()) return false;
    if (a.isFloat()) {
        const double x = a.getFloat(), y = b.getFloat();
        return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.isArray()) {
        const auto &p = *a.getArray(), &q = *b.getArray();
        if (p.size() != q.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (!sameValue(p[i], q[i])) return false;
        }
        return true;
    }
    return a == b;
}

inline platform::core::Dynamic oracleBestPath(const std::shared_ptr<HashGraph>& graph, int sr, int sc, int gr, int gc,
                                              bool relative) {
    std::vector<TileNode> open, closed;
    graph->resetAStar();
    auto start = graph->nodeAt(sr, sc);
    if (!start) {
        TRACE_CLASS("AStar", "Warning: There is no node at (" + std::to_string(sr) + "," + std::to_string(sc) +
                                 "). Returning empty array.");
        return platform::core::Dynamic::array();
    }
    if (!graph->nodeAt(gr, gc)) {
        TRACE_CLASS("AStar", "Warning: There is no node at (" + std::to_string(gr) + "," + std::to_string(gc) +
                                 "). Returning empty array.");
        return platform::core::Dynamic::array();
    }
    auto in = [](const std::vector<TileNode>& list, const TileNode& n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    start->g = 0;
    start->f = AStar::costEstimate(sr, sc, gr, gc, graph->norm);
    open.push_back(start);
    while (!open.empty()) {
        auto current = AStar::getLowestF(open);
        if (current->r == gr && current->c == gc) return AStar::pathToArray(current, relative);
        open.erase(std::find(open.begin(), open.end(), current));
        closed.push_back(current);
        for (const auto& con : current->connections) {
            auto next = con->to.lock();
            if (!next || in(closed, next)) continue;
            const double cost = current->g + con->cost;
            if (std::isnan(cost)) continue;
            if (in(open, next)) {
                if (cost >= next->g) continue;
            } else {
                open.push_back(next);
            }
            next->parent = current;
            next->activeConnection = con;
            next->g = cost;
            next->f = cost + AStar::costEstimate(next->r, next->c, gr, gc, graph->norm);
        }
    }
    return platform::core::Dynamic::array();
}

inline void oraclePrimCopy(const std::shared_ptr<HashGraph>& s, const std::shared_ptr<HashGraph>& d) {
    std::vector<TileNode> candidates;
    for (const auto& list : s->bucket) {
        for (const auto& n : list) {
            n->pcost = std::numeric_limits<double>::infinity();
            n->pedge.reset();
        }
    }
    for (const auto& list : s->bucket) {
        for (const auto& n : list) {
            if (!n->connections.empty()) candidates.push_back(n);
        }
    }
    while (!candidates.empty()) {
        auto u = PrimCopy::minpCost(candidates);
        candidates.erase(std::find(candidates.begin(), candidates.end(), u));
        d->add(std::make_shared<GraphNode>(u->r, u->c, u->name));
        if (u->pedge) {
            if (auto t = u->pedge->to.lock()) {
                d->connect(u->r, u->c, t->r, t->c, u->pedge->cost, u->pedge->name);
                d->connect(t->r, t->c, u->r, u->c, u->pedge->cost, u->pedge->name);
            }
        }
        for (const auto& e : u->connections) {
            auto v = e->to.lock();
            if (v && std::find(candidates.begin(), candidates.end(), v) != candidates.end() && v->pcost > e->cost) {
                v->pcost = e->cost;
                v->pedge = s->reverseConnection(u, e);
            }
        }
    }
}

// A graph on a small grid with costs from a short list (many ties, a negative one, now and then
// NaN), parallel and one-way links, nodes added twice, two nodes on one tile, and nodes reached by
// connections but never added to the graph. `all` holds every node made, inside or not.
struct SeededTileGraph {
    explicit SeededTileGraph(unsigned seed, int side = 7, bool withNaN = true) : side(side) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                if (pick(6) == 0) continue;  // a hole
                auto n = std::make_shared<GraphNode>(r, c, "n" + std::to_string(r) + "_" + std::to_string(c));
                graph->add(n);
                all.push_back(n);
                if (pick(15) == 0) graph->add(n);  // listed twice
                if (pick(20) == 0) {               // a second node on the tile
                    auto twin = std::make_shared<GraphNode>(r, c, "twin");
                    graph->add(twin);
                    all.push_back(twin);
                }
            }
        }
        for (int i = 0; i < 3; ++i) {  // outside the graph, yet reachable
            auto n = std::make_shared<GraphNode>(pick(side), pick(side), "outside");
            outside.push_back(n);
            all.push_back(n);
        }
        const double costs[] = {1, 1, 1, 2, 2, 0.5, 3, -0.25, 1.5, 0};
        for (const auto& from : all) {
            const int links = pick(5);
            for (int k = 0; k < links; ++k) {
                const auto& to = all[std::size_t(pick(int(all.size())))];
                double cost = costs[pick(10)];
                if (withNaN && pick(40) == 0) cost = std::nan("");
                from->connections.push_back(std::make_shared<GraphConnection>(to, cost, "e" + std::to_string(k)));
                if (pick(2) == 0) {  // mostly two-way, sometimes with a different cost back
                    const double back = pick(4) == 0 ? costs[pick(10)] : cost;
                    to->connections.push_back(std::make_shared<GraphConnection>(from, back, "b" + std::to_string(k)));
                }
                if (pick(8) == 0) from->connections.push_back(std::make_shared<GraphConnection>(to, cost, "twin"));
            }
        }
    }
    ~SeededTileGraph() {
        // Connections hold nodes weakly; nothing to break, but the destroy path is exercised.
        graph->destroy();
        for (const auto& n : outside) n->destroy();
    }
    int side;
    std::shared_ptr<HashGraph> graph = std::make_shared<HashGraph>();
    std::vector<TileNode> all, outside;
};

}  // namespace testsupport
