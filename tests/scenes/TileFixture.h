// Shared by the tile suites: a game directory for tile images, an empty game model with an atlas
// to switch on, and bitmaps whose pixels name their own position.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/scene/AutotileFormat.h"
#include "com/quorbel/models/scene/Corners.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "platform/display/BitmapData.h"
#include "../support/GameDir.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tiles_test {

using com::quorbel::models::scene::AutotileFormat;
using com::quorbel::models::scene::AutotileFormatPtr;
using com::quorbel::models::scene::Corners;
using com::quorbel::models::scene::CornersPtr;
using com::quorbel::models::scene::Tile;
using com::quorbel::models::scene::TilePtr;
using com::quorbel::models::scene::Tileset;
using com::quorbel::models::scene::TilesetPtr;
using platform::display::BitmapData;
using platform::display::BitmapDataPtr;
using Colour = std::function<std::uint32_t(int x, int y)>;

// Opaque, and different at every position of a sheet up to 256 × 256.
inline std::uint32_t at(int x, int y) {
    return 0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) | 0x5Au;
}

inline BitmapDataPtr bitmap(int w, int h, const Colour& colour = at) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, colour(x, y));
    }
    return b;
}

// Images under a fresh game directory, at scale "1x" (SCALE 1) unless a test changes it.
struct GameDir : testsupport::GameDir {
    GameDir() : testsupport::GameDir("orvint-tiles") {}
};

inline std::string sheetPath(int tileset, const std::string& scale = "1x") {
    return "assets/graphics/" + scale + "/tileset-" + std::to_string(tileset) + ".png";
}
inline std::string stripPath(int tileset, int tile, const std::string& scale = "1x") {
    return "assets/graphics/" + scale + "/tileset-" + std::to_string(tileset) + "-" + std::to_string(tile) + ".png";
}

// An atlas of the empty game model, switched on or off.
inline void setAtlas(int id, bool active) {
    auto& atlases = com::quorbel::models::GameModel::get().atlases;
    auto& a = atlases[id];
    if (!a) a = std::make_shared<com::quorbel::models::Atlas>(id, false, std::vector<std::int32_t>{});
    a->active = active;
}

inline TilesetPtr tileset(int id, int across, int tileW = 16, int tileH = 16, int atlas = 7) {
    return std::make_shared<Tileset>(id, atlas, "set" + std::to_string(id), across, 4, tileW, tileH, false,
                                     std::make_shared<std::vector<TilePtr>>());
}

// A tile put at the index of its ID, as the reader does.
inline TilePtr addTile(Tileset& set, int id, int frameIndex, std::vector<std::int32_t> durations = {0},
                       AutotileFormatPtr format = nullptr) {
    auto t = std::make_shared<Tile>(id, -1, "", frameIndex, std::move(durations), std::move(format), nullptr, &set);
    if (set.tiles->size() <= static_cast<std::size_t>(id)) set.tiles->resize(static_cast<std::size_t>(id) + 1);
    (*set.tiles)[static_cast<std::size_t>(id)] = t;
    return t;
}

inline CornersPtr corners(double tlx, double tly, double trx, double try_, double blx, double bly, double brx,
                          double bry) {
    return std::make_shared<Corners>(platform::geom::Point(tlx, tly), platform::geom::Point(trx, try_),
                                     platform::geom::Point(blx, bly), platform::geom::Point(brx, bry));
}

// A format whose 256 flag bytes each have a layout of their own: the variant index is the flag byte.
inline AutotileFormatPtr identityFormat(int tilesAcross = 2, int tilesDown = 2) {
    std::vector<CornersPtr> list;
    for (int f = 0; f < 256; ++f) list.push_back(corners(0, 0, 1, 0, 0, 1, 1, 1));
    return std::make_shared<AutotileFormat>("identity", 1, tilesAcross, tilesDown, list);
}

// A format of one layout for every flag byte.
inline AutotileFormatPtr singleFormat(const CornersPtr& c, int tilesAcross = 2, int tilesDown = 2) {
    return std::make_shared<AutotileFormat>("single", 2, tilesAcross, tilesDown, std::vector<CornersPtr>(256, c));
}

}  // namespace tiles_test
