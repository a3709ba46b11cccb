/*
 * Loads a map as a small state machine in which each step call does one stage's piece of work. The
 * stages run Read, Process, Start and then Chunks until Done; the bucket road goes from Start
 * straight to Done. A failure moves to Failed, which no stage leaves. The work itself goes through
 * the shared state of ResourceHandler, and Start must put the map on the current world before the
 * chunked load begins.
 */
#include "scripts/enginetest/ProbeMapLoad.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/world/World.h"
#include "platform/core/Trace.h"

#include <utility>

namespace scripts::enginetest {

namespace {

// Two names a and b give "a, b"; an empty list gives "none", so the trace line never ends bare.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

}  // namespace

ProbeMapLoad::ProbeMapLoad(std::string prefix, std::string mapName, std::int32_t renderingLayer, Road road)
    : prefix(std::move(prefix)), mapName(std::move(mapName)), renderingLayer(renderingLayer), road(road) {
    // A scene entered again finds the maps read and prepared: only the load is done anew.
    auto known = ResourceHandler::getMapData(this->mapName);
    // The draw stack is taken as the mark of a prepared map; a map known without one still goes
    // through Read and Process.
    if (known && known->myDrawStack) stage = Stage::Start;
}

bool ProbeMapLoad::step() {
    switch (stage) {
        case Stage::Read: read(); break;
        case Stage::Process: process(); break;
        case Stage::Start: start(); break;
        case Stage::Chunks: chunk(); break;
        case Stage::Done: return true;
        case Stage::Failed: return false;
    }
    // Read after the work, so the very call that finishes returns true. A call that fails returns
    // false just like one with work left, so a caller has to ask failed() as well.
    return stage == Stage::Done;
}

void ProbeMapLoad::fail(const std::string& why) {
    TRACE(prefix + why);
    stage = Stage::Failed;
}

void ProbeMapLoad::read() {
    const auto libraries = ResourceHandler::readIndex("orvint.xml");
    TRACE(prefix + "libraries: " + joined(libraries));
    if (libraries.empty()) return fail("no library to read; nothing to load");
    for (const auto& library : libraries) ResourceHandler::readAssets(library);
    TRACE(prefix + "tile planes: " + joined(ResourceHandler::listTilePlanes()));
    TRACE(prefix + "sprite planes: " + joined(ResourceHandler::listSpritePlanes()));
    TRACE(prefix + "isometric actor types: " + joined(ResourceHandler::listVActorTypes()));
    TRACE(prefix + "tilesets: " + joined(ResourceHandler::listTilesets()));
    TRACE(prefix + "maps: " + joined(ResourceHandler::listMaps()));
    stage = Stage::Process;
}

// One map a call, as the boot prepares them.
void ProbeMapLoad::process() {
    // The start is made once, in the same call that prepares the first map.
    if (!processingStarted) {
        processingStarted = true;
        ResourceHandler::startMapProcessing();
    }
    // While this gives false the stage stays at Process, and the next step call takes the next
    // map.
    if (!ResourceHandler::processNextMap()) return;
    TRACE(prefix + "every map is prepared");
    stage = Stage::Start;
}

void ProbeMapLoad::start() {
    loaded = ResourceHandler::getMapData(mapName);
    // An unknown map name first ends the load here, after the libraries were read and the maps
    // prepared.
    if (!loaded) return fail("no map " + mapName + "; nothing to load");
    // The chunked loader takes the world's map; a fresh world, as a game's begins.
    World::initialize();
    World::currentWorld()->map = loaded;
    if (road == Road::Buckets) return startOnBuckets();
    TRACE(prefix + "loading map " + mapName + " on layer " + std::to_string(renderingLayer));
    if (!ResourceHandler::startLoadingSequence(renderingLayer)) return fail("the load of map " + mapName + " did not start");
    TRACE(prefix + "chunks to load: " + std::to_string(ResourceHandler::state().chunksToLoad) + ", sectors " +
          std::to_string(MapDrawStack::loadState().totalSectors));
    stage = Stage::Chunks;
}

// The scene build of the map viewer: its placements are made on layer 0, its sectors' wall passes
// run over whatever the buckets hold by then.
void ProbeMapLoad::startOnBuckets() {
    TRACE(prefix + "loading map " + mapName + " in one call for the bucket road");
    // Errors may already be on record, so the count from before the load is compared, not tested
    // against zero: 3 before and 4 after means this load failed.
    const auto errors = IsoErrors::state().errorCodes.size();
    ResourceHandler::loadSceneFromMeta(mapName, "");
    // The second test catches a load that left another map current without recording an error.
    if (IsoErrors::state().errorCodes.size() != errors || DrawStack::state().currentMap != loaded)
        return fail("the load of map " + mapName + " stopped");
    TRACE(prefix + "map " + mapName + " loaded: " + std::to_string(loaded->sectors.size()) + " sectors, " +
          std::to_string(loaded->placements.size()) + " placements; sectors up to " +
          std::to_string(DrawStack::state().MAX_SECTOR_LOADED));
    stage = Stage::Done;
}

// Each chunk either sets up one sector (initUpdate gave false) or, once none is left (true),
// places one placement; the last hands the map to the world.
void ProbeMapLoad::chunk() {
    ++chunks;
    const auto& queue = MapDrawStack::loadState().initSectors;
    // Taken before the load call, because queue refers to the live list and its front may be
    // another sector afterwards.
    const auto sector = queue.empty() ? nullptr : queue.front();
    const bool done = ResourceHandler::loadNextChunk();
    if (sector) {
        TRACE(prefix + "chunk " + std::to_string(chunks) + ": initUpdate set up sector " + std::to_string(sector->id) +
              " (false)");
    } else if (!sectorsDone) {
        // Set once, so the turn to the placements is traced a single time and later placement
        // chunks stay silent.
        sectorsDone = true;
        TRACE(prefix + "chunk " + std::to_string(chunks) + ": initUpdate true; the placements follow");
    }
    if (!done) return;
    const auto& s = ResourceHandler::state();
    auto world = World::currentWorld();
    // The count of chunks is the number of calls made here, while the units come from the loader's
    // own counters.
    TRACE(prefix + "map " + mapName + " loaded in " + std::to_string(chunks) + " chunks (" + std::to_string(s.chunksLoaded) +
          "/" + std::to_string(s.chunksToLoad) + " units): " + std::to_string(loaded->sectors.size()) + " sectors, " +
          std::to_string(loaded->placements.size()) + " placements, " + std::to_string(loaded->myLights.size()) +
          " lights; world map " + (world && world->map ? world->map->name : std::string("none")));
    stage = Stage::Done;
}

}  // namespace scripts::enginetest
