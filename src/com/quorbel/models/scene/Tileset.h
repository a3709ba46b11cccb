// The engine's tileset resource: its tiles by tile id, its sheet image and the display tileset
// over a bordered copy of the sheet that tile layers draw static tiles from. The tileset reader
// makes it; atlases load and unload it; the authoring-tool link reloads it.
#pragma once

#include "com/quorbel/models/Resource.h"
#include "com/quorbel/models/scene/Tile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tileset.h"
#include "platform/geom/Rectangle.h"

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

    // The sheet, the tiles' strips and the display tileset; once until unloaded. A missing sheet
    // (traced) leaves `pixels` null and builds no display tileset: the static tiles draw nothing.
    void loadGraphics() override;
    void unloadGraphics() override;
    // -1: the whole tileset; a tile id: that tile's strips alone. Either way every layer redraws.
    void reloadGraphics(int index) override;

    // Where the tile's frame cell lies in the bordered sheet, in screen pixels: c = integer part
    // of width × SCALE, x = col × (c + 2) + 1, width c (rows likewise). (0, 0) for no such tile.
    platform::geom::Rectangle getImageSourceForTile(std::int32_t tileID, std::int32_t width,
                                                    std::int32_t height) const;
    // A copy of the sheet's whole cells, each ringed by a one-pixel copy of its own edge, so that
    // scaled drawing never samples a neighbour cell.
    platform::display::BitmapDataPtr convertPixels(const platform::display::BitmapData& source) const;
    // `sheetMap` and `flTileset` from `pixels`.
    void setupFLTileset();
    // "assets/graphics/<scale>/tileset-<ID>.png".
    std::string imagePath() const;

    // An image of the asset library, outside its cache, ours to dispose (a copy when the link
    // replaced it: the replacement stays the cache's). Null when there is none.
    static platform::display::BitmapDataPtr loadImage(const std::string& path);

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

    struct State {
        platform::geom::Rectangle temp;  // scratch of getImageSourceForTile
    };
    static State& state();
    static void resetStatics();
};

using TilesetPtr = std::shared_ptr<Tileset>;

}  // namespace com::quorbel::models::scene
