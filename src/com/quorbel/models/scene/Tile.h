// One tile of an engine tileset: a static tile, an animated tile with a strip of its own, or an
// autotile with one variant tile per layout of its format. Every cell showing it shares it.
#pragma once

#include "com/quorbel/models/scene/AutotileFormat.h"
#include "platform/core/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tileset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models::scene {

class Tileset;
class Tile;
using TilePtr = std::shared_ptr<Tile>;

class Tile : public platform::core::Object {
public:
    Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
         std::vector<std::int32_t> durations, AutotileFormatPtr autotileFormat,
         std::shared_ptr<std::map<std::int32_t, std::int32_t>> autotileMergeSet, Tileset* parent);

    // Advances the animation by the elapsed ms (nothing for a single frame).
    virtual void update(double elapsed);
    virtual void loadGraphics();
    virtual void unloadGraphics();

    std::int32_t tileID = 0;
    std::int32_t collisionID = -1;
    std::string metadata;
    std::int32_t frameIndex = 0;
    Tileset* parent = nullptr;  // non-owning: the tileset owns its tiles
    AutotileFormatPtr autotileFormat;
    std::shared_ptr<std::vector<TilePtr>> autotiles;
    std::shared_ptr<std::map<std::int32_t, std::int32_t>> autotileMergeSet;
    platform::display::BitmapDataPtr pixels;
    std::vector<std::int32_t> durations;
    std::int32_t currFrame = 0;
    std::int32_t currTime = 0;
    bool updateSource = false;
    std::shared_ptr<platform::display::Tileset> data;
};

}  // namespace com::quorbel::models::scene
