// GAStar: its map costs, over the cells and sectors that the map area defines.
#include "isometric/nav/GAStar.h"

#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/nav/GenNode.h"

#include <cmath>
#include <cstdint>
#include <memory>

// Rows, columns and levels weigh the same. A node without a cell costs 0, so 0 does not prove that
// both are in one place.
double GAStar::cfMap(const GenNode& a, const GenNode& b) {
    const VGraphNode* p = a.vgNode.get();
    const VGraphNode* q = b.vgNode.get();
    if (!p || !q) return 0;
    return rootOfSquares({span(p->gridr, q->gridr), span(p->gridc, q->gridc), span(p->gridl, q->gridl)});
}

// The outputs are written only when the result is true.
bool GAStar::mapCellOf(const GenNode& node, std::int32_t& row, std::int32_t& column, std::int32_t& level) {
    const VGraphNode* p = node.vgNode.get();
    if (!p) return false;
    row = p->gridr, column = p->gridc, level = p->gridl;
    return true;
}

double GAStar::cfSector(const GenNode& node, const GenNode& goal) {
    const Sector* a = node.sector.get();
    const Sector* b = goal.sector.get();
    if (!a || !b) return 0;
    // The sums in 64 bits: bounds set by name may reach the integer limits.
    auto centre = [](std::int32_t lo, std::int32_t hi) { return double(std::int64_t(lo) + hi) * 0.5; };
    // Distance between box centres: rows 0 to 3 centre on 1.5 and rows 4 to 9 on 6.5, so dr is -5;
    // with dc 12 and dl 0 the cost is 13.
    const double dr = centre(a->min_row, a->max_row) - centre(b->min_row, b->max_row);
    const double dc = centre(a->min_column, a->max_column) - centre(b->min_column, b->max_column);
    const double dl = centre(a->min_level, a->max_level) - centre(b->min_level, b->max_level);
    return std::sqrt(dr * dr + dc * dc + dl * dl);
}

// Accepts null nodes, giving them the same 0 as nodes without a sector.
double GAStar::cfSector(const std::shared_ptr<GenNode>& node, const std::shared_ptr<GenNode>& goal) {
    return node && goal ? cfSector(*node, *goal) : 0;
}
