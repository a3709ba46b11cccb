#include "com/quorbel/models/scene/TileLayer.h"

#include "com/quorbel/models/collision/Grid.h"

namespace com::quorbel::models::scene {

TileLayer::TileLayer(std::int32_t layerID, models::Scene* scene, std::int32_t numCols, std::int32_t numRows)
    : layerID(layerID), scene(scene), numRows(numRows), numCols(numCols) {
    clear();
}

void TileLayer::clear() {
    noTiles = true;
    const auto r = static_cast<std::size_t>(std::max(0, numRows));
    const auto c = static_cast<std::size_t>(std::max(0, numCols));
    rows.assign(r, std::vector<TilePtr>(c));
    autotileData.assign(r, std::vector<std::int32_t>(c, 0));
}

TilePtr TileLayer::getTileAt(std::int32_t row, std::int32_t col) const {
    if (row < 0 || col < 0 || row >= numRows || col >= numCols) return nullptr;
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TileLayer::setTileAt(std::int32_t row, std::int32_t col, const TilePtr& tile, bool /*updateAutotile*/) {
    if (row < 0 || col < 0 || row >= numRows || col >= numCols) return;
    if (tile) noTiles = false;
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = tile;
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 0;
}

void TileLayer::updateAutotilesNear(std::int32_t /*row*/, std::int32_t /*col*/) {}
void TileLayer::updateAutotile(std::int32_t /*row*/, std::int32_t /*col*/) {}
void TileLayer::mountGrid() {}
void TileLayer::draw(std::int32_t /*x*/, std::int32_t /*y*/) {}
std::shared_ptr<platform::display::Tilemap> TileLayer::getTilemap(
    const std::shared_ptr<platform::display::Tileset>& /*tileset*/) {
    return nullptr;
}
void TileLayer::updateScale() {}
void TileLayer::resetStatics() {}

}  // namespace com::quorbel::models::scene
