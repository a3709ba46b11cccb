/*
 * Collects the cells along which one sector borders another, growing a bounding box in step with
 * the list, so the box covers exactly the listed cells.
 */
#include "isometric/map/Neighbor.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <string>

void Neighbor::addNode(const std::shared_ptr<VGraphNode>& cell) {
    // A rejected cell returns before the box or the list is touched, so both stay in step.
    if (!cell || !VGraphNode::isNeighboringType(cell->nodeType)) {
        // Both links are weak, so the sector or its map may be gone; the message then shows "null"
        // for that part.
        auto s = owner.lock();
        auto m = s ? s->owner.lock() : nullptr;
        IsoErrors::report("NB00", "Cannot Neighbor.addNode not a neighboring type " +
                                                 (m ? m->name : std::string("null")) + "." +
                                                 (s ? std::to_string(s->id) : std::string("null")));
        return;
    }
    // The fields start far outside the grid, so the first cell sets both ends: a row of 5 gives
    // min 5 and max 5, and a later row of 3 lowers only the minimum.
    min_row = std::min(min_row, cell->gridr), max_row = std::max(max_row, cell->gridr);
    min_col = std::min(min_col, cell->gridc), max_col = std::max(max_col, cell->gridc);
    min_lvl = std::min(min_lvl, cell->gridl), max_lvl = std::max(max_lvl, cell->gridl);
    // Repeats are kept, so the list's size can exceed the number of distinct cells.
    nodes.push_back(cell);
}

ORVINT_REGISTER_CLASS(Neighbor, "Neighbor", platform::core::Object) {
    c.constructor<std::shared_ptr<Sector>, std::shared_ptr<Sector>>();
    isometric_fields::weakField(c, "owner", &Neighbor::owner);
    isometric_fields::weakField(c, "to", &Neighbor::to);
    c.field("nodes", &Neighbor::nodes)
        .field("min_row", &Neighbor::min_row)
        .field("min_col", &Neighbor::min_col)
        .field("min_lvl", &Neighbor::min_lvl)
        .field("max_row", &Neighbor::max_row)
        .field("max_col", &Neighbor::max_col)
        .field("max_lvl", &Neighbor::max_lvl)
        .method("addNode", &Neighbor::addNode);
}
