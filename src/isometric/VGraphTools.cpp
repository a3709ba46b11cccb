#include "isometric/VGraphTools.h"

#include "isometric/VGraph.h"
#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

namespace {

bool uncoloured(const VGraph& g, std::int32_t r, std::int32_t c) {
    auto n = g.nodeAt(r, c);
    return n && n->color < 0;
}

}  // namespace

std::int32_t VGraphTools::growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                                 std::int32_t firstColumn, std::int32_t lastRow,
                                                 std::int32_t lastColumn) {
    if (!graph || lastRow < firstRow) return 0;
    const VGraph& g = *graph;
    std::int32_t regions = 0;
    // Coloured nodes are passed over, so one scan resumed where it stopped is the same as the
    // restart after every rectangle.
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            if (!uncoloured(g, r, c)) continue;
            g.nodeAt(r, c)->color = regions;
            std::int32_t w = 1, h = 1;
            for (;;) {
                bool column = true;
                for (std::int32_t k = r; k < r + h && column; ++k) column = uncoloured(g, k, c + w);
                if (column) {
                    for (std::int32_t k = r; k < r + h; ++k) g.nodeAt(k, c + w)->color = regions;
                    ++w;
                }
                bool row = true;
                for (std::int32_t k = c; k < c + w && row; ++k) row = uncoloured(g, r + h, k);
                if (row) {
                    for (std::int32_t k = c; k < c + w; ++k) g.nodeAt(r + h, k)->color = regions;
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
