// IsometricUtils: its sight. Line of sight over the current map's cells, the cell walk between two
// cells, floors between levels and the cell comparisons of actors and points.
//
// The map is sightMap(): the draw stack's, else the one being played. Without one, or outside its
// cells, nothing blocks: the blocker test is defined only for the map's own cells, and a column past
// a level's edge is never read as a cell of the next level.
#include "isometric/geom/IsometricUtils.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using com::quorbel::models::Actor;
using platform::core::floorTo;

namespace {

// bsCoverList refuses a walk longer than this many steps: no map comes near it, and a walk
// between far-apart cells given by name must not build a list without end.
constexpr std::int64_t MAX_LISTED_STEPS = 1 << 16;

std::int32_t clampToInt32(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// The walk between two cells as a sequence of steps along the major axis (the column on ties).
// Each step may add one or two side cells before its main cell; `visit(row, column)` returns
// false to stop. Steps [first, last] (1-based, clipped to the walk) are walked: the state before
// step `first` is computed in closed form, so a walk clipped to the map costs only the cells
// that can lie on it.
struct Walk {
    std::int64_t r0, c0, r1, c1;
    bool columnMajor;
    std::int64_t dM, dm;         // major and minor differences, absolute
    std::int64_t sM, sm;         // major and minor steps, +1 or -1
    std::int64_t major0, minor0;

    Walk(std::int32_t ar0, std::int32_t ac0, std::int32_t ar1, std::int32_t ac1) : r0(ar0), c0(ac0), r1(ar1), c1(ac1) {
        std::int64_t dr = r1 - r0, dc = c1 - c0;
        const std::int64_t sr = dr < 0 ? -1 : 1, sc = dc < 0 ? -1 : 1;
        dr = dr < 0 ? -dr : dr;
        dc = dc < 0 ? -dc : dc;
        columnMajor = dc >= dr;
        dM = columnMajor ? dc : dr;
        dm = columnMajor ? dr : dc;
        sM = columnMajor ? sc : sr;
        sm = columnMajor ? sr : sc;
        major0 = columnMajor ? c0 : r0;
        minor0 = columnMajor ? r0 : c0;
    }

    // Minor steps taken after j major steps: the error starts at dM, grows by 2 dm per step and
    // loses 2 dM at each minor step, staying in (0, 2 dM].
    std::int64_t minorSteps(std::int64_t j) const {
        const __int128 n = __int128(dM) + __int128(2) * j * dm - 1;
        return std::int64_t(n / (__int128(2) * dM));
    }

    template <class Visit>
    bool run(std::int64_t first, std::int64_t last, Visit&& visit) const {
        first = std::max<std::int64_t>(first, 1);
        last = std::min(last, dM);
        if (first > last) return true;
        const std::int64_t taken = minorSteps(first - 1);
        std::int64_t major = major0 + sM * (first - 1);
        std::int64_t minor = minor0 + sm * taken;
        std::int64_t previous =
            std::int64_t(__int128(dM) + __int128(2) * (first - 1) * dm - __int128(2) * dM * taken);
        auto cell = [&](std::int64_t maj, std::int64_t min) {
            return columnMajor ? visit(std::int32_t(min), std::int32_t(maj)) : visit(std::int32_t(maj), std::int32_t(min));
        };
        for (std::int64_t k = first; k <= last; ++k) {
            const std::int64_t oldMajor = major, oldMinor = minor;
            major += sM;
            std::int64_t error = previous + 2 * dm;
            if (error > 2 * dM) {
                minor += sm;
                error -= 2 * dM;
                const std::int64_t corner = previous + error;
                // At an exact corner both side cells, the new-major one first.
                if (corner <= 2 * dM && !cell(major, oldMinor)) return false;
                if (corner >= 2 * dM && !cell(oldMajor, minor)) return false;
            }
            if (!cell(major, minor)) return false;
            previous = error;
        }
        return true;
    }

    // The steps whose cells can have a major coordinate in [lo, hi): a step's cells take the
    // old or the new major coordinate.
    std::pair<std::int64_t, std::int64_t> stepsWithin(std::int64_t lo, std::int64_t hi) const {
        if (sM > 0) return {lo - major0, hi - major0};
        return {major0 - hi + 1, major0 - lo + 1};
    }
};

// The map sight reads; null when there is none or it has no cells.
MapNode* currentMap() {
    MapNode* map = IsometricUtils::sightMap().get();
    return map && map->width > 0 ? map : nullptr;
}

// A cell of the map's own grid that sight cannot pass: a wall, pillar, statue, window, door or
// water, as the brains' sight has it.
bool solidCell(const MapNode& map, std::int32_t row, std::int32_t sceneColumn) {
    if (map.width <= 0 || sceneColumn < 0) return false;
    const auto node = map.nodeAtGrid(row, sceneColumn % map.width, sceneColumn / map.width);
    return node && !VGraphNode::isSeeThrough(node->nodeType);
}

// The blocked walk on `map`, level < 0 reading scene columns as they come, level >= 0 reading
// only that level's columns. Cells equal to either end are skipped.
//
// A cell blocks when a wall actor stands in it. On the map being played (none shown) its solid
// cells block as well: a game builds its walls from the map's tiles and puts no wall actor in the
// population, while the viewers and test scenes mark their walls with wall actors.
bool coverWalk(MapNode& map, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1, std::int64_t level) {
    if (r0 == r1 && c0 == c1) return true;
    const bool played = DrawStack::state().currentMap.get() != &map;
    const std::int64_t width = map.width;
    const std::int64_t colLo = level < 0 ? 0 : level * width;
    const std::int64_t colHi = level < 0 ? width * std::max(map.depth, 0) : colLo + width;
    const Walk walk(r0, c0, r1, c1);
    const auto steps = walk.columnMajor ? walk.stepsWithin(colLo, colHi) : walk.stepsWithin(0, map.height);
    return walk.run(steps.first, steps.second, [&](std::int32_t r, std::int32_t c) {
        if ((r == r0 && c == c0) || (r == r1 && c == c1)) return true;
        if (c < colLo || c >= colHi) return true;
        if (!map.blockerAtScenePosition(r, c) && !(played && solidCell(map, r, c))) return true;
        auto& s = IsometricUtils::state();
        s.rayTileR = r;
        s.rayTileC = c;
        return false;
    });
}

bool finite(double a, double b, double c, double d, double e, double f) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
}

// The scene column of a column on a level, saturated (such a column is off the map anyway).
std::int32_t sceneColumn(std::int32_t column, std::int64_t level, std::int64_t width) {
    return clampToInt32(std::int64_t(column) + level * width);
}

// No grid comes near this many levels; the cross-level walks stop there, so a height given by
// name far above the grid cannot keep them busy.
constexpr std::int64_t MAX_LEVELS = 4096;

// The number of levels that can hold a floor (the floor grid's range) or a wall cell (the map).
std::int64_t levelsInUse(const MapNode* map) {
    const std::int64_t levels = std::max<std::int64_t>(OrvintIsometric::state().nLevels, map ? map->depth : 0);
    return std::clamp<std::int64_t>(levels, 0, MAX_LEVELS);
}

// The two points ordered low (B) to high (H) for the cross-level walks.
struct Segment {
    double xB, yB, zB, dx, dy, dz;
    std::int32_t lo, hi;
};

Segment ordered(double x1, double y1, double z1, double x2, double y2, double z2) {
    const double td = OrvintIsometric::state().tileDepth;
    const bool firstHigh = z1 > z2;
    Segment s{};
    const double xH = firstHigh ? x1 : x2, yH = firstHigh ? y1 : y2, zH = firstHigh ? z1 : z2;
    s.xB = firstHigh ? x2 : x1;
    s.yB = firstHigh ? y2 : y1;
    s.zB = firstHigh ? z2 : z1;
    s.dx = xH - s.xB;
    s.dy = yH - s.yB;
    s.dz = zH - s.zB;
    s.lo = floorTo<std::int32_t>(s.zB / td);
    s.hi = floorTo<std::int32_t>(zH / td);
    return s;
}

struct Cell {
    std::int32_t row, column, level;
    bool operator==(const Cell&) const = default;
};

Cell actorCell(Actor& a) {
    const auto& iso = OrvintIsometric::state();
    const double x = a.getX();
    const double gx = x + a.ioriginX - std::floor(x / iso.gridWidth) * iso.gridWidth;
    const double gy = a.getY() + a.ioriginY;
    return {floorTo<std::int32_t>(gy / iso.tileSize), floorTo<std::int32_t>(gx / iso.tileSize),
            floorTo<std::int32_t>(a.gridZ / iso.tileDepth)};
}

Cell pointCell(double x, double y, double z) {
    const auto& iso = OrvintIsometric::state();
    return {floorTo<std::int32_t>(y / iso.tileSize), floorTo<std::int32_t>(x / iso.tileSize),
            floorTo<std::int32_t>(z / iso.tileDepth)};
}

std::string actorText(const IsometricUtils::ActorPtr& a) { return a ? a->toString() : "null"; }

}  // namespace

// ==== Cell walks ====

const std::shared_ptr<MapNode>& IsometricUtils::sightMap() {
    const auto& shown = DrawStack::state().currentMap;
    return shown ? shown : MapNode::state().currentMap;
}

IsometricUtils::CellList IsometricUtils::bsCoverList(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) {
    const Walk walk(r0, c0, r1, c1);
    if (walk.dM > MAX_LISTED_STEPS) {
        TRACE("bsCoverList: a walk of " + std::to_string(walk.dM) + " steps is longer than " +
              std::to_string(MAX_LISTED_STEPS) + "; list cells of one map");
        return {};
    }
    CellList cells;
    cells.reserve(std::size_t(walk.dM + walk.dm));
    walk.run(1, walk.dM, [&](std::int32_t r, std::int32_t c) {
        cells.push_back({r, c});
        return true;
    });
    return cells;
}

bool IsometricUtils::bsCover(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) {
    MapNode* map = currentMap();
    if (!map) return true;
    return coverWalk(*map, r0, c0, r1, c1, -1);
}

// ==== Line of sight ====

bool IsometricUtils::rayCastXY2(double x1, double y1, double z1, double x2, double y2, double z2) {
    MapNode* map = currentMap();
    if (!map || !finite(x1, y1, z1, x2, y2, z2)) return true;
    const Cell a = pointCell(x1, y1, z1), b = pointCell(x2, y2, z2);
    const std::int64_t w = map->width;
    // One level: the walk reads only that level's columns, and a level off the map has no cells.
    // Points on two levels (not what this walk is for) read the scene columns as they come.
    std::int64_t level = -1;
    if (a.level == b.level) {
        if (a.level < 0 || a.level >= map->depth) return true;
        level = a.level;
    }
    return coverWalk(*map, a.row, sceneColumn(a.column, a.level, w), b.row, sceneColumn(b.column, b.level, w), level);
}

bool IsometricUtils::rayCastXYZ2(double x1, double y1, double z1, double x2, double y2, double z2) {
    if (!finite(x1, y1, z1, x2, y2, z2)) return true;
    const auto& iso = OrvintIsometric::state();
    if (floorTo<std::int32_t>(z1 / iso.tileDepth) == floorTo<std::int32_t>(z2 / iso.tileDepth)) {
        return rayCastXY2(x1, y1, z1, x2, y2, z2);
    }
    MapNode* map = currentMap();
    const Segment s = ordered(x1, y1, z1, x2, y2, z2);
    const double td = iso.tileDepth, ts = iso.tileSize;
    const std::int64_t w = map ? map->width : 0;
    // Levels below 0 or above the last one hold neither floors nor walls.
    const std::int64_t first = std::max<std::int64_t>(s.lo, 0);
    const std::int64_t last = std::min<std::int64_t>(s.hi, levelsInUse(map) - 1);
    for (std::int64_t i = first; i <= last; ++i) {
        const double t0 = std::max(0.0, (double(i) * td - s.zB) / s.dz);
        const double t1 = std::min(1.0, (double(i) * td + td - s.zB) / s.dz);
        const double xa = s.dx * t0 + s.xB, ya = t0 * s.dy + s.yB;
        const double xb = s.dx * t1 + s.xB, yb = t1 * s.dy + s.yB;
        const std::int32_t ra = floorTo<std::int32_t>(ya / ts), ca = floorTo<std::int32_t>(xa / ts);
        // Entering level i from below through a floor cell.
        if (i > s.lo && IsometricFloor::getFloor(ra, ca, std::int32_t(i))) return false;
        if (map && i < map->depth) {
            const std::int32_t rb = floorTo<std::int32_t>(yb / ts), cb = floorTo<std::int32_t>(xb / ts);
            if (!coverWalk(*map, ra, sceneColumn(ca, i, w), rb, sceneColumn(cb, i, w), i)) return false;
        }
    }
    return true;
}

bool IsometricUtils::xyzCanSeexyz(double x1, double y1, double z1, double x2, double y2, double z2) {
    return rayCastXYZ2(x1, y1, z1, x2, y2, z2);
}

bool IsometricUtils::floorsBetween(double x1, double y1, double z1, double x2, double y2, double z2) {
    if (!finite(x1, y1, z1, x2, y2, z2)) return false;
    const auto& iso = OrvintIsometric::state();
    if (floorTo<std::int32_t>(z1 / iso.tileDepth) == floorTo<std::int32_t>(z2 / iso.tileDepth)) return false;
    const Segment s = ordered(x1, y1, z1, x2, y2, z2);
    const double td = iso.tileDepth, ts = iso.tileSize;
    const std::int64_t first = std::max<std::int64_t>(std::int64_t(s.lo) + 1, 0);
    const std::int64_t last = std::min<std::int64_t>(s.hi, levelsInUse(IsometricUtils::sightMap().get()) - 1);
    for (std::int64_t i = first; i <= last; ++i) {
        const double t = std::max(0.0, (double(i) * td - s.zB) / s.dz);
        const double x = s.dx * t + s.xB;
        const std::int32_t row = floorTo<std::int32_t>((s.yB + t * s.dy) / ts);
        const std::int32_t column = floorTo<std::int32_t>(x / ts);
        // The floor of level i itself: the height recomputed from t lies on the boundary, and
        // rounding drops it just below for about one crossing in fifty, which read the floor of
        // the level underneath.
        const std::int32_t level = std::int32_t(i);
        if (IsometricFloor::getFloor(row, column, level)) return true;
    }
    return false;
}

// ==== Cell comparisons ====

bool IsometricUtils::samePosition(const ActorPtr& a, const ActorPtr& b) {
    if (!a || !b) {
        TRACE("samePosition: null actor");
        return false;
    }
    return actorCell(*a) == actorCell(*b);
}

bool IsometricUtils::sameTileonLevel(const ActorPtr& actor, double x, double y) {
    if (!actor) {
        TRACE("sameTileonLevel: null actor");
        return false;
    }
    const Cell a = actorCell(*actor), p = pointCell(x, y, 0);
    return a.row == p.row && a.column == p.column;
}

bool IsometricUtils::sameTile(const ActorPtr& actor, double x, double y, double z) {
    if (!actor) {
        TRACE("sameTile: null actor");
        return false;
    }
    return actorCell(*actor) == pointCell(x, y, z);
}

// ==== Retired actor forms ====

std::vector<IsometricUtils::ActorPtr> IsometricUtils::rayCastXY(double, double, double, double, const ActorPtr& a,
                                                                const ActorPtr& b) {
    TRACE("Deprecated rayCastXYZ. " + actorText(a) + "," + actorText(b));
    return {};
}

std::vector<IsometricUtils::ActorPtr> IsometricUtils::rayCastXYZ(double, double, double, double, double, double,
                                                                 const ActorPtr& a, const ActorPtr& b) {
    TRACE("Deprecated rayCastXYZ. " + actorText(a) + "," + actorText(b));
    return {};
}
