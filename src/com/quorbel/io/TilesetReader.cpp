/*
 * Builds a tileset from its record, then fills its tile list by ID, one readTile call per accepted
 * tile. The tileset has to exist first because each tile is given its address, so the shared list
 * goes into the constructor empty and is filled afterwards. Graphics are loaded last, and only
 * when the tileset's atlas is active. Autotile formats are looked up in the game model, so the
 * ones a tile uses must be registered there before the tileset is read.
 */
#include "com/quorbel/io/TilesetReader.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/io/mbs/MbsTileset.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <limits>
#include <map>

namespace com::quorbel::io {

using models::scene::Tile;
using models::scene::TilePtr;
using models::scene::Tileset;

namespace {

constexpr const char* TILESET_READER_CLASS = "TilesetReader";

// A grid size the sheet is divided by: below 1 it reads as 1.
std::int32_t atLeastOne(std::int32_t v, const std::string& where, const char* what) {
    if (v >= 1) return v;
    TRACE_CLASS(TILESET_READER_CLASS,
                where + ": " + what + " " + std::to_string(v) + " is read as 1 (expected at least 1)");
    return 1;
}

// Down to the 10 ms step below, toward minus infinity (-5 -> -10); within the int range.
std::int32_t toStep(std::int32_t ms) {
    const double v = std::floor(static_cast<double>(ms) / 10.0) * 10.0;
    // Only the lower end can leave the range, since rounding goes downward: -2147483648 would
    // become -2147483650 and yields 0 instead.
    return v < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ? 0 : static_cast<std::int32_t>(v);
}

}  // namespace

models::ResourcePtr TilesetReader::read(::mbs::core::MbsObject& record) {
    auto& r = static_cast<mbs::MbsTileset&>(record);
    const std::int32_t across = r.getAcross();
    const std::int32_t down = r.getDown();
    const std::int32_t tileWidth = r.getTileWidth();
    const std::int32_t tileHeight = r.getTileHeight();
    const bool readableImages = r.getReadableImages();
    auto tiles = std::make_shared<std::vector<TilePtr>>();
    const std::int32_t id = r.getId();
    const std::int32_t atlasID = r.getAtlasID();
    const std::string name = r.getName();
    const std::string where = std::string(Data::RESOURCES_FILE) + ": tileset " + std::to_string(id) + "," + name;

    auto tileset = std::make_shared<Tileset>(id, atlasID, name, atLeastOne(across, where, "across"), down,
                                             atLeastOne(tileWidth, where, "tileWidth"),
                                             atLeastOne(tileHeight, where, "tileHeight"), readableImages, tiles);
    auto& list = r.getTiles();
    for (auto* t : list) {
        const std::int32_t tileID = t->getId();
        // Tested before the list grows, which caps it at 32768 entries.
        if (tileID > MAX_TILE_ID) {
            TRACE_CLASS(TILESET_READER_CLASS, where + ": tile ID " + std::to_string(tileID) + " is outside 0.." +
                                                  std::to_string(MAX_TILE_ID) + "; the tile is left out");
            continue;
        }
        // Negative IDs are dropped without a trace, and before the conversion to size_t, which
        // would turn them into huge indexes.
        if (tileID < 0) continue;
        TilePtr tile = readTile(*t, *tileset);
        const auto at = static_cast<std::size_t>(tileID);
        // IDs may come in any order and with gaps: 0 and 5 alone give six entries, with 1 to 4
        // null. A repeated ID replaces the earlier tile.
        if (at >= tiles->size()) tiles->resize(at + 1);
        (*tiles)[at] = std::move(tile);
    }
    if (tileset->isAtlasActive()) tileset->loadGraphics();
    return tileset;
}

TilePtr TilesetReader::readTile(mbs::MbsTile& record, Tileset& tileset) {
    const std::int32_t id = record.getId();
    const std::int32_t collision = record.getCollision();
    const std::string metadata = record.getMetadata();
    const std::int32_t frames = record.getFrames();
    std::vector<std::int32_t> durations;
    auto& d = record.getDurations();
    const int count = d.length();
    durations.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) durations.push_back(toStep(d.readInt()));

    models::scene::AutotileFormatPtr format;
    const std::int32_t autotile = record.getAutotile();
    // -1 means no autotile; an ID with no registered format also leaves the format null, without a
    // trace.
    if (autotile != -1) {
        const auto& formats = models::GameModel::get().autotileFormats;
        if (auto it = formats.find(autotile); it != formats.end()) format = it->second;
    }

    Tile::MergeSet merge;
    auto& m = record.getAutotileMerge();
    const int mergeCount = m.length();
    // The set stays null when the record lists nothing. Otherwise it is a map with each value as
    // its own key, so repeats collapse: 3, 5, 3 gives 3 and 5.
    if (mergeCount > 0) {
        merge = std::make_shared<std::map<std::int32_t, std::int32_t>>();
        for (int i = 0; i < mergeCount; ++i) {
            const std::int32_t v = m.readInt();
            (*merge)[v] = v;
        }
    }
    return std::make_shared<Tile>(id, collision, metadata, frames, std::move(durations), std::move(format),
                                  std::move(merge), &tileset);
}

}  // namespace com::quorbel::io
