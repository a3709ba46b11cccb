// A retained batch of tiles drawn from one tileset, in order of adding (later on top), clipped
// to the tilemap's own width and height. Tiles are kept by value so that clearing and
// refilling the map every redraw allocates nothing once it has grown.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Tile.h"
#include "platform/display/Tileset.h"

#include <memory>
#include <vector>

namespace platform::display {

class Tilemap : public DisplayObject {
public:
    Tilemap(double width, double height, std::shared_ptr<Tileset> tileset = nullptr, bool smoothing = true)
        : DisplayObject(Kind::TILEMAP), mapWidth(width), mapHeight(height), tileset(std::move(tileset)),
          smoothing(smoothing) {}

    // The index of the tile in the map.
    int addTile(const Tile& tile) {
        tiles.push_back(tile);
        return static_cast<int>(tiles.size()) - 1;
    }
    // Null outside the list.
    Tile* getTileAt(int index) {
        return index >= 0 && index < getNumTiles() ? &tiles[static_cast<std::size_t>(index)] : nullptr;
    }
    int getNumTiles() const { return static_cast<int>(tiles.size()); }
    void removeTiles() { tiles.clear(); }
    const std::vector<Tile>& getTiles() const { return tiles; }

    const std::shared_ptr<Tileset>& getTileset() const { return tileset; }
    void setTileset(std::shared_ptr<Tileset> t) { tileset = std::move(t); }
    bool getSmoothing() const { return smoothing; }
    void setSmoothing(bool v) { smoothing = v; }

    // Width and height set the clip size, not the scale.
    double getWidth() const override { return mapWidth * getScaleX(); }
    void setWidth(double w) override { mapWidth = w; }
    double getHeight() const override { return mapHeight * getScaleY(); }
    void setHeight(double h) override { mapHeight = h; }
    double getMapWidth() const { return mapWidth; }
    double getMapHeight() const { return mapHeight; }

    geom::Rectangle getContentBounds() const override { return {0, 0, mapWidth, mapHeight}; }

private:
    double mapWidth, mapHeight;
    std::shared_ptr<Tileset> tileset;
    bool smoothing;
    std::vector<Tile> tiles;
};

using TilemapPtr = std::shared_ptr<Tilemap>;

}  // namespace platform::display
