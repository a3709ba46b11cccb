// The lit hall the lighting benchmarks run on, built by hand as the map pipeline would: a sector
// of 8 x 8 floor cells (32 x 16 pixel tiles) with walls two levels high along its north (y = 0)
// and west (x = 0) sides, a crate, a grille sprite plane standing on the floor, a spot lamp (0.6
// down; colour 1, 0.9, 0.7), a window light, base ambient 0.2, and the player carrying a lantern
// (radius 160, full radius 48, power 1.2). Every visible wall is outlined, reset and cast, its
// faces' source images made opaque exactly over the face (seeded colours), and drawn once.
#pragma once

#include "com/quorbel/Engine.h"
#include "isometric/ImageResource.h"
#include "isometric/MapNode.h"
#include "isometric/Sector.h"
#include "isometric/SectorDrawStack.h"
#include "isometric/SectorRenderer.h"
#include "isometric/SpritePlane.h"
#include "isometric/SpritePlaneInstance.h"
#include "isometric/TilePlane.h"
#include "isometric/TilePlaneInstance.h"
#include "isometric/VActor.h"
#include "isometric/VCamera.h"
#include "isometric/VGraphNode.h"
#include "isometric/VLight.h"
#include "isometric/Wall.h"
#include "isometric/WallFace.h"
#include "isometric/WallPlane.h"
#include "platform/display/BitmapData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace isobench {

using Corner = std::array<double, 3>;
using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

struct IsoHall {
    IsoHall() {
        map = std::make_shared<MapNode>("hall");
        map->width = map->height = 16;
        map->depth = 4;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->viewboxHeight = 16;
        map->viewboxDepth = 8;
        map->initialize();
        sector = std::make_shared<Sector>(0);
        sector->owner = map;
        map->sectors.push_back(sector);
        sector->v0_x = 128, sector->v0_y = 128, sector->v0_z = 0;
        sector->baseAmbient = 0.2;
        sector->renderer = std::make_shared<SectorRenderer>(sector);

        auto tp = std::make_shared<TilePlane>("hall", 0, TilePlane::MODEL_VG);
        for (std::uint32_t c : {0xFF806040u, 0xFFC0A080u, 0x80000000u}) {
            auto r = std::make_shared<ImageResource>();
            r->image = std::make_shared<platform::display::BitmapData>(1, 1, true, c);
            tp->images.push_back(r);
        }
        std::vector<std::shared_ptr<WallPlane>> floor, north, west;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const double x = c * 32.0, y = r * 32.0;
                floor.push_back(plane(cell(r, c, 0, VGraphNode::NODE_TYPE_FLOOR),
                                      {{{x, y, 0}, {x + 32, y, 0}, {x + 32, y + 32, 0}, {x, y + 32, 0}}}, tp));
            }
        }
        for (int l = 0; l < 2; ++l) {
            for (int k = 0; k < 8; ++k) {
                const double a = k * 32.0, z = l * 16.0;
                north.push_back(plane(cell(0, k, 1 + l, VGraphNode::NODE_TYPE_WALL),
                                      {{{a + 32, 0, z}, {a, 0, z}, {a, 0, z + 16}, {a + 32, 0, z + 16}}}, tp));
                west.push_back(plane(cell(k, 8, 1 + l, VGraphNode::NODE_TYPE_WALL),
                                     {{{0, a, z}, {0, a + 32, z}, {0, a + 32, z + 16}, {0, a, z + 16}}}, tp));
            }
        }
        auto floorWall = wall(floor, {0, 0, 1}, VGraphNode::NODE_TYPE_FLOOR);
        wall(north, {0, 1, 0}, VGraphNode::NODE_TYPE_WALL);
        wall(west, {1, 0, 0}, VGraphNode::NODE_TYPE_WALL);
        auto crate = cell(5, 3, 3, VGraphNode::NODE_TYPE_WALL);
        wall({plane(crate, {{{96, 160, 16}, {128, 160, 16}, {128, 192, 16}, {96, 192, 16}}}, tp)}, {0, 0, 1},
             VGraphNode::NODE_TYPE_WALL);
        wall({plane(crate, {{{128, 160, 0}, {128, 192, 0}, {128, 192, 16}, {128, 160, 16}}}, tp)}, {1, 0, 0},
             VGraphNode::NODE_TYPE_WALL);
        wall({plane(crate, {{{128, 192, 0}, {96, 192, 0}, {96, 192, 16}, {128, 192, 16}}}, tp)}, {0, 1, 0},
             VGraphNode::NODE_TYPE_WALL);

        // The grille on cell (2, 5): bars of alpha 32 and above, gaps of 31 and 0.
        auto sp = std::make_shared<SpritePlane>("grille");
        sp->lightModel = 17;
        sp->gridLength = 1;
        sp->gridHeight = 2;
        auto dark = std::make_shared<platform::display::BitmapData>(32, 32, true, 0);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const std::uint32_t a = x % 8 < 3 ? 32 + 20 * (x % 8) : (x % 8 == 3 ? 31 : 0);
                dark->setPixel32(x, y, a << 24);
            }
        }
        for (const BitmapPtr& b : {dark, dark, dark}) {
            auto r = std::make_shared<ImageResource>();
            r->image = b;
            sp->images.push_back(r);
        }
        grille = std::make_shared<SpritePlaneInstance>(sp);
        floorWall->pushSpritePlane(grille);
        grille->gx = 176, grille->gy = 80, grille->gz = 0;
        grille->makeWall(sector);

        auto lamp = VLight::create(128, 128, 96);
        lamp->setSpot(0.6, 0, 0, -1);
        lamp->redMultiplier = 1, lamp->greenMultiplier = 0.9, lamp->blueMultiplier = 0.7;
        lamp->fRadius = 96;
        auto window = VLight::create(96, 8, 24);
        window->setSpot(0.7, 0, 1, -1);
        window->radius = 12 * 32;
        window->fRadius = 64;
        window->autoSun = true;
        for (const auto& l : {lamp, window}) {
            l->sector = sector;
            sector->myLights.push_back(l);
            map->myLights.push_back(l);
        }
        player = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
        player->isPlayer = true;
        player->gx = 80, player->gy = 176, player->gz = 40;  // the lantern at the top of the player
        player->sector = sector;
        player->light = VLight::create();
        player->light->radius = 160;
        player->light->fRadius = 48;
        player->light->power = 1.2;
        sector->population.push_back(player);

        for (const auto& w : sector->walls) {
            if (!w->isSPWall) w->setVertices();
        }
        sector->renderer->makeVisibleWalls();
        sector->renderer->computeAmbient();
        for (const auto& w : sector->renderer->visibleWalls) w->reset();
        std::mt19937 rng(61);
        for (const auto& w : sector->renderer->visibleWalls) {
            for (const auto& f : *w->wallFaces) {
                f->image_source_pixels = {opaqueOver(*f, rng, 0xFF000000u), opaqueOver(*f, rng, 0xFF404040u)};
                faces.push_back(f);
            }
        }
        stack = std::make_shared<SectorDrawStack>(sector);
        sector->renderer->myDrawStack = stack;
        VCamera::state().currentSector = sector;
        sector->castShadows();
        for (const auto& w : sector->renderer->visibleWalls) w->drawWall();
    }
    ~IsoHall() { sector->population.clear(); }

    std::shared_ptr<VGraphNode> cell(int r, int c, int l, int type) {
        auto n = std::make_shared<VGraphNode>(r, c + l * map->width, map);
        n->gridr = r, n->gridc = c, n->gridl = l;
        n->nodeType = type;
        n->sector = sector;
        map->setNodeAtGrid(r, c, l, n);
        sector->myNodes.push_back(n);
        return n;
    }
    std::shared_ptr<WallPlane> plane(const std::shared_ptr<VGraphNode>& owner, std::array<Corner, 4> corners,
                                     const std::shared_ptr<TilePlane>& tp) {
        auto p = std::make_shared<WallPlane>(owner);
        for (const auto& c : corners) p->addVertex(c[0], c[1], c[2]);
        p->finalize();
        p->tilePlane = std::make_shared<TilePlaneInstance>(tp);
        owner->wallPlanes.push_back(p);
        return p;
    }
    std::shared_ptr<Wall> wall(std::vector<std::shared_ptr<WallPlane>> planes, Corner n, int type) {
        auto w = std::make_shared<Wall>(sector);
        w->id = int(sector->walls.size());
        w->wallPlanes = std::move(planes);
        w->nx = n[0], w->ny = n[1], w->nz = n[2];
        w->nodeType = type;
        sector->walls.push_back(w);
        return w;
    }
    // Seeded colours over the face's parallelogram (wall parameters within [0, 1]), 0 elsewhere.
    static BitmapPtr opaqueOver(const WallFace& f, std::mt19937& rng, std::uint32_t base) {
        auto b = std::make_shared<platform::display::BitmapData>(f.width, f.height, true, 0);
        std::uniform_int_distribution<std::uint32_t> c(0, 0x3F3F3F);
        for (int j = 0; j < f.height; ++j) {
            for (int i = 0; i < f.width; ++i) {
                const double s = f.reverse_s(i + f.x, j + f.y), t = f.reverse_t(i + f.x, j + f.y);
                if (s >= 0 && s <= 1 && t >= 0 && t <= 1) b->setPixel32(i, j, base | c(rng));
            }
        }
        return b;
    }

    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
    std::shared_ptr<SpritePlaneInstance> grille;
    std::shared_ptr<VActor> player;
    std::shared_ptr<SectorDrawStack> stack;
    std::vector<std::shared_ptr<WallFace>> faces;
};

}  // namespace isobench
