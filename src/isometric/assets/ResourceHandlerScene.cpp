// ResourceHandler: its scene building. Scene building from a loaded map (in one call, in stages, or
// one actor by meta-actor name), map processing one map per call after the assets are read, and the
// chunked load of the world's map into the current scene, one sector or one placement per frame.
#include "isometric/assets/ResourceHandler.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoFields.h"
#include "isometric/world/Flag.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/character/Player.h"
#include "isometric/map/Sector.h"
#include "isometric/world/World.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::truncTo;

namespace {

const char* const RH = "ResourceHandler";

std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The map's scene extent: its levels side by side along x.
std::int32_t sceneWidthOf(const MapNode& m) { return saturate(std::int64_t(m.width) * m.tileSize * m.depth); }
std::int32_t sceneHeightOf(const MapNode& m) { return saturate(std::int64_t(m.height) * m.tileSize); }

// Scene size, then the projection, which derives its grid from that size.
void sizeSceneAndProjection(MapNode& m) {
    const std::int32_t w = sceneWidthOf(m);
    const std::int32_t h = sceneHeightOf(m);
    if (auto scene = Script::getScene()) {
        scene->sceneWidth = w;
        scene->sceneHeight = h;
    }
    Engine::state().sceneWidth = w;
    Engine::state().sceneHeight = h;
    OrvintIsometric::engineInitialize(saturate(std::int64_t(m.depth) * m.tileDepth), m.tileDepth, 0, m.tileSize);
    // The reach its own read set: the map read last must not decide for every map.
    IsometricLight::setLightReach(m.sceneLightReach);
}

void sceneSetUp(const std::shared_ptr<MapNode>& m) {
    sizeSceneAndProjection(*m);
    // The view box counts cells; the draw stack counts grid pixels.
    DrawStack::setViewWidth(saturate(std::int64_t(m->viewboxWidth) * m->tileSize));
    DrawStack::setViewHeight(saturate(std::int64_t(m->viewboxHeight) * m->tileSize));
    DrawStack::setViewDepth(saturate(std::int64_t(m->viewboxDepth) * m->tileDepth));
    auto& ds = DrawStack::state();
    ds.currentMap = m;
    for (const auto& s : m->sectors) {
        if (s) ds.MAX_SECTOR_LOADED = std::max(ds.MAX_SECTOR_LOADED, s->id);
    }
    TRACE_CLASS(RH, "MAX_SECTOR_LOADED=" + std::to_string(ds.MAX_SECTOR_LOADED));
}

// Calls f(behaviour, attribute, value) for each node, in order, until f returns false; false
// then. These are the entries 0, 1 and 3 of the nodes' [behaviour, attribute, tag, value] lists.
template <class F>
bool eachNode(const std::vector<std::shared_ptr<MetaNode>>& nodes, F f) {
    for (const auto& n : nodes) {
        if (n && !f(n->behavior, n->attribute, n->value)) return false;
    }
    return true;
}

// The map-level settings into the scene's behaviours; the first missing behaviour is reported
// under `code` with "<op>: no behavior ..." and ends it.
bool applyMapSettings(const MapNode& m, const char* code, const std::string& op, const std::string& mapName) {
    return eachNode(m.metaNodes, [&](const std::string& b, const std::string& a, const Dynamic& v) {
        if (!Script::sceneHasBehavior(b)) {
            IsoErrors::report(code, op + ": no behavior \"" + b + "\" for \"" + mapName + "\".");
            return false;
        }
        Script::setValueForScene(b, a, v);
        return true;
    });
}

struct PlacementCodes {
    const char* nullAsset;
    const char* noTemplate;
    const char* bounds;
    const char* noEvent;
    const char* noBehavior;
};
constexpr PlacementCodes ONE_CALL{"RHA1", "RHA2", "RHCP", "RHA3", "RH43"};
constexpr PlacementCodes STAGED{"RHB1", "RHB2", "RHCQ", "RHB3", "RH44"};

// "X=" x "/" width "Y=" y "/" height, or an empty text when (x, y) lies in the scene. A negative
// position lies outside too: the actor would stand in no cell of the map.
std::string outOfBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (x >= 0 && y >= 0 && x <= w && y <= h) return {};
    return "X=" + std::to_string(x) + "/" + std::to_string(w) + "Y=" + std::to_string(y) + "/" + std::to_string(h);
}

ResourceHandler::ActorPtr createOnLayer(const com::quorbel::ActorTypePtr& type, std::int32_t x, std::int32_t y,
                                        std::int32_t layerId) {
    auto* engine = Engine::get();
    auto layer = engine ? engine->getLayerById(layerId) : nullptr;
    Script::createRecycledActorOnLayer(type, x, y, layer);
    return Script::getLastCreatedActor();
}

void tellStartEvent(const ResourceHandler::ActorPtr& actor, const MetaActor& a) {
    for (const auto& b : a.behaviors) actor->say(b, "_customEvent_" + a.event.value_or(std::string()), Dynamic());
}

// The engine actor of a placement; false after a report.
bool placeActor(const PlaceNode& p, const MapNode& m, const std::string& mapName, const PlacementCodes& codes,
                std::int32_t layerId) {
    if (!p.asset) {
        IsoErrors::report(codes.nullAsset, "Placement node with null asset in \"" + mapName + "\".");
        return false;
    }
    const MetaActor& a = *p.asset;
    auto type = Script::getActorTypeByName(a.template_);
    if (!type) {
        IsoErrors::report(codes.noTemplate, "Could not create actor from template \"" + a.template_ + "\".");
        return false;
    }
    const std::int32_t x =
        truncTo<std::int32_t>(double(m.width) * p.level * m.tileSize + double(m.tileSize) * p.column);
    const std::int32_t y = truncTo<std::int32_t>(double(m.tileSize) * p.row);
    // Against the map's own extent: the projection enlarges the scene beyond it.
    const std::string bounds = outOfBounds(x, y, sceneWidthOf(m), sceneHeightOf(m));
    if (!bounds.empty()) {
        IsoErrors::report(codes.bounds, "Place \"" + a.template_ + "\" out of bounds. " + bounds);
        return false;
    }
    auto actor = createOnLayer(type, x, y, layerId);
    if (!actor) {
        TRACE_CLASS(RH, "no actor made for the placement of \"" + a.name + "\" in \"" + mapName + "\"");
        return false;
    }
    if (!a.event) {
        IsoErrors::report(codes.noEvent, "No event for \"" + type->name + "\".");
        return false;
    }
    IsometricActor::setDataFromMeta2(actor, p.asset, "");
    // A copy: the actor's list changes as it moves, the placement's must not.
    IsometricActor::setSectorData(actor, p.sectors);
    const bool applied = eachNode(p.metaNodes, [&](const std::string& b, const std::string& attr, const Dynamic& v) {
        if (!actor->hasBehavior(b)) {
            IsoErrors::report(codes.noBehavior,
                                         "setDataFromMeta: no behavior \"" + b + "\" for \"" + actor->toString() + "\".");
            return false;
        }
        actor->setValue(b, attr, v);
        return true;
    });
    if (!applied) return false;
    tellStartEvent(actor, a);
    return true;
}

void prepareSectors(const MapNode& m) {
    for (const auto& s : m.sectors) {
        if (s) DrawStack::preOptimizeWalls(s->id);
    }
}

}  // namespace

void ResourceHandler::loadSceneFromMeta(const std::string& mapName, const std::string& eventName) {
    auto m = getMapData(mapName);
    TRACE_CLASS(RH, "loadSceneFromMeta: " + mapName);
    if (!m) {
        IsoErrors::report("RHA0", "No such map as \"" + mapName + "\".");
        return;
    }
    sceneSetUp(m);
    DrawStack::sectorMapReset();
    if (!applyMapSettings(*m, "RHA4", "loadSceneFromMeta", mapName)) return;
    // A copy: a behaviour told its start event may add placements to the map.
    const auto placements = m->placements;
    for (const auto& p : placements) {
        if (p && !placeActor(*p, *m, mapName, ONE_CALL, 0)) return;
    }
    TRACE_CLASS(RH, "loadSceneFromMeta: [[Done]]");
    if (auto current = DrawStack::state().currentMap) {
        current->loadSightMap1();
        prepareSectors(*current);
    }
    Script::shoutToScene("_customEvent_" + eventName, Dynamic());
}

bool ResourceHandler::loadSceneFromMeta1(const std::string& mapName, const std::string&) {
    auto m = getMapData(mapName);
    if (!m) {
        IsoErrors::report("RHC1", "No such map as \"" + mapName + "\".");
        return false;
    }
    sceneSetUp(m);
    auto& s = state();
    s.cIndex = s.sIndex = s.dIndex = 0;
    s.mData = m;
    s.cPlacements = m->placements;
    DrawStack::sectorMapReset();
    if (!applyMapSettings(*m, "RHC3", "loadSceneFromMeta1", mapName)) return false;
    if (auto current = DrawStack::state().currentMap) {
        if (!current->importFile.empty()) current->importSightMapFromFile(current->importFile);
        current->loadSightMap1();
    }
    return true;
}

bool ResourceHandler::loadSceneFromMeta2(const std::string& mapName, const std::string&) {
    auto& s = state();
    const auto count = std::int64_t(s.cPlacements.size());
    if (!s.mData || s.cIndex < 0 || s.cIndex >= count) return false;
    const auto p = s.cPlacements[std::size_t(s.cIndex)];
    // A failed placement is skipped: the load must still reach its end.
    if (p) placeActor(*p, *s.mData, mapName, STAGED, MapDrawStack::loadState().renderingLayerID);
    ++s.cIndex;
    return s.cIndex < count;
}

bool ResourceHandler::loadSceneFromMeta2B(const std::string&, const std::string&) { return false; }

bool ResourceHandler::loadSceneFromMeta3(const std::string&, const std::string&) {
    auto& s = state();
    DrawStack::preOptimizeWalls(s.sIndex);
    if (s.sIndex < std::numeric_limits<std::int32_t>::max()) ++s.sIndex;
    return s.sIndex <= DrawStack::state().MAX_SECTOR_LOADED;
}

bool ResourceHandler::loadSceneFromMeta4(const std::string&, const std::string& eventName) {
    Script::shoutToScene("_customEvent_" + eventName, Dynamic());
    return false;
}

ResourceHandler::ActorPtr ResourceHandler::createActorFromMeta(const std::string& name, double x, double y, double z,
                                                               bool useSectors, const std::vector<std::int32_t>& sectors) {
    auto a = getMetaActor(name);
    if (!a) {
        IsoErrors::report("RH71", "Could not create actor from name \"" + name + "\".");
        return nullptr;
    }
    auto type = Script::getActorTypeByName(a->template_);
    if (!type) {
        IsoErrors::report("RHB2", "Could not create actor from template \"" + a->template_ + "\".");
        return nullptr;
    }
    const auto& iso = OrvintIsometric::state();
    const double strip = iso.tileDepth != 0 ? std::floor(z / iso.tileDepth) : 0.0;
    const std::int32_t sx = truncTo<std::int32_t>(double(truncTo<std::int32_t>(strip)) * iso.gridWidth + x);
    const std::int32_t sy = truncTo<std::int32_t>(y);
    auto current = DrawStack::state().currentMap;
    const std::int32_t w = current ? sceneWidthOf(*current) : Script::getSceneWidth();
    const std::int32_t h = current ? sceneHeightOf(*current) : Script::getSceneHeight();
    const std::string bounds = outOfBounds(sx, sy, w, h);
    if (!bounds.empty()) {
        IsoErrors::report("RHCR", "Place \"" + name + "\" out of bounds. " + bounds);
        return nullptr;
    }
    auto actor = createOnLayer(type, sx, sy, 0);
    if (!actor) return nullptr;
    if (!a->event) {
        IsoErrors::report("RHB3", "No event for \"" + type->name + "\".");
        return nullptr;
    }
    IsometricActor::setDataFromMeta2(actor, a, "");
    if (useSectors) IsometricActor::setSectorData(actor, sectors);
    if (current) {
        if (auto flag = current->getFlag(a->name, -1, -1, -1)) {
            for (const auto& n : flag->metaNodes) {
                if (!n) continue;
                if (!actor->hasBehavior(n->behavior)) {
                    IsoErrors::report("RH72", "createActorFromMeta: no behavior \"" + n->behavior +
                                                             "\" for \"" + actor->toString() + "\".");
                    return nullptr;
                }
                actor->setValue(n->behavior, n->attribute, n->value);
            }
        }
    }
    tellStartEvent(actor, *a);
    return actor;
}

void ResourceHandler::startMapProcessing() {
    auto& s = state();
    for (const auto& m : s.maps) {
        s.mapsToProcess.push_back(m);
        if (s.mapCount < std::numeric_limits<std::int32_t>::max()) ++s.mapCount;
    }
    TRACE_CLASS(RH, "Number of maps: " + std::to_string(s.mapCount) + "/" + std::to_string(s.mapsToProcess.size()));
}

bool ResourceHandler::processNextMap() {
    auto& s = state();
    if (s.mapsToProcess.empty()) return true;
    auto m = s.mapsToProcess.front();
    s.mapsToProcess.erase(s.mapsToProcess.begin());
    if (!m) return false;
    // A map queued twice is prepared once: a second run doubles its lights, walls and sub-floors.
    for (const auto& done : s.processedMaps) {
        if (done.lock() == m) {
            TRACE_CLASS(RH, "processNextMap: map \"" + m->name + "\" is prepared already; skipped");
            return false;
        }
    }
    s.processedMaps.push_back(m);
    m->makeDrawData();
    return false;
}

bool ResourceHandler::startLoadingSequence(std::int32_t layerId) {
    auto world = World::currentWorld();
    auto m = world ? world->map : nullptr;
    if (!m) {
        IsoErrors::report("RHAM", "No such map as World.currentWorld.map.");
        return false;
    }
    // Without its draw data there is no draw stack to load: its preparation stopped (reported
    // then), or it never ran, as for a map read after start-up (the console's import reads a
    // library but prepares no map), where the message says how the map gets prepared.
    if (!m->myDrawStack) {
        bool prepared = false;
        for (const auto& done : state().processedMaps) prepared = prepared || done.lock() == m;
        IsoErrors::report("RHAN", "startLoadingSequence: map \"" + m->name + "\" has no draw data." +
                                      (prepared ? std::string()
                                                : std::string(" It was never prepared: a map read after start-up is "
                                                              "not; list its file in orvint.xml and reboot.")));
        return false;
    }
    sizeSceneAndProjection(*m);
    auto& s = state();
    s.mData = m;
    s.cIndex = s.sIndex = s.dIndex = 0;
    s.cPlacements = m->placements;
    s.chunksLoaded = 0;
    s.chunksToLoad = saturate(3 * std::int64_t(s.cPlacements.size()));
    Player::state().vactor = nullptr;
    TRACE_CLASS(RH, m->name + ".cPlacements = " + std::to_string(s.cPlacements.size()));
    if (!applyMapSettings(*m, "RHAO", "startLoadingSequence", m->name)) return false;
    MapNode::state().currentMap = m;
    for (const auto& exit : m->mapExits) {
        if (!exit) continue;
        auto target = getMapData(exit->mapName);
        exit->targetMap = target;
        if (!target) {
            IsoErrors::report("RHDP", "startLoadingSequence: Cannot find ex.targetMap=" + exit->mapName);
            return false;
        }
        auto targetExit = target->getMapExit(exit->targetName);
        exit->targetExit = targetExit;
        if (!targetExit) {
            IsoErrors::report("RHDQ", "startLoadingSequence: Cannot find ex.targetExit=" + exit->mapName +
                                                     "." + exit->targetName);
            return false;
        }
    }
    MapDrawStack::loadMapDrawStack(m->name, false);
    MapDrawStack::setRenderingLayer(layerId);
    auto& l = MapDrawStack::loadState();
    MapDrawStack::beginDrawWalls(l.currentDrawStack);
    TRACE_CLASS(RH, m->name + ".MapDrawStack.totalSectors = " + std::to_string(l.totalSectors));
    s.chunksToLoad = saturate(std::int64_t(s.chunksToLoad) + 20 * std::int64_t(l.totalSectors));
    return true;
}

bool ResourceHandler::loadNextChunk() {
    auto& s = state();
    if (!MapDrawStack::initUpdate()) {
        s.chunksLoaded = saturate(std::int64_t(s.chunksLoaded) + 20);
        return false;
    }
    if (loadSceneFromMeta2(s.mData ? s.mData->name : std::string(), "")) {
        s.chunksLoaded = saturate(std::int64_t(s.chunksLoaded) + 3);
        return false;
    }
    finishMapLoading();
    return true;
}

void ResourceHandler::finishMapLoading() {
    if (auto world = World::currentWorld()) world->setMap(MapNode::state().currentMap);
}
