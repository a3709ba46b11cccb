// A small world for the draw-stack tests, built by hand: map "D" with sector 5 and its renderer,
// whose sector depth is given (the layer count is one more), a sector draw stack made for it, wall
// faces whose walls carry the rank, layer and place the test gives them and whose images are solid
// bitmaps, and engine actors with their VActor at a grid point and a screen box. A bare engine
// exists, with an actor container for layer id 0. Shared by the tests and the draw-sort benchmark.
#pragma once

#include "../../support/EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/VCamera.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace isotest {

using com::quorbel::ActorPtr;
using com::quorbel::models::Actor;

struct DrawStackWorld {
    explicit DrawStackWorld(int sectorDepth = 1) {
        DrawStack::resetErrors();
        map = std::make_shared<MapNode>("D");
        sector = std::make_shared<Sector>(5);
        sector->owner = map;
        map->addSector(sector);
        sector->renderer = std::make_shared<SectorRenderer>(sector);
        sector->renderer->sectorDepth = sectorDepth;
        stack = SectorDrawStack::make(nullptr, sector);
    }
    ~DrawStackWorld() {
        // The layers' populations and display children hold the actors, which hold their VActor.
        for (auto& a : actors) a->orvintData = nullptr;
    }

    static std::shared_ptr<platform::display::BitmapData> bitmap(int w, int h, std::uint32_t argb) {
        return std::make_shared<platform::display::BitmapData>(w, h, true, argb);
    }

    // A visible wall of the sector with that rank, layer and place, listed with the renderer's
    // visible walls, with one face whose image is a w x h bitmap of one colour, shown through its
    // instance.
    std::shared_ptr<WallFace> face(int rank, int layer, int x = 0, int y = 0, int w = 1, int h = 1,
                                   std::uint32_t argb = 0xFF808080u) {
        auto wall = std::make_shared<Wall>(sector);
        wall->visible = true;
        wall->drawStackPosition = rank;
        wall->layerIndex = layer;
        wall->x = x;
        wall->y = y;
        auto f = std::make_shared<WallFace>(sector->renderer, 0, wall);
        f->image_light = bitmap(w, h, argb);
        f->setWrapper(f->image_light);
        wall->wallFaces = std::vector<std::shared_ptr<WallFace>>{f};
        sector->walls.push_back(wall);
        sector->renderer->visibleWalls.push_back(wall);
        return f;
    }
    static std::shared_ptr<Wall> wallOf(const std::shared_ptr<WallFace>& f) { return f->wall.lock(); }
    // The face's wall becomes the plane through (px, py, pz) with normal (nx, ny, nz).
    static void plane(const std::shared_ptr<WallFace>& f, double nx, double ny, double nz, double px, double py, double pz) {
        auto w = wallOf(f);
        w->nx = nx, w->ny = ny, w->nz = nz;
        f->v2_x = px, f->v2_y = py, f->v2_z = pz;
    }
    static std::shared_ptr<DrawStackWrapper> wallEntry(const std::shared_ptr<WallFace>& f) {
        auto e = std::make_shared<DrawStackWrapper>(DrawStackWrapper::DS_WALL);
        e->setWall(f);
        return e;
    }

    // An engine actor with its VActor at grid (gx, gy, gz), whose screen box is (sx, sy, w, h).
    ActorPtr actor(double gx, double gy, double gz, double sx = 0, double sy = 0, double w = 0, double h = 0,
                   bool bottom = false) {
        auto a = std::make_shared<Actor>();
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->drawBottom = bottom;
        auto va = std::make_shared<VActor>(a, nullptr, nullptr, nullptr);
        va->gx = gx, va->gy = gy, va->gz = gz;
        va->sx = sx, va->sy = sy;
        a->orvintData = va;
        actors.push_back(a);
        return a;
    }
    static std::shared_ptr<VActor> vactorOf(const ActorPtr& a) { return std::dynamic_pointer_cast<VActor>(a->orvintData); }
    static std::shared_ptr<DrawStackWrapper> entryOf(const ActorPtr& a) { return vactorOf(a)->dsWrapper; }

    std::shared_ptr<LayerDrawStack> layer(int i) const { return stack->layers[std::size_t(i)]; }

    testsupport::BareEngine bare;
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
    std::shared_ptr<SectorDrawStack> stack;
    std::vector<ActorPtr> actors;
};

}  // namespace isotest
