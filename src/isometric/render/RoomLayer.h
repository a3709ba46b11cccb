// Where a room's new actors are made: on the layer its map's actors are drawn into (where the
// player stands), under the screens a scene draws over the room (HUD, inventory, fades). A layer
// position such as FRONT would put a shot or a monster on the scene's top layer, over them.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/render/MapDrawStack.h"

namespace room_layer {

// An actor of `type` from the pool at (x, y) on the room's layer; on the top layer, as before,
// in a scene without that layer.
inline com::quorbel::ActorPtr createRecycledActor(const com::quorbel::ActorTypePtr& type, double x, double y) {
    using com::quorbel::behavior::Script;
    auto* engine = com::quorbel::Engine::get();
    auto layer = engine ? engine->getLayerById(MapDrawStack::state().renderingLayerID, false) : nullptr;
    if (!layer) return Script::createRecycledActor(type, x, y, Script::FRONT);
    return Script::createRecycledActorOnLayer(type, x, y, layer);
}

}  // namespace room_layer
