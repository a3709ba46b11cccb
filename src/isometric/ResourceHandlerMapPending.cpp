// TEMPORARY stand-ins for the two map-build operations the map reader calls, until the map
// build's own definitions land beside them (each is weak, so the real one replaces it): a plain
// cell per tile with no faces, and sector boxes from the sector map. Remove this file then.
#include "isometric/MapNode.h"
#include "isometric/Sector.h"
#include "isometric/Tile.h"
#include "isometric/VGraphNode.h"

#include <algorithm>

#define ORVINT_PENDING __attribute__((weak))

ORVINT_PENDING std::shared_ptr<VGraphNode> MapNode::addVGraphNode(const std::shared_ptr<Tile>& tile, std::int32_t row,
                                                                  std::int32_t column, std::int32_t level) {
    if (!tile || row < 0 || column < 0 || level < 0 || row >= height || column >= width || level >= depth) return nullptr;
    if (auto there = nodeAtGrid(row, column, level)) return there;
    auto cell = std::make_shared<VGraphNode>(row, column + level * width, std::static_pointer_cast<MapNode>(shared_from_this()));
    cell->gridr = row;
    cell->gridc = column;
    cell->gridl = level;
    cell->tile = tile;
    cell->nodeType = tile->structureType == Tile::STRUCTURE_TYPE_FLOOR ? VGraphNode::NODE_TYPE_FLOOR : VGraphNode::NODE_TYPE_AIR;
    setNodeAtGrid(row, column, level, cell);
    return cell;
}

ORVINT_PENDING void MapNode::autoSector() {
    for (const auto& s : sectors) {
        if (!s || (s->width >= 1 && s->height >= 1 && s->depth >= 1)) continue;
        std::int32_t minR = 999999999, minC = 999999999, minL = 999999999;
        std::int32_t maxR = -999999999, maxC = -999999999, maxL = -999999999;
        for (std::int32_t r = 0; r < height; ++r) {
            for (std::int32_t c = 0; c < width; ++c) {
                for (std::int32_t l = 0; l < depth; ++l) {
                    if (sectorAt(r, c, l) != s->id) continue;
                    minR = std::min(minR, r), maxR = std::max(maxR, r);
                    minC = std::min(minC, c), maxC = std::max(maxC, c);
                    minL = std::min(minL, l), maxL = std::max(maxL, l);
                }
            }
        }
        s->setX(minC);
        s->setY(minR);
        s->setZ(minL);
        s->min_row = minR, s->min_column = minC, s->min_level = minL;
        s->max_row = maxR, s->max_column = maxC, s->max_level = maxL;
        s->width = maxC - minC + 1;
        s->height = maxR - minR + 1;
        s->depth = maxL - minL + 1;
        s->setScreenOffset();
    }
}
