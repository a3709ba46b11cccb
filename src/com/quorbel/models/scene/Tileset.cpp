#include "com/quorbel/models/scene/Tileset.h"

namespace com::quorbel::models::scene {

Tileset::Tileset(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t framesAcross,
                 std::int32_t framesDown, std::int32_t tileWidth, std::int32_t tileHeight, bool readableImages,
                 std::shared_ptr<std::vector<TilePtr>> tiles)
    : Resource(ID, std::move(name), atlasID), framesAcross(framesAcross), framesDown(framesDown),
      tileWidth(tileWidth), tileHeight(tileHeight), tiles(std::move(tiles)), readableImages(readableImages) {}

void Tileset::loadGraphics() {}
void Tileset::unloadGraphics() {}
void Tileset::reloadGraphics(int /*index*/) {}

}  // namespace com::quorbel::models::scene
