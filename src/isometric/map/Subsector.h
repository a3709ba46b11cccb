// The part of a sector that stands on one floor: the cells of one floor wall and the sector's cells
// directly above them, with their grid box, the six-cornered outline the box covers in the sector's
// bitmap, six pseudo-walls along the box's faces for the depth sort, the draw layer of the actors
// standing on it, and those actors. Made by the sector while its map's draw data are built.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sector;
class Wall;
class VActor;
class VGraphNode;
class PsuedoWall;
class SortableCanvas;

class Subsector : public platform::core::Object {
public:
    Subsector() = default;
    // The subsector of the floor wall, linked from the wall (its `subsector`).
    static std::shared_ptr<Subsector> make(const std::shared_ptr<Sector>& owner, const std::shared_ptr<Wall>& floor);

    std::weak_ptr<Sector> owner;  // the sector owns its subsectors
    std::shared_ptr<Wall> floor;
    std::vector<std::shared_ptr<VGraphNode>> nodes;
    std::vector<std::shared_ptr<VActor>> population;
    std::vector<std::shared_ptr<PsuedoWall>> psuedoWalls;
    std::shared_ptr<SortableCanvas> sc;
    std::int32_t layerIndex = -1;
    std::int32_t min_x = 99999999, min_y = 99999999, min_z = 99999999;
    std::int32_t max_x = -99999999, max_y = -99999999, max_z = -99999999;
    std::int32_t center_x = 0, center_y = 0, center_z = 0;
    std::int32_t s0_x = 0, s0_y = 0, s1_x = 0, s1_y = 0, s2_x = 0, s2_y = 0;
    std::int32_t s3_x = 0, s3_y = 0, s4_x = 0, s4_y = 0, s5_x = 0, s5_y = 0;
    std::int32_t origin_x = 0, origin_y = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t width = 0, height = 0;

    // Adds a cell that has no subsector yet; SU00 for one that has (this one included).
    void addNode(const std::shared_ptr<VGraphNode>& node);
    // Box (grown from what it holds), centre, outline and six new pseudo-walls from the cells.
    void finalize();
};
