// DrawStack: its view.
// Sections: the bucket grid · view box and bucket range · camera · planned camera moves · camera
// sectors. The extents are clamped to the grid the isometric set-up made; the camera to the
// room the view box leaves in it.
#include "isometric/render/DrawStack.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

using platform::core::truncTo;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* DRAW_STACK_VIEW_CLASS = "DrawStack";

std::int32_t clampExtent(std::int32_t value, std::int32_t gridExtent) {
    return std::max(1, std::min(value, gridExtent));
}

// int(max(0, min(value, grid extent - view extent))), in 64 bits: a grid set by name may be
// anything.
std::int32_t clampCamera(std::int32_t value, std::int32_t gridExtent, std::int32_t viewExtent) {
    const std::int64_t room = std::int64_t(gridExtent) - viewExtent;
    return std::int32_t(std::max<std::int64_t>(0, std::min<std::int64_t>(value, room)));
}

}  // namespace

// ---- the bucket grid ----

void DrawStack::initDrawStack(std::int32_t stackSize, std::int32_t rows, std::int32_t columns) {
    if (stackSize >= MBSL) {
        IsoErrors::report("DS02", "Could not initialize a sufficiently large draw stack. " +
                                                 std::to_string(stackSize) + "/" + std::to_string(MBSL));
        return;
    }
    TRACE_CLASS(DRAW_STACK_VIEW_CLASS, "Draw stack size is " + std::to_string(stackSize) + " buckets.");
    if (rows < 0 || columns < 0) {
        TRACE_CLASS(DRAW_STACK_VIEW_CLASS, "initDrawStack: the triangle grid " + std::to_string(rows) + " x " +
                                               std::to_string(columns) + " has a negative side; nothing prepared");
        return;
    }
    const std::int64_t triangles = std::int64_t(rows) * columns;
    if (triangles >= MBSL) {
        IsoErrors::report("DS03", "Could not initialize a sufficiently large draw stack B. " +
                                                 std::to_string(triangles) + "/" + std::to_string(MBSL));
        return;
    }
    TRACE_CLASS(DRAW_STACK_VIEW_CLASS, "Draw stack B size is " + std::to_string(triangles) +
                                           " triangles. Dim:" + std::to_string(rows) + "," + std::to_string(columns));
    auto& s = state();
    s.visibleSectors.assign(std::size_t(MAX_SECTOR), true);
    s.drawRegistry = {};
    s.p = {};
    s.m = {};
    // Buckets 0..stackSize, the last one included.
    for (std::int32_t b = 0; b <= stackSize; ++b) s.buckets[std::size_t(b)].clear();
    s.updateLights = false;
    s.triangleSize = std::int32_t(triangles);
    s.cameraX = s.cameraY = s.cameraZ = 0;
    s.stackSize = stackSize;
    s.tBucketRows = rows;
    s.tBucketColumns = columns;
    // Square, from the screen width: the floor view's projection (width + height wide) spans the
    // screen.
    const std::int32_t screenWidth = Script::getScreenWidth();
    s.viewWidth = truncTo<std::int32_t>(screenWidth * 0.5);
    s.viewHeight = truncTo<std::int32_t>(screenWidth * 0.5);
    s.viewDepth = OrvintIsometric::state().gridDepth;
    TRACE_CLASS(DRAW_STACK_VIEW_CLASS, "View box: " + std::to_string(s.viewWidth) + " x " +
                                           std::to_string(s.viewHeight) + " x " + std::to_string(s.viewDepth));
    s.marginX = s.marginY = 0;
    s.viewBuckets = bucketIndex(s.viewWidth, s.viewHeight, s.viewDepth, 0);
    TRACE_CLASS(DRAW_STACK_VIEW_CLASS, "View buckets: " + std::to_string(s.viewBuckets));
    s.minBucket = 0;
    s.maxBucket = std::min(s.viewBuckets, MBSL - 1);
    checkBucketRange();
    s.movingCamera = false;
}

// ---- view box and bucket range ----

void DrawStack::setViewWidth(std::int32_t w) {
    state().viewWidth = clampExtent(w, OrvintIsometric::state().gridWidth);
    updateMargins();
}

void DrawStack::setViewHeight(std::int32_t h) {
    state().viewHeight = clampExtent(h, OrvintIsometric::state().gridHeight);
    updateMargins();
}

void DrawStack::setViewDepth(std::int32_t d) {
    state().viewDepth = clampExtent(d, OrvintIsometric::state().gridDepth);
    OrvintIsometric::state().startY = state().viewDepth;
    updateMargins();
}

void DrawStack::checkBucketRange() {
    const auto& s = state();
    // Clamped above, so only a range written by name reaches it.
    if (s.maxBucket >= MBSL) {
        IsoErrors::report("DS00", "Draw Stack Overflow. " + std::to_string(s.maxBucket) + "/" +
                                                 std::to_string(MBSL) + " [" + std::to_string(s.minBucket) + "," +
                                                 std::to_string(s.maxBucket) + "]");
    }
}

void DrawStack::updateMargins() {
    auto& s = state();
    s.viewBuckets = bucketIndex(s.viewWidth, s.viewHeight, s.viewDepth, 0);
    const std::int64_t top = std::int64_t(s.minBucket) + s.viewBuckets;
    s.maxBucket = std::int32_t(std::min<std::int64_t>(top, MBSL - 1));
    checkBucketRange();
}

void DrawStack::updateBucketRange() {
    auto& s = state();
    s.minBucket = std::max(0, bucketIndex(s.cameraX, s.cameraY, s.cameraZ, 0));
    updateMargins();
}

// ---- camera ----

void DrawStack::setCameraX(std::int32_t x) {
    auto& s = state();
    s.cameraX = clampCamera(x, OrvintIsometric::state().gridWidth, s.viewWidth);
    updateBucketRange();
}

void DrawStack::setCameraY(std::int32_t y) {
    auto& s = state();
    s.cameraY = clampCamera(y, OrvintIsometric::state().gridHeight, s.viewHeight);
    updateBucketRange();
}

void DrawStack::setCameraZ(std::int32_t z) {
    auto& s = state();
    s.cameraZ = clampCamera(z, OrvintIsometric::state().gridDepth, s.viewDepth);
    updateBucketRange();
}

// ---- planned camera moves ----

void DrawStack::moveCameraToXYZ(std::int32_t x, std::int32_t y, std::int32_t z, double seconds) {
    // Not a finite time (a speed of 0 upstream, NaN from a script) moves at once as well: a
    // move of int(inf) frames has no length.
    if (!(seconds >= 0.01) || !std::isfinite(seconds)) {
        // A move at once replaces a planned one too: left playing, its next step would take the
        // camera back along the old course.
        auto& s = state();
        s.movingCamera = false;
        s.cameraPositions.clear();
        s.frames = s.frame = 0;
        setCameraX(x);
        setCameraY(y);
        setCameraZ(z);
        return;
    }
    auto& s = state();
    const double cx = s.cameraX, cy = s.cameraY, cz = s.cameraZ;
    s.movingCamera = true;
    s.frames = std::min(truncTo<std::int32_t>(std::max(1.0, seconds * 60)), MAX_MOVE_FRAMES);
    s.frame = 0;
    s.xDir = x - cx;
    s.yDir = y - cy;
    s.zDir = z - cz;
    s.cameraPositions.clear();
    s.cameraPositions.reserve(std::size_t(s.frames));
    for (std::int32_t i = 1; i <= s.frames; ++i) {
        // Fast at the start, slowing toward the target; the last step is the target.
        const double e = std::pow(double(i) / s.frames, 0.7);
        s.cameraPositions.push_back({truncTo<std::int32_t>(e * (x - cx) + cx), truncTo<std::int32_t>(e * (y - cy) + cy),
                                     truncTo<std::int32_t>(e * (z - cz) + cz)});
    }
}

void DrawStack::moveCameraToXYZ2(std::int32_t x, std::int32_t y, std::int32_t z, double speed) {
    if (!(speed > 0) || !std::isfinite(speed)) {
        moveCameraToXYZ(x, y, z, 0);
        return;
    }
    const auto& s = state();
    const double dx = double(s.cameraX) - x, dy = double(s.cameraY) - y, dz = double(s.cameraZ) - z;
    moveCameraToXYZ(x, y, z, std::sqrt(dx * dx + dy * dy + dz * dz) / speed);
}

// ---- camera sectors ----

namespace {

// The sector of the current map, or null after the report of the operation's pair of codes.
std::shared_ptr<Sector> cameraSectorOf(std::int32_t sector, const char* noMap, const char* noSector) {
    const auto& map = DrawStack::state().currentMap;
    if (!map) {
        IsoErrors::report(noMap, "No map defined.");
        return nullptr;
    }
    auto s = map->getSector(sector);
    if (!s) IsoErrors::report(noSector, "No sector \"" + std::to_string(sector) + "\".");
    return s;
}

}  // namespace

void DrawStack::setCameraSector(std::int32_t sector, double seconds) {
    auto s = cameraSectorOf(sector, "DS10", "DS11");
    if (!s) return;
    const auto& iso = OrvintIsometric::state();
    state().cameraSector = sector;
    moveCameraToXYZ(truncTo<std::int32_t>(double(s->cameraX) * iso.tileSize),
                    truncTo<std::int32_t>(double(s->cameraY) * iso.tileSize),
                    truncTo<std::int32_t>(double(s->cameraZ) * iso.tileDepth), seconds);
}

double DrawStack::getCameraSectorX(std::int32_t sector) {
    auto s = cameraSectorOf(sector, "DS12", "DS13");
    return s ? s->cameraX : 0;
}

double DrawStack::getCameraSectorY(std::int32_t sector) {
    auto s = cameraSectorOf(sector, "DS14", "DS15");
    return s ? s->cameraY : 0;
}

double DrawStack::getCameraSectorZ(std::int32_t sector) {
    auto s = cameraSectorOf(sector, "DS16", "DS17");
    return s ? s->cameraZ : 0;
}
