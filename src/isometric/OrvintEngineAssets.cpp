// `OrvintEngine`: its asset, map-processing and scene-loading calls: the asset index and libraries,
// the listings by kind, every map's draw data one map per call, a map's scene in one call, in five
// stages or chunk by chunk with the loader's counters, actors from placement templates and the
// shown map's light data. Each forwards to the asset loader, which reports what is missing.
#include "isometric/OrvintEngine.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/world/IsometricActor.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

using AssetList = std::vector<std::string> (*)();

// Pairs a kind word with the ResourceHandler function that lists it. Both members can sit in a
// constexpr table because the words are string literals and the functions are static members, so
// no entry owns anything or needs setting up at run time.
struct ResourceKind {
    std::string_view word;
    AssetList list;
};

// The kind words scripts and the console type; matched exactly, case included.
constexpr std::array<ResourceKind, 14> RESOURCE_KINDS{{
    {"actor", &ResourceHandler::listMetaActors},
    {"game", &ResourceHandler::listGames},
    {"image", &ResourceHandler::listImages},
    {"map", &ResourceHandler::listMaps},
    {"normal", &ResourceHandler::listNormals},
    {"npc", &ResourceHandler::listNPCs},
    {"object", &ResourceHandler::listObjects},
    {"palette", &ResourceHandler::listPalettes},
    {"projectile", &ResourceHandler::listProjectileTypes},
    {"sound", &ResourceHandler::listSounds},
    {"spriteplane", &ResourceHandler::listSpritePlanes},
    {"text", &ResourceHandler::listTexts},
    {"tileset", &ResourceHandler::listTilesets},
    {"vactor", &ResourceHandler::listVActorTypes},
}};

// Clamps before it narrows, since a plain cast of a large count could come out negative:
// 3,000,000,000 becomes 2,147,483,647, while 250 stays 250.
std::int32_t assetCountAsInt(std::size_t n) {
    return static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// The light-data calls read the map the scene shows; before any load there is none, and the
// scripts get 0 and nothing stored, with one line naming the member.
const std::shared_ptr<MapNode>& shownMapFor(const char* member) {
    // This is a reference to the pointer held in DrawStack's state, not a copy, so it adds no
    // owner and follows any later change of the shown map. Callers must test it before use,
    // because the null pointer is returned too, after the trace line.
    const auto& m = DrawStack::state().currentMap;
    if (!m) TRACE_CLASS("OrvintEngine", std::string(member) + ": no map is shown; nothing done");
    return m;
}

}  // namespace

// ---- assets and lists ----

std::vector<std::string> OrvintEngine::readIndex(const std::string& fileName) {
    return ResourceHandler::readIndex(fileName);
}

void OrvintEngine::readAssets(const std::string& fileName) { ResourceHandler::readAssets(fileName); }

// Hands out the loader's own list by reference. A caller that needs the names to outlast the next
// change to that list must copy them.
const std::vector<std::string>& OrvintEngine::latestAssets() { return ResourceHandler::state().latestAssets; }

// Walks the table and calls the lister of the first word that matches. An empty optional means the
// kind is unknown, while a known kind with nothing to list gives whatever its lister returns, so
// the caller can tell the two apart: "map" reaches listMaps, "Map" gets nullopt.
std::optional<std::vector<std::string>> OrvintEngine::listResources(const std::string& kind) {
    for (const auto& k : RESOURCE_KINDS) {
        if (k.word == kind) return k.list();
    }
    return std::nullopt;
}

std::vector<std::string> OrvintEngine::listMetaActors() { return ResourceHandler::listMetaActors(); }
std::vector<std::string> OrvintEngine::listGames() { return ResourceHandler::listGames(); }
std::vector<std::string> OrvintEngine::listImages() { return ResourceHandler::listImages(); }
std::vector<std::string> OrvintEngine::listMaps() { return ResourceHandler::listMaps(); }
std::vector<std::string> OrvintEngine::listNormals() { return ResourceHandler::listNormals(); }
std::vector<std::string> OrvintEngine::listNPCs() { return ResourceHandler::listNPCs(); }
std::vector<std::string> OrvintEngine::listObjects() { return ResourceHandler::listObjects(); }
std::vector<std::string> OrvintEngine::listPalettes() { return ResourceHandler::listPalettes(); }
// This listing has no word in RESOURCE_KINDS, so listResources cannot reach it and it has to be
// called by name. A new kind likewise needs its own table row, and the array size raised, before
// its word is recognised.
std::vector<std::string> OrvintEngine::listPaletteDescriptions() { return ResourceHandler::listPaletteDescriptions(); }
std::vector<std::string> OrvintEngine::listProjectileTypes() { return ResourceHandler::listProjectileTypes(); }
std::vector<std::string> OrvintEngine::listSounds() { return ResourceHandler::listSounds(); }
std::vector<std::string> OrvintEngine::listSpritePlanes() { return ResourceHandler::listSpritePlanes(); }
std::vector<std::string> OrvintEngine::listTexts() { return ResourceHandler::listTexts(); }
std::vector<std::string> OrvintEngine::listTilesets() { return ResourceHandler::listTilesets(); }
std::vector<std::string> OrvintEngine::listVActorTypes() { return ResourceHandler::listVActorTypes(); }

OrvintEngine::BitmapPtr OrvintEngine::getImageFromResource(const std::string& fileName) {
    // The result is null both when the lookup gives no resource and when the resource holds no
    // image, so callers need one null test for either case.
    const auto r = ResourceHandler::getImageResource(fileName);
    return r ? r->image : nullptr;
}

// ---- map processing after loading ----

void OrvintEngine::startMapProcessing() { ResourceHandler::startMapProcessing(); }

bool OrvintEngine::processNextMap() { return ResourceHandler::processNextMap(); }

std::int32_t OrvintEngine::mapCount() { return ResourceHandler::state().mapCount; }

// ---- scene loading in one call or in stages ----

void OrvintEngine::loadSceneFromMeta(const std::string& mapName, const std::string& eventName) {
    ResourceHandler::loadSceneFromMeta(mapName, eventName);
}

// First of the five stage calls, which are numbered 1, 2, 2B, 3 and 4. This class keeps no record
// of which stage has run and does not compare the names between calls, so the caller must keep the
// order, pass the same map and event each time and look at each returned flag.
bool OrvintEngine::loadSceneFromMeta1(const std::string& mapName, const std::string& eventName) {
    return ResourceHandler::loadSceneFromMeta1(mapName, eventName);
}

bool OrvintEngine::loadSceneFromMeta2(const std::string& mapName, const std::string& eventName) {
    return ResourceHandler::loadSceneFromMeta2(mapName, eventName);
}

bool OrvintEngine::loadSceneFromMeta2B(const std::string& mapName, const std::string& eventName) {
    return ResourceHandler::loadSceneFromMeta2B(mapName, eventName);
}

bool OrvintEngine::loadSceneFromMeta3(const std::string& mapName, const std::string& eventName) {
    return ResourceHandler::loadSceneFromMeta3(mapName, eventName);
}

bool OrvintEngine::loadSceneFromMeta4(const std::string& mapName, const std::string& eventName) {
    return ResourceHandler::loadSceneFromMeta4(mapName, eventName);
}

// Read together with loadSceneMax for progress through the placements. Both are read from the
// loader's state at the moment of the call, so a caller polling between stages sees them move only
// as the loader changes them.
std::int32_t OrvintEngine::loadSceneIndex() { return ResourceHandler::state().cIndex; }

// The upper figure is the size of the placement list itself, not a stored counter, so it changes
// whenever that list is filled or emptied. A caller dividing by it must allow for 0.
std::int32_t OrvintEngine::loadSceneMax() { return assetCountAsInt(ResourceHandler::state().cPlacements.size()); }

std::int32_t OrvintEngine::loadSightIndex() { return ResourceHandler::state().dIndex; }

std::int32_t OrvintEngine::optimizeSectorIndex() { return ResourceHandler::state().sIndex; }

// The limit comes from DrawStack's state while the matching index comes from the loader's, so the
// two figures are kept by different classes and nothing here holds them in step.
std::int32_t OrvintEngine::optimizeSectorMax() { return DrawStack::state().MAX_SECTOR_LOADED; }

std::int32_t OrvintEngine::mapSize() {
    const auto& m = shownMapFor("mapSize");
    if (!m) return 0;
    // Saturated: a map read with absurd extents must not wrap to a small or negative count.
    const std::int64_t cells = std::int64_t(m->width) * m->height * m->depth;
    // The first extent is widened to 64 bits before multiplying, so the product is not cut to 32
    // bits on the way to the clamp. A map of 100 by 80 by 4 gives 32,000; one of 50,000 by 50,000
    // by 1 makes 2,500,000,000 and is reported as 2,147,483,647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cells, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// ---- chunked scene loading ----

bool OrvintEngine::startLoadingSequence(std::int32_t layerId) { return ResourceHandler::startLoadingSequence(layerId); }

bool OrvintEngine::loadNextChunk() { return ResourceHandler::loadNextChunk(); }

std::int32_t OrvintEngine::chunksToLoad() { return ResourceHandler::state().chunksToLoad; }

std::int32_t OrvintEngine::chunksLoaded() { return ResourceHandler::state().chunksLoaded; }

// ---- actors from placement templates, light data ----

void OrvintEngine::setDataFromMeta(const ActorPtr& actor, const std::string& templateName,
                                   const std::string& eventName) {
    // Tested here so that the static call below gets a real actor from this path. The refusal
    // returns nothing to the caller; the trace line is its only sign.
    if (!actor) {
        TRACE_CLASS("OrvintEngine", "setDataFromMeta: an object argument is null or of another class; nothing done");
        return;
    }
    IsometricActor::setDataFromMeta(actor, templateName, eventName);
}

OrvintEngine::ActorPtr OrvintEngine::createActorFromMeta(const std::string& templateName, double x, double y, double z,
                                                         bool useSectors, const std::vector<std::int32_t>& sectors) {
    return ResourceHandler::createActorFromMeta(templateName, x, y, z, useSectors, sectors);
}

// Returns 0 when no map is shown, which looks the same as a stored value of 0. A caller that must
// know the difference has to ask for the current map first.
std::int32_t OrvintEngine::getLightData(std::int32_t row, std::int32_t column, std::int32_t level) {
    const auto& m = shownMapFor("getLightData");
    return m ? m->getLightData(row, column, level) : 0;
}

void OrvintEngine::saveLightData(std::int32_t row, std::int32_t column, std::int32_t level, double value) {
    // The value goes in as a double, but getLightData returns an integer, so a fraction saved here
    // cannot be read back through that call. Without a shown map the value is dropped after the
    // trace line.
    if (const auto& m = shownMapFor("saveLightData")) m->saveLightData(row, column, level, value);
}
