// The tiles of one actor layer: a grid of cells, each an engine tile or empty, the autotile
// variant of each cell, the layer's collision grid, and one display tilemap per display tileset
// it draws from (only the cells in view are drawn).
#pragma once

#include "com/quorbel/graphics/EngineScaleUpdateListener.h"
#include "com/quorbel/models/scene/Tile.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <map>
#include <memory>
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
    // Columns before rows.
    TileLayer(std::int32_t layerID, models::Scene* scene, std::int32_t numCols, std::int32_t numRows);

    void clear();
    TilePtr getTileAt(std::int32_t row, std::int32_t col) const;
    void setTileAt(std::int32_t row, std::int32_t col, const TilePtr& tile, bool updateAutotile = true);
    void updateAutotilesNear(std::int32_t row, std::int32_t col);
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
};

using TileLayerPtr = std::shared_ptr<TileLayer>;

}  // namespace com::quorbel::models::scene
