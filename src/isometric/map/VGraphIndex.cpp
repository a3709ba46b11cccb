#include "isometric/map/VGraphIndex.h"

#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"

#include <algorithm>

VGraphIndex::VGraphIndex(const VGraph& graph) : links(VGraph::linkGeneration()) {
    auto number = [this](VGraphNode* cell) {
        const auto [at, fresh] = numbers.try_emplace(cell, std::int32_t(cells.size()));
        if (fresh) {
            cells.push_back(cell);
            weak.push_back(std::static_pointer_cast<VGraphNode>(cell->shared_from_this()));
            r.push_back(cell->r);
            c.push_back(cell->c);
        }
        return at->second;
    };
    for (const auto& list : graph.bucket)
        for (const auto& cell : list) number(cell.get());
    // Cells found through links join the end, so this walk reaches them too.
    first.push_back(0);
    for (std::size_t n = 0; n < cells.size(); ++n) {
        for (const auto& k : cells[n]->connections) {
            VGraphNode* to = k ? VGraph::targetOf(*k) : nullptr;
            if (!to) continue;
            target.push_back(number(to));
            cost.push_back(k->cost);
            link.push_back(&k);
        }
        first.push_back(std::uint32_t(target.size()));
    }
    const std::size_t size = cells.size();
    g.assign(size, 0);
    f.assign(size, 0);
    stamp.assign(size, 0);
    order.assign(size, 0);
    via.assign(size, 0);
    parent.assign(size, -1);
    closed.assign(size, 0);
}

std::int32_t VGraphIndex::numberOf(const VGraphNode* cell) const {
    const auto at = numbers.find(cell);
    return at == numbers.end() ? -1 : at->second;
}

std::uint32_t VGraphIndex::nextStamp() {
    if (++now == 0) {
        std::fill(stamp.begin(), stamp.end(), 0u);
        now = 1;
    }
    return now;
}
