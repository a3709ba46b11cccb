// Static tools over cell graphs. This file holds the growing-square partition the sector build
// cuts wall groups and window runs with; the registry of named graphs and the path tools come
// with the navigation work.
#pragma once

#include <cstdint>
#include <memory>

class VGraph;

class VGraphTools {
public:
    // Covers the graph's uncoloured nodes (colour < 0) with rectangles grown greedily from the
    // first uncoloured node in row-major order over the inclusive range, a column before a row at
    // each growth step; the rectangles may grow past the range. Each node gets its rectangle's
    // number as colour; returns how many were made (0 for a null graph or an empty range).
    static std::int32_t growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                               std::int32_t firstColumn, std::int32_t lastRow,
                                               std::int32_t lastColumn);
};
