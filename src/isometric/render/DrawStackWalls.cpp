// DrawStack: its walls.
// Sections: the triangle grid · filing pieces into it · the two passes. A piece is a filed image
// actor drawing one face of a wall or floor; it touches at most four fixed triangle cells, found
// from its cell, so a pass is linear in the pieces.
#include "isometric/render/DrawStack.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

using com::quorbel::models::Actor;
using platform::core::floorTo;
using platform::core::truncTo;

namespace {

constexpr const char* DRAW_STACK_WALLS_CLASS = "DrawStack";

std::int32_t saturate(std::int64_t v) { return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// The walks stay inside the arrays whatever a script wrote into the sizes.
std::int32_t bucketCount() { return std::clamp(DrawStack::state().stackSize, 0, DrawStack::MBSL); }
std::int32_t triangleCount() { return std::clamp(DrawStack::state().triangleSize, 0, DrawStack::MBSL); }

void clearTriangles() {
    auto& t = DrawStack::state().tBuckets;
    const std::int32_t n = triangleCount();
    // Emptied, not replaced: the lists keep their room for the next pass.
    for (std::int32_t i = 0; i < n; ++i) t[std::size_t(i)].clear();
}

// Appends the piece to the triangle cell (column, row); a cell outside the grid the draw stack was
// prepared for has no list and is passed over.
void fileInto(const DrawStack::ActorPtr& piece, std::int64_t column, std::int64_t row) {
    auto& s = DrawStack::state();
    const std::int64_t slot = column + row * s.tBucketColumns;
    if (slot < 0 || slot >= triangleCount()) return;
    s.tBuckets[std::size_t(slot)].push_back(piece);
}

// Files the piece under the cells its face covers; false for a piece on no face plane.
bool filePiece(const DrawStack::ActorPtr& piece, Actor& owner) {
    const auto& iso = OrvintIsometric::state();
    const double x = owner.getX();
    const double strip = double(floorTo<std::int64_t>(x / iso.gridWidth));
    const double column = floorTo<std::int32_t>((x + owner.ioriginX - strip * iso.gridWidth) / iso.tileSize);
    const double row = floorTo<std::int32_t>((owner.getY() + owner.ioriginY) / iso.tileSize);
    const double level = floorTo<std::int32_t>(owner.gridZ / iso.tileDepth);
    const std::int32_t plane = piece->plane;
    const std::int64_t r = DrawStack::tBucketRow(row, column, level, plane, 0);
    const std::int64_t c = DrawStack::tBucketCol(row, column, level, plane, 0);
    switch (plane) {
        case 0:
            fileInto(piece, c, r);
            fileInto(piece, c + 1, r);
            return true;
        case 1:
        case 2:
            // One column, from the bottom up.
            for (std::int64_t k = 0; k < 4; ++k) fileInto(piece, c, r - k);
            return true;
        default:
            return false;
    }
}

void noPlane(const char* code, const Actor& owner, const char* pass) {
    IsoErrors::report(code, "Depth buffer error: No plane for \"" + owner.toString() + "\" in " + pass);
}

}  // namespace

// ---- the triangle grid ----

std::int32_t DrawStack::tBucketRow(double row, double column, double level, std::int32_t plane, std::int32_t offset) {
    const std::int64_t r = truncTo<std::int32_t>(row), c = truncTo<std::int32_t>(column),
                       l = truncTo<std::int32_t>(level);
    const std::int64_t base = (std::int64_t(OrvintIsometric::state().nLevels) - l) * 4 + r + c;
    switch (plane) {
        case 0: return saturate(base);
        case 1:
        case 2: return saturate(base - offset);
        default: return 0;
    }
}

std::int32_t DrawStack::tBucketCol(double row, double column, [[maybe_unused]] double level, std::int32_t plane,
                                   std::int32_t offset) {
    const std::int64_t r = truncTo<std::int32_t>(row), c = truncTo<std::int32_t>(column);
    const std::int64_t base = std::int64_t(OrvintIsometric::state().nRows) + c - r;
    switch (plane) {
        case 0: return saturate(offset + base - 1);
        case 1: return saturate(base - 1);
        case 2: return saturate(base);
        default: return 0;
    }
}

// ---- the two passes ----

void DrawStack::preOptimizeWalls(std::int32_t sector) {
    if (sector < 0 || sector >= MAX_SECTOR) {
        TRACE_CLASS(DRAW_STACK_WALLS_CLASS, "preOptimizeWalls: sector " + std::to_string(sector) + " is outside 0.." +
                                                std::to_string(MAX_SECTOR - 1) + "; nothing done");
        return;
    }
    auto& registry = IsometricActor::state().isometricRegistry;
    for (std::size_t k = 0; k < registry.size(); ++k) {
        const auto actor = registry[k];
        if (actor && inSector(*actor, sector)) IsometricActor::setSectorRedrawFlag(actor, sector, true);
    }
    auto& s = state();
    if (s.triangleSize >= 1) clearTriangles();
    if (s.triangleSize < 1 && s.stackSize < 1) return;

    const std::int32_t buckets = bucketCount();
    for (std::int32_t b = 0; b < buckets; ++b) {
        const auto& bucket = s.buckets[std::size_t(b)];
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            const auto e = bucket[k];
            const auto owner = e ? e->owner.lock() : nullptr;
            if (!owner || !inSector(*owner, sector)) continue;
            if (!filePiece(e, *owner)) {
                // What was filed so far stays filed; nothing is marked.
                noPlane("DS18", *owner, "preOptimizeWalls");
                return;
            }
        }
    }
    const std::int32_t triangles = triangleCount();
    for (std::int32_t t = 0; t < triangles; ++t) {
        const auto& cell = s.tBuckets[std::size_t(t)];
        for (std::size_t k = 0; k < cell.size(); ++k) {
            const auto& e = cell[k];
            const auto owner = e ? e->owner.lock() : nullptr;
            if (!owner) continue;
            IsometricActor::setSectorFace(e, e->plane, sector, true);
            IsometricActor::setSectorRedrawFlag(owner, sector, true);
        }
    }
}

void DrawStack::optimizeWalls() {
    TRACE_CLASS(DRAW_STACK_WALLS_CLASS, "Optimize Walls");
    auto& registry = IsometricActor::state().isometricRegistry;
    for (std::size_t k = 0; k < registry.size(); ++k) {
        if (const auto& actor = registry[k]; actor && actor->sectorVisible) actor->redrawFlag = true;
    }
    auto& s = state();
    if (s.triangleSize > 0) clearTriangles();
    if (s.triangleSize <= 0 && s.stackSize <= 0) return;

    const std::int32_t buckets = bucketCount();
    for (std::int32_t b = 0; b < buckets; ++b) {
        const auto& bucket = s.buckets[std::size_t(b)];
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            const auto e = bucket[k];
            const auto owner = e ? e->owner.lock() : nullptr;
            if (!owner || !owner->sectorVisible) continue;
            IsometricActor::setFaceLit(e, e->plane, false);
            if (!filePiece(e, *owner)) {
                // Faces already set unlit stay unlit.
                noPlane("DS05", *owner, "optimizeWalls");
                return;
            }
        }
    }
    const std::int32_t triangles = triangleCount();
    for (std::int32_t t = 0; t < triangles; ++t) {
        const auto& cell = s.tBuckets[std::size_t(t)];
        for (std::size_t k = 0; k < cell.size(); ++k) {
            const auto& e = cell[k];
            const auto owner = e ? e->owner.lock() : nullptr;
            if (!owner) continue;
            IsometricActor::setFaceLit(e, e->plane, true);
            owner->redrawFlag = true;
        }
    }
}
