// A small world for the wall tests, built by hand: a map of 32-pixel tiles and 16-pixel levels
// with a view box of 10 x 7 (sector bitmap origin (320, 112)), one sector with its corner point
// and renderer, and helpers for cells, tile planes over plain bitmaps, wall planes and walls.
#pragma once

#include "../actor/IsoActorFixture.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallPlane.h"
#include "platform/display/BitmapData.h"

#include <array>
#include <memory>
#include <vector>

namespace isotest {

using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;
using Corner = std::array<double, 3>;

struct WallWorld {
    explicit WallWorld(Corner sectorCorner = {32, 32, 0}, int viewboxHeight = 10, int viewboxDepth = 7) {
        map = std::make_shared<MapNode>("W");
        map->width = 12;
        map->height = 12;
        map->depth = 7;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->viewboxHeight = viewboxHeight;
        map->viewboxDepth = viewboxDepth;
        map->initialize();
        sector = std::make_shared<Sector>(0);
        sector->owner = map;
        map->sectors.push_back(sector);
        sector->v0_x = sectorCorner[0];
        sector->v0_y = sectorCorner[1];
        sector->v0_z = sectorCorner[2];
        sector->renderer = std::make_shared<SectorRenderer>(sector);
        DrawStack::resetErrors();
    }

    std::shared_ptr<VGraphNode> cell(int r, int c, int l, int type = VGraphNode::NODE_TYPE_FLOOR) {
        auto n = map->nodeAtGrid(r, c, l);
        if (n) return n;
        n = std::make_shared<VGraphNode>(r, c + l * map->width, map);
        n->gridr = r;
        n->gridc = c;
        n->gridl = l;
        n->nodeType = type;
        n->sector = sector;
        map->setNodeAtGrid(r, c, l, n);
        sector->myNodes.push_back(n);
        return n;
    }

    static BitmapPtr bitmap(int w, int h, std::uint32_t argb) {
        return std::make_shared<platform::display::BitmapData>(w, h, true, argb);
    }

    // A tile plane of the light model whose images are the given bitmaps (a null entry is an
    // image resource without a bitmap).
    static std::shared_ptr<TilePlane> tilePlane(int model, const std::vector<BitmapPtr>& images = {}) {
        auto tp = std::make_shared<TilePlane>("tp", 0, model);
        for (const auto& b : images) {
            auto r = std::make_shared<ImageResource>();
            r->image = b;
            tp->images.push_back(r);
        }
        return tp;
    }
    static std::shared_ptr<TilePlane> darkPlane(int model = TilePlane::MODEL_11) {
        return tilePlane(model, {bitmap(4, 4, 0xFF000000u)});
    }

    // A face of the cell with the four corners, finalized, textured by `tp` unless it is null.
    std::shared_ptr<WallPlane> plane(const std::shared_ptr<VGraphNode>& owner, std::array<Corner, 4> corners,
                                     const std::shared_ptr<TilePlane>& tp) {
        auto p = std::make_shared<WallPlane>(owner);
        for (const auto& c : corners) p->addVertex(c[0], c[1], c[2]);
        p->finalize();
        if (tp) p->tilePlane = std::make_shared<TilePlaneInstance>(tp);
        owner->wallPlanes.push_back(p);
        return p;
    }

    // A wall of the sector (id = its place in `walls`) holding the planes, with the normal.
    std::shared_ptr<Wall> wall(const std::vector<std::shared_ptr<WallPlane>>& planes, Corner normal) {
        auto w = std::make_shared<Wall>(sector);
        w->id = static_cast<std::int32_t>(sector->walls.size());
        w->wallPlanes = planes;
        w->nx = normal[0];
        w->ny = normal[1];
        w->nz = normal[2];
        sector->walls.push_back(w);
        return w;
    }

    testsupport::BareEngine bare;
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
};

}  // namespace isotest
