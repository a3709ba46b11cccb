// A small isometric map built by hand for the actor tests: a box of cells of 32-pixel tiles and
// 16-pixel levels, every cell FLOOR with a tile on level 0 and AIR above, sectors laid by column
// ranges, each with one sub-floor over its cells, a draw stack with layers and the map's physics.
// The map is the current one and the camera shows the first sector. Or a map built from pictures
// by IsoTestMap. Actors are bare engine actors with a VActor made by makeVActor. A bare engine
// exists so actors can be recycled.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "isometric/map/CollisionPlane.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/Tile.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/render/VCamera.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/light/Wall.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "../../support/EngineTestSupport.h"

#include <memory>
#include <vector>

namespace isotest {

struct IsoMapFixture {
    static constexpr int TS = 32;
    static constexpr int TD = 16;

    // `sectorColumns` gives the first column of each sector after the first (sector ids 1, 2...).
    explicit IsoMapFixture(int width = 6, int height = 6, int depth = 3, std::vector<int> sectorColumns = {}) {
        map = std::make_shared<MapNode>("T");
        map->width = width;
        map->height = height;
        map->depth = depth;
        map->tileSize = TS;
        map->tileDepth = TD;
        map->initialize();
        std::vector<int> starts{0};
        starts.insert(starts.end(), sectorColumns.begin(), sectorColumns.end());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const int c0 = starts[i];
            const int c1 = i + 1 < starts.size() ? starts[i + 1] : width;
            auto s = std::make_shared<Sector>(double(i + 1));
            map->addSector(s);
            s->renderer = std::make_shared<SectorRenderer>(s);
            s->renderer->sectorDepth = 1;  // two draw layers
            SectorDrawStack::make(nullptr, s);
            addSubFloor(s, c0 * TS, 0, c1 * TS, height * TS, 0, 0);
            for (int r = 0; r < height; ++r) {
                for (int c = c0; c < c1; ++c) {
                    for (int l = 0; l < depth; ++l) setCell(r, c, l, l == 0 ? VGraphNode::NODE_TYPE_FLOOR : VGraphNode::NODE_TYPE_AIR, s);
                }
            }
        }
        map->physics = std::make_shared<VPhysics>(map);
        OrvintIsometric::state().gridWidth = map->gridWidth();
        MapNode::state().currentMap = map;
        VCamera::state().currentSector = map->sectors[0];
    }

    // A map built from pictures (IsoTestMap), made current the same way.
    explicit IsoMapFixture(std::shared_ptr<MapNode> built) : map(std::move(built)) {
        OrvintIsometric::state().gridWidth = map->gridWidth();
        MapNode::state().currentMap = map;
        if (!map->sectors.empty()) VCamera::state().currentSector = map->sectors[0];
    }

    ~IsoMapFixture() {
        // Sectors, sub-floors and draw layers hold their actors, which hold them back.
        for (auto& o : owners) o->orvintData = nullptr;
        scripts::enginetest::IsoTestMap::release(map);
    }

    std::shared_ptr<VGraphNode> setCell(int r, int c, int l, int type, const std::shared_ptr<Sector>& s) {
        auto n = std::make_shared<VGraphNode>(r, c + l * map->width, map);
        n->gridr = r;
        n->gridc = c;
        n->gridl = l;
        n->nodeType = type;
        n->tile = std::make_shared<Tile>(1);
        n->sector = s;
        map->setNodeAtGrid(r, c, l, n);
        map->setSectorAt(r, c, l, s ? s->id : -1);
        return n;
    }

    std::shared_ptr<VGraphNode> cell(int r, int c, int l) const { return map->nodeAtGrid(r, c, l); }

    std::shared_ptr<Subsector> addSubFloor(const std::shared_ptr<Sector>& s, double x0, double y0, double x1, double y1,
                                           int drawStackPosition, int layerIndex) {
        auto sub = std::make_shared<Subsector>();
        sub->owner = s;
        sub->layerIndex = layerIndex;
        auto floor = std::make_shared<Wall>();
        floor->v0_x = x0;
        floor->v0_y = y0;
        floor->v2_x = x1;
        floor->v2_y = y1;
        floor->drawStackPosition = drawStackPosition;
        floor->subsector = sub;
        sub->floor = floor;
        s->subsectors.push_back(sub);
        s->subFloors.push_back(floor);
        return sub;
    }

    // A wall segment (x0, y0)-(x1, y1) as the cell's collision plane, corners added as the
    // map build adds them.
    std::shared_ptr<CollisionPlane> addWall(int r, int c, int l, double x0, double y0, double x1, double y1) {
        auto n = cell(r, c, l);
        auto p = std::make_shared<CollisionPlane>(n);
        p->addVertex(x0, y0, l * TD);
        p->addVertex(x1, y1, l * TD);
        p->addVertex(x1, y1, (l + 1) * TD);
        p->addVertex(x0, y0, (l + 1) * TD);
        p->makeWall();
        n->collisionPlanes.push_back(p);
        return p;
    }

    // A type with the radius and depth in tile units.
    static std::shared_ptr<VActorType> type(double radius = 0.25, double depth = 2, const char* name = "T") {
        auto t = std::make_shared<VActorType>(name);
        t->radius = radius;
        t->depth = depth;
        return t;
    }

    // An actor made by makeVActor from an engine actor placed at the grid point (whole pixels;
    // its level strip chosen by z), then set to the exact point and re-homed there.
    std::shared_ptr<VActor> spawn(double x, double y, double z, const std::shared_ptr<VActorType>& t = type()) {
        auto owner = std::make_shared<com::quorbel::models::Actor>();
        owners.push_back(owner);
        const int level = int(z / TD);
        owner->setX(x - t->gridOriginX() + level * map->gridWidth(), false, true);
        owner->setY(y - t->gridOriginY(), false, true);
        auto va = VActor::makeVActor(owner, x, y, z, t);
        if (!va) return nullptr;
        va->gz = va->last_gz = z;
        va->last_gx = va->gx;
        va->last_gy = va->gy;
        va->positionUpdate();
        return va;
    }

    std::shared_ptr<Sector> sector(int i) const { return map->sectors[std::size_t(i)]; }
    std::shared_ptr<SectorDrawStack> drawStack(int i) const { return sector(i)->renderer->myDrawStack; }

    testsupport::BareEngine bare;
    std::shared_ptr<MapNode> map;
    std::vector<std::shared_ptr<com::quorbel::models::Actor>> owners;
};

}  // namespace isotest
