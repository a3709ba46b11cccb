/*
 * Flattens a graph, and whatever its links reach, into numbered arrays for the search. The list of
 * cells grows while it is walked, so linked cells outside the graph get numbers and edges too.
 * Searches then tell their records apart by stamps instead of clearing them.
 */
#include "isometric/map/VGraphIndex.h"

#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/nav/CostNumbers.h"

#include <algorithm>
#include <cstdint>

VGraphIndex::VGraphIndex(VGraph& graph, bool kept) : links(VGraph::linkGeneration()) {
    // Each new cell gets one slot in every per-cell array, so a number means the same cell in all
    // of them; a cell listed twice keeps its first number.
    auto number = [this](VGraphNode* cell) {
        const auto [at, fresh] = numbers.try_emplace(cell, std::int32_t(cells.size()));
        if (fresh) {
            cells.push_back(cell);
            weak.push_back(std::static_pointer_cast<VGraphNode>(cell->shared_from_this()));
            node.emplace_back();
            trail.emplace_back();
            place.push_back({cell->r, cell->c});
            home.push_back(0);
        }
        return at->second;
    };
    // The graph's cells by place, row by row, so that the records of neighbouring cells lie
    // together: in bucket order they lay scattered through the copy.
    std::vector<VGraphNode*> listed;
    for (const auto& list : graph.bucket)
        for (const auto& cell : list) listed.push_back(cell.get());
    std::stable_sort(listed.begin(), listed.end(), [](const VGraphNode* a, const VGraphNode* b) {
        return a->r != b->r ? a->r < b->r : a->c < b->c;
    });
    for (VGraphNode* cell : listed) number(cell);
    // Cells found through links join the end, so this walk reaches them too.
    CostNumbers costNumbers(costs);
    first.push_back(0);
    for (std::size_t n = 0; n < cells.size(); ++n) {
        for (const auto& k : cells[n]->connections) {
            VGraphNode* to = k ? VGraph::targetOf(*k) : nullptr;
            if (!to) continue;
            edge.push_back({number(to), costNumbers.number(k->cost)});
            link.push_back(k);
        }
        // Closes cell n's range: three links on cell 0 and none on cell 1 give 0, 3, 3.
        first.push_back(std::uint32_t(edge.size()));
    }
    // A temporary copy must not overwrite the numbers by which cells find their records in the
    // kept one.
    if (kept) {
        for (std::size_t n = 0; n < cells.size(); ++n) {
            if (cells[n]->home_ != &graph) continue;
            home[n] = 1;
            cells[n]->indexNo_ = std::int32_t(n);
        }
    }
}

std::int32_t VGraphIndex::numberOf(const VGraphNode* cell) const {
    const auto at = numbers.find(cell);
    return at == numbers.end() ? -1 : at->second;
}

std::uint32_t VGraphIndex::nextStamp() {
    // Stops early so that neither `open` nor `open + 1` overflows. The smallest `open` is 2, so a
    // cleared stamp of 0 matches no search: 0 - 2 wraps to a huge value in `entered`.
    if (now >= UINT32_MAX - 2) {
        for (Node& n : node) n.stamp = 0;
        now = 0;
    }
    now += 2;
    return now;
}
