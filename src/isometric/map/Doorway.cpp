/*
 * Gathers the cells of a passage between two sectors and answers whether a grid offset from it
 * leads into the target sector. addNode sorts each accepted cell into the walking or flying list,
 * marks the cell and grows the bounding box; isDirection then starts from that box's minimum
 * corner, so cells must be added first. The links to sectors and map are weak, so each use locks
 * them and copes with a missing one.
 */
#include "isometric/map/Doorway.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/nav/GenConnection.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <string>

namespace {

// Sector 7 of a map named cave reads "cave.7"; without a map it is "null.7", and without a sector
// "null.null".
std::string whereOf(const Doorway& d) {
    auto s = d.owner.lock();
    auto m = s ? s->owner.lock() : nullptr;
    return (m ? m->name : std::string("null")) + "." + (s ? std::to_string(s->id) : std::string("null"));
}

}  // namespace

void Doorway::addNode(const std::shared_ptr<VGraphNode>& cell) {
    if (!cell) {
        IsoErrors::report("DO01", "Cannot Doorway.addNode null vg " + whereOf(*this));
        return;
    }
    // Both checks come before any change, so a refused cell leaves the doorway and the cell as
    // they were.
    if (!VGraphNode::isNeighboringType(cell->nodeType)) {
        IsoErrors::report("DO00", "Cannot Doorway.addNode not a neighboring type " + whereOf(*this));
        return;
    }
    allNodes.push_back(cell);
    if (VGraphNode::isWalkableDoorwayType(cell->nodeType)) {
        cell->floorDoorway = true;
        walkNodes.push_back(cell);
    } else {
        cell->airDoorway = true;
        flyNodes.push_back(cell);
    }
    // Needs this doorway to be held by a shared_ptr already. A cell points to one doorway, so
    // adding it to another redirects it while the first still lists it.
    cell->doorway = std::static_pointer_cast<Doorway>(shared_from_this());
    // The box starts inverted, minimum above maximum, so the first cell sets both bounds; rows 4
    // and then 6 give 4 to 6.
    min_row = std::min(min_row, cell->gridr), max_row = std::max(max_row, cell->gridr);
    min_col = std::min(min_col, cell->gridc), max_col = std::max(max_col, cell->gridc);
    min_lvl = std::min(min_lvl, cell->gridl), max_lvl = std::max(max_lvl, cell->gridl);
}

bool Doorway::isDirection(std::int32_t dr, std::int32_t dc, std::int32_t dl) const {
    auto s = owner.lock();
    auto m = s ? s->owner.lock() : nullptr;
    auto target = to.lock();
    if (!m || !target) return false;
    // The sums in 64 bits: offsets by name may leave the integer range, and then the map.
    const std::int64_t r = std::int64_t(min_row) + dr, c = std::int64_t(min_col) + dc, l = std::int64_t(min_lvl) + dl;
    auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    // Checked before narrowing: min_row 5 with dr 2147483647 would otherwise wrap to a row that
    // was not asked for.
    if (!fits(r) || !fits(c) || !fits(l)) return false;
    // Only one cell is tested: with min_row 4, dr -1 looks at row 3 in the minimum column and
    // level, when dc and dl are 0.
    return m->safeSectorAt(std::int32_t(r), std::int32_t(c), std::int32_t(l)) == target->id;
}

ORVINT_REGISTER_CLASS(Doorway, "Doorway", platform::core::Object) {
    c.constructor<std::shared_ptr<Sector>, std::shared_ptr<Sector>>();
    isometric_fields::weakField(c, "owner", &Doorway::owner);
    isometric_fields::weakField(c, "to", &Doorway::to);
    c.field("walkNodes", &Doorway::walkNodes)
        .field("flyNodes", &Doorway::flyNodes)
        .field("allNodes", &Doorway::allNodes)
        .field("min_row", &Doorway::min_row)
        .field("min_col", &Doorway::min_col)
        .field("min_lvl", &Doorway::min_lvl)
        .field("max_row", &Doorway::max_row)
        .field("max_col", &Doorway::max_col)
        .field("max_lvl", &Doorway::max_lvl)
        .field("aicost", &Doorway::aicost)
        .field("sgConnection", &Doorway::sgConnection)
        .method("addNode", &Doorway::addNode)
        .method("isDirection", &Doorway::isDirection);
}
