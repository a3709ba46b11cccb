// The registry of map draw stacks by map name, the rendering layer, and the chunked set-up of a
// map's sectors, one sector per initUpdate call while the loading scene shows progress.
#include "isometric/MapDrawStack.h"

#include "com/quorbel/Engine.h"
#include "isometric/IsometricLight.h"
#include "isometric/IsoFields.h"
#include "isometric/MapNode.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/ResourceHandler.h"
#include "isometric/Sector.h"
#include "isometric/SectorDrawStack.h"
#include "isometric/SectorRenderer.h"

MapDrawStack::LoadState& MapDrawStack::loadState() {
    static LoadState s;
    return s;
}

std::shared_ptr<MapDrawStack> MapDrawStack::make(const std::string& name) {
    auto stack = std::make_shared<MapDrawStack>();
    if (getMapDrawStack(name)) {
        OrvintIsometric::orvintError("MS00", "DrawStack \"" + name + "\" already defined.");
    } else {
        addMapDrawStack(stack);
    }
    stack->mapName = name;
    stack->map = ResourceHandler::getMapData(name);
    if (stack->map.expired()) {
        OrvintIsometric::orvintError("MS06", "Cannot MapDrawStack.new( ) no map \"" + name + "\" defined.");
    }
    return stack;
}

void MapDrawStack::pushSDS(const std::shared_ptr<SectorDrawStack>& stack) { sectorDrawStacks.push_back(stack); }

void MapDrawStack::setRenderingLayer(std::int32_t id) {
    auto& s = loadState();
    s.renderingLayerID = id;
    auto* engine = com::quorbel::Engine::get();
    s.renderingLayer = engine ? engine->getLayerById(id, false) : nullptr;
}

std::shared_ptr<MapDrawStack> MapDrawStack::getMapDrawStack(const std::string& name) {
    for (const auto& stack : loadState().drawStacks) {
        if (stack && stack->mapName == name) return stack;
    }
    return nullptr;
}

void MapDrawStack::addMapDrawStack(const std::shared_ptr<MapDrawStack>& stack) {
    if (stack) loadState().drawStacks.push_back(stack);
}

std::shared_ptr<MapDrawStack> MapDrawStack::loadMapDrawStack(const std::string& name, bool create) {
    auto& s = loadState();
    auto stack = getMapDrawStack(name);
    if (!stack) {
        if (!create) {
            OrvintIsometric::orvintError("MS01", "Cannot !create load DrawStack \"" + name + "\" not defined.");
            return nullptr;
        }
        stack = make(name);
        beginDrawWalls(stack);
    }
    s.currentDrawStack = stack;
    s.initialized = false;
    if (auto m = stack->map.lock()) IsometricLight::setLightReach(m->sceneLightReach);
    return stack;
}

void MapDrawStack::beginDrawWalls(const std::shared_ptr<MapDrawStack>& stack) {
    auto& s = loadState();
    if (!stack) {
        OrvintIsometric::orvintError("MS05", "Cannot beginDrawWalls null mapDrawStack.");
        return;
    }
    s.initSectors.clear();
    auto map = stack->map.lock();
    if (!map) {
        OrvintIsometric::orvintError("MS02", "Cannot beginDrawWalls has no map loaded.");
        return;
    }
    for (const auto& sector : map->sectors) {
        if (sector) s.initSectors.push_back(sector);
    }
    s.totalSectors = static_cast<std::int32_t>(s.initSectors.size());
}

bool MapDrawStack::initUpdate() {
    auto& s = loadState();
    if (s.initSectors.empty()) return true;
    auto sector = s.initSectors.front();
    s.initSectors.erase(s.initSectors.begin());
    auto sds = std::make_shared<SectorDrawStack>(sector);
    // A queue left by a failed load has no stack to collect the sector stacks; the sector is
    // still prepared.
    if (s.currentDrawStack) s.currentDrawStack->pushSDS(sds);
    if (sector->renderer) sector->renderer->myDrawStack = sds;
    sector->castShadows();
    // Wall images onto the sector's layers, and the layers into the rendering layer, come with
    // the rendering work.
    isometric_fields::notBuiltYet("MapDrawStack.initUpdate wall wrappers (Wall.drawWall, DrawStackWrapper, addMe)");
    sds->hideMe();
    return false;
}
