// (in progress)
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::initLayers() {}
void Engine::loadTerrain() {}
void Engine::setColorBackground(const platform::core::ObjectPtr& /*background*/) {}
std::int32_t Engine::getTopLayer() const { return 0; }
std::int32_t Engine::getBottomLayer() const { return 0; }
std::int32_t Engine::getMiddleLayer() const { return 0; }
RegularLayerPtr Engine::getLayerById(std::int32_t /*id*/, bool /*fallback*/) { return nullptr; }
RegularLayerPtr Engine::getLayerByName(const std::string& /*name*/, bool /*fallback*/) { return nullptr; }
RegularLayerPtr Engine::getLayer(std::int32_t /*refType*/, const std::string& /*ref*/) { return nullptr; }
LayerPtr Engine::getLayerByOrder(std::int32_t /*which*/) { return nullptr; }
std::int32_t Engine::getNumberOfLayers() const { return 0; }
std::int32_t Engine::getOrderOfLayer(const RegularLayerPtr& /*layer*/) const { return 0; }
std::int32_t Engine::getNextLayerID() const { return 0; }
std::int32_t Engine::getNumberOfActorsWithinLayer(const RegularLayerPtr& /*layer*/) const { return 0; }
void Engine::refreshLayers() {}
void Engine::moveLayerToOrder(const RegularLayerPtr& /*layer*/, std::int32_t /*order*/) {}
void Engine::insertLayer(const RegularLayerPtr& /*layer*/, std::int32_t /*order*/) {}
void Engine::removeLayer(const RegularLayerPtr& /*layer*/) {}
void Engine::setLayerScrollFactor(const RegularLayerPtr& /*layer*/, double /*x*/, std::optional<double> /*y*/) {}
void Engine::setScrollFactor(std::int32_t /*layerID*/, double /*x*/, std::optional<double> /*y*/) {}

}  // namespace com::quorbel
