#include "isometric/VGraphTools.h"

#include "isometric/VGraph.h"
#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <limits>

namespace {

// Coordinates are 64-bit so that growing past a node at the integer limit asks for no
// overflowing neighbour: there is none.
bool uncoloured(const VGraph& g, std::int64_t r, std::int64_t c) {
    constexpr std::int64_t LO = std::numeric_limits<std::int32_t>::min(), HI = std::numeric_limits<std::int32_t>::max();
    if (r < LO || r > HI || c < LO || c > HI) return false;
    auto n = g.nodeAt(std::int32_t(r), std::int32_t(c));
    return n && n->color < 0;
}

void colour(const VGraph& g, std::int64_t r, std::int64_t c, std::int32_t region) {
    g.nodeAt(std::int32_t(r), std::int32_t(c))->color = region;
}

}  // namespace

std::int32_t VGraphTools::growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                                 std::int32_t firstColumn, std::int32_t lastRow,
                                                 std::int32_t lastColumn) {
    if (!graph || lastRow < firstRow || graph->nodes.empty()) return 0;
    const VGraph& g = *graph;
    // The scan covers only the box the nodes occupy: a range given by name may span the whole
    // integer plane, and every start outside the box finds nothing.
    std::int64_t r0 = firstRow, r1 = lastRow, c0 = firstColumn, c1 = lastColumn;
    std::int64_t minR = std::numeric_limits<std::int64_t>::max(), maxR = std::numeric_limits<std::int64_t>::min();
    std::int64_t minC = minR, maxC = maxR;
    for (const auto& n : g.nodes) {
        if (!n) continue;
        minR = std::min<std::int64_t>(minR, n->r), maxR = std::max<std::int64_t>(maxR, n->r);
        minC = std::min<std::int64_t>(minC, n->c), maxC = std::max<std::int64_t>(maxC, n->c);
    }
    r0 = std::max(r0, minR), r1 = std::min(r1, maxR), c0 = std::max(c0, minC), c1 = std::min(c1, maxC);
    std::int32_t regions = 0;
    // Coloured nodes are passed over, so one scan resumed where it stopped is the same as the
    // restart after every rectangle.
    for (std::int64_t r = r0; r <= r1; ++r) {
        for (std::int64_t c = c0; c <= c1; ++c) {
            if (!uncoloured(g, r, c)) continue;
            colour(g, r, c, regions);
            std::int64_t w = 1, h = 1;
            for (;;) {
                bool column = true;
                for (std::int64_t k = r; k < r + h && column; ++k) column = uncoloured(g, k, c + w);
                if (column) {
                    for (std::int64_t k = r; k < r + h; ++k) colour(g, k, c + w, regions);
                    ++w;
                }
                bool row = true;
                for (std::int64_t k = c; k < c + w && row; ++k) row = uncoloured(g, r + h, k);
                if (row) {
                    for (std::int64_t k = c; k < c + w; ++k) colour(g, r + h, k, regions);
                    ++h;
                    continue;
                }
                if (!column) break;
            }
            ++regions;
        }
    }
    return regions;
}

ORVINT_REGISTER_STATICS(VGraphTools, "VGraphTools") {
    c.staticMethod("growingSquarePartition", &VGraphTools::growingSquarePartition);
}
