// Checks the content model as a whole and resolves it: gives ids to objects written without one,
// turns every reference by name into an id, types behaviour attribute values by their
// definitions and turns tile grids into cells. Every fault names the file, the line and the key.
#pragma once

#include "Content.h"

namespace gamedata {

void resolve(Content& content);

// The largest resource id, tileset ids and tile ids fit the raw tile-layer file's 16 bits.
constexpr int32_t kMaxTilesetId = 32767;

}  // namespace gamedata
