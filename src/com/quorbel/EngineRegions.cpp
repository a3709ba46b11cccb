// Regions and terrain regions. Bodies that let a scene without regions load, run and be left; the
// region model completes them.
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::loadRegions() {}
void Engine::loadTerrainRegions() {}
RegionPtr Engine::createRegion(double /*x*/, double /*y*/, b2Shape* /*shape*/, bool /*offset*/) { return nullptr; }
RegionPtr Engine::createBoxRegion(double /*x*/, double /*y*/, double /*width*/, double /*height*/) { return nullptr; }
RegionPtr Engine::createCircularRegion(double /*x*/, double /*y*/, double /*radius*/) { return nullptr; }
void Engine::addRegion(const RegionPtr& /*region*/) {}
void Engine::removeRegion(std::int32_t /*ID*/) {}
RegionPtr Engine::getRegion(std::int32_t /*ID*/) { return nullptr; }
IntTablePtr<RegionPtr> Engine::getRegions() { return nullptr; }
std::int32_t Engine::nextRegionID() const { return 0; }
bool Engine::isInRegion(const ActorPtr& /*actor*/, const RegionPtr& /*region*/) { return false; }
TerrainPtr Engine::createTerrainRegion(double /*x*/, double /*y*/, b2Shape* /*shape*/, bool /*offset*/, std::int32_t /*groupID*/) { return nullptr; }
TerrainPtr Engine::createBoxTerrainRegion(double /*x*/, double /*y*/, double /*width*/, double /*height*/, std::int32_t /*groupID*/) { return nullptr; }
TerrainPtr Engine::createCircularTerrainRegion(double /*x*/, double /*y*/, double /*radius*/, std::int32_t /*groupID*/) { return nullptr; }
void Engine::addTerrainRegion(const TerrainPtr& /*terrain*/) {}
void Engine::removeTerrainRegion(std::int32_t /*ID*/) {}
TerrainPtr Engine::getTerrainRegion(std::int32_t /*ID*/) { return nullptr; }
IntTablePtr<TerrainPtr> Engine::getTerrainRegions() { return nullptr; }
std::int32_t Engine::nextTerrainRegionID() const { return 0; }

}  // namespace com::quorbel
