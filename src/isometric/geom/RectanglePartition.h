// The growing-square partition shared by the cell graph and the generic graph: rectangles grown
// greedily from the first uncoloured node in row order, a column before a row at each step,
// numbered in scan order. `Graph` needs `nodes` (each with r, c, color) and `nodeAt(r, c)`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace isometric_partition {

template <class Graph>
std::int32_t growingSquares(const Graph& g, std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow,
                            std::int32_t lastColumn) {
    if (lastRow < firstRow || g.nodes.empty()) return 0;
    constexpr std::int64_t LO = std::numeric_limits<std::int32_t>::min(), HI = std::numeric_limits<std::int32_t>::max();
    // 64-bit coordinates: a rectangle grown up to the integer limit asks for no wrapped neighbour.
    auto uncoloured = [&g](std::int64_t r, std::int64_t c) {
        if (r < LO || r > HI || c < LO || c > HI) return false;
        auto n = g.nodeAt(std::int32_t(r), std::int32_t(c));
        return n && n->color < 0;
    };
    auto colour = [&g](std::int64_t r, std::int64_t c, std::int32_t region) {
        g.nodeAt(std::int32_t(r), std::int32_t(c))->color = region;
    };
    // Only places that hold a node can start a rectangle: the scan visits those of the range in row
    // order, never the empty places between them (a range and nodes far apart span the plane).
    std::vector<std::pair<std::int64_t, std::int64_t>> places;
    for (const auto& n : g.nodes) {
        if (!n || n->r < firstRow || n->r > lastRow || n->c < firstColumn || n->c > lastColumn) continue;
        places.emplace_back(n->r, n->c);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::int32_t regions = 0;
    // Coloured nodes are passed over, so resuming the scan equals restarting it after a rectangle.
    for (const auto& [r, c] : places) {
        if (!uncoloured(r, c)) continue;
        colour(r, c, regions);
        std::int64_t w = 1, h = 1;
        for (;;) {
            bool column = true;
            for (std::int64_t k = r; k < r + h && column; ++k) column = uncoloured(k, c + w);
            if (column) {
                for (std::int64_t k = r; k < r + h; ++k) colour(k, c + w, regions);
                ++w;
            }
            bool row = true;
            for (std::int64_t k = c; k < c + w && row; ++k) row = uncoloured(r + h, k);
            if (row) {
                for (std::int64_t k = c; k < c + w; ++k) colour(r + h, k, regions);
                ++h;
                continue;
            }
            if (!column) break;
        }
        ++regions;
    }
    return regions;
}

}  // namespace isometric_partition
