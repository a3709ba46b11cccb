// A map model of the isometric engine built from text pictures, one per level, standing in for the
// map files and their loader: cells with their tiles, wall blocks with collision planes, stairs,
// sectors with their boxes, sub-floors with draw positions, sector draw stacks, exits and the map's
// physics. The isometric probe scene builds its maps with it; the unit tests build theirs too.
//
// A picture is a list of rows (row 0 first); a row is its cells, column 0 first, separated by
// single spaces; a cell is two characters, its kind and its sector:
//   kind   '.' floor   '_' open air   '#' wall block   'x' a floor nobody may enter
//          '>' '<' 'v' '^' stairs rising one level toward +x, -x, +y, -y
//   sector '1'..'9', or '-' for none
// Every level has the same number of rows, every row the same number of cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class MapExit;
class Sector;

namespace scripts::enginetest {

class IsoTestMap {
public:
    using Picture = std::vector<std::string>;

    static constexpr std::int32_t TILE_SIZE = 32;
    static constexpr std::int32_t TILE_DEPTH = 16;

    // The map named `name` with one level per picture. Throws std::invalid_argument naming the
    // level, row and cell of a picture it cannot read.
    static std::shared_ptr<MapNode> build(const std::string& name, const std::vector<Picture>& levels,
                                          std::int32_t tileSize = TILE_SIZE, std::int32_t tileDepth = TILE_DEPTH);

    // An exit box (inclusive) named `name`, in the sector of its first cell. Throws when the box
    // leaves the map or its first cell has no sector.
    static std::shared_ptr<MapExit> addExit(const std::shared_ptr<MapNode>& map, const std::string& name,
                                            std::int32_t minRow, std::int32_t minCol, std::int32_t minLvl,
                                            std::int32_t maxRow, std::int32_t maxCol, std::int32_t maxLvl);
    // `from` leads to `to`, which belongs to another map.
    static void link(const std::shared_ptr<MapExit>& from, const std::shared_ptr<MapExit>& to);
    // The exit of that reference name, or null.
    static std::shared_ptr<MapExit> exitNamed(const std::shared_ptr<MapNode>& map, const std::string& name);

    // The kind character of a cell as its picture gave it; ' ' outside the map.
    static char kindAt(const MapNode& map, std::int32_t row, std::int32_t column, std::int32_t level);

    // Lets go of what the map's sectors, sub-floors and draw layers hold of the actors on them
    // (which hold the map back), so the map can be freed.
    static void release(const std::shared_ptr<MapNode>& map);
};

}  // namespace scripts::enginetest
