// A tileset resource: the grid its image is cut into and its tiles.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsResource.h"
#include "com/quorbel/io/mbs/MbsTile.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_TILESET_FIELDS(F) \
    F(INT, across, Across, _) \
    F(INT, down, Down, _) \
    F(BOOL, readableImages, ReadableImages, _) \
    F(INT, tileWidth, TileWidth, _) \
    F(INT, tileHeight, TileHeight, _) \
    F(LIST, tiles, Tiles, MbsTile)

class MbsTileset : public MbsResource {
    MBS_RECORD(MbsTileset, MbsResource, MBS_TILESET, MBS_TILESET_FIELDS)
};

}  // namespace com::quorbel::io::mbs
