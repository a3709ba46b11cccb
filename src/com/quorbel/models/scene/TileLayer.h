// The tiles of one actor layer: a grid of cells, each an engine tile or empty, the autotile
// variant of each cell, the layer's collision grid, and one display tilemap per display tileset
// it draws from (only the cells in view are drawn). The scene loader fills it, the engine mounts
// its grid and redraws it when its camera moved or a tile changed frame.
#pragma once

#include "com/quorbel/graphics/EngineScaleUpdateListener.h"
#include "com/quorbel/models/scene/Tile.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace com::quorbel::models {
class Scene;
}
namespace com::quorbel::models::collision {
class Grid;
}

namespace com::quorbel::models::scene {

class TileLayer : public platform::display::Sprite, public graphics::EngineScaleUpdateListener {
public:
    // Cells of one layer at most (2048 × 2048): a scene size from a damaged file would otherwise
    // ask for any amount of memory.
    static constexpr std::int64_t MAX_CELLS = std::int64_t{1} << 22;

    // Columns before rows. Negative counts are 0; a layer of more than MAX_CELLS cells (a side of
    // none counting as one) is made with none, traced.
    TileLayer(std::int32_t layerID, models::Scene* scene, std::int32_t numCols, std::int32_t numRows);

    // Every cell empty, every autotile value 0, the display tilemaps emptied.
    void clear();
    // Null outside the layer and for an empty cell.
    TilePtr getTileAt(std::int32_t row, std::int32_t col) const;
    // Cells outside the layer are ignored. The neighbours' variants are recomputed only when
    // asked and when the old or the new tile is an autotile.
    void setTileAt(std::int32_t row, std::int32_t col, const TilePtr& tile, bool updateAutotile = true);
    // The cell and its eight neighbours, those inside the layer.
    void updateAutotilesNear(std::int32_t row, std::int32_t col);
    // The variant of an autotile cell from its neighbours: a bit is set towards a neighbour inside
    // the layer that is empty or holds another tile object.
    void updateAutotile(std::int32_t row, std::int32_t col);
    // Makes the hidden terrain actor of the collision grid, when there is one.
    virtual void mountGrid();
    // The layer calls it while scrolling; nothing to do.
    void setPosition(std::int32_t /*x*/, std::int32_t /*y*/) {}

    // Redraws the visible cells for the layer's scroll position in screen pixels.
    virtual void draw(std::int32_t x, std::int32_t y);
    std::shared_ptr<platform::display::Tilemap> getTilemap(const std::shared_ptr<platform::display::Tileset>& tileset);
    void updateScale() override;

    static void resetStatics();

    std::int32_t layerID;
    std::vector<std::vector<TilePtr>> rows;
    std::vector<std::vector<std::int32_t>> autotileData;
    std::shared_ptr<collision::Grid> grid;
    models::Scene* scene;  // non-owning: the scene owns its layers
    std::int32_t numRows;
    std::int32_t numCols;
    std::map<std::shared_ptr<platform::display::Tileset>, std::shared_ptr<platform::display::Tilemap>> tilemaps;
    bool noTiles = true;

    struct State {
        std::int64_t TILESET_CACHE_MULTIPLIER = 1000000;
        // Source rectangles by tileset ID × TILESET_CACHE_MULTIPLIER + tile ID, in 64 bits: the
        // product leaves 32 bits from tileset 2148 on.
        std::unordered_map<std::int64_t, platform::geom::Rectangle> cacheSource;
        // Neighbour bit -> (column, row) offset.
        std::map<std::int32_t, platform::geom::Point> autotileFlagPointMap = flagPoints();
    };
    static State& state();

private:
    static std::map<std::int32_t, platform::geom::Point> flagPoints();
    void dropUnusedTilemaps();
    bool inside(std::int32_t row, std::int32_t col) const {
        return row >= 0 && col >= 0 && row < numRows && col < numCols;
    }
    // The tilemap met last in the running draw: neighbouring cells mostly share one.
    const platform::display::Tileset* lastTileset = nullptr;
    platform::display::Tilemap* lastTilemap = nullptr;
};

using TileLayerPtr = std::shared_ptr<TileLayer>;

}  // namespace com::quorbel::models::scene
