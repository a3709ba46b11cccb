// IsometricUtils: its sector test over the draw stack's loaded sectors and current map, which only
// the drawing side knows.
#include "isometric/geom/IsometricUtils.h"

#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStack.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The marks setSectorArray left on a cell; null where it left none.
const std::vector<bool>* marksOf(std::int32_t row, std::int32_t column, std::int32_t level) {
    const auto& map = DrawStack::state().sectorMap;
    if (level < 0 || std::size_t(level) >= map.size()) return nullptr;
    const auto& rows = map[std::size_t(level)];
    if (row < 0 || std::size_t(row) >= rows.size()) return nullptr;
    const auto& columns = rows[std::size_t(row)];
    if (column < 0 || std::size_t(column) >= columns.size()) return nullptr;
    return &columns[std::size_t(column)];
}

}  // namespace

bool IsometricUtils::sameSector(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t b1, std::int32_t b2,
                                std::int32_t b3) {
    const auto& ds = DrawStack::state();
    // Nothing in the game marks the sector map, so a cell's own sector comes from the current
    // map's sector lookup; marks made by name add to it.
    const MapNode* map = ds.currentMap.get();
    const std::int32_t mapA = map ? map->safeSectorAt(a1, a2, a3) : -1;
    const std::int32_t mapB = map ? map->safeSectorAt(b1, b2, b3) : -1;
    const std::vector<bool>* marksA = marksOf(a1, a2, a3);
    const std::vector<bool>* marksB = marksOf(b1, b2, b3);
    auto in = [](std::int32_t own, const std::vector<bool>* marks, std::int64_t id) {
        return own == id || (marks && std::size_t(id) < marks->size() && (*marks)[std::size_t(id)]);
    };
    const std::int64_t last = std::min<std::int64_t>(ds.MAX_SECTOR_LOADED, DrawStack::MAX_SECTOR - 1);
    for (std::int64_t i = 0; i <= last; ++i) {
        if (in(mapA, marksA, i) && in(mapB, marksB, i)) return true;
    }
    return false;
}
