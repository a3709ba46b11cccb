/*
 * Holds a grid of tiles with the chosen variant of each autotile cell, and turns the part in view
 * into entries of display tilemaps. Edits go through setTileAt, which stores the tile and has the
 * variants around it worked out again; nothing shows until the next draw. That pass reads both
 * grids, finds for each visible cell a display tileset and a rectangle index, and adds them to the
 * tilemap which getTilemap keeps for that tileset. Both grids have the same size, set in clear.
 * The neighbour offsets and the cached source rectangles are static and shared between layers. The
 * end of the file registers the class for access by name.
 */
#include "com/quorbel/models/scene/TileLayer.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/scene/Autotile.h"
#include "com/quorbel/models/scene/ByName.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::quorbel::models::scene {

using platform::display::Tilemap;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {

constexpr const char* TILE_LAYER_CLASS = "TileLayer";
constexpr std::int32_t TERRAIN_ACTOR_ID = 100000000;

// Toward zero, clamped to the int range; NaN as 0.
std::int64_t truncWide(double v) {
    // NaN has to go first: std::clamp would pass it through, and casting NaN to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    // The result is clamped to 32 bits but returned in 64, so draw can add the cells of a screen
    // to it without overflow: 2147483647 + 2 still fits.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(std::clamp(std::trunc(v), lo, hi));
}

}  // namespace

TileLayer::State& TileLayer::state() {
    static State s;
    return s;
}

// The State object is assigned in place, so references from state() stay valid, while the cached
// rectangles go and the offset map is built afresh.
void TileLayer::resetStatics() { state() = State{}; }

std::map<std::int32_t, Point> TileLayer::flagPoints() {
    // x counts columns and y counts rows downwards, so for the cell at row 4, column 7, SIDE_R
    // looks at row 4, column 8 and CORNER_TL at row 3, column 6.
    return {{Autotile::CORNER_TL, {-1, -1}}, {Autotile::CORNER_TR, {1, -1}}, {Autotile::CORNER_BR, {1, 1}},
            {Autotile::CORNER_BL, {-1, 1}},  {Autotile::SIDE_L, {-1, 0}},    {Autotile::SIDE_T, {0, -1}},
            {Autotile::SIDE_R, {1, 0}},      {Autotile::SIDE_B, {0, 1}}};
}

// In the body the bare names are the raw parameters; the clamped counts need this->. The size test
// multiplies in 64 bits: 3000 × 2000 gives 6000000, above the limit of 4194304, and so does
// 5000000 rows of no columns, which counts as 5000000.
TileLayer::TileLayer(std::int32_t layerID, models::Scene* scene, std::int32_t numCols, std::int32_t numRows)
    : layerID(layerID), scene(scene), numRows(std::max(0, numRows)), numCols(std::max(0, numCols)) {
    // A side of no cells counts as one: each row is a vector even when it has no columns.
    if (std::int64_t{std::max(this->numRows, 1)} * std::max(this->numCols, 1) > MAX_CELLS) {
        TRACE_CLASS(TILE_LAYER_CLASS, "Layer " + std::to_string(layerID) + ": " + std::to_string(this->numCols) +
                                          " x " + std::to_string(this->numRows) + " cells is more than " +
                                          std::to_string(MAX_CELLS) + "; the layer is made with no cells");
        // With both counts 0, inside() rejects every position, so later edits do nothing instead
        // of indexing rows that were not made.
        this->numRows = 0;
        this->numCols = 0;
    }
    clear();
}

void TileLayer::clear() {
    // The tilemaps must be emptied here: once noTiles is set, draw returns before its own
    // removeTiles, and the last picture would stay.
    for (auto& [tileset, tilemap] : tilemaps) tilemap->removeTiles();
    noTiles = true;
    const auto r = static_cast<std::size_t>(numRows);
    const auto c = static_cast<std::size_t>(numCols);
    // Both grids are sized from the same two counts. draw indexes them by numRows and numCols
    // without a further check, so neither may be resized alone.
    rows.assign(r, std::vector<TilePtr>(c));
    autotileData.assign(r, std::vector<std::int32_t>(c, 0));
}

TilePtr TileLayer::getTileAt(std::int32_t row, std::int32_t col) const {
    if (!inside(row, col)) return nullptr;
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TileLayer::setTileAt(std::int32_t row, std::int32_t col, const TilePtr& tile, bool updateAutotile) {
    if (!inside(row, col)) return;
    // Only clear sets the flag again. A layer emptied cell by cell keeps it false, which lets the
    // next draw remove the last tiles from the tilemaps.
    if (noTiles && tile) noTiles = false;
    TilePtr& cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // Decided before the cell is overwritten: when an autotile gives way to a plain tile or to
    // nothing, its neighbours need new variants too, and the old tile is known only here.
    updateAutotile = updateAutotile && ((cell && cell->autotiles) || (tile && tile->autotiles));
    cell = tile;
    // The old variant belonged to the old tile. An autotile placed without an update therefore
    // shows variant 0 until updateAutotile reaches its cell.
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 0;
    if (updateAutotile) updateAutotilesNear(row, col);
}

// The order of the nine updates does not matter, since each reads only the tiles in rows and never
// a neighbour's variant.
void TileLayer::updateAutotilesNear(std::int32_t row, std::int32_t col) {
    for (std::int32_t r = row - 1; r <= row + 1; ++r) {
        for (std::int32_t c = col - 1; c <= col + 1; ++c) {
            if (inside(r, c)) updateAutotile(r, c);
        }
    }
}

void TileLayer::updateAutotile(std::int32_t row, std::int32_t col) {
    if (!inside(row, col)) return;
    const TilePtr& t = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    if (!t || !t->autotiles) return;
    std::int32_t bits = 0;
    for (const auto& [bit, offset] : state().autotileFlagPointMap) {
        const auto y = static_cast<std::int32_t>(row + offset.y);
        const auto x = static_cast<std::int32_t>(col + offset.x);
        // A neighbour beyond the layer leaves its bit clear, so an autotile runs on past the edge
        // as if the same tile were there.
        if (!inside(y, x)) continue;
        // Tiles are compared as objects, not by ID. If only the right neighbour is empty or
        // different, bits equals SIDE_R.
        if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != t) bits |= bit;
    }
    // The format's table turns the neighbour bits into a position in the autotile's variant list.
    // Without a format, or with bits beyond the table, variant 0 is stored.
    const std::vector<std::int32_t>* index = t->autotileFormat ? &t->autotileFormat->animIndex : nullptr;
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
        index && bits >= 0 && static_cast<std::size_t>(bits) < index->size() ? (*index)[static_cast<std::size_t>(bits)]
                                                                              : 0;
}

void TileLayer::mountGrid() {
    if (!grid) return;
    Engine* engine = Engine::get();
    if (!engine) {
        TRACE_CLASS(TILE_LAYER_CLASS, "mountGrid: layer " + std::to_string(layerID) +
                                          " has a collision grid but there is no engine; the grid is not mounted");
        return;
    }
    // The actor sits at the origin with the width and height of the grid, which is its shape. It
    // is stationary, hidden and free of gravity, so it serves for collisions alone.
    Actor::Args args;
    args.x = 0;
    args.y = 0;
    args.layerID = -1;
    args.width = grid->get_width();
    args.height = grid->get_height();
    args.behaviorValues = platform::core::Dynamic::map();
    args.isStationary = true;
    args.shape.mask = grid;
    args.autoScale = Engine::state().NO_PHYSICS;
    const ActorPtr actor = Actor::create(engine, TERRAIN_ACTOR_ID, GameModel::TERRAIN_ID, args);
    actor->setName("Terrain");
    actor->typeID = -1;
    actor->setVisible(false);
    actor->ignoreGravity = true;
    // The layer keeps no reference to the actor; it is handed to the terrain group if the engine
    // has one.
    if (const auto group = engine->getGroup(GameModel::TERRAIN_ID)) group->addChild(actor);
}

void TileLayer::draw(std::int32_t x, std::int32_t y) {
    if (noTiles) return;
    // Emptied before the checks below, so a draw that stops early for lack of a scene or a usable
    // size leaves no old cells behind.
    for (auto& [tileset, tilemap] : tilemaps) tilemap->removeTiles();
    // These bare pointers must not outlive one draw: dropUnusedTilemaps may have freed what they
    // point to, and a new tileset could even reuse the address.
    lastTileset = nullptr;
    lastTilemap = nullptr;
    if (!scene) return;
    const std::int32_t tw = scene->tileWidth;
    const std::int32_t th = scene->tileHeight;
    const auto& es = Engine::state();
    const double scale = es.SCALE;
    // A tile or scale of no size has no cells to find.
    if (tw <= 0 || th <= 0 || !(scale > 0)) return;

    // Screen pixels become cells: x 100 at scale 2 with tiles 16 wide is 3.125, so column 3 comes
    // first. With a screenWidth of 320 the end is 20 + 3 + 2 = 25, exclusive. The 2 extra cells
    // cover a partly scrolled first column and the remainder lost in the division.
    const std::int64_t startCol = truncWide(x / scale / tw);
    const std::int64_t startRow = truncWide(y / scale / th);
    const std::int64_t endCol = std::min<std::int64_t>(numCols, es.screenWidth / tw + startCol + 2);
    const std::int64_t endRow = std::min<std::int64_t>(numRows, es.screenHeight / th + startRow + 2);
    if (startRow >= endRow) return;

    auto& s = state();
    for (std::int64_t row = std::max<std::int64_t>(startRow, 0); row < endRow; ++row) {
        const std::vector<TilePtr>& cells = rows[static_cast<std::size_t>(row)];
        const std::vector<std::int32_t>& variants = autotileData[static_cast<std::size_t>(row)];
        for (std::int64_t col = std::max<std::int64_t>(startCol, 0); col < endCol; ++col) {
            Tile* t = cells[static_cast<std::size_t>(col)].get();
            if (!t) continue;
            Tileset* parent = t->parent;
            if (parent) {
                // With the multiplier at 1000000, tile 17 of tileset 3 has key 3000017. Tile IDs
                // have to stay below the multiplier, or the keys of two tilesets could meet.
                const std::int64_t key = static_cast<std::int64_t>(parent->ID) * s.TILESET_CACHE_MULTIPLIER + t->tileID;
                auto it = s.cacheSource.find(key);
                // The flag belongs to the tile, which many cells may share: the first visible one
                // refreshes the rectangle and clears it for the rest. The drawing below goes by
                // rectangle index, not by this cache.
                if (it == s.cacheSource.end() || t->updateSource) {
                    t->updateSource = false;
                    s.cacheSource[key] = t->pixels || t->autotiles ? t->getSource(tw, th)
                                                                    : parent->getImageSourceForTile(t->tileID, tw, th);
                }
            }

            // A variant shows its autotile's frame: the step advances only the autotile.
            const Tile* shown = t;
            if (t->autotiles) {
                const std::int32_t v = variants[static_cast<std::size_t>(col)];
                // A value from outside (the scene file) that names no variant draws nothing.
                if (v < 0 || static_cast<std::size_t>(v) >= t->autotiles->size()) continue;
                shown = (*t->autotiles)[static_cast<std::size_t>(v)].get();
                if (!shown) continue;
            }
            // Points at the shared pointer held by the tile or its sheet, which avoids a reference
            // count change per cell; getTilemap copies it only for a new tilemap.
            const std::shared_ptr<platform::display::Tileset>* source = nullptr;
            std::int32_t id = 0;
            // A tile with a strip of its own has one rectangle per frame, so the frame number is
            // the index. Others share the sheet, where sheetMap gives the index for the tile ID.
            if (shown->data) {
                source = &shown->data;
                id = t->currFrame;
            } else {
                const Tileset* sheet = shown->parent;
                if (!sheet || !sheet->flTileset) continue;
                const auto found = sheet->sheetMap.find(shown->tileID);
                if (found == sheet->sheetMap.end()) continue;
                source = &sheet->flTileset;
                id = found->second;
            }
            // The map lookup is skipped as long as consecutive cells draw from the same tileset.
            if (source->get() != lastTileset) {
                lastTilemap = getTilemap(*source).get();
                lastTileset = source->get();
            }
            // Positions are relative to the layer's origin, without the scroll: column 3 of tiles
            // 16 wide at scale 2 lies at x 96.
            lastTilemap->addTile(platform::display::Tile(id, static_cast<double>(col) * tw * scale,
                                                         static_cast<double>(row) * th * scale));
        }
    }
    dropUnusedTilemaps();
}

void TileLayer::dropUnusedTilemaps() {
    // A reload gives a tileset a new display tileset: the old one, held only by this map and its
    // tilemap, can never be drawn again, and would keep its whole sheet alive per reload.
    for (auto it = tilemaps.begin(); it != tilemaps.end();) {
        // The two references are the map's key and the tilemap's own. A higher count means a tile
        // or a sheet still uses the tileset, so its tilemap is kept even when no cell in view
        // needs it.
        if (it->second->getNumTiles() == 0 && it->first.use_count() <= 2) {
            removeChild(it->second);
            // erase returns the next entry; advancing the erased iterator would be invalid.
            it = tilemaps.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<Tilemap> TileLayer::getTilemap(const std::shared_ptr<platform::display::Tileset>& tileset) {
    auto it = tilemaps.find(tileset);
    if (it != tilemaps.end()) return it->second;
    const auto& es = Engine::state();
    // A tilemap spans the whole scene in screen pixels, not just the view, because draw places
    // cells at layer positions. A scene 640 wide at scale 1.5 gives 960.
    auto tilemap = std::make_shared<Tilemap>(static_cast<double>(truncWide(es.sceneWidth * es.SCALE)),
                                             static_cast<double>(truncWide(es.sceneHeight * es.SCALE)), tileset,
                                             Config::state().antialias);
    tilemaps.emplace(tileset, tilemap);
    addChild(tilemap);
    return tilemap;
}

// Only the tilemap sizes change here. The cells already in them keep the old scale's positions
// until the next draw.
void TileLayer::updateScale() {
    const auto& es = Engine::state();
    for (auto& [tileset, tilemap] : tilemaps) {
        tilemap->setWidth(es.sceneWidth * es.SCALE);
        tilemap->setHeight(es.sceneHeight * es.SCALE);
    }
}

}  // namespace com::quorbel::models::scene

namespace {

namespace byname = com::quorbel::models::scene::byname;

using com::quorbel::models::Scene;
using com::quorbel::models::scene::TileLayer;
using com::quorbel::models::scene::TilePtr;
using platform::core::Dynamic;
using platform::core::DynamicArray;

}  // namespace

ORVINT_STATIC_STATE(TileLayer, "TileLayer");

ORVINT_REGISTER_CLASS(TileLayer, "com.quorbel.models.scene.TileLayer", platform::core::Object) {
    c.factory([](DynamicArray& args) {
        // The layer stores a bare pointer and this shared one ends with the call, so the caller
        // has to keep the scene alive for as long as the layer uses it.
        auto scene = args.size() > 1 ? args[1].getObjectAs<Scene>() : nullptr;
        return std::make_shared<TileLayer>(byname::intArg(args, 0), scene.get(), byname::intArg(args, 2), byname::intArg(args, 3));
    });
    // The counts and grids are read-only because draw relies on their sizes agreeing. The grid can
    // be assigned, but takes effect only when mountGrid is called. setTileAt repeats its C++
    // default here: the fourth argument is true when left out.
    c.readOnly("layerID", &TileLayer::layerID)
        .readOnly("rows", &TileLayer::rows)
        .readOnly("autotileData", &TileLayer::autotileData)
        .field("grid", &TileLayer::grid)
        .property(
            "scene",
            [](TileLayer& t) { return t.scene ? std::dynamic_pointer_cast<Scene>(t.scene->weak_from_this().lock()) : nullptr; },
            nullptr)
        .readOnly("numRows", &TileLayer::numRows)
        .readOnly("numCols", &TileLayer::numCols)
        .property(
            "tilemaps",
            [](TileLayer& t) {
                // Only the tilemaps are listed, without the tilesets that key them.
                DynamicArray maps;
                for (const auto& [tileset, tilemap] : t.tilemaps) maps.push_back(Dynamic(tilemap));
                return Dynamic::array(std::move(maps));
            },
            nullptr)
        .readOnly("noTiles", &TileLayer::noTiles)
        .method("clear", &TileLayer::clear)
        .method("getTileAt", &TileLayer::getTileAt)
        .method("setTileAt", &TileLayer::setTileAt, {Dynamic(), Dynamic(), Dynamic(), Dynamic(true)})
        .method("updateAutotilesNear", &TileLayer::updateAutotilesNear)
        .method("updateAutotile", &TileLayer::updateAutotile)
        .method("mountGrid", &TileLayer::mountGrid)
        .method("setPosition", &TileLayer::setPosition)
        .method("draw", &TileLayer::draw)
        .method("updateScale", &TileLayer::updateScale)
        .staticProperty(
            "TILESET_CACHE_MULTIPLIER", [] { return TileLayer::state().TILESET_CACHE_MULTIPLIER; }, nullptr)
        .staticProperty(
            "cacheSource",
            [] {
                // Decimal keys: the 64-bit keys do not fit an int map.
                Dynamic m = Dynamic::map();
                for (const auto& [key, rect] : TileLayer::state().cacheSource) {
                    m.getMap()->set(std::to_string(key), byname::rectValue(rect));
                }
                return m;
            },
            nullptr)
        .staticProperty(
            "autotileFlagPointMap",
            [] {
                Dynamic m = Dynamic::intMap();
                for (const auto& [bit, p] : TileLayer::state().autotileFlagPointMap) {
                    // Each read builds new maps from the numbers, so changing the result does not
                    // alter the offsets updateAutotile uses.
                    m.getIntMap()->set(bit, Dynamic::map({{"x", p.x}, {"y", p.y}}));
                }
                return m;
            },
            nullptr)
        .staticMethod("resetStatics", &TileLayer::resetStatics);
}
