// `OrvintEngine`: its sectors, camera and line of sight: an actor's sector list, the sector of a
// cell or of an actor, the shown sectors, sight between points and actors, the draw stack's
// camera and view box, and the player's sector. Forwards to IsometricActor, MapNode, DrawStack,
// MapDrawStack and IsometricUtils.
#include "isometric/OrvintEngine.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/render/VCamera.h"
#include "isometric/map/Sector.h"
#include "isometric/world/IsometricActor.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace {

using SectorActorPtr = OrvintEngine::ActorPtr;

// A null actor (or, by name, another class's object) stops here with one line naming the facade
// member, rather than reaching the services, which would trace under their own names.
template <class... P>
bool sectorActorsGiven(const char* member, const P&... actors) {
    if ((... && bool(actors))) return true;
    TRACE_CLASS("OrvintEngine", std::string(member) + ": an object argument is null or of another class; nothing done");
    return false;
}

// The sector list exists once the actor was made isometric; a list made here for another actor
// would stand for sectors nothing else reads.
bool sectorListGiven(const char* member, const SectorActorPtr& actor) {
    if (!sectorActorsGiven(member, actor)) return false;
    if (actor->sectorData) return true;
    TRACE_CLASS("OrvintEngine", std::string(member) + ": " + actor->toString() +
                                    " was never made isometric and has no sector list; nothing done");
    return false;
}

// A monster a VActor moves was never made isometric, yet its sector refresh registers it where it
// walks: its list is made at the first add, and a removal before any add is nothing.
bool wearsVActorWithoutList(const SectorActorPtr& actor) {
    return actor && !actor->sectorData && std::dynamic_pointer_cast<VActor>(actor->orvintData);
}

// Sector numbers from scripts are cut toward zero, so -0.5 is sector 0; NaN is 0 as well.
std::int32_t sectorNumber(double n) { return platform::core::truncTo<std::int32_t>(n); }

// The draw stack's map when it has a sector table of its own; else the world's current map: a world
// of VActors built by the loading sequence sets no draw-stack map, and its camera is the VCamera.
bool worldCamera() {
    const auto& shown = DrawStack::state().currentMap;
    return (!shown || shown->sectorMap.empty()) && MapNode::state().currentMap;
}

std::shared_ptr<MapNode> sectorMap() {
    return worldCamera() ? MapNode::state().currentMap : DrawStack::state().currentMap;
}

// -1 where no sector is: off the map, outside its table, or with no map.
std::int32_t shownMapSectorAt(std::int32_t row, std::int32_t column, std::int32_t level) {
    const auto map = sectorMap();
    return map ? map->safeSectorAt(row, column, level) : -1;
}

// The world map's sector for a camera call, or null after the report under `noSector`.
std::shared_ptr<Sector> worldCameraSector(std::int32_t n, const char* noSector) {
    auto s = MapNode::state().currentMap->getSector(n);
    if (!s) IsoErrors::report(noSector, "No sector \"" + std::to_string(n) + "\".");
    return s;
}

// A cell size of 0 (projection statics written by name) must not divide.
std::int32_t sectorCellOf(double gridValue, std::int32_t size) {
    return size == 0 ? 0 : platform::core::floorTo<std::int32_t>(gridValue / size);
}

}  // namespace

// ---- actor sectors ----

std::vector<std::int32_t>* OrvintEngine::getSectors(const ActorPtr& actor) {
    return sectorListGiven("getSectors", actor) ? IsometricActor::getSectors(actor) : nullptr;
}

void OrvintEngine::addSector(const ActorPtr& actor, double n) {
    if (wearsVActorWithoutList(actor) || sectorListGiven("addSector", actor)) {
        IsometricActor::addSector(actor, sectorNumber(n));
    }
}

void OrvintEngine::deleteSector(const ActorPtr& actor, double n) {
    if (wearsVActorWithoutList(actor)) return;
    if (sectorListGiven("deleteSector", actor)) IsometricActor::deleteSector(actor, sectorNumber(n));
}

bool OrvintEngine::isSectorVisible(const ActorPtr& actor) {
    return sectorActorsGiven("isSectorVisible", actor) && IsometricActor::isSectorVisible(actor);
}

std::int32_t OrvintEngine::sectorFor(const ActorPtr& actor) {
    if (!sectorActorsGiven("sectorFor", actor)) return -1;
    const auto& iso = OrvintIsometric::state();
    return shownMapSectorAt(sectorCellOf(IsometricActor::gridActorY(actor), iso.tileSize),
                            sectorCellOf(IsometricActor::gridActorX(actor), iso.tileSize),
                            sectorCellOf(actor->gridZ, iso.tileDepth));
}

std::int32_t OrvintEngine::sectorAt(std::int32_t row, std::int32_t column, std::int32_t level) {
    return shownMapSectorAt(row, column, level);
}

bool OrvintEngine::sameSector(std::int32_t row1, std::int32_t column1, std::int32_t level1, std::int32_t row2,
                              std::int32_t column2, std::int32_t level2) {
    return IsometricUtils::sameSector(row1, column1, level1, row2, column2, level2);
}

bool OrvintEngine::sameSectorAs(const ActorPtr& a, const ActorPtr& b) {
    return sectorActorsGiven("sameSectorAs", a, b) && IsometricUtils::sameSectorAs(a, b);
}

// ---- shown sectors ----

void OrvintEngine::updateSector() { DrawStack::updateSector(); }
void OrvintEngine::showAllSectors() { DrawStack::showAllSectors(); }
void OrvintEngine::hideAllSectors() { DrawStack::hideAllSectors(); }
void OrvintEngine::showSector(double n) { DrawStack::showSector(sectorNumber(n)); }
void OrvintEngine::hideSector(double n) { DrawStack::hideSector(sectorNumber(n)); }
void OrvintEngine::showXORSector(double n) { DrawStack::showXORSector(sectorNumber(n)); }
void OrvintEngine::hideXORSector(double n) { DrawStack::hideXORSector(sectorNumber(n)); }

// ---- line of sight and sight data ----

// Each actor's grid point as gridActorPosition gives it: one its VActor moves (the player, a game's
// monsters) stands at its drawn point on the screen, and its grid point is the VActor's; read from
// the screen point, a line between two of them ran off the map and no wall stood on it.
bool OrvintEngine::aCanSeeb(const ActorPtr& a, const ActorPtr& b) {
    if (!sectorActorsGiven("aCanSeeb", a, b)) return false;
    return IsometricUtils::xyzCanSeexyz(gridActorPosition(0, a), gridActorPosition(1, a), gridActorPosition(2, a),
                                        gridActorPosition(0, b), gridActorPosition(1, b), gridActorPosition(2, b));
}

bool OrvintEngine::xyzCanSeexyz(double x1, double y1, double z1, double x2, double y2, double z2) {
    return IsometricUtils::xyzCanSeexyz(x1, y1, z1, x2, y2, z2);
}

std::int32_t OrvintEngine::getTileSightRadius() {
    const auto& map = IsometricUtils::sightMap();
    return map ? map->tileSightRadius : -1;
}

std::vector<std::int32_t> OrvintEngine::exportSightMap() {
    const auto& map = DrawStack::state().currentMap;
    if (map) return map->exportSightMap();
    // No map keeps a sight map to export: without one the answer is the map's own.
    IsoErrors::report("MN0X", "exportSightMap deprecated...");
    return {};
}

void OrvintEngine::forceRegenerate() {
    if (const auto& map = DrawStack::state().currentMap) map->doImport = false;
}

// ---- camera and view box ----

bool OrvintEngine::isMovingCamera() {
    return DrawStack::state().movingCamera || (worldCamera() && VCamera::state().movingCamera);
}
std::int32_t OrvintEngine::getCameraSector() { return DrawStack::state().cameraSector; }

void OrvintEngine::setCameraSector(std::int32_t n, double seconds) {
    if (!worldCamera()) {
        DrawStack::setCameraSector(n, seconds);
        return;
    }
    auto sector = worldCameraSector(n, "DS11");
    if (!sector) return;
    DrawStack::state().cameraSector = n;
    // The world's own step may have begun the glide to this sector already: restarted, it would
    // jerk back along its course.
    if (VCamera::state().currentSector == sector) return;
    VCamera::setCameraToSector(sector, !(seconds >= 0.01) || !std::isfinite(seconds));
}

double OrvintEngine::getCameraSectorX(std::int32_t n) {
    if (!worldCamera()) return DrawStack::getCameraSectorX(n);
    auto s = worldCameraSector(n, "DS13");
    return s ? s->cameraX : 0;
}
double OrvintEngine::getCameraSectorY(std::int32_t n) {
    if (!worldCamera()) return DrawStack::getCameraSectorY(n);
    auto s = worldCameraSector(n, "DS15");
    return s ? s->cameraY : 0;
}
double OrvintEngine::getCameraSectorZ(std::int32_t n) {
    if (!worldCamera()) return DrawStack::getCameraSectorZ(n);
    auto s = worldCameraSector(n, "DS17");
    return s ? s->cameraZ : 0;
}
std::int32_t OrvintEngine::getCameraX() { return DrawStack::state().cameraX; }
std::int32_t OrvintEngine::getCameraY() { return DrawStack::state().cameraY; }
std::int32_t OrvintEngine::getCameraZ() { return DrawStack::state().cameraZ; }
void OrvintEngine::setCameraX(std::int32_t v) { DrawStack::setCameraX(v); }
void OrvintEngine::setCameraY(std::int32_t v) { DrawStack::setCameraY(v); }
void OrvintEngine::setCameraZ(std::int32_t v) { DrawStack::setCameraZ(v); }

void OrvintEngine::moveCameraToXYZ(std::int32_t x, std::int32_t y, std::int32_t z, double seconds) {
    DrawStack::moveCameraToXYZ(x, y, z, seconds);
}

// The same call as moveCameraToXYZ: the draw stack's own second road takes a speed, not seconds.
void OrvintEngine::moveCameraToXYZ2(std::int32_t x, std::int32_t y, std::int32_t z, double seconds) {
    DrawStack::moveCameraToXYZ(x, y, z, seconds);
}

std::int32_t OrvintEngine::getViewWidth() { return DrawStack::state().viewWidth; }
std::int32_t OrvintEngine::getViewHeight() { return DrawStack::state().viewHeight; }
std::int32_t OrvintEngine::getViewDepth() { return DrawStack::state().viewDepth; }
void OrvintEngine::setViewWidth(std::int32_t v) { DrawStack::setViewWidth(v); }
void OrvintEngine::setViewHeight(std::int32_t v) { DrawStack::setViewHeight(v); }
void OrvintEngine::setViewDepth(std::int32_t v) { DrawStack::setViewDepth(v); }
void OrvintEngine::setDrawFrame(bool flag) { DrawStack::state().drawFrame = flag; }
void OrvintEngine::setFrameColor(std::int32_t colour) { DrawStack::state().frameColor = colour; }
// In a world the VCamera shows, the draw stack's camera stands wherever a bucket scene left it: the
// point is projected as the world places its actors, less the engine camera the VCamera moves.
double OrvintEngine::drawActorX(double x, double y, double z) {
    if (!worldCamera()) return DrawStack::drawActorX(x, y, z);
    return MapNode::state().currentMap->origin_x() + (x - y) - com::quorbel::behavior::Script::getScreenX();
}
double OrvintEngine::drawActorY(double x, double y, double z) {
    if (!worldCamera()) return DrawStack::drawActorY(x, y, z);
    return MapNode::state().currentMap->origin_y() + 0.5 * (y + x) - z - com::quorbel::behavior::Script::getScreenY();
}

// ---- player position and walls ----

void OrvintEngine::updatePlayerPosition(const ActorPtr& actor, bool force) {
    if (sectorActorsGiven("updatePlayerPosition", actor)) MapDrawStack::updatePlayerPosition(actor, force);
}

void OrvintEngine::initializePlayerPosition(const ActorPtr& actor) { MapDrawStack::initializePlayerPosition(actor); }

void OrvintEngine::optimizeWalls() {
    DrawStack::optimizeWalls();
    // By index, the length read again after each line: a trace handler may change the registry.
    const auto& registry = IsometricActor::state().isometricRegistry;
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const ActorPtr actor = registry[i];
        TRACE_CLASS("OrvintEngine", actor ? actor->toString() : std::string("null"));
    }
}
