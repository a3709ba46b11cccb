// The engine's tileset resource: its tiles by tile id, its sheet image and the display tileset
// over a bordered copy of the sheet that tile layers draw static tiles from.
#pragma once

#include "com/quorbel/models/Resource.h"
#include "com/quorbel/models/scene/Tile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tileset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models::scene {

class Tileset : public Resource {
public:
    Tileset(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t framesAcross, std::int32_t framesDown,
            std::int32_t tileWidth, std::int32_t tileHeight, bool readableImages,
            std::shared_ptr<std::vector<TilePtr>> tiles);

    void loadGraphics() override;
    void unloadGraphics() override;
    void reloadGraphics(int index) override;

    std::int32_t framesAcross;
    std::int32_t framesDown;
    std::int32_t tileWidth;
    std::int32_t tileHeight;
    // Indexed by tile id; holes are null. Shared with the reader that fills it.
    std::shared_ptr<std::vector<TilePtr>> tiles;
    bool readableImages;
    platform::display::BitmapDataPtr pixels;
    bool graphicsLoaded = false;
    std::shared_ptr<platform::display::Tileset> flTileset;
    std::map<std::int32_t, std::int32_t> sheetMap;
};

using TilesetPtr = std::shared_ptr<Tileset>;

}  // namespace com::quorbel::models::scene
