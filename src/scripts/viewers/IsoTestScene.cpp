#include "scripts/viewers/IsoTestScene.h"

#include "isometric/core/OrvintIsometric.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricActor.h"

#include <algorithm>

namespace scripts {

void IsoTestScene::prepareBuckets() {
    const auto& iso = OrvintIsometric::state();
    const std::int32_t rows = 4 * iso.nLevels + iso.nRows + iso.nColumns;
    const std::int32_t columns = iso.nRows + iso.nColumns + 1;
    DrawStack::initDrawStack(DrawStack::bucketIndex(iso.gridWidth, iso.gridHeight, iso.gridDepth, 0) + 1, rows,
                             columns);
}

void IsoTestScene::registerActors() {
    auto& registry = DrawStack::state().drawRegistry;
    for (const auto& actor : IsometricActor::state().isometricRegistry) {
        if (actor && std::find(registry.begin(), registry.end(), actor) == registry.end()) registry.push_back(actor);
    }
}

}  // namespace scripts
