// SectorRenderer: its pipeline. The renderer's share of the map's post-load pipeline: the sector
// bitmap's coordinates and the list of faces drawn (the depth order: SectorRendererOrdering.cpp).
#include "isometric/render/SectorRenderer.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"

void SectorRenderer::setDrawCoordinates() {
    width = com::quorbel::behavior::Script::getScreenWidth();
    height = com::quorbel::behavior::Script::getScreenHeight();
    auto s = sector.lock();
    auto m = s ? s->owner.lock() : nullptr;
    if (!m) return;
    const std::int64_t ts = m->tileSize, td = m->tileDepth;
    // 64-bit products, saturated into the frame: sizes set by name may be huge.
    originX = screenSub(ts * m->viewboxHeight, ts);
    originY = screenSub(td * m->viewboxDepth, td);
    for (const auto& n : s->myNodes) {
        if (!n) continue;
        const double gx = double((std::int64_t(n->gridc) - s->cameraX) * ts);
        const double gy = double((std::int64_t(n->gridr) - s->cameraY) * ts);
        const double gz = double((std::int64_t(n->gridl) - s->cameraZ) * td);
        n->drawX = bitmapX(originX, gx, gy, gz);
        n->drawY = bitmapY(originY, gx, gy, gz);
    }
}

void SectorRenderer::makeVisibleWallFaces() {
    visibleWallFaces.clear();
    auto s = sector.lock();
    if (!s) return;
    for (const auto& w : s->walls) {
        if (!w || !w->visible || !w->wallFaces) continue;
        for (const auto& f : *w->wallFaces) visibleWallFaces.push_back(f);
    }
}
