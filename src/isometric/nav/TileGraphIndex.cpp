#include "isometric/nav/TileGraphIndex.h"

#include "isometric/nav/AITools.h"
#include "isometric/nav/AStar.h"
#include "isometric/nav/CostNumbers.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

std::uint64_t key(std::int32_t r, std::int32_t c) { return (std::uint64_t(std::uint32_t(r)) << 32) | std::uint32_t(c); }

}  // namespace

TileGraphIndex::TileGraphIndex(const HashGraph& graph) : links(AStar::state().linkGeneration) {
    auto number = [this](GraphNode* n) {
        if (numbers.emplace(n, std::int32_t(nodes.size())).second) nodes.push_back(n);
    };
    // Numbered by place, row by row, so that the records of neighbouring tiles lie close together
    // (the buckets scatter them); the numbers are the copy's own and order nothing in a search.
    std::vector<GraphNode*> listed;
    for (const auto& list : graph.bucket) {
        for (const auto& n : list) {
            if (n) listed.push_back(n.get());
        }
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const GraphNode* a, const GraphNode* b) { return key(a->r, a->c) < key(b->r, b->c); });
    for (GraphNode* n : listed) number(n);
    // The search steps from any tile it reaches, so the links are followed from every tile.
    CostNumbers costNumbers(costs);
    first.push_back(0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        GraphNode& n = *nodes[i];
        n.searchIndexed_ = true;
        place.push_back({n.r, n.c});
        for (const auto& con : n.connections) {
            if (con) con->searchIndexed = true;  // a target set later must reach the copy too
            GraphNode* t = con ? con->to.get() : nullptr;
            if (!t) continue;
            number(t);
            edge.push_back({numbers.find(t)->second, costNumbers.number(con->cost)});
            link.push_back(con);
        }
        first.push_back(std::uint32_t(edge.size()));
    }
    weak.reserve(nodes.size());
    for (GraphNode* n : nodes) weak.push_back(std::static_pointer_cast<GraphNode>(n->shared_from_this()));
    record.assign(nodes.size(), Record{});
    home.assign(nodes.size(), 0);
    byPlace.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) byPlace.emplace_back(key(place[i].r, place[i].c), std::int32_t(i));
    std::sort(byPlace.begin(), byPlace.end());
    // A tile that another graph's copy stands for stays with it; this graph's searches and
    // resets write it, as they write the tiles they reach outside the buckets.
    for (const auto& list : graph.bucket) {
        for (const auto& sp : list) {
            if (!sp) continue;
            GraphNode& n = *sp;
            if (n.home_ == this) continue;  // listed twice
            if (n.home_) {
                if (std::find(strangers.begin(), strangers.end(), &n) == strangers.end()) strangers.push_back(&n);
                continue;
            }
            const std::int32_t i = numbers.find(&n)->second;
            n.home_ = this;
            n.indexNo_ = i;
            home[std::size_t(i)] = 1;
        }
    }
    resultsSeq = 0;  // every tile's own values are later
}

TileGraphIndex::~TileGraphIndex() {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (home[i]) nodes[i]->settle();
    }
}

std::int32_t TileGraphIndex::numberOf(const GraphNode* node) const {
    if (node && node->home_ == this) return node->indexNo_;
    const auto it = numbers.find(node);
    return it == numbers.end() ? -1 : it->second;
}

std::vector<std::int32_t> TileGraphIndex::tilesAt(std::int32_t r, std::int32_t c) const {
    std::vector<std::int32_t> out;
    const std::uint64_t k = key(r, c);
    auto it = std::lower_bound(byPlace.begin(), byPlace.end(), std::pair<std::uint64_t, std::int32_t>(k, INT32_MIN));
    for (; it != byPlace.end() && it->first == k; ++it) out.push_back(it->second);
    return out;
}
