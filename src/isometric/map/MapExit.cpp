/*
 * Works out whether a thin exit box borders on cells without a sector, by asking the exit's own
 * map for one neighbouring sector id, and registers the fields and this test by name.
 */
#include "isometric/map/MapExit.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "platform/core/ClassBuilder.h"

bool MapExit::isDirection(std::int32_t dr, std::int32_t dc, std::int32_t dl) const {
    auto m = map.lock();
    if (!m) return false;
    // The first thin axis decides, stepping from the box's min corner, so a one-cell box answers
    // by dr alone. With min_row 0 and dr -1 the row is -1, safeSectorAt gives -1 and the result is
    // true.
    if (min_row == max_row) return m->safeSectorAt(min_row + dr, min_col, min_lvl) < 0;
    if (min_col == max_col) return m->safeSectorAt(min_row, min_col + dc, min_lvl) < 0;
    if (min_lvl == max_lvl) return m->safeSectorAt(min_row, min_col, min_lvl + dl) < 0;
    return false;
}

ORVINT_REGISTER_CLASS(MapExit, "MapExit", platform::core::Object) {
    c.constructor<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>();
    isometric_fields::weakField(c, "map", &MapExit::map);
    isometric_fields::weakField(c, "sector", &MapExit::sector);
    isometric_fields::weakField(c, "targetMap", &MapExit::targetMap);
    isometric_fields::weakField(c, "targetExit", &MapExit::targetExit);
    c.field("referenceName", &MapExit::referenceName)
        .field("mapName", &MapExit::mapName)
        .field("targetName", &MapExit::targetName)
        .field("min_row", &MapExit::min_row)
        .field("min_col", &MapExit::min_col)
        .field("min_lvl", &MapExit::min_lvl)
        .field("max_row", &MapExit::max_row)
        .field("max_col", &MapExit::max_col)
        .field("max_lvl", &MapExit::max_lvl)
        .method("isDirection", &MapExit::isDirection);
}
