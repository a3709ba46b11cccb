// Reading a scene's tile-layer file of three 250 x 250-cell layers into tile layers, collision
// grids and the animated-tile list, against one plain pass of big-endian loads over the same
// bytes (the bound no reader can beat).
#include <benchmark/benchmark.h>

#include "com/quorbel/Data.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/assets/Assets.h"
#include "platform/io/ByteArray.h"

#include <cstdint>
#include <string>
#include <vector>

using com::quorbel::Data;
using namespace com::quorbel::io::mbs;

namespace {

constexpr int CELLS = 250;
constexpr int TILE = 16;
constexpr int LAYERS = 3;
// Goes into every non-empty run of the file and is also the key of the tileset in the resource
// map, so the two uses must stay equal.
constexpr int TILESET = 3;

// Shifts by 24, 16, 8 and 0, high byte first, on the unsigned value so that negatives keep their
// bit pattern: 258 gives 00 00 01 02.
void put32(std::string& out, std::int32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> s) & 0xff));
}
// Keeps the low 16 bits in two's complement, so -1 becomes ff ff; a value outside the signed
// 16-bit range would wrap.
void put16(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xff));
}

// Layer 0 a floor of short runs of four tiles, layer 1 mostly empty with solid patches, layer 2
// water (animated) in long runs: runs of 1 to 40 cells.
std::int32_t tileAt(int layer, int cell) {
    const int x = cell % CELLS, y = cell / CELLS;
    switch (layer) {
        // Runs are three cells long, but 250 is 83 * 3 + 1, so the last run of each row is a
        // single cell.
        case 0: return (x / 3 + y) % 4;
        case 1: return (x / 7 + y / 5) % 6 == 0 ? 4 : -1;
        default: return x < 40 || y % 10 == 0 ? 5 : -1;
    }
}

// The layout is one 32-bit byte size per layer, then the layer blocks: two 32-bit words followed
// by runs of four 16-bit values, eight bytes a run.
std::string scnFile() {
    std::vector<std::string> blocks;
    for (int layer = 0; layer < LAYERS; ++layer) {
        std::string b;
        put32(b, layer);
        put32(b, 0);
        for (int k = 0; k < CELLS * CELLS;) {
            // Runs follow the flat cell index and may cross row ends: in layer 2, row 0 and the
            // first 40 cells of row 1 form one run of 290. The cap keeps the length within a
            // signed 16-bit value.
            const std::int32_t tile = tileAt(layer, k);
            int n = 1;
            while (k + n < CELLS * CELLS && tileAt(layer, k + n) == tile && n < 32767) ++n;
            // Cycles through -1, -2 and -3 with the run's first cell (k = 250 gives -2); 0 goes
            // with an empty run.
            put16(b, tile < 0 ? 0 : -(k % 3) - 1);
            put16(b, tile < 0 ? -1 : TILESET);
            put16(b, tile < 0 ? 0 : tile);
            put16(b, n);
            k += n;
        }
        blocks.push_back(std::move(b));
    }
    std::string out;
    // The sizes precede all the blocks, so every block has to be complete before the output
    // starts.
    for (auto& b : blocks) put32(out, static_cast<std::int32_t>(b.size()));
    for (auto& b : blocks) out += b;
    return out;
}

void serve(const std::string& id, const std::vector<std::uint8_t>& bytes) {
    platform::assets::Assets::updateAsset(id, "BINARY", platform::io::ByteArray::fromBytes(bytes), [] {});
}

// Game data with no stored resources, and a tileset of six tiles put in its cache (tile 4
// solid, tile 5 animated).
void makeGameData() {
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto g = w.create<MbsGame>();
        g->createAtlases(0);
        w.setRoot(*g);
        serve(Data::GAME_FILE, w.getBytes());
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<mbs::io::MbsDynamicList>(0);
        w.setRoot(*list);
        serve(Data::RESOURCES_FILE, w.getBytes());
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<MbsSceneHeader>(0);
        w.setRoot(*list);
        serve(Data::SCENES_FILE, w.getBytes());
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<MbsSnippetDef>(0);
        w.setRoot(*list);
        serve(Data::BEHAVIORS_FILE, w.getBytes());
    }
    using com::quorbel::models::scene::Tile;
    using com::quorbel::models::scene::Tileset;
    auto tiles = std::make_shared<std::vector<com::quorbel::models::scene::TilePtr>>();
    // Created before its tiles, since each tile takes the tileset's raw pointer; the map entry set
    // at the end keeps the tileset alive after this function returns.
    auto tileset = std::make_shared<Tileset>(TILESET, 0, "Bench", 6, 1, TILE, TILE, false, tiles);
    for (int i = 0; i < 6; ++i) {
        tiles->push_back(std::make_shared<Tile>(i, i == 4 ? 0 : -1, "", i,
                                                i == 5 ? std::vector<std::int32_t>{100, 100} : std::vector<std::int32_t>{100},
                                                nullptr, nullptr, tileset.get()));
    }
    Data::get().resources.map[TILESET] = tileset;
}

// Built on the first call and kept until the program ends, so both benchmarks use identical bytes
// and pointers into them stay valid.
const std::string& bytes() {
    static const std::string file = scnFile();
    return file;
}

void BM_ReadRawLayers(benchmark::State& state) {
    makeGameData();
    com::quorbel::models::Scene scene(7, "Bench");
    scene.sceneWidth = scene.sceneHeight = CELLS * TILE;
    scene.tileWidth = scene.tileHeight = TILE;
    auto file = platform::io::ByteArray::fromString(bytes());
    for (auto _ : state) {
        // Each iteration reads the same buffer again, so it must be rewound first. The new
        // animated-tile list keeps entries from piling up across iterations; its allocation counts
        // in the measured time.
        file->setPosition(0);
        scene.animatedTiles = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::TilePtr>>();
        auto layers = scene.readRawLayers(file.get(), LAYERS);
        benchmark::DoNotOptimize(layers.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes().size()));
    // Takes off the size table (12 bytes) and the two leading words of each layer (24 bytes); what
    // remains is eight bytes a run.
    state.counters["runs"] = static_cast<double>((bytes().size() - 4 * LAYERS - 8 * LAYERS) / 8);
}

void BM_PlainPassOverTheBytes(benchmark::State& state) {
    const std::string& file = bytes();
    const auto* p = reinterpret_cast<const unsigned char*>(file.data());
    const std::size_t n = file.size() / 2;
    for (auto _ : state) {
        std::int64_t sum = 0;
        // The unsigned bytes keep the low one from sign-extending over the high one; the cast then
        // restores the sign, so ff ff adds -1. The 32-bit words are summed as two halves, which is
        // enough for a pass that only has to touch every byte.
        for (std::size_t i = 0; i < n; ++i) sum += static_cast<std::int16_t>((p[2 * i] << 8) | p[2 * i + 1]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

}  // namespace

BENCHMARK(BM_ReadRawLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPassOverTheBytes)->Unit(benchmark::kMicrosecond);
