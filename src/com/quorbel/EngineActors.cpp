// Actor creation, removal, recycling, layer moves and groups. Bodies that let a scene without
// actors load, run and be left; the actor model completes them.
#include "com/quorbel/Engine.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"

namespace com::quorbel {

ActorPtr Engine::createActor(const ActorInstancePtr& /*placement*/, bool /*ignored*/) { return nullptr; }
ActorPtr Engine::createActorOfType(const ActorTypePtr& /*type*/, double /*x*/, double /*y*/, std::int32_t /*layerID*/) { return nullptr; }
void Engine::createActorInNextScene(const ActorTypePtr& /*type*/, double /*x*/, double /*y*/, std::int32_t /*layerID*/) {}
void Engine::loadActors() {}
void Engine::loadDeferredActors() {}
void Engine::removeActor(const ActorPtr& /*actor*/) {}
void Engine::recycleActor(const ActorPtr& /*actor*/) {}
ActorPtr Engine::getRecycledActorOfTypeOnLayer(const ActorTypePtr& /*type*/, double /*x*/, double /*y*/, std::int32_t /*layerID*/) { return nullptr; }
ActorPtr Engine::getRecycledActorOfType(const ActorTypePtr& /*type*/, double /*x*/, double /*y*/, std::int32_t /*which*/) { return nullptr; }
ListPtr<ActorPtr> Engine::getRecycledActorsOfType(const ActorTypePtr& /*type*/) { return nullptr; }
ListPtr<ActorPtr> Engine::getActorsOfType(const ActorTypePtr& /*type*/) { return nullptr; }
ActorPtr Engine::getActor(std::int32_t ID) { return allActors ? allActors->get(ID) : nullptr; }
void Engine::optimizePool() {}
void Engine::moveActorToLayer(const ActorPtr& /*actor*/, const LayerPtr& /*layer*/) {}
void Engine::removeActorFromLayer(const ActorPtr& /*actor*/, const LayerPtr& /*layer*/) {}
void Engine::sendToBack(const ActorPtr& /*actor*/) {}
void Engine::sendBackward(const ActorPtr& /*actor*/) {}
void Engine::bringToFront(const ActorPtr& /*actor*/) {}
void Engine::bringForward(const ActorPtr& /*actor*/) {}
GroupPtr Engine::getGroup(std::int32_t ID, const ActorPtr& /*actor*/) { return groups ? groups->get(ID) : nullptr; }
GroupPtr Engine::getGroupByName(const std::string& name) { return reverseGroups ? reverseGroups->get(name) : nullptr; }

}  // namespace com::quorbel
