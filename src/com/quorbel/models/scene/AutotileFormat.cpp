#include "com/quorbel/models/scene/AutotileFormat.h"

namespace com::quorbel::models::scene {

AutotileFormat::AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                               std::vector<CornersPtr> /*corners*/)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {}

}  // namespace com::quorbel::models::scene
