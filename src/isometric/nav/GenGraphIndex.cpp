#include "isometric/nav/GenGraphIndex.h"

#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"

#include <algorithm>

GenGraphIndex::GenGraphIndex(const std::shared_ptr<GenGraph>& graph) : links(GAStar::state().linkGeneration) {
    auto number = [this](GenNode* n) {
        if (numbers.emplace(n, std::int32_t(nodes.size())).second) nodes.push_back(n);
    };
    for (const auto& n : graph->nodes) {
        if (n) number(n.get());
    }
    // Only a node the graph owns is stepped from, so only its links are followed and copied.
    auto owns = [&graph](const GenNode& n) { return !n.owner.owner_before(graph) && !graph.owner_before(n.owner); };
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
                edge.push_back({numbers.find(t)->second, con->cost});
                link.push_back(con);
            }
        }
        first.push_back(std::uint32_t(edge.size()));
    }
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
