// libFuzzer target for the tile data of the isometric floor builder: any bytes as tile data for
// IsometricFloor.parseTileActor, and as a tile layer (a tile per line: '.' none, '#' solid, any
// other first character open; the rest of the line its data) that layerToFloor reads for a level
// under fuzzed projection constants (zero and negative sizes among them), on a bare engine without
// game data. No crash, hang or sanitizer report; every floor flag written lies in the grid. Kept
// inputs live in tests/data/fuzz/iso_tiledata/.
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int COLUMNS = 30;  // the bare engine's layer: 480 x 128 scene pixels of 16
constexpr int ROWS = 8;

std::int32_t pick(std::uint8_t b, std::initializer_list<std::int32_t> values) {
    return values.begin()[b % values.size()];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every bad cell traces; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IsometricFloor::parseTileActor(text);
    if (size < 6) return 0;

    platform::core::StaticStates::resetAll();
    testsupport::BareEngine bare(COLUMNS * 16, ROWS * 16);
    auto& iso = OrvintIsometric::state();
    iso.tileSize = pick(data[0], {16, 32, 1, 0, -16, 7});
    iso.tileDepth = pick(data[0] >> 3, {16, 1, 0, -8});
    iso.gridWidth = data[1] * 4 - 64;
    iso.gridHeight = data[2] * 2 - 32;
    iso.nColumns = data[3] % 12;
    iso.nRows = (data[3] >> 4) % 10;
    iso.nLevels = data[4] % 5;
    iso.conversionMode = pick(data[4] >> 4, {0, 1, 2, -1});
    const std::int32_t level = static_cast<std::int8_t>(data[5]);
    const std::int64_t cells = std::int64_t(iso.nLevels) * iso.nRows * iso.nColumns;
    IsometricFloor::initFloors(cells);

    auto tiles = std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(bare.engine->layers->get(0))->tiles;
    std::size_t start = 6;
    for (int cell = 0; cell < COLUMNS * ROWS && start < size; ++cell) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = size;
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '.') continue;
        auto tile = std::make_shared<com::quorbel::models::scene::Tile>(
            cell, line[0] == '#' ? 0 : -1, line.substr(1), 0, std::vector<std::int32_t>{0}, nullptr, nullptr, nullptr);
        tiles->setTileAt(cell / COLUMNS, cell % COLUMNS, tile, false);
    }
    const std::string layerId = pick(data[5] >> 6, {0, 0, 99, -1}) == 0 ? "0" : text.substr(6, 4);
    IsometricFloor::layerToFloor(level, 0, layerId);

    // Writes stay inside the grid the counts describe.
    const auto& s = IsometricFloor::state();
    if (cells >= 0 && s.floorTiles.size() > std::size_t(std::max<std::int64_t>(cells, 0))) std::abort();
    return 0;
}
