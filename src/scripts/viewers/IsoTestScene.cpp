/*
 * Helpers that set up an isometric test scene: they load the asset libraries, size the draw
 * buckets, fit the view to the grid, and enter actors for drawing. Two more send delayed events
 * that wake the props and the light actors. They keep no state of their own and work on that of
 * OrvintIsometric, DrawStack and IsometricActor, so the grid's dimensions must be set before the
 * buckets or the view are prepared.
 */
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
    // Images already listed mean that assets are loaded, so nothing is read a second time.
    if (!OrvintEngine::listImages().empty()) return;
    for (const auto& library : OrvintEngine::readIndex("orvint.xml")) OrvintEngine::readAssets(library);
}

void IsoTestScene::prepareBuckets() {
    const auto& iso = OrvintIsometric::state();
    // With 3 levels, 10 rows and 12 columns this gives 34 rows, and 23 columns below.
    const std::int32_t rows = 4 * iso.nLevels + iso.nRows + iso.nColumns;
    const std::int32_t columns = iso.nRows + iso.nColumns + 1;
    // Indices start at 0, so the bucket index of the grid's far corner plus one is the number of
    // buckets needed to hold it.
    DrawStack::initDrawStack(DrawStack::bucketIndex(iso.gridWidth, iso.gridHeight, iso.gridDepth, 0) + 1, rows,
                             columns);
}

void IsoTestScene::viewWholeGrid() {
    const auto& iso = OrvintIsometric::state();
    // Also protects the clamp below, whose behaviour is undefined when the lower bound is above
    // the upper one.
    if (iso.tileDepth <= 0 || iso.gridDepth < iso.tileDepth) return;
    OrvintEngine::setViewWidth(iso.gridWidth);
    OrvintEngine::setViewHeight(iso.gridHeight);
    const std::int32_t floor = (OrvintEngine::getViewWidth() + OrvintEngine::getViewHeight()) / 2;
    // The depth is the screen height left over by the floor: a 400 by 400 view takes 400, so a 600
    // high screen leaves 200, kept between one tile's depth and the grid's.
    OrvintEngine::setViewDepth(std::clamp(com::quorbel::behavior::Script::getScreenHeight() - floor, iso.tileDepth, iso.gridDepth));
    OrvintEngine::moveCameraToXYZ(0, 0, 0, 0);
}

void IsoTestScene::registerActors() {
    auto& registry = DrawStack::state().drawRegistry;
    for (const auto& actor : IsometricActor::state().isometricRegistry) {
        // Skips null and already listed actors, so calling this again adds no duplicates.
        if (actor && std::find(registry.begin(), registry.end(), actor) == registry.end()) registry.push_back(actor);
    }
}

void IsoTestScene::initializeProps() {
    using com::quorbel::behavior::Script;
    Script::runLater(20, platform::core::Dynamic::function([](platform::core::DynamicArray&) {
                         // Checked when the callback runs and not when it is scheduled, as the
                         // engine may be gone by then.
                         if (!Script::engine()) return platform::core::Dynamic();
                         // The props, then the light sources (group "Objects"), which light them.
                         for (const int id : {PROPS, OBJECTS}) {
                             const auto group = Script::getActorGroup(id);
                             if (!group) continue;
                             // Loops over a local copy, because a handler may add or remove actors
                             // and so change the group's list during the loop.
                             const auto members = group->list;
                             for (const auto& a : members)
                                 if (a && !a->dead && !a->recycled) a->shout("_customEvent_Initialize", platform::core::Dynamic());
                         }
                         return platform::core::Dynamic();
                     }));
}

void IsoTestScene::startOrbits(const std::shared_ptr<com::quorbel::models::Actor>& only) {
    using com::quorbel::behavior::Script;
    std::weak_ptr<com::quorbel::models::Actor> weak = only;
    // Remembers whether one actor was asked for. An expired weak pointer looks the same as none
    // given, so without this flag an actor destroyed during the delay would set off all the
    // lights.
    const bool one = only != nullptr;
    Script::runLater(20, platform::core::Dynamic::function([weak, one](platform::core::DynamicArray&) {
                         auto live = [](const com::quorbel::ActorPtr& a) { return a && !a->dead && !a->recycled; };
                         if (one) {
                             if (auto a = weak.lock(); live(a)) a->shout("_customEvent_activate", platform::core::Dynamic());
                             return platform::core::Dynamic();
                         }
                         // Without an engine or a list of that type, the callback ends quietly.
                         const auto list = Script::engine() ? Script::getActorsOfType(Script::getActorType(LIGHTS)) : nullptr;
                         if (!list) return platform::core::Dynamic();
                         const auto items = list->items;
                         for (const auto& a : items)
                             if (live(a)) a->shout("_customEvent_activate", platform::core::Dynamic());
                         return platform::core::Dynamic();
                     }));
}

}  // namespace scripts
