// A map whose cells are made the way the map reader makes them, through `addVGraphNode`, from
// one tile per kind of character in a picture per level, with sectors drawn as digits in a second
// picture. For the cell, doorway, wall and pipeline tests.
//   kinds   '.' floor  '_' air  '#' pillar  'w' 'y' x-z / y-z window  'd' 'e' x-z / y-z door
//           '1' '2' '3' pillar of that many quarters  '~' water  'g' statue
//           '>' '<' 'v' '^' stairs rising toward +x, -x, +y, -y  ' ' no cell
//   sectors '0'..'9', or '-' (or a missing picture) for none
#pragma once

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/VGraphNode.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace isotest {

struct CellMap {
    using Picture = std::vector<std::string>;

    std::shared_ptr<MapNode> map;
    std::map<char, std::shared_ptr<Tile>> tiles;
    std::map<int, std::shared_ptr<Sector>> sectors;

    // Levels of equal size; `sectorPictures` beside them, level for level. With `takeCells` false
    // the cells only carry their sector's id, as the map reader leaves them for the pipeline.
    bool takeCells = true;
    explicit CellMap(const std::vector<Picture>& levels, const std::vector<Picture>& sectorPictures = {},
                     int tileSize = 16, int tileDepth = 32, bool takeCells = true)
        : takeCells(takeCells) {
        map = std::make_shared<MapNode>("M");
        map->depth = int(levels.size());
        map->height = int(levels.at(0).size());
        map->width = int(levels.at(0).at(0).size());
        map->tileSize = tileSize;
        map->tileDepth = tileDepth;
        map->viewboxWidth = map->width;
        map->viewboxHeight = map->height;
        map->viewboxDepth = map->depth;
        map->initialize();
        DrawStack::resetErrors();
        for (int l = 0; l < map->depth; ++l) {
            for (int r = 0; r < map->height; ++r) {
                for (int c = 0; c < map->width; ++c) {
                    const char k = levels[l][r][c];
                    if (k == ' ') continue;
                    auto cell = map->addVGraphNode(tile(k), r, c, l);
                    const char s = l < int(sectorPictures.size()) ? sectorPictures[l][r][c] : '-';
                    if (cell && s != '-') join(cell, s - '0');
                }
            }
        }
    }

    static int structureOf(char k) {
        switch (k) {
            case '.': return Tile::STRUCTURE_TYPE_FLOOR;
            case '_': return Tile::STRUCTURE_TYPE_AIR;
            case '#': return Tile::STRUCTURE_TYPE_PILLAR;
            case 'w': return Tile::STRUCTURE_TYPE_WINDOWXZ;
            case 'y': return Tile::STRUCTURE_TYPE_WINDOWYZ;
            case 'd': return Tile::STRUCTURE_TYPE_DOORXZ;
            case 'e': return Tile::STRUCTURE_TYPE_DOORYZ;
            case '1': return Tile::STRUCTURE_TYPE_PILLAR1Q;
            case '2': return Tile::STRUCTURE_TYPE_PILLAR2Q;
            case '3': return Tile::STRUCTURE_TYPE_PILLAR3Q;
            case '~': return Tile::STRUCTURE_TYPE_WATER;
            case 'g': return Tile::STRUCTURE_TYPE_STATUE;
            case '>': case '<': case 'v': case '^': return Tile::STRUCTURE_TYPE_STAIRS;
        }
        throw std::invalid_argument(std::string("no cell kind '") + k + "'");
    }

    // The one tile of a kind: cells of a kind share it, as a tileset's cells do. It has no tile
    // planes: faces without images group alike and need no pictures.
    std::shared_ptr<Tile> tile(char k) {
        auto& t = tiles[k];
        if (t) return t;
        t = std::make_shared<Tile>(k);
        t->structureType = structureOf(k);
        if (k == '>') t->slopeX = 1;
        if (k == '<') t->slopeX = -1, t->interceptX = 1;
        if (k == 'v') t->slopeY = 1;
        if (k == '^') t->slopeY = -1, t->interceptY = 1;
        return t;
    }

    // The sector of that id (made on first use, its box grown to hold the cell) takes the cell.
    void join(const std::shared_ptr<VGraphNode>& cell, int id) {
        auto& s = sectors[id];
        if (!s) {
            s = std::make_shared<Sector>(id);
            map->addSector(s);
            s->owner = map;
            s->min_row = s->max_row = cell->gridr;
            s->min_column = s->max_column = cell->gridc;
            s->min_level = s->max_level = cell->gridl;
        }
        s->min_row = std::min(s->min_row, cell->gridr), s->max_row = std::max(s->max_row, cell->gridr);
        s->min_column = std::min(s->min_column, cell->gridc), s->max_column = std::max(s->max_column, cell->gridc);
        s->min_level = std::min(s->min_level, cell->gridl), s->max_level = std::max(s->max_level, cell->gridl);
        s->width = s->max_column - s->min_column + 1;
        s->height = s->max_row - s->min_row + 1;
        s->depth = s->max_level - s->min_level + 1;
        cell->sectorNum = id;
        if (takeCells) {
            cell->sector = s;
            s->myNodes.push_back(cell);
        }
        map->setSectorAt(cell->gridr, cell->gridc, cell->gridl, id);
    }

    std::shared_ptr<VGraphNode> at(int r, int c, int l = 0) const { return map->nodeAtGrid(r, c, l); }
    std::shared_ptr<Sector> sector(int id) const { return sectors.at(id); }

    static std::vector<std::string> errors() { return IsoErrors::state().errorCodes; }
    // The reported texts, without the "CODE: " the error list puts before them.
    static std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& m : IsoErrors::state().errorStrings) out.push_back(m.size() > 6 && m[4] == ':' ? m.substr(6) : m);
        return out;
    }
};

}  // namespace isotest
