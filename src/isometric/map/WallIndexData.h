// The stored description of one wall of a sector: the wall planes that make it (four entries per
// plane: the cell's row, column, level and the plane's position in that cell's wallPlanes), its
// normal, its place among the sector's visible walls and in the draw order, and the draw layers of
// the wall and of its subsector. Written from built walls (Sector.buildWIDs), read from a map's
// "wid" elements, and used to rebuild the walls (Sector.makeWallsFromWIDs). A plain record.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sector;
class Wall;

class WallIndexData : public platform::core::Object {
public:
    explicit WallIndexData(const std::shared_ptr<Sector>& owner = nullptr) : owner(owner) {}

    // Back-references: the sector owns its records, and its walls point back to them.
    std::weak_ptr<Sector> owner;
    std::weak_ptr<Wall> wall;
    std::vector<std::int32_t> wparray;
    std::int32_t id = 0;
    std::int32_t nodeType = 0;
    double nx = 0;
    double ny = 0;
    double nz = 0;
    std::int32_t visibleWallPosition = -1;
    std::int32_t drawStackPosition = -1;
    std::int32_t layerIndex = -1;
    bool hasSubs = false;
    std::int32_t subsLayerIndex = -1;
};
