// MapDrawStack: its load. The registry of map draw stacks by map name, the rendering layer, and the
// chunked set-up of a map's sectors, one sector per initUpdate call while the loading scene shows
// progress.
#include "isometric/render/MapDrawStack.h"

#include "com/quorbel/Engine.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/Subsector.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/light/WallFaceBatch.h"
#include "platform/core/Trace.h"

std::shared_ptr<MapDrawStack> MapDrawStack::make(const std::string& name) {
    auto stack = std::make_shared<MapDrawStack>();
    if (getMapDrawStack(name)) {
        IsoErrors::report("MS00", "DrawStack \"" + name + "\" already defined.");
    } else {
        addMapDrawStack(stack);
    }
    stack->mapName = name;
    stack->map = ResourceHandler::getMapData(name);
    if (stack->map.expired()) {
        IsoErrors::report("MS06", "Cannot MapDrawStack.new( ) no map \"" + name + "\" defined.");
    }
    return stack;
}

void MapDrawStack::pushSDS(const std::shared_ptr<SectorDrawStack>& stack) { sectorDrawStacks.push_back(stack); }

void MapDrawStack::setRenderingLayer(std::int32_t id) {
    auto& s = state();
    s.renderingLayerID = id;
    auto* engine = com::quorbel::Engine::get();
    s.renderingLayer = engine ? engine->getLayerById(id, false) : nullptr;
}

std::shared_ptr<MapDrawStack> MapDrawStack::getMapDrawStack(const std::string& name) {
    for (const auto& stack : state().drawStacks) {
        if (stack && stack->mapName == name) return stack;
    }
    return nullptr;
}

void MapDrawStack::addMapDrawStack(const std::shared_ptr<MapDrawStack>& stack) {
    if (!stack) {
        TRACE("MapDrawStack.addMapDrawStack: needs a stack; nothing added");
        return;
    }
    state().drawStacks.push_back(stack);
}

std::shared_ptr<MapDrawStack> MapDrawStack::loadMapDrawStack(const std::string& name, bool create) {
    auto& s = state();
    auto stack = getMapDrawStack(name);
    if (!stack) {
        if (!create) {
            IsoErrors::report("MS01", "Cannot !create load DrawStack \"" + name + "\" not defined.");
            return nullptr;
        }
        stack = make(name);
        beginDrawWalls(stack);
    }
    s.currentDrawStack = stack;
    s.initialized = false;
    // Each map keeps the reach its read set; it holds while the map is the current one.
    if (auto m = stack->map.lock()) IsometricLight::setLightReach(m->sceneLightReach);
    return stack;
}

void MapDrawStack::loadSectorDrawStackByID(std::int32_t id) {
    const auto& current = state().currentDrawStack;
    auto map = current ? current->map.lock() : nullptr;
    auto sector = map ? map->getSector(id) : nullptr;
    if (!sector) {
        IsoErrors::report("MS03",
                                     "Cannot loadSectorDrawStackByID Sector \"" + std::to_string(id) + "\" not defined.");
        return;
    }
    loadSectorDrawStack(sector);
}

void MapDrawStack::beginDrawWalls(const std::shared_ptr<MapDrawStack>& stack) {
    auto& s = state();
    if (!stack) {
        IsoErrors::report("MS05", "Cannot beginDrawWalls null mapDrawStack.");
        return;
    }
    s.initSectors.clear();
    // A load gives every sector a new stack with new images: the last load's are dropped rather
    // than kept for the rest of the run.
    stack->sectorDrawStacks.clear();
    auto map = stack->map.lock();
    if (!map) {
        IsoErrors::report("MS02", "Cannot beginDrawWalls has no map loaded.");
        return;
    }
    for (const auto& sector : map->sectors) {
        if (sector) s.initSectors.push_back(sector);
    }
    s.totalSectors = static_cast<std::int32_t>(s.initSectors.size());
}

bool MapDrawStack::initUpdate() {
    auto& s = state();
    if (s.initSectors.empty()) return true;
    if (!s.currentDrawStack) {
        TRACE("MapDrawStack.initUpdate: " + std::to_string(s.initSectors.size()) +
              " sectors queued but no map draw stack is current; the queue is dropped");
        s.initSectors.clear();
        return true;
    }
    auto sector = s.initSectors.front();
    s.initSectors.erase(s.initSectors.begin());
    auto sds = SectorDrawStack::make(s.currentDrawStack, sector);
    sector->castShadows();
    if (auto renderer = sector->renderer) {
        // The faces of all the sector's walls are lit as one batch, in one run of the lighting's
        // pool, before their images go on the layers; the images the load only wrote down are
        // composed first, shared out over the same pool.
        WallFace::composeSources(renderer->visibleWalls);
        {
            const WallFaceBatch batch;
            for (std::size_t i = 0; i < renderer->visibleWalls.size(); ++i) {
                const auto& w = renderer->visibleWalls[i];
                if (w && w->wallFaces) w->drawWall();
            }
        }
        for (std::size_t i = 0; i < renderer->visibleWalls.size(); ++i) {
            const auto w = renderer->visibleWalls[i];
            if (!w || !w->wallFaces) continue;
            bool statuesShown = w->spritePlanes.empty();
            for (const auto& face : *w->wallFaces) {
                if (!face) continue;
                face->setWrapper(face->image_light);
                auto entry = std::make_shared<DrawStackWrapper>(DrawStackWrapper::DS_WALL);
                entry->setWall(face);
                sds->pushWallWrapper(entry);
                // A statue's picture goes at its floor's first face image, on the layer of the
                // floors round the statue, where an actor standing beside it is drawn.
                if (!statuesShown && face->instance) {
                    for (const auto& sp : w->spritePlanes) {
                        if (!sp) continue;
                        const auto l = std::size_t(sp->standingLayer(*sector, w->layerIndex));
                        if (l < sds->layers.size() && sds->layers[l] && sds->layers[l]->walls)
                            sp->showOn(*face, *sds->layers[l]->walls);
                    }
                    statuesShown = true;
                }
            }
        }
    }
    // Actors made while the map still loads (a room's monsters placed before its last chunk) took
    // their sub-floor when there was no stack to stand on: they go on its layers now, or they would
    // never be drawn, since an actor only changes layer when it changes sub-floor.
    for (std::size_t i = 0; i < sector->population.size(); ++i) {
        const auto& va = sector->population[i];
        if (!va || !va->subsector || !va->dsWrapper || !va->dsWrapper->actor.lock() || va->dsWrapper->on_layer.lock())
            continue;
        const std::int32_t index = va->subsector->layerIndex;
        if (index < 0 || std::size_t(index) >= sds->layers.size() || !sds->layers[std::size_t(index)]) continue;
        va->layerIndex = index;
        sds->layers[std::size_t(index)]->addActor(va->dsWrapper);
        sds->sortActorsFlag();
    }
    sds->addMe();
    sds->hideMe();
    return false;
}
