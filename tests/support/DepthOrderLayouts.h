// Small one-sector maps (16-pixel tiles, 32-pixel levels) on which ordering walls by the grid sum
// x + y + z of their centres puts the wrong thing in front, and a control where it does not; each
// built the way a loaded map is (cells through MapNode.addVGraphNode, every face textured, then
// MapNode.makeDrawData). The depth-order tests check the sector renderer's order on them; a test
// game's probe can build the same layouts.
//
//   kinds  '.' floor  '#' pillar  '2' half pillar (top at 16)  's' step (a flat stairs surface at
//          16, walked on as a floor)  ' ' no cell
//   a thing is a face of a cell (its wall, by the face's outward normal) or an actor's grid point
#pragma once

#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "isometric/map/WallPlane.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport::depthorder {

constexpr int TILE_SIZE = 16;
constexpr int TILE_DEPTH = 32;

struct Thing {
    enum Kind { FACE, ACTOR } kind = FACE;
    int row = 0, column = 0, level = 0;  // the cell of a face
    char face = 'z';                     // 'x', 'y' or 'z': the face whose normal points along +x, +y, +z
    double x = 0, y = 0, z = 0;          // an actor's grid point

    static Thing faceOf(int row, int column, int level, char face) { return {FACE, row, column, level, face}; }
    static Thing actorAt(double x, double y, double z) { return {ACTOR, 0, 0, 0, 'z', x, y, z}; }
};

struct Layout {
    const char* name;
    std::vector<std::vector<std::string>> levels;  // per level, row 0 first, column 0 first
    Thing front;      // what must be drawn in front
    Thing back;       // what it must be drawn in front of
    bool naiveRight;  // whether the centre-sum order agrees
};

// The six cases; the figures are the centre sums the naive order compares.
inline const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all{
        {"pillar before a back wall (120 < 128)",
         {{"############", "            ", "  #         "}, {"            ", "            ", "  #         "}},
         Thing::faceOf(2, 2, 0, 'y'), Thing::faceOf(0, 0, 0, 'y'), false},
        {"pillar before a side wall (120 < 128)",
         {{"#  ", "#  ", "# #", "#  ", "#  ", "#  ", "#  ", "#  ", "#  ", "#  ", "#  ", "#  "},
          {"   ", "   ", "  #", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   "}},
         Thing::faceOf(2, 2, 0, 'x'), Thing::faceOf(0, 0, 0, 'x'), false},
        {"platform top over a floor strip (80 < 112)",
         {{"..22", "..22", "..  ", "..  ", "..  ", "..  ", "..  ", "..  ", "..  ", "..  ", "..  ", "..  "}},
         Thing::faceOf(1, 2, 0, 'z'), Thing::faceOf(0, 0, 0, 'z'), false},
        {"actor on a step before a side wall (96 < 112)",
         {{"   ", "#  ", "# s", "#  ", "#  ", "#  ", "#  ", "#  ", "#  "}},
         Thing::actorAt(40, 40, 16), Thing::faceOf(1, 0, 0, 'x'), false},
        {"actor on the near corner of its floor (16 < 96)",
         {{"......", "......", "......", "......", "......", "......"}},
         Thing::actorAt(8, 8, 0), Thing::faceOf(0, 0, 0, 'z'), false},
        {"control: the nearer of two pillars (136 > 104)",
         {{"     ", "     ", "  #  ", "   # ", "     "}},
         Thing::faceOf(3, 3, 0, 'y'), Thing::faceOf(2, 2, 0, 'y'), true},
    };
    return all;
}

// One tile per kind, every face textured with one plain plane, so that every face toward the
// viewer makes a visible wall.
inline std::shared_ptr<Tile> tileOf(char kind, std::map<char, std::shared_ptr<Tile>>& tiles) {
    auto& t = tiles[kind];
    if (t) return t;
    t = std::make_shared<Tile>(kind);
    switch (kind) {
        case '.': t->structureType = Tile::STRUCTURE_TYPE_FLOOR; break;
        case '#': t->structureType = Tile::STRUCTURE_TYPE_PILLAR; break;
        case '2': t->structureType = Tile::STRUCTURE_TYPE_PILLAR2Q; break;
        case 's': t->structureType = Tile::STRUCTURE_TYPE_STAIRS, t->interceptX = 0.5; break;
        default: throw std::invalid_argument(std::string("depth-order layouts: no kind '") + kind + "'");
    }
    static const auto plane = std::make_shared<TilePlane>("depth-order", 0, TilePlane::MODEL_0);
    t->xyPlane = t->xzPlane = t->yzPlane = t->xy2Plane = t->xz2Plane = t->yz2Plane = plane;
    return t;
}

// The layout's map, named `name`, registered with the asset loader (its draw stack looks it up)
// and prepared: every cell in sector 0, camera at the origin.
inline std::shared_ptr<MapNode> build(const Layout& layout, const std::string& name = "DepthOrder") {
    auto map = std::make_shared<MapNode>(name);
    map->depth = int(layout.levels.size());
    map->height = int(layout.levels.at(0).size());
    map->width = int(layout.levels.at(0).at(0).size());
    map->tileSize = TILE_SIZE;
    map->tileDepth = TILE_DEPTH;
    map->viewboxWidth = map->width;
    map->viewboxHeight = map->height;
    map->viewboxDepth = map->depth;
    map->initialize();
    auto sector = std::make_shared<Sector>(0);
    sector->owner = map;
    map->addSector(sector);
    sector->max_row = map->height - 1, sector->max_column = map->width - 1, sector->max_level = map->depth - 1;
    sector->width = map->width, sector->height = map->height, sector->depth = map->depth;
    std::map<char, std::shared_ptr<Tile>> tiles;
    for (int l = 0; l < map->depth; ++l) {
        for (int r = 0; r < map->height; ++r) {
            for (int c = 0; c < map->width; ++c) {
                const char k = layout.levels[std::size_t(l)][std::size_t(r)][std::size_t(c)];
                if (k == ' ') continue;
                auto cell = map->addVGraphNode(tileOf(k, tiles), r, c, l);
                if (!cell) throw std::runtime_error("depth-order layouts: no cell made at " + std::to_string(r) + "," +
                                                    std::to_string(c) + "," + std::to_string(l));
                cell->sectorNum = 0;
                map->setSectorAt(r, c, l, 0);
            }
        }
    }
    map->copySectorData();
    ResourceHandler::state().maps.push_back(map);
    map->makeDrawData();
    return map;
}

// The wall that holds the thing's face, or null.
inline std::shared_ptr<Wall> wallOf(const MapNode& map, const Thing& t) {
    auto cell = map.nodeAtGrid(t.row, t.column, t.level);
    if (!cell) return nullptr;
    const double want[3] = {t.face == 'x' ? 1.0 : 0.0, t.face == 'y' ? 1.0 : 0.0, t.face == 'z' ? 1.0 : 0.0};
    for (const auto& p : cell->wallPlanes) {
        auto w = p ? p->wall.lock() : nullptr;
        if (!w) continue;
        // A slope's normal leans: the face is the one whose normal points most along the axis.
        const double along = w->nx * want[0] + w->ny * want[1] + w->nz * want[2];
        if (along > 0.7) return w;
    }
    return nullptr;
}

// The subsector an actor at the thing's point is filed in, chosen as an actor chooses it: of the
// sub-floors whose grid box holds the point, the one drawn last.
inline std::shared_ptr<Subsector> subsectorOf(const MapNode& map, const Thing& t) {
    std::shared_ptr<Wall> best;
    for (const auto& w : map.sectors.at(0)->subFloors) {
        if (!w || !(t.x < w->v2_x && w->v0_x < t.x && t.y < w->v2_y && w->v0_y < t.y)) continue;
        if (!best || w->drawStackPosition > best->drawStackPosition) best = w;
    }
    return best ? best->subsector.lock() : nullptr;
}

// x + y + z of a wall's centre, or of an actor's point.
inline double centreSum(const MapNode& map, const Thing& t) {
    if (t.kind == Thing::ACTOR) return t.x + t.y + t.z;
    auto w = wallOf(map, t);
    return w ? w->center_x + w->center_y + w->center_z : std::nan("");
}

}  // namespace testsupport::depthorder
