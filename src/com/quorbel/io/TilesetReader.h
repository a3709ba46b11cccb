// Builds an engine tileset with its tiles from its "MbsTileset" record; the game-data loader
// asks it for tileset records. Tiles sit at the index of their ID.
#pragma once

#include "com/quorbel/io/AbstractReader.h"
#include "com/quorbel/io/mbs/MbsTile.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/Tileset.h"

#include <cstdint>

namespace com::quorbel::io {

class TilesetReader : public AbstractReader {
public:
    // Raw tile layers address tiles in 16 bits: a higher ID is no tile's, and would lengthen the
    // list without bound.
    static constexpr std::int32_t MAX_TILE_ID = 32767;

    bool accepts(const std::string& typeName) const override { return typeName == "MbsTileset"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;
    models::scene::TilePtr readTile(mbs::MbsTile& record, models::scene::Tileset& tileset);
};

}  // namespace com::quorbel::io
