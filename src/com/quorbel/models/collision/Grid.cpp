/*
 * Keeps a grid of solid and empty cells and answers whether a rectangle touches a solid one.
 * setTile and setRect turn pixels into cells when usePositions is on, then write through setCell;
 * the box and hitbox tests hand a rectangle to firstSolid, which reads the same rows. checkTile
 * keeps the single-cell calls inside the grid, while setRect and firstSolid clip their ranges.
 * `_rect` refers to a rectangle shared through Utils, so its contents must not be relied on after
 * a test.
 */
#include "com/quorbel/models/collision/Grid.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/collision/MaskArgs.h"
#include "com/quorbel/models/collision/Pixelmask.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace com::quorbel::models::collision {

namespace {

// A pixel position over a tile size as a cell, truncated; held inside the int range (a negative
// tile size can push the lowest int past it).
std::int32_t toCell(std::int32_t pixels, double tile) {
    // 70 over 32 gives 2, and -5 over 32 gives 0, as truncation goes towards zero. Without the
    // clamp, casting 2147483648.0 (the lowest int over -1) would be undefined.
    return static_cast<std::int32_t>(std::clamp(std::trunc(pixels / tile), -2147483648.0, 2147483647.0));
}

}  // namespace

Grid::Grid(std::int32_t width, std::int32_t height, std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t x,
           std::int32_t y)
    : _rect(utils::Utils::state().rect), _point(utils::Utils::state().point), _point2(utils::Utils::state().point2) {
    setClass(Kind::Grid, GRID_CLASS);
    if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0) {
        throw platform::core::ScriptError::text("Illegal Grid, sizes cannot be 0.");
    }
    // Wide division: the lowest int over -1 does not fit back.
    const std::int64_t wideColumns = std::int64_t{width} / tileWidth;
    // Division drops a partial tile: 650 x 480 pixels of 32 x 32 tiles make 20 x 15 cells, and the
    // last 10 pixels to the right have none.
    const std::int64_t wideRows = std::int64_t{height} / tileHeight;
    if (wideColumns > MAX_CELLS || wideRows > MAX_CELLS) {
        throw platform::core::ScriptError::text("Grid: " + std::to_string(wideColumns) + " x " +
                                                std::to_string(wideRows) + " cells of " + std::to_string(tileWidth) +
                                                " x " + std::to_string(tileHeight) + " px is more than " +
                                                std::to_string(MAX_CELLS) + " on a side; use larger tiles");
    }
    // Both casts fit: the test above bounds the counts upwards, and int operands cannot give a
    // quotient below the lowest int.
    columns = static_cast<std::int32_t>(wideColumns);
    rows = static_cast<std::int32_t>(wideRows);
    _tile.setTo(0, 0, tileWidth, tileHeight);
    _width = width;
    _height = height;
    usePositions = false;
    groupID = 1;
    _x = x;
    _y = y;
    setCheck(Kind::Mask, Handler::CollideMask);
    setCheck(Kind::Hitbox, Handler::CollideHitbox);
    setCheck(Kind::Pixelmask, Handler::CollidePixelmask);
    // All rows exist from here on, which lets setCell and getTile index `data` right after
    // checkTile. Negative counts become 0, since as std::size_t they would be huge.
    data.resize(static_cast<std::size_t>(std::max(rows, 0)));
}

// A cell outside the grid is ignored. Writing past a row's end lengthens it with empty cells, also
// when clearing: column 9 in a new row makes ten cells.
void Grid::setCell(std::int32_t column, std::int32_t row, bool solid) {
    if (!checkTile(column, row)) return;
    auto& cells = data[static_cast<std::size_t>(row)];
    const auto c = static_cast<std::size_t>(column);
    if (c >= cells.size()) cells.resize(c + 1, false);
    cells[c] = solid;
}

void Grid::setTile(std::int32_t column, std::int32_t row, bool solid) {
    // With 32 pixel tiles, position (70, 40) means cell (2, 1).
    if (usePositions) {
        column = toCell(column, _tile.width);
        row = toCell(row, _tile.height);
    }
    setCell(column, row, solid);
}

bool Grid::getTile(std::int32_t column, std::int32_t row) const {
    if (usePositions) {
        column = toCell(column, _tile.width);
        row = toCell(row, _tile.height);
    }
    if (!checkTile(column, row)) return false;
    const auto& cells = data[static_cast<std::size_t>(row)];
    const auto c = static_cast<std::size_t>(column);
    // A row may be shorter than `columns`; cells past its end count as empty.
    return c < cells.size() && cells[c];
}

void Grid::setRect(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height, bool solid) {
    if (usePositions) {
        column = toCell(column, _tile.width);
        row = toCell(row, _tile.height);
        // Sizes are converted on their own and truncated: over 32 pixel tiles a width of 70 covers
        // 2 cells, a width of 20 covers 0 and nothing is written.
        width = toCell(width, _tile.width);
        height = toCell(height, _tile.height);
    }
    if (width <= 0 || height <= 0) return;
    // Only the part inside the grid is walked, so a huge block costs no more than the grid.
    const std::int64_t c0 = std::max<std::int64_t>(column, 0);
    const std::int64_t r0 = std::max<std::int64_t>(row, 0);
    // Added in 64 bits, since column + width may pass the int range. Column -2 with width 5 on a
    // wide enough grid walks columns 0 to 2.
    const std::int64_t c1 = std::min<std::int64_t>(std::int64_t{column} + width, columns);
    const std::int64_t r1 = std::min<std::int64_t>(std::int64_t{row} + height, rows);
    for (std::int64_t r = r0; r < r1; ++r) {
        for (std::int64_t c = c0; c < c1; ++c) {
            // setCell, not setTile: with usePositions on, setTile would convert the cells a second
            // time.
            setCell(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r), solid);
        }
    }
}

bool Grid::firstSolid(double rx, double ry, double rw, double rh, std::int32_t& column, std::int32_t& row) const {
    // NaN or infinity would break the range arithmetic and the casts below; such a rectangle hits
    // nothing.
    if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(rw) || !std::isfinite(rh)) return false;
    // Floor, not truncation: a rectangle wholly left of or above the grid, within one tile, would
    // otherwise land in column or row 0. The range is clipped to the grid before any conversion.
    const double c0 = std::max(0.0, std::floor(rx / _tile.width));
    // The last pixel is rx + rw - 1, so over 32 pixel tiles a rectangle from 32 of width 32 stays
    // in column 1 (63 / 32) and does not touch column 2.
    const double c1 = std::min(columns - 1.0, std::floor((rx + rw - 1) / _tile.width));
    const double r0 = std::max(0.0, std::floor(ry / _tile.height));
    const double r1 = std::min(rows - 1.0, std::floor((ry + rh - 1) / _tile.height));
    // Empty ranges end here: a rectangle beyond the grid, or a grid without columns, where c1 is
    // at most -1. What passes lies between 0 and the last cell, so the casts fit.
    if (!(c0 <= c1) || !(r0 <= r1)) return false;
    const auto first = static_cast<std::size_t>(c0);
    const auto last = static_cast<std::size_t>(c1);
    for (auto r = static_cast<std::size_t>(r0), rEnd = static_cast<std::size_t>(r1); r <= rEnd; ++r) {
        const auto& cells = data[r];
        const std::size_t end = std::min(last + 1, cells.size());
        for (std::size_t c = first; c < end; ++c) {
            if (cells[c]) {
                column = static_cast<std::int32_t>(c);
                row = static_cast<std::int32_t>(r);
                return true;
            }
        }
    }
    return false;
}

bool Grid::collideMask(Mask& other) {
    if (!parent || !other.parent) return false;
    // The other actor's position relative to the grid's actor; the cell found is dropped.
    _rect.x = other.parent->colX - parent->colX;
    _rect.y = other.parent->colY - parent->colY;
    std::int32_t c = 0;
    std::int32_t r = 0;
    return firstSolid(_rect.x, _rect.y, other.parent->cacheWidth, other.parent->cacheHeight, c, r);
}

bool Grid::collideHitbox(Hitbox& other) {
    if (!parent || !other.parent) return false;
    _rect.x = other._x + other.parent->colX;
    _rect.y = other._y + other.parent->colY;
    std::int32_t c = 0;
    std::int32_t r = 0;
    if (!firstSolid(_rect.x, _rect.y, other._width, other._height, c, r)) return false;
    // Cell (2, 1) of 32 pixel tiles is recorded as x 64, y 32, 32 x 32, in scene pixels. The
    // hitbox learns from lastColID which group it hit.
    lastBounds.setTo(c * _tile.width, r * _tile.height, _tile.width, _tile.height);
    other.lastColID = groupID;
    return true;
}

bool Grid::collidePixelmask(Pixelmask& /*other*/) {
    TRACE_CLASS("Grid", "Pixel masks do not work on this platform: the display layer has no pixel hit test");
    return false;
}

// (3, -2) gives out (-2, 3). `axis` and `out` must be different points, as out.x is written before
// the other coordinate is read.
void Grid::squareProjection(const platform::geom::Point& axis, platform::geom::Point& out) {
    if (axis.x < axis.y) {
        out.x = axis.x;
        out.y = axis.y;
    } else {
        out.x = axis.y;
        out.y = axis.x;
    }
}

}  // namespace com::quorbel::models::collision

namespace {

using com::quorbel::models::collision::Grid;
using com::quorbel::models::collision::Hitbox;
using platform::core::Dynamic;
using platform::core::DynamicArray;
namespace detail = com::quorbel::models::collision::detail;

// Whole-pixel or whole-cell arguments of a by-name call; a non-finite one is refused with a
// text ScriptError naming the operation and the argument.
std::int32_t intArg(const DynamicArray& args, std::size_t index, std::int32_t fallback, const char* op,
                    const char* name) {
    std::int32_t v = 0;
    if (!detail::pixelArg(args, index, fallback, v)) {
        throw platform::core::ScriptError::text(std::string(op) + ": " + name + " " + args[index].toString() +
                                                " is not a finite number");
    }
    return v;
}

}  // namespace

ORVINT_REGISTER_CLASS(Grid, "com.quorbel.models.collision.Grid", Hitbox) {
    c.factory([](DynamicArray& args) {
        // Missing sizes fall back to 0, which the constructor refuses. C++ leaves open in which
        // order the arguments are evaluated, so with several bad ones it is not fixed which the
        // error names.
        return std::make_shared<Grid>(intArg(args, 0, 0, "Grid", "width"), intArg(args, 1, 0, "Grid", "height"),
                                      intArg(args, 2, 0, "Grid", "tileWidth"), intArg(args, 3, 0, "Grid", "tileHeight"),
                                      intArg(args, 4, 0, "Grid", "x"), intArg(args, 5, 0, "Grid", "y"));
    });
    c.field("usePositions", &Grid::usePositions)
        .readOnly("columns", &Grid::columns)
        .readOnly("rows", &Grid::rows)
        .property("tileWidth", &Grid::get_tileWidth, nullptr)
        .property("tileHeight", &Grid::get_tileHeight, nullptr)
        .method("get_tileWidth", &Grid::get_tileWidth)
        .method("get_tileHeight", &Grid::get_tileHeight)
        .rawMethod("setTile",
                   [](Grid& g, DynamicArray& a) -> Dynamic {
                       g.setTile(intArg(a, 0, 0, "Grid.setTile", "column"), intArg(a, 1, 0, "Grid.setTile", "row"),
                                 detail::boolArg(a, 2, true));
                       return Dynamic();
                   })
        .rawMethod("clearTile",
                   [](Grid& g, DynamicArray& a) -> Dynamic {
                       g.clearTile(intArg(a, 0, 0, "Grid.clearTile", "column"),
                                   intArg(a, 1, 0, "Grid.clearTile", "row"));
                       return Dynamic();
                   })
        .rawMethod("getTile",
                   [](Grid& g, DynamicArray& a) -> Dynamic {
                       return g.getTile(intArg(a, 0, 0, "Grid.getTile", "column"),
                                        intArg(a, 1, 0, "Grid.getTile", "row"));
                   })
        .rawMethod("checkTile",
                   [](Grid& g, DynamicArray& a) -> Dynamic {
                       return g.checkTile(intArg(a, 0, 0, "Grid.checkTile", "column"),
                                          intArg(a, 1, 0, "Grid.checkTile", "row"));
                   })
        .rawMethod("setRect",
                   [](Grid& g, DynamicArray& a) -> Dynamic {
                       // A missing width or height counts as 1: one cell, or one pixel when
                       // usePositions is on.
                       g.setRect(intArg(a, 0, 0, "Grid.setRect", "column"), intArg(a, 1, 0, "Grid.setRect", "row"),
                                 intArg(a, 2, 1, "Grid.setRect", "width"), intArg(a, 3, 1, "Grid.setRect", "height"),
                                 detail::boolArg(a, 4, true));
                       return Dynamic();
                   })
        .rawMethod("clearRect", [](Grid& g, DynamicArray& a) -> Dynamic {
            g.clearRect(intArg(a, 0, 0, "Grid.clearRect", "column"), intArg(a, 1, 0, "Grid.clearRect", "row"),
                        intArg(a, 2, 1, "Grid.clearRect", "width"), intArg(a, 3, 1, "Grid.clearRect", "height"));
            return Dynamic();
        });
}
