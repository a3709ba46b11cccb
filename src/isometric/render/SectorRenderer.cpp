/*
 * Projects grid points to bitmap pixels, rebuilds the faces and composed images of a sector's
 * visible walls, and folds the sector's lights into one ambient level; the long tail binds the
 * renderer for access by name. The wall work runs in one pass, or as a prepare half that resets
 * walls and holds back their reports and a finish half that replays them and composes the images.
 * Both halves walk the sector's wall list in order and pair up by wall address. The sector is held
 * weakly, so the wall and ambient steps lock it first and stop when it is gone.
 */
#include "isometric/render/SectorRenderer.h"

#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

SectorRenderer::SectorRenderer(std::int32_t nRows, std::int32_t nColumns, std::int32_t nLevels,
                               const std::shared_ptr<Sector>& owner)
    : sector(owner), nRows(nRows), nColumns(nColumns), nLevels(nLevels) {}

// Height does not move a point sideways, so z is ignored. With origin 100, x 30 and y 10 the
// result is 120.
std::int32_t SectorRenderer::bitmapX(double origin, double x, double y, double) {
    return platform::core::truncTo<std::int32_t>(origin + (x - y));
}

// Moving along either grid axis goes half a pixel down per unit, while height goes up by whole
// units: origin 50, x 30, y 10, z 5 gives 50 + 20 - 5 = 65.
std::int32_t SectorRenderer::bitmapY(double origin, double x, double y, double z) {
    return platform::core::truncTo<std::int32_t>(origin + (0.5 * x + 0.5 * y) - z);
}

namespace {

// The images of a wall whose faces are made, when its first plane's light model composes them.
void drawImages(Wall& w) {
    // Only the front plane decides for the whole wall. A wall without planes, or whose front plane
    // leads to no tile plane, gets no images here.
    if (w.wallPlanes.empty()) return;
    const auto& first = w.wallPlanes.front();
    auto plane = first && first->tilePlane ? first->tilePlane->index : nullptr;
    if (!plane) return;
    const std::int32_t m = plane->lightModel;
    if (m == TilePlane::MODEL_0 || m == TilePlane::MODEL_11 || m == TilePlane::MODEL_VG) w.drawGeneralTP();
}

}  // namespace

void SectorRenderer::constructWallFaces() {
    // With nothing prepared, no wall can match in finishWallFaces, so each visible one is reset
    // there and reports directly.
    PreparedFaces none;
    finishWallFaces(none);
}

void SectorRenderer::prepareWallFaces(PreparedFaces& into) {
    into.walls.clear();
    into.reports.clear();
    auto s = sector.lock();
    if (!s) return;
    for (const auto& w : s->walls) {
        if (w && w->visible) into.walls.push_back(w.get());
    }
    // Sized once: a kept list is not moved while its wall reports into it.
    into.reports = std::vector<DeferredReports>(into.walls.size());
    for (std::size_t k = 0; k < into.walls.size(); ++k) {
        // Lives for one turn of the loop, so that what reset() reports lands in this wall's own
        // list and not in its neighbour's.
        const DeferredReports::Open kept(into.reports[k]);
        into.walls[k]->reset();
    }
}

void SectorRenderer::finishWallFaces(PreparedFaces& prepared) {
    auto s = sector.lock();
    if (!s) return;
    // A copy: nothing here adds walls, but the sector's list is the caller's to change.
    const auto walls = s->walls;
    // A cursor into the prepared walls, moved only on a match. Prepared A, B and a list now A, B,
    // C: A and B replay their reports, C is reset here. If a prepared wall has left the list or
    // been hidden meanwhile, the cursor stays on it and the walls after it are reset again.
    std::size_t next = 0;
    for (const auto& w : walls) {
        if (!w || !w->visible) continue;
        if (next < prepared.walls.size() && prepared.walls[next] == w.get()) {
            prepared.reports[next++].replay();
        } else {
            w->reset();
        }
        // Runs after either branch because the images need the faces made, and wall by wall so
        // that reports keep the order of a single pass.
        drawImages(*w);
    }
}

void SectorRenderer::makeVisibleWalls() {
    // Cleared before the lock, so a sector that is gone leaves an empty list. The list is a
    // snapshot: a later change of a wall's visible flag shows only after another call.
    visibleWalls.clear();
    auto s = sector.lock();
    if (!s) return;
    for (const auto& w : s->walls) {
        if (w && w->visible) visibleWalls.push_back(w);
    }
}

namespace {
// NaN is tested first because clamp would hand it back unchanged; infinities end at 0 or 1.
double unitLevel(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

void SectorRenderer::computeAmbient() {
    auto s = sector.lock();
    if (!s) return;
    double a = unitLevel(s->baseAmbient);
    for (const auto& light : s->myLights) {
        if (!light) continue;
        const double c = unitLevel(light->sectorAmbient);
        // Each light fills a share of what is still missing to full level, so the sum cannot pass
        // 1. Base 0.5 with lights 0.5 and 0.2 goes 0.5, 0.75, 0.8.
        a = a + c * (1 - a);
    }
    // Written once at the end; without a sector the former level stays.
    ambient = a;
}

ORVINT_REGISTER_CLASS(SectorRenderer, "SectorRenderer", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        // (sector) as the actors' tests make it, or (nRows, nColumns, nLevels, owner).
        if (!args.empty() && args[0].isObject()) {
            return std::make_shared<SectorRenderer>(args[0].getObjectAs<Sector>());
        }
        // A missing argument counts as 0, so a short list still makes a renderer.
        auto n = [&](std::size_t i) {
            return i < args.size() ? platform::core::fromDynamic<std::int32_t>(args[i]) : 0;
        };
        return std::make_shared<SectorRenderer>(n(0), n(1), n(2),
                                                args.size() > 3 ? args[3].getObjectAs<Sector>() : nullptr);
    });
    // Both names bind the same weak field, so writing one changes the other.
    isometric_fields::weakField(c, "sector", &SectorRenderer::sector);
    isometric_fields::weakField(c, "owner", &SectorRenderer::sector);
    c.field("myDrawStack", &SectorRenderer::myDrawStack)
        .field("nRows", &SectorRenderer::nRows)
        .field("nColumns", &SectorRenderer::nColumns)
        .field("nLevels", &SectorRenderer::nLevels)
        .field("visibleWalls", &SectorRenderer::visibleWalls)
        .field("sectorDepth", &SectorRenderer::sectorDepth)
        .field("ambient", &SectorRenderer::ambient)
        .property(
            "walls",
            [](SectorRenderer& r) {
                // Gives a copy of the list, empty when the sector is gone; with no setter, the
                // sector's own list cannot be replaced through this name.
                auto s = r.sector.lock();
                return s ? s->walls : std::vector<std::shared_ptr<Wall>>{};
            },
            nullptr)
        .method("constructWallFaces", &SectorRenderer::constructWallFaces)
        .method("makeVisibleWalls", &SectorRenderer::makeVisibleWalls)
        .method("computeAmbient", &SectorRenderer::computeAmbient)
        // ---- post-load pipeline ----
        .field("width", &SectorRenderer::width)
        .field("height", &SectorRenderer::height)
        .field("originX", &SectorRenderer::originX)
        .field("originY", &SectorRenderer::originY)
        .field("visibleWallFaces", &SectorRenderer::visibleWallFaces)
        .method("setDrawCoordinates", &SectorRenderer::setDrawCoordinates)
        .method("makeVisibleWallFaces", &SectorRenderer::makeVisibleWallFaces)
        .staticMethod("bitmapX", &SectorRenderer::bitmapX)
        .staticMethod("bitmapY", &SectorRenderer::bitmapY);
    // ---- depth order and layers ----
    static const double tiny = SectorRenderer::SR_TINY;
    // The binding takes an address, and static storage keeps it valid after the registration
    // returns.
    c.staticReadOnly("SR_TINY", &tiny)
        .field("sTriangles", &SectorRenderer::sTriangles)
        .field("wallFaces", &SectorRenderer::wallFaces)
        .field("wallGraphNodes", &SectorRenderer::wallGraphNodes)
        .field("canvases", &SectorRenderer::canvases)
        .field("rootCanvas", &SectorRenderer::rootCanvas)
        .field("wallsGraph", &SectorRenderer::wallsGraph)
        .field("storedOrderRefused", &SectorRenderer::storedOrderRefused)
        .method("makeCanvas", &SectorRenderer::makeCanvas)
        .method("sortWallsByDependencyGraph", &SectorRenderer::sortWallsByDependencyGraph)
        .method("buildDependencyGraph", &SectorRenderer::buildDependencyGraph)
        .method("sortDependencyGraph", &SectorRenderer::sortDependencyGraph)
        .rawMethod("markVisit",
                   [](SectorRenderer& r, platform::core::DynamicArray& args) {
                       // The caller's list gets the finished nodes at its front, as a list by name.
                       auto list = !args.empty() ? args[0].getArray() : nullptr;
                       auto node = args.size() > 1 ? args[1].getObjectAs<GenNode>() : nullptr;
                       // Also answers false, as a node in progress does; the trace line tells the
                       // two apart.
                       if (!list || !node) {
                           TRACE_CLASS("SectorRenderer", "markVisit: needs a list and a GenNode; nothing done");
                           return platform::core::Dynamic(false);
                       }
                       // The caller's list holds dynamic values, so the visit fills a typed list
                       // that is then inserted as one block. Finished A, B before a list holding X
                       // gives A, B, X, the same order as visiting straight into it.
                       std::vector<std::shared_ptr<GenNode>> finished;
                       const bool ok = r.markVisit(finished, node);
                       list->insert(list->begin(), finished.begin(), finished.end());
                       return platform::core::Dynamic(ok);
                   })
        .method("getZeroMarkLevel", &SectorRenderer::getZeroMarkLevel)
        .method("sortByDependencyGraph", &SectorRenderer::sortByDependencyGraph)
        .method("computeLengths2", &SectorRenderer::computeLengths2)
        .method("setLayers", &SectorRenderer::setLayers)
        .method("sortWallsByWIDs", &SectorRenderer::sortWallsByWIDs)
        .method("setLayersByWIDs", &SectorRenderer::setLayersByWIDs)
        .staticMethod("polygonFunctionsTest", &SectorRenderer::polygonFunctionsTest);
}
