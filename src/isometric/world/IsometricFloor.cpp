// Sections: state · cells and the range rule · reads · writes · points, stairs, floors below ·
// tile data · floor levels from tile layers · registration by name.
#include "isometric/world/IsometricFloor.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <optional>

using platform::core::floorTo;
using platform::core::numberToString;
using platform::core::truncTo;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* ISOMETRIC_FLOOR_CLASS = "IsometricFloor";

IsometricFloor::State& st() { return IsometricFloor::state(); }

// The index of an in-range cell, or none. The counts of the set-up bound each index, so a grid
// side that is not a whole number of cells cannot send a row into the next level.
std::optional<std::int64_t> cellIndex(std::int32_t row, std::int32_t column, std::int32_t level) {
    const auto& s = OrvintIsometric::state();
    // The limits are the set-up's counts and not the store sizes, so an index returned here may
    // still lie past a store's end; read and write deal with that.
    if (row < 0 || row >= s.nRows || column < 0 || column >= s.nColumns || level < 0 || level >= s.nLevels) {
        return std::nullopt;
    }
    // Counts set by name may be huge: an index past the 64-bit range saturates, and no store
    // reaches it.
    std::int64_t index = 0;
    // With 10 rows and 20 columns, row 2, column 5 of level 1 is (1 * 10 + 2) * 20 + 5 = 245. The
    // operands are widened before they are multiplied, since a 32-bit product could wrap into a
    // valid but wrong cell.
    if (__builtin_mul_overflow(std::int64_t(level), std::int64_t(s.nRows), &index) ||
        __builtin_add_overflow(index, std::int64_t(row), &index) ||
        __builtin_mul_overflow(index, std::int64_t(s.nColumns), &index) ||
        __builtin_add_overflow(index, std::int64_t(column), &index)) {
        // read turns this away by the store's size and write by MAX_CELLS.
        return INT64_MAX;
    }
    return index;
}

template <class V>
typename V::value_type read(const V& store, std::int32_t row, std::int32_t column, std::int32_t level) {
    auto index = cellIndex(row, column, level);
    // An out-of-range cell and a cell the store does not reach yet look the same to the caller:
    // false or 0.
    if (!index || *index >= std::int64_t(store.size())) return typename V::value_type{};
    return store[std::size_t(*index)];
}

// Lengthens the store up to the index (bounded by MAX_CELLS) and writes; false when refused.
template <class V>
bool write(V& store, std::int64_t index, typename V::value_type value) {
    // Tested before the store grows, so a refused write costs no memory. The last index accepted
    // is 16777215.
    if (index >= IsometricFloor::MAX_CELLS) {
        TRACE_CLASS(ISOMETRIC_FLOOR_CLASS, "cell index " + std::to_string(index) + " is past the limit of " +
                                               std::to_string(IsometricFloor::MAX_CELLS) +
                                               " cells; nothing is written");
        return false;
    }
    // The entries added in between are false or 0, which is what read gave for them before, so
    // growing changes no other cell's answer.
    if (index >= std::int64_t(store.size())) store.resize(std::size_t(index) + 1);
    store[std::size_t(index)] = value;
    return true;
}

template <class V>
void writeSilently(V& store, std::int32_t row, std::int32_t column, std::int32_t level, typename V::value_type value) {
    // The silence covers the range alone: an in-range cell past MAX_CELLS is still traced by
    // write.
    if (auto index = cellIndex(row, column, level)) write(store, *index, value);
}

// setFloor and setWall: row, then column, then level; the first failure is reported with the
// largest value allowed.
void writeReported(std::vector<bool>& store, std::int32_t row, std::int32_t column, std::int32_t level, bool value,
                   const char* operation, const char* const (&codes)[3]) {
    const auto& s = OrvintIsometric::state();
    struct Axis {
        const char* name;
        std::int32_t value;
        std::int32_t count;
    };
    // The order of the axes is also the order of the codes, so codes[0] belongs to the row; change
    // one and the other must follow.
    const Axis axes[] = {{"row", row, s.nRows}, {"column", column, s.nColumns}, {"level", level, s.nLevels}};
    for (int i = 0; i < 3; ++i) {
        const Axis& a = axes[i];
        if (a.value < 0 || a.value >= a.count) {
            // Row 12 in a grid of 10 rows is reported as "12/9". The count is widened before 1 is
            // taken off, so the lowest 32-bit count does not overflow.
            IsoErrors::report(codes[i],
                                         std::string(operation) + ": " + a.name + " out of range. " +
                                             std::to_string(a.value) + "/" + std::to_string(std::int64_t(a.count) - 1));
            return;
        }
    }
    // The result of cellIndex can be used untested because the loop has checked the same three
    // ranges.
    write(store, *cellIndex(row, column, level), value);
}

// A non-finite point (or a zero cell side set by name) lies in no cell: -1 is outside every grid.
std::int32_t cellOf(double v, double side) {
    const double q = v / side;
    // Floor and not truncation: with a side of 32, a point at -8 gives -0.25 and so cell -1, where
    // truncation would put it in cell 0. A point at 70 gives 2.1875 and so cell 2.
    return std::isfinite(q) ? floorTo<std::int32_t>(q) : -1;
}

}  // namespace

// ---- state ----

IsometricFloor::State& IsometricFloor::state() {
    // Built on first use, so registration code that runs during start-up can already take
    // addresses in it.
    static State s;
    return s;
}

// The new values are assigned into the same object, so the field addresses handed out by the
// registration stay good.
void IsometricFloor::resetStatics() { state() = State{}; }

void IsometricFloor::initFloors(std::int64_t n) {
    // The clamp has to come before the conversion to an unsigned size, where a negative count
    // would turn huge. A count of 0 or less leaves the stores empty, and they grow again through
    // writes.
    const auto size = std::size_t(std::clamp<std::int64_t>(n, 0, MAX_CELLS));
    if (n > MAX_CELLS) {
        TRACE_CLASS(ISOMETRIC_FLOOR_CLASS, "initFloors: " + std::to_string(n) + " cells is past the limit of " +
                                               std::to_string(MAX_CELLS) + "; the grids hold " +
                                               std::to_string(MAX_CELLS));
    }
    auto& s = st();
    // assign replaces the old contents, so floors and walls marked before this call are lost; the
    // grids must be sized before they are filled.
    s.floorTiles.assign(size, false);
    s.wallTiles.assign(size, false);
    s.floorSloped.assign(size, false);
    s.floorSlopeX.assign(size, 0.0);
    s.floorSlopeY.assign(size, 0.0);
    s.floorIntX.assign(size, 0.0);
    s.floorIntY.assign(size, 0.0);
}

// ---- reads ----

bool IsometricFloor::getFloor(std::int32_t r, std::int32_t c, std::int32_t l) { return read(st().floorTiles, r, c, l); }
bool IsometricFloor::getWall(std::int32_t r, std::int32_t c, std::int32_t l) { return read(st().wallTiles, r, c, l); }
bool IsometricFloor::getSloped(std::int32_t r, std::int32_t c, std::int32_t l) {
    return read(st().floorSloped, r, c, l);
}
double IsometricFloor::getSlopeX(std::int32_t r, std::int32_t c, std::int32_t l) {
    return read(st().floorSlopeX, r, c, l);
}
double IsometricFloor::getSlopeY(std::int32_t r, std::int32_t c, std::int32_t l) {
    return read(st().floorSlopeY, r, c, l);
}
double IsometricFloor::getIntX(std::int32_t r, std::int32_t c, std::int32_t l) { return read(st().floorIntX, r, c, l); }
double IsometricFloor::getIntY(std::int32_t r, std::int32_t c, std::int32_t l) { return read(st().floorIntY, r, c, l); }

// ---- writes ----

void IsometricFloor::setFloor(std::int32_t r, std::int32_t c, std::int32_t l, bool v) {
    static const char* const codes[3] = {"IF04", "IF05", "IF06"};
    writeReported(st().floorTiles, r, c, l, v, "setFloor", codes);
}
void IsometricFloor::setWall(std::int32_t r, std::int32_t c, std::int32_t l, bool v) {
    static const char* const codes[3] = {"IF34", "IF35", "IF36"};
    writeReported(st().wallTiles, r, c, l, v, "setWall", codes);
}
void IsometricFloor::setSloped(std::int32_t r, std::int32_t c, std::int32_t l, bool v) {
    writeSilently(st().floorSloped, r, c, l, v);
}
void IsometricFloor::setSlopeX(std::int32_t r, std::int32_t c, std::int32_t l, double v) {
    writeSilently(st().floorSlopeX, r, c, l, v);
}
void IsometricFloor::setSlopeY(std::int32_t r, std::int32_t c, std::int32_t l, double v) {
    writeSilently(st().floorSlopeY, r, c, l, v);
}
void IsometricFloor::setIntX(std::int32_t r, std::int32_t c, std::int32_t l, double v) {
    writeSilently(st().floorIntX, r, c, l, v);
}
void IsometricFloor::setIntY(std::int32_t r, std::int32_t c, std::int32_t l, double v) {
    writeSilently(st().floorIntY, r, c, l, v);
}

// ---- points, stairs, floors below ----

bool IsometricFloor::getGridFloor(double x, double y, double z) {
    const auto& s = OrvintIsometric::state();
    // y chooses the row and x the column, while z is divided by the level height. A point on the
    // negative side of an axis gets a negative index and so has no floor.
    return getFloor(cellOf(y, s.tileSize), cellOf(x, s.tileSize), cellOf(z, s.tileDepth));
}

double IsometricFloor::getStairs(double x, double y, std::int32_t level) {
    const double side = OrvintIsometric::state().tileSize;
    const std::int32_t c = cellOf(x, side);
    const std::int32_t r = cellOf(y, side);
    // This also turns away cells outside the grid, such as the level -1 that firstFloorBelow may
    // pass, and non-finite points, so the sums below work on finite positions.
    if (!getSloped(r, c, level)) return 0;
    // The part of the cell crossed so far, from 0 at its low side towards 1. With a side of 32, x
    // = 48 lies in column 1 and gives (48 - 32) / 32 = 0.5.
    const double fx = (x - double(c) * side) / side;
    const double fy = (y - double(r) * side) / side;
    // With an x slope of 1 and the other three values 0, that halfway point is 0.5 levels high.
    return fx * getSlopeX(r, c, level) + getIntX(r, c, level) + getIntY(r, c, level) + fy * getSlopeY(r, c, level);
}

double IsometricFloor::firstFloorBelow(double x, double y, double z) {
    const auto& s = OrvintIsometric::state();
    std::int32_t n = cellOf(z, s.tileDepth);
    // A point below level 0 skips the walk and keeps its own negative level: with a depth of 32, z
    // = -40 is in level -2 and the result is -64.
    if (n >= 0) {
        const std::int32_t row = cellOf(y, s.tileSize);
        const std::int32_t column = cellOf(x, s.tileSize);
        // Levels above the grid have no floor: the walk starts at the top level, so a point far
        // above it is no long loop.
        n = std::min(n, std::max(s.nLevels - 1, -1));
        while (n >= 0 && !getFloor(row, column, n)) --n;
    }
    // The stair height is in levels, so it is added before the multiplication: level 2 with stairs
    // of 0.5 at a depth of 32 gives 80. At n = -1 getStairs gives 0 and the result is -32.
    return s.tileDepth * (double(n) + getStairs(x, y, n));
}

// ---- tile data ----

std::string IsometricFloor::parseTileActor(const std::string& text) {
    std::size_t start = 0;
    // The last word ends at text.size(), which puts start one past it and ends the loop. Empty
    // text makes one pass over an empty word.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        // A view into text, so words are compared without being copied; just the value returned
        // becomes a string of its own.
        const std::string_view piece(text.data() + start, end - start);
        const std::size_t eq = piece.find('=');
        if (eq != std::string_view::npos) {
            // "actor=a=b" is refused as a whole. A word is judged only when the scan reaches it,
            // so a bad one after the actor word goes unreported.
            if (piece.find('=', eq + 1) != std::string_view::npos) {
                IsoErrors::report("IF20", "parseTileActor: bad tile data:" + text);
                return {};
            }
            // "x=1 actor=Crate" gives "Crate". "actor=" gives an empty value, which layerToFloor
            // treats like a missing one.
            if (piece.substr(0, eq) == "actor") return std::string(piece.substr(eq + 1));
        }
        start = end + 1;
    }
    return {};
}

// ---- floor levels from tile layers ----

void IsometricFloor::layerToFloor(std::int32_t level, std::int32_t, const std::string& layerId) {
    const auto& s = OrvintIsometric::state();
    // The size of a level is worked out from the grid and tile sizes, not from nColumns and nRows:
    // a width of 640 with tiles of 32 gives 20 columns. A partial tile at the edge is cut off.
    const std::int64_t nc = truncTo<std::int32_t>(double(s.gridWidth) / s.tileSize);
    const std::int64_t nr = truncTo<std::int32_t>(double(s.gridHeight) / s.tileSize);
    std::int64_t first = 0;
    if (s.conversionMode == 0) {
        // Mode 0 reads the levels side by side from one layer: with 20 columns, level 2 takes
        // scene columns 40 to 59. Mode 1 starts at scene column 0 whatever the level.
        first = std::int64_t(level) * nc;
    } else if (s.conversionMode != 1) {
        IsoErrors::report("IF10", "layerToFloor: bad conversionMode.");
        return;
    }
    // A level without columns or rows has no cell to read; without this test a zero tile size
    // (infinite rows, no columns) walked two billion empty rows.
    if (nc <= 0 || nr <= 0) return;
    const std::int32_t id = truncTo<std::int32_t>(platform::core::parseNumberPrefix(layerId));
    auto* engine = com::quorbel::Engine::state().engine;
    // The loops count in 64 bits because level times columns can pass the 32-bit range; clamping
    // sends such a column to the edge of the range instead of wrapping it onto a real one.
    auto clampInt = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    for (std::int64_t row = 0; row < nr; ++row) {
        for (std::int64_t scene = first; scene < first + nc; ++scene) {
            // Fetched for each cell: creating an actor may change the engine's layers. The flag
            // is the top-layer fallback, off: a layer that does not exist holds no tiles.
            const auto layer = engine ? engine->getLayerById(id, false) : nullptr;
            const std::int32_t r = clampInt(row), col = clampInt(scene);
            // The collision is asked for only where a tile exists.
            const bool floor = Script::tileExistsAt(r, col, layer) && Script::tileCollisionAt(r, col, layer);
            // In mode 0 the start of the level is taken off again, so scene column 45 with first =
            // 40 is grid column 5. False is written too, which clears a floor left from before.
            setFloor(r, clampInt(s.conversionMode == 0 ? scene - first : scene), level, floor);
            const std::string name = parseTileActor(Script::getTileDataAt(r, col, layer));
            // Each cell needs an actor name, even one without a floor. On a stop, the flags and
            // actors made so far stay, this cell's flag among them.
            if (name.empty()) {
                IsoErrors::report("IF11", "layerToFloor: bad or missing tile data at row:" +
                                                         std::to_string(row) + " col:" + std::to_string(scene) +
                                                         " layer:" + layerId);
                return;
            }
            // The actor is placed by its scene column and not its grid column: column 45, row 3
            // with tiles of 32 is at x = 1440, y = 96.
            Script::createRecycledActor(Script::getActorTypeByName(name), double(scene) * s.tileSize,
                                        double(row) * s.tileSize, Script::BACK);
        }
    }
}

// ---- registration by name ----

ORVINT_STATIC_STATE(IsometricFloor, "IsometricFloor");

ORVINT_REGISTER_STATICS(IsometricFloor, "IsometricFloor") {
    using F = IsometricFloor;
    auto& s = F::state();
    // Static because its address is handed on and must outlive this block.
    static const std::int64_t maxCells = F::MAX_CELLS;
    // The stores are exposed by address, so code that reaches them by name can resize one without
    // the others; read and write therefore check the size of the store they are given.
    c.staticReadOnly("MAX_CELLS", &maxCells)
        .staticField("floorTiles", &s.floorTiles)
        .staticField("wallTiles", &s.wallTiles)
        .staticField("floorSloped", &s.floorSloped)
        .staticField("floorSlopeX", &s.floorSlopeX)
        .staticField("floorSlopeY", &s.floorSlopeY)
        .staticField("floorIntX", &s.floorIntX)
        .staticField("floorIntY", &s.floorIntY)
        .staticMethod("initFloors", &F::initFloors)
        .staticMethod("getFloor", &F::getFloor)
        .staticMethod("getWall", &F::getWall)
        .staticMethod("getSloped", &F::getSloped)
        .staticMethod("getSlopeX", &F::getSlopeX)
        .staticMethod("getSlopeY", &F::getSlopeY)
        .staticMethod("getIntX", &F::getIntX)
        .staticMethod("getIntY", &F::getIntY)
        .staticMethod("setFloor", &F::setFloor)
        .staticMethod("setWall", &F::setWall)
        .staticMethod("setSloped", &F::setSloped)
        .staticMethod("setSlopeX", &F::setSlopeX)
        .staticMethod("setSlopeY", &F::setSlopeY)
        .staticMethod("setIntX", &F::setIntX)
        .staticMethod("setIntY", &F::setIntY)
        .staticMethod("getGridFloor", &F::getGridFloor)
        .staticMethod("getStairs", &F::getStairs)
        .staticMethod("firstFloorBelow", &F::firstFloorBelow)
        .staticMethod("parseTileActor", &F::parseTileActor)
        .staticMethod("layerToFloor", &F::layerToFloor);
}
