/*
 * Gathers window cells into one group and keeps its bounds, centre and two light values up to date
 * as each cell arrives. Every step works from the result of the cell before, so nothing is
 * recomputed from the node list. The two orientation flags decide whether a cell still counts;
 * once both are set, addNode leaves the bounds and light values as they are. The class is also
 * registered so that its fields and addNode can be reached by name.
 */
#include "isometric/light/WindowGroup.h"

#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace {
// Sums in 64 bits: bounds set by name may sit at the ends of the int range.
double centre(std::int32_t lo, std::int32_t hi) {
    // The + 1 takes in the far edge of the last cell: cells 3 to 5 cover 3 to 6, so the centre is
    // 4.5, the middle of cell 4.
    return static_cast<double>(static_cast<std::int64_t>(lo) + hi + 1) * 0.5;
}
}  // namespace

void WindowGroup::addNode(const std::shared_ptr<VGraphNode>& node) {
    if (!node) {
        TRACE_CLASS("WindowGroup", "addNode: null cell; window group unchanged.");
        return;
    }
    // Stored before the orientation check, so the list can be longer than the number of cells
    // behind the bounds. A cell given twice is listed twice and raises the light values twice.
    nodes.push_back(node);
    bool conflict = false;
    if (node->nodeType == VGraphNode::NODE_TYPE_WINDOWXZ) {
        // The flag is set even when the cell is then refused, and is not cleared here, so one
        // conflict closes the group to all later cells.
        is_xz = true;
        conflict = is_yz;
    } else if (node->nodeType == VGraphNode::NODE_TYPE_WINDOWYZ) {
        is_yz = true;
        conflict = is_xz;
    } else {
        // A cell of any other type sets no flag and is accepted until both orientations have been
        // seen.
        conflict = is_xz && is_yz;
    }
    if (conflict) {
        IsoErrors::report("WW00", "Window xz-yz");
        return;
    }
    min_row = std::min(min_row, node->gridr);
    min_col = std::min(min_col, node->gridc);
    min_lvl = std::min(min_lvl, node->gridl);
    max_row = std::max(max_row, node->gridr);
    max_col = std::max(max_col, node->gridc);
    max_lvl = std::max(max_lvl, node->gridl);
    cen_r = centre(min_row, max_row);
    cen_c = centre(min_col, max_col);
    cen_l = centre(min_lvl, max_lvl);
    // Each cell closes a fixed share of the gap left to 1, so growth slows down: with the defaults
    // 0, then 0.02, then 0.02 + 0.98 * 0.02 = 0.0396.
    sectorAmbient = sectorAmbient + (1 - sectorAmbient) * sectorAmbient_mult;
    if (sectorAmbient > sectorAmbient_max) sectorAmbient = sectorAmbient_max;
    // Same rule from a start of 0.3: 0.321 after one cell, 0.34137 after two; the default cap of
    // 0.66 takes hold at the 24th.
    fullRadiusPct = fullRadiusPct + (1 - fullRadiusPct) * fullRadiusPct_mult;
    if (fullRadiusPct > fullRadiusPct_max) fullRadiusPct = fullRadiusPct_max;
}

ORVINT_REGISTER_CLASS(WindowGroup, "WindowGroup", platform::core::Object) {
    c.constructor<std::shared_ptr<Sector>>();
    isometric_fields::weakField(c, "owner", &WindowGroup::owner);
    c.field("min_row", &WindowGroup::min_row)
        .field("min_col", &WindowGroup::min_col)
        .field("min_lvl", &WindowGroup::min_lvl)
        .field("max_row", &WindowGroup::max_row)
        .field("max_col", &WindowGroup::max_col)
        .field("max_lvl", &WindowGroup::max_lvl)
        .field("cen_r", &WindowGroup::cen_r)
        .field("cen_c", &WindowGroup::cen_c)
        .field("cen_l", &WindowGroup::cen_l)
        .field("nodes", &WindowGroup::nodes)
        .field("light", &WindowGroup::light)
        .field("is_xz", &WindowGroup::is_xz)
        .field("is_yz", &WindowGroup::is_yz)
        .field("sectorAmbient", &WindowGroup::sectorAmbient)
        .field("sectorAmbient_mult", &WindowGroup::sectorAmbient_mult)
        .field("sectorAmbient_max", &WindowGroup::sectorAmbient_max)
        .field("fullRadiusPct", &WindowGroup::fullRadiusPct)
        .field("fullRadiusPct_mult", &WindowGroup::fullRadiusPct_mult)
        .field("fullRadiusPct_max", &WindowGroup::fullRadiusPct_max)
        .method("addNode", &WindowGroup::addNode);
}
