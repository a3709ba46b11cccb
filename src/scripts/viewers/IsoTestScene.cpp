#include "scripts/viewers/IsoTestScene.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricActor.h"

#include <algorithm>

namespace scripts {

void IsoTestScene::readGameLibraries() {
    if (!OrvintEngine::listImages().empty()) return;
    for (const auto& library : OrvintEngine::readIndex("orvint.xml")) OrvintEngine::readAssets(library);
}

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

void IsoTestScene::initializeProps() {
    using com::quorbel::behavior::Script;
    Script::runLater(20, platform::core::Dynamic::function([](platform::core::DynamicArray&) {
                         const auto group = Script::engine() ? Script::getActorGroup(PROPS) : nullptr;
                         if (!group) return platform::core::Dynamic();
                         const auto members = group->list;
                         for (const auto& a : members)
                             if (a && !a->dead && !a->recycled) a->shout("_customEvent_Initialize", platform::core::Dynamic());
                         return platform::core::Dynamic();
                     }));
}

}  // namespace scripts
