// The collision mask of a tile layer: equal cells, each solid or not, tested as lying at the
// scene origin. Made by the scene loader per tile layer and worn by the layer's "Terrain" actor;
// the tile scripting calls set and clear cells when the physics world is off.
#pragma once

#include "com/quorbel/models/collision/Hitbox.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <vector>

namespace com::quorbel::models::collision {

class Pixelmask;

class Grid : public Hitbox {
public:
    // More cells than this on either axis is refused: the rows are made at once.
    static constexpr std::int32_t MAX_CELLS = 1 << 20;

    // Raises a text ScriptError "Illegal Grid, sizes cannot be 0." for a zero size; negative sizes
    // give a grid without cells.
    Grid(std::int32_t width, std::int32_t height, std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t x = 0,
         std::int32_t y = 0);

    void setTile(std::int32_t column = 0, std::int32_t row = 0, bool solid = true);
    void clearTile(std::int32_t column = 0, std::int32_t row = 0) { setTile(column, row, false); }
    bool getTile(std::int32_t column = 0, std::int32_t row = 0) const;
    bool checkTile(std::int32_t column, std::int32_t row) const noexcept {
        return column >= 0 && column < columns && row >= 0 && row < rows;
    }
    void setRect(std::int32_t column = 0, std::int32_t row = 0, std::int32_t width = 1, std::int32_t height = 1,
                 bool solid = true);
    void clearRect(std::int32_t column = 0, std::int32_t row = 0, std::int32_t width = 1, std::int32_t height = 1) {
        setRect(column, row, width, height, false);
    }
    std::int32_t get_tileWidth() const noexcept { return static_cast<std::int32_t>(_tile.width); }
    std::int32_t get_tileHeight() const noexcept { return static_cast<std::int32_t>(_tile.height); }

    // Another actor's whole box; records nothing.
    bool collideMask(Mask& other) override;
    // The hitbox's scene rectangle; the first solid cell, row by row, is recorded.
    bool collideHitbox(Hitbox& other) override;
    // Traced: pixel masks cannot be tested against a grid.
    bool collidePixelmask(Pixelmask& other);
    // The smaller of the axis's coordinates into out.x, the larger into out.y.
    static void squareProjection(const platform::geom::Point& axis, platform::geom::Point& out);

    bool usePositions = false;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // By row, then column; a row holds only up to its last set or cleared cell.
    std::vector<std::vector<bool>> data;

private:
    // The first solid cell under the rectangle (scene pixels relative to the grid), or false.
    bool firstSolid(double rx, double ry, double rw, double rh, std::int32_t& column, std::int32_t& row) const;
    void setCell(std::int32_t column, std::int32_t row, bool solid);

    platform::geom::Rectangle _tile;
    platform::geom::Rectangle& _rect;
    platform::geom::Point& _point;
    platform::geom::Point& _point2;
};

}  // namespace com::quorbel::models::collision
