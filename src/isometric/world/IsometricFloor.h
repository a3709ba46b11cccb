// The floor grids of the isometric world: for every cell (row, column, level) whether it has a
// floor, whether it holds a wall, and the surface of a sloped floor (stairs, ramps); the floor
// levels read from the engine's tile layers, with the actors their tiles name. Static state only;
// main thread. The world set-up sizes the grids; the vertical physics, line of sight and sight
// maps read them; making wall and floor pieces isometric marks them.
//
// A cell is in range when 0 <= row < nRows, 0 <= column < nColumns, 0 <= level < nLevels (the
// set-up's counts); its index is column + (row + level * nRows) * nColumns, in 64 bits. Reading an
// in-range cell past a store's end gives false or 0; writing one lengthens that store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IsometricFloor {
public:
    // A write never lengthens a store beyond this many cells, nor does initFloors make larger
    // ones: counts set by name could otherwise ask for gigabytes.
    static constexpr std::int64_t MAX_CELLS = std::int64_t(1) << 24;

    struct State {
        std::vector<bool> floorTiles;
        std::vector<bool> wallTiles;
        std::vector<bool> floorSloped;
        std::vector<double> floorSlopeX;  // rise across the cell along x, in levels
        std::vector<double> floorSlopeY;
        std::vector<double> floorIntX;    // the two parts of the height at the low corner, in levels
        std::vector<double> floorIntY;
    };
    static State& state();
    static void resetStatics();

    // All seven stores become n fresh entries (n clamped to 0..MAX_CELLS).
    static void initFloors(std::int64_t n);

    static bool getFloor(std::int32_t row, std::int32_t column, std::int32_t level);
    static bool getWall(std::int32_t row, std::int32_t column, std::int32_t level);
    static bool getSloped(std::int32_t row, std::int32_t column, std::int32_t level);
    static double getSlopeX(std::int32_t row, std::int32_t column, std::int32_t level);
    static double getSlopeY(std::int32_t row, std::int32_t column, std::int32_t level);
    static double getIntX(std::int32_t row, std::int32_t column, std::int32_t level);
    static double getIntY(std::int32_t row, std::int32_t column, std::int32_t level);
    // Out of range: IF04/IF05/IF06 (IF34/IF35/IF36 for walls), the first failing index only.
    static void setFloor(std::int32_t row, std::int32_t column, std::int32_t level, bool value);
    static void setWall(std::int32_t row, std::int32_t column, std::int32_t level, bool value);
    // Out of range: ignored in silence.
    static void setSloped(std::int32_t row, std::int32_t column, std::int32_t level, bool value);
    static void setSlopeX(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    static void setSlopeY(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    static void setIntX(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    static void setIntY(std::int32_t row, std::int32_t column, std::int32_t level, double value);

    // The floor flag of the cell under the grid point.
    static bool getGridFloor(double x, double y, double z);
    // The height of the sloped floor at (x, y) above the level's bottom, in levels; 0 for a cell
    // that is not sloped.
    static double getStairs(double x, double y, std::int32_t level);
    // The grid z of the first floor at or below the point (its stair height included); -tileDepth
    // when no level down to 0 has one; below the grid the point's own level base.
    static double firstFloorBelow(double x, double y, double z);

    // The value of the first "actor=" word of tile data (words split at single spaces); empty when
    // there is none. IF20 and an empty result when a word with "=" before it is not key=value.
    static std::string parseTileActor(const std::string& text);
    // Fills the floor flags of one level from the engine tile layer of that ID (a tile with a
    // collision shape is a floor) and creates an actor of the type each tile's data names, row by
    // row; the first cell naming no actor type ends it with IF11. IF10 for a conversion mode other
    // than 0 and 1. The second argument is not used.
    static void layerToFloor(std::int32_t level, std::int32_t unused, const std::string& layerId);
};
