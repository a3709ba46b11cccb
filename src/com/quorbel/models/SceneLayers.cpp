// A scene's layers: the tile-layer file (a table of block lengths, then per tile layer its ID, an
// unused word and runs of equal cells, all big-endian), the layer records joined to it, and the
// colour background.
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/SceneLoadError.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/graphics/BlendModes.h"
#include "com/quorbel/io/mbs/MbsColorBackground.h"
#include "com/quorbel/io/mbs/MbsGradientBackground.h"
#include "com/quorbel/io/mbs/MbsImageBackground.h"
#include "com/quorbel/io/mbs/MbsInteractiveLayer.h"
#include "com/quorbel/io/mbs/MbsLayer.h"
#include "com/quorbel/models/background/ColorBackground.h"
#include "com/quorbel/models/background/GradientBackground.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "mbs/io/MbsDynamicList.h"
#include "platform/core/Trace.h"
#include "platform/io/ByteArray.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace com::quorbel::models {

namespace {

// Decodes the tile-layer file and joins the result to the scene's layer records. readRawBlocks
// walks the block table, either building each tile layer through readRawLayer or only checking the
// blocks; the map it returns is then handed to readAllLayers, which looks tile layers up by ID.
// Grid dimensions come from numCols and numRows, so the scene and tile sizes must be set before
// either step. Besides their return values the steps change two fields: animatedTiles grows while
// blocks are built, and colorBackground is reset and set again while records are read.
constexpr const char* SCENE_LAYERS_CLASS = "Scene";
// The layer ID and the unused word, four bytes each.
constexpr std::int32_t BLOCK_HEADER = 8;
// Four 16-bit values: autotile, tileset ID, tile ID and cell count. A block of length 24 therefore
// holds (24 - 8) / 8 = 2 runs.
constexpr std::int32_t RUN = 8;

}  // namespace

Scene::RawLayers Scene::readRawLayers(platform::io::ByteArray* bytes, std::int32_t count) {
    return readRawBlocks(bytes, count, true);
}

// Building and checking share this walk, so both refuse the same table, lengths and cell totals
// with the same messages. With `build` off the returned map has the layer IDs as keys and null
// layers as values, and the scene's fields are not touched.
Scene::RawLayers Scene::readRawBlocks(platform::io::ByteArray* bytes, std::int32_t count, bool build) {
    RawLayers out;
    if (!bytes || count <= 0) return out;
    const std::string file = rawFileId();
    auto corrupt = [&](const std::string& why) { throw SceneLoadError(ID, file, why); };
    // Checked before anything is allocated: a corrupt depth must not ask for gigabytes.
    if (std::uint64_t{4} * static_cast<std::uint32_t>(count) > bytes->bytesAvailable()) {
        // The need is worked out in 64 bits: 1073741824 lengths take 4294967296 bytes, which would
        // wrap to 0 in 32 bits and pass the test.
        corrupt("the table of " + std::to_string(count) + " block lengths needs " + std::to_string(4 * std::int64_t{count}) +
                " bytes; the file has " + std::to_string(bytes->bytesAvailable()));
    }
    std::vector<std::int32_t> lengths(static_cast<std::size_t>(count));
    // All lengths stand before the first block, so this loop must finish before a block is read;
    // it leaves the position at the first block.
    for (auto& length : lengths) length = bytes->readInt();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        // The text is put together before the block is read, so the offset it names is the block's
        // start. Blocks are numbered from 1 in messages.
        const std::int32_t length = lengths[i];
        const std::string block = "block " + std::to_string(i + 1) + " of " + std::to_string(count) + " at offset " +
                                  std::to_string(bytes->position());
        // Leftover bytes of a length of another form would be read as the next block's start.
        if (length < BLOCK_HEADER || (length - BLOCK_HEADER) % RUN != 0) {
            corrupt(block + " has the length " + std::to_string(length) + " (expected 8 + 8 x runs)");
        }
        // The length is at least 8 here, so the cast to unsigned cannot turn a negative value into
        // a huge one.
        if (static_cast<std::uint64_t>(length) > bytes->bytesAvailable()) {
            corrupt(block + " has the length " + std::to_string(length) + " but only " +
                    std::to_string(bytes->bytesAvailable()) + " bytes remain");
        }
        if (build) {
            // readRawLayer consumes exactly `length` bytes for a length of the form checked above,
            // which leaves the position at the next block. A second block with the same ID
            // replaces the first in the map.
            auto layer = readRawLayer(*bytes, length);
            out[layer->layerID] = std::move(layer);
        } else {
            // The layer counts once per ID, as the built table keys it; its runs are only passed.
            const std::int32_t layerID = bytes->readInt();
            // The 4 bytes of the ID are already behind the position. A block of length 24 starting
            // at offset 8 has the position at 12 now, and 12 + 24 - 4 = 32 is its end.
            bytes->setPosition(bytes->position() + static_cast<std::uint32_t>(length) - 4);
            out.emplace(layerID, nullptr);
        }
        // Tested after each block, in 64 bits because the layer count is widened first. Eight
        // layers of 4194304 cells make exactly 33554432 and pass; a ninth is refused.
        if (static_cast<std::int64_t>(out.size()) * numCols() * numRows() > MAX_SCENE_CELLS) {
            corrupt(block + ": " + std::to_string(out.size()) + " tile layers of " + std::to_string(numCols()) + " x " +
                    std::to_string(numRows()) + " cells are more than " + std::to_string(MAX_SCENE_CELLS) + " cells");
        }
    }
    return out;
}

// Runs fill the grid row by row from the top left, and a run may go on into the next row. Cells
// that no run reaches are never set here.
scene::TileLayerPtr Scene::readRawLayer(platform::io::ByteArray& bytes, std::int32_t length) {
    const std::int32_t cols = numCols();
    const std::int32_t rows = numRows();
    const std::int32_t layerID = bytes.readInt();
    // The word must still be read, so that the position stands at the first run.
    bytes.readInt();  // not used
    auto layer = std::make_shared<scene::TileLayer>(layerID, this, cols, rows);
    const std::int32_t runs = length > BLOCK_HEADER ? (length - BLOCK_HEADER) / RUN : 0;
    // A scene without cells has no grid to make (the grid refuses sizes of 0).
    if (cols > 0 && rows > 0) {
        layer->grid = std::make_shared<collision::Grid>(sceneWidth, sceneHeight, tileWidth, tileHeight);
    }
    // One list serves all blocks, so a tile used in several layers is found again and not added
    // twice.
    if (!animatedTiles) animatedTiles = std::make_shared<utils::ObjectList<TilePtr>>();

    // One lookup per tileset of the block; a missing one is asked for (and traced) once.
    std::unordered_map<std::int32_t, scene::TilesetPtr> tilesets;
    // The ID -1 means no tileset and gives null without a lookup or a trace.
    auto tilesetOf = [&](std::int32_t id) -> scene::TilesetPtr {
        if (id == -1) return nullptr;
        auto found = tilesets.find(id);
        if (found != tilesets.end()) return found->second;
        auto resource = Data::get().resources.get(id);
        auto tileset = std::dynamic_pointer_cast<scene::Tileset>(resource);
        if (resource && !tileset) {
            TRACE_CLASS(SCENE_LAYERS_CLASS, sceneText() + ", tile layer " + std::to_string(layerID) + ": resource " +
                                                std::to_string(id) + " is a " + kindOf(*resource) +
                                                ", not a tileset; its cells are left empty");
        }
        // A null result is stored too; that is what keeps a bad ID from being looked up again for
        // every run.
        tilesets.emplace(id, tileset);
        return tileset;
    };

    std::int32_t row = 0;
    std::int32_t col = 0;
    for (std::int32_t r = 0; r < runs; ++r) {
        // All four values are read before any test can skip the run; otherwise the next run would
        // start in the middle of this one.
        std::int32_t autotile = bytes.readShort();
        const std::int32_t tilesetID = bytes.readShort();
        const std::int32_t tileID = bytes.readShort();
        const std::int32_t count = bytes.readShort();
        // Past the last row nothing is stored: the rest of the block is only read.
        if (row >= rows || count <= 0) continue;
        // Negative values fold onto 0 and up: -1 becomes 0 and -5 becomes 4.
        if (autotile < 0) autotile = -autotile - 1;
        TilePtr tile;
        // A missing tileset or a tile ID out of range leaves the tile null. The run still moves
        // the cursor over its cells, so later runs keep their places.
        if (auto tileset = tilesetOf(tilesetID); tileset && tileset->tiles && tileID >= 0 &&
                                                 static_cast<std::size_t>(tileID) < tileset->tiles->size()) {
            tile = (*tileset->tiles)[static_cast<std::size_t>(tileID)];
        }
        // Decided once for the run, since its cells share one tile. The grid is null in a scene
        // without cells.
        const bool solid = tile && tile->collisionID >= 0 && layer->grid;
        bool stored = false;
        // With 3 columns, a run of 5 from the start of row 0 fills that row and two cells of row
        // 1, leaving the cursor at row 1, column 2. Cells past the last row are dropped.
        for (std::int32_t k = 0; k < count && row < rows; ++k) {
            // False only when the scene has no columns; each cell then just moves the cursor down
            // a row until the loop ends.
            if (col < cols) {
                layer->setTileAt(row, col, tile, false);
                if (tile) {
                    layer->autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = autotile;
                    // The grid takes the column first, while the tile layer takes the row first.
                    if (solid) layer->grid->setTile(col, row, true);
                    stored = true;
                }
            }
            if (++col >= cols) {
                col = 0;
                ++row;
            }
        }
        // `stored` is set only for a tile that is not null, which is what allows the access to its
        // durations.
        if (stored && tile->durations.size() > 1) {
            const auto& listed = animatedTiles->items;
            if (std::find(listed.begin(), listed.end(), tile) == listed.end()) animatedTiles->push(tile);
        }
    }
    return layer;
}

// The records decide which layers exist: a tile layer in `raw` whose ID no interactive layer
// record carries does not reach the table.
IntTablePtr<RegularLayerPtr> Scene::readAllLayers(::mbs::io::MbsDynamicList& list, const RawLayers& raw) {
    auto out = std::make_shared<utils::IntTable<RegularLayerPtr>>();
    // A scene read again without a colour record has none (not the one of the last read).
    colorBackground = nullptr;
    // Counts only the layers made here for records without a block; those in `raw` were held to
    // the limit as they were read.
    std::int64_t emptyLayers = 0;
    for (int i = 0, n = list.length(); i < n; ++i) {
        // Each turn takes the next entry of the list; the index serves the traces alone.
        auto record = list.readObject().getObjectAs<::mbs::core::MbsObject>();
        if (!record) {
            TRACE_CLASS(SCENE_LAYERS_CLASS,
                        fileId() + ": layer entry " + std::to_string(i) + " is not a record; skipped");
            continue;
        }
        if (dynamic_cast<io::mbs::MbsColorBackground*>(record.get()) ||
            dynamic_cast<io::mbs::MbsGradientBackground*>(record.get())) {
            // With several colour or gradient records the last one read stays.
            colorBackground = readColorBackground(*record);
            continue;
        }
        auto* layer = dynamic_cast<io::mbs::MbsLayer*>(record.get());
        if (!layer) {
            TRACE_CLASS(SCENE_LAYERS_CLASS, fileId() + ": layer entry " + std::to_string(i) + " is a " +
                                                record->getMbsType()->getName() + ", not a layer; skipped");
            continue;
        }
        const std::int32_t id = layer->getId();
        const std::string layerName = layer->getName();
        const std::int32_t order = layer->getOrder();
        double scrollX = layer->getScrollFactorX();
        double scrollY = layer->getScrollFactorY();
        // The record holds a percentage: 50 becomes 0.5.
        const double opacity = layer->getOpacity() / 100.0;
        const std::string blendName = layer->getBlendmode();
        const std::string at = sceneText() + ", layer " + std::to_string(id) + " (\"" + layerName + "\")";
        // Positions are scroll factors times the camera: one that is no number would reach the
        // drawing as one.
        if (!std::isfinite(scrollX) || !std::isfinite(scrollY)) {
            TRACE_CLASS(SCENE_LAYERS_CLASS,
                        at + ": a scroll factor that is not a number; it scrolls with the camera (1, 1)");
            // Both factors are replaced even when only one of them is bad.
            scrollX = scrollY = 1;
        }
        auto blend = graphics::BlendModes::get(blendName);
        if (!blend) {
            TRACE_CLASS(SCENE_LAYERS_CLASS, at + ": unknown blend mode \"" + blendName + "\"; drawn normal");
            blend = platform::display::BlendMode::NORMAL;
        }
        if (dynamic_cast<io::mbs::MbsInteractiveLayer*>(layer)) {
            scene::TileLayerPtr tiles;
            if (auto found = raw.find(id); found != raw.end()) tiles = found->second;
            if (!tiles) {
                // Counted before the layer is made, so the one that would pass the limit is never
                // allocated.
                if (++emptyLayers * numCols() * numRows() > MAX_SCENE_CELLS) {
                    throw SceneLoadError(ID, fileId(), at + ": more tile layers of " + std::to_string(numCols()) + " x " +
                                                           std::to_string(numRows()) + " cells than " +
                                                           std::to_string(MAX_SCENE_CELLS) + " cells hold");
                }
                tiles = std::make_shared<scene::TileLayer>(id, this, numCols(), numRows());
            }
            // A tile layer read from its block knows only its ID; the name comes from the record.
            tiles->setName(layerName);
            out->set(id, std::make_shared<scene::Layer>(id, layerName, order, scrollX, scrollY, opacity, *blend,
                                                        std::move(tiles)));
        } else if (auto* image = dynamic_cast<io::mbs::MbsImageBackground*>(layer)) {
            out->set(id, std::make_shared<scene::layers::BackgroundLayer>(id, layerName, order, scrollX, scrollY, opacity,
                                                                         *blend, image->getResourceID(),
                                                                         image->getCustomScroll()));
        }
    }
    return out;
}

// Reads only the record and leaves the field alone; readAllLayers assigns the result, after
// testing for the same two record types.
platform::core::ObjectPtr Scene::readColorBackground(::mbs::core::MbsObject& record) {
    if (auto* color = dynamic_cast<io::mbs::MbsColorBackground*>(&record)) {
        return std::make_shared<background::ColorBackground>(color->getColor());
    }
    if (auto* gradient = dynamic_cast<io::mbs::MbsGradientBackground*>(&record)) {
        return std::make_shared<background::GradientBackground>(gradient->getColor1(), gradient->getColor2());
    }
    return nullptr;
}

}  // namespace com::quorbel::models
