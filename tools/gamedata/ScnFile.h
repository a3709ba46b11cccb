// The raw tile-layer file of a scene ("scene-<id>.scn"): a table of block lengths, then one block
// per tile layer (layer id, an unused word, runs of equal cells), all big-endian. Written by the
// build from the layers' grids and read back by the dump.
#pragma once

#include "Content.h"

#include <map>
#include <string>

namespace gamedata {

// The file for the scene's tile layers, in the order they stand in the layer list.
std::string encodeScn(const Scene& scene);

struct ScnLayer {
    bool hasRuns = false;
    std::vector<Layer::Cell> cells;   // cols x rows, row by row
};

// Reads `depth` blocks; throws std::runtime_error on a malformed file.
std::map<int32_t, ScnLayer> decodeScn(const std::string& bytes, int32_t depth, int32_t cols, int32_t rows);

}  // namespace gamedata
