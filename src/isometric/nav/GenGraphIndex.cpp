#include "isometric/nav/GenGraphIndex.h"

#include "isometric/nav/GAStar.h"
#include "isometric/nav/CostNumbers.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"

#include <algorithm>
#include <cmath>

GenGraphIndex::GenGraphIndex(const std::shared_ptr<GenGraph>& graph) : links(GAStar::state().linkGeneration) {
    auto number = [this](GenNode* n) {
        if (numbers.emplace(n, std::int32_t(nodes.size())).second) nodes.push_back(n);
    };
    for (const auto& n : graph->nodes) {
        if (n) number(n.get());
    }
    // Only a node the graph owns is stepped from, so only its links are followed and copied.
    auto owns = [&graph](const GenNode& n) { return !n.owner.owner_before(graph) && !graph.owner_before(n.owner); };
    CostNumbers costNumbers(costs);
    first.push_back(0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        GenNode& n = *nodes[i];
        n.searchIndexed_ = true;
        Place p;
        p.r = n.r, p.c = n.c;
        p.cell = GAStar::mapCellOf(n, p.gridr, p.gridc, p.gridl);
        p.owned = owns(n);
        place.push_back(p);
        if (p.owned) {
            for (const auto& con : n.connections) {
                if (con) con->searchIndexed = true;  // a target set later must reach the copy too
                GenNode* t = con ? con->to.get() : nullptr;
                if (!t) continue;
                number(t);
                edge.push_back({numbers.find(t)->second, costNumbers.number(con->cost)});
                link.push_back(con);
            }
        }
        first.push_back(std::uint32_t(edge.size()));
    }
    allOwned = std::all_of(place.begin(), place.end(), [](const Place& p) { return p.owned; });
    weak.reserve(nodes.size());
    for (GenNode* n : nodes) weak.push_back(std::static_pointer_cast<GenNode>(n->shared_from_this()));
    record.assign(nodes.size(), Record{});
    // The graph's own nodes of its list read their fields here from now on, as of the values
    // they read before; the list's nodes of other graphs are written by each search and reset.
    for (const auto& sp : graph->nodes) {
        if (!sp) continue;
        const std::int32_t i = numbers.find(sp.get())->second;
        GenNode& n = *sp;
        if (!place[std::size_t(i)].owned) {
            if (std::find(strangers.begin(), strangers.end(), &n) == strangers.end()) strangers.push_back(&n);
            continue;
        }
        if (place[std::size_t(i)].home) continue;  // listed twice
        n.settle();
        n.home_ = this;
        n.indexNo_ = i;
        place[std::size_t(i)].home = true;
    }
    resultsSeq = 0;  // every node's own values are later
}

GenGraphIndex::~GenGraphIndex() {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (place[i].home) nodes[i]->settle();
    }
}

std::int32_t GenGraphIndex::numberOf(const GenNode* node) const {
    if (node && node->home_ == this) return node->indexNo_;
    const auto it = numbers.find(node);
    return it == numbers.end() ? -1 : it->second;
}

std::int32_t GenGraphIndex::sealedFrom(std::int32_t start, std::int32_t goal) {
    if (!partsMade) makeParts();
    if (partOf.empty()) return -1;
    const std::int32_t part = partOf[std::size_t(start)];
    if (part == partOf[std::size_t(goal)]) return -1;
    return partSize[std::size_t(part)];
}

// Tarjan's strongly connected parts, on an explicit stack. A link of NaN cost is none: the search
// never takes it. Otherwise every link is taken whatever its cost, as long as no sum can become
// NaN: that needs costs of both signs with one of them large enough to overflow.
void GenGraphIndex::makeParts() {
    partsMade = true;
    bool negative = false, huge = false;
    for (const double cost : costs) {
        if (std::isnan(cost)) continue;
        negative = negative || cost < 0;
        huge = huge || !(std::abs(cost) <= 1e300);
    }
    if (negative && huge) return;
    const std::size_t count = nodes.size();
    auto usable = [this](std::uint32_t e) { return !std::isnan(costOf(edge[e])); };
    partOf.assign(count, -1);
    std::vector<std::int32_t> index(count, -1), low(count, 0), stack;
    std::vector<char> stacked(count, 0);
    struct Frame {
        std::int32_t node;
        std::uint32_t next;  // its next edge to look at
    };
    std::vector<Frame> calls;
    std::int32_t counter = 0;
    auto enter = [&](std::int32_t v) {
        index[std::size_t(v)] = low[std::size_t(v)] = counter++;
        stack.push_back(v);
        stacked[std::size_t(v)] = 1;
        calls.push_back({v, first[std::size_t(v)]});
    };
    for (std::int32_t root = 0; root < std::int32_t(count); ++root) {
        if (index[std::size_t(root)] >= 0) continue;
        enter(root);
        while (!calls.empty()) {
            const std::int32_t v = calls.back().node;
            const auto vi = std::size_t(v);
            if (calls.back().next < first[vi + 1]) {
                const std::uint32_t e = calls.back().next++;
                if (!usable(e)) continue;
                const std::int32_t w = edge[e].target;
                if (index[std::size_t(w)] < 0) {
                    enter(w);
                } else if (stacked[std::size_t(w)]) {
                    low[vi] = std::min(low[vi], index[std::size_t(w)]);
                }
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const auto u = std::size_t(calls.back().node);
                low[u] = std::min(low[u], low[vi]);
            }
            if (low[vi] != index[vi]) continue;
            const auto part = std::int32_t(partSize.size());
            std::int32_t size = 0;
            bool home = true;
            for (std::int32_t w = -1; w != v;) {
                w = stack.back();
                stack.pop_back();
                stacked[std::size_t(w)] = 0;
                partOf[std::size_t(w)] = part;
                ++size;
                home = home && place[std::size_t(w)].home;
            }
            // Past the cap a search stops with PF00 instead of running dry.
            partSize.push_back(home && size <= GAStar::MAX_SAFETY ? size : -1);
        }
    }
    // A search from a part a link leaves goes on beyond it.
    for (std::size_t v = 0; v < count; ++v) {
        for (std::uint32_t e = first[v]; e < first[v + 1]; ++e) {
            if (usable(e) && partOf[std::size_t(edge[e].target)] != partOf[v]) partSize[std::size_t(partOf[v])] = -1;
        }
    }
}
