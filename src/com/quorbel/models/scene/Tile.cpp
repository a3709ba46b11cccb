#include "com/quorbel/models/scene/Tile.h"

namespace com::quorbel::models::scene {

Tile::Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
           std::vector<std::int32_t> durations, AutotileFormatPtr autotileFormat,
           std::shared_ptr<std::map<std::int32_t, std::int32_t>> autotileMergeSet, Tileset* parent)
    : tileID(tileID), collisionID(collisionID), metadata(std::move(metadata)), frameIndex(frameIndex), parent(parent),
      autotileFormat(std::move(autotileFormat)), autotileMergeSet(std::move(autotileMergeSet)),
      durations(std::move(durations)) {}

void Tile::update(double /*elapsed*/) {}
void Tile::loadGraphics() {}
void Tile::unloadGraphics() {}

}  // namespace com::quorbel::models::scene
