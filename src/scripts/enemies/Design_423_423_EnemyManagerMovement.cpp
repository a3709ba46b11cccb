// The monster's movement: the walking step with its floor test, the wisp's hover along its facing,
// the damping of "idle" and "attack", waypoints (the player, or the cells of a path) and facing.
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/nav/AITools.h"
#include "isometric/ui/EasyMath.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::floorTo;

namespace {

// Has to agree with codeOfAngle: 0 degrees is "3" and (1, 0), 90 is "1" and (0, 1). The diagonals
// use 0.707 so that their length stays about 1 and a wisp flies no faster along them.
struct Heading {
    const char* code;
    double x, y;
};

// The wisp's unit heading of each facing.
constexpr Heading HEADINGS[] = {
    {"3", 1, 0},  {"2", 0.707, 0.707},   {"1", 0, 1},  {"4", -0.707, 0.707},
    {"7", -1, 0}, {"8", -0.707, -0.707}, {"9", 0, -1}, {"6", 0.707, -0.707},
};

void playSfx2(const Dynamic& sound, double window) {
    if (!sound.hasValue()) return;
    Script::sayToScene("Jukebox", "_customBlock_play_sfx2", Dynamic::array(DynamicArray{sound, Dynamic(window)}));
}

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// A null actor, empty data and data of another kind all give false.
bool hasVActor(const std::shared_ptr<com::quorbel::models::Actor>& a) {
    return a && std::dynamic_pointer_cast<VActor>(a->orvintData) != nullptr;
}

// A cell of the current map one can stand on, at grid (x, y) on a level.
bool walkableCell(double x, double y, double level) {
    // Without a map, or with a number that is not finite, no cell counts as walkable, so the
    // caller stops the walker. The level becomes a height through the tile depth: at a depth of
    // 32, level 2 is looked up at 64.
    const auto& map = MapNode::state().currentMap;
    if (!map || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(level)) return false;
    const auto cell = map->nodeAtGridXYZ(x, y, level * map->tileDepth);
    return cell && cell->nodeIsWalkable();
}

}  // namespace

// Cuts the circle into eight slices of 45 degrees centred on the headings, each upper bound
// belonging to its slice: 22.5 is still "3", 23 is "2". Needs an angle from 0 to 360, for a
// negative one would pass the first test and give "3".
std::string Design_423_423_EnemyManager::codeOfAngle(double a) {
    if (a <= 22.5 || a > 337.5) return "3";
    if (a <= 67.5) return "2";
    if (a <= 112.5) return "1";
    if (a <= 157.5) return "4";
    if (a <= 202.5) return "7";
    if (a <= 247.5) return "8";
    if (a <= 292.5) return "9";
    return "6";
}

// Turns the actor to the nearest of the eight facings and keeps the angle in _A and the code in
// _dir2, even when no turn is needed. With sound set, the spotting sound goes with the turn.
void Design_423_423_EnemyManager::facePoint(double tx, double ty, bool sound) {
    auto actor = getActor();
    if (!actor) return;
    // Angles of walking space: the facing table maps the grid's directions to the codes seen on
    // screen.
    double cx = 0, cy = 0;
    walkCentre(actor, cx, cy);
    double a = EasyMath::angle_between_points(Dynamic("degrees"), Dynamic(tx), Dynamic(ty), Dynamic(cx), Dynamic(cy));
    // Left before _A and _dir2 are written, so a bad point keeps the last facing.
    if (!std::isfinite(a)) return traceSkip("facing point");
    // Brings the angle into codeOfAngle's range: -45 becomes 315, which is "6".
    if (a < 0) a += 360;
    _A = a;
    _dir2 = codeOfAngle(a);
    // This runs again and again during a walk; without the test the sound would be asked for at
    // every call, not only on a turn.
    if (direction() == _dir2) return;
    StateManager::setDirection(actor, _dir2);
    if (sound) playSfx2(_SpotPlayerSFX, 3);
}

void Design_423_423_EnemyManager::_customBlock_em_facepoint(double x, double y) { facePoint(x, y, false); }

void Design_423_423_EnemyManager::_customEvent_facePlayer() {
    if (auto p = player()) {
        double px = 0, py = 0;
        walkCentre(p, px, py);
        facePoint(px, py, true);
    }
}

void Design_423_423_EnemyManager::_customEvent_faceWaypoint() {
    auto actor = getActor();
    if (!actor) return;
    if (auto p = player()) {
        double ax = 0, ay = 0, px = 0, py = 0;
        walkCentre(actor, ax, ay);
        walkCentre(p, px, py);
        // Without pathfinding, or within one tile's width of the player, the waypoint becomes the
        // player's own point, so the last stretch runs straight at the player. Otherwise the
        // path's cell stays the target. With no player the old waypoint is faced.
        const bool refresh = _PathfindingSteps < 1 || std::hypot(ax - px, ay - py) < Script::getTileWidth();
        if (refresh) walkPoint(p, _WaypointX, _WaypointY);
    }
    facePoint(_WaypointX, _WaypointY, true);
}

void Design_423_423_EnemyManager::_customEvent_getMovin() { force("walk"); }

// Picks a target on entering the walk, since doWalk steers by _WaypointX and _WaypointY.
void Design_423_423_EnemyManager::_customEvent_initwalk() { sayOwn("updateWaypoint"); }

// Nothing to prepare: doWisp steers by the facing, not by a waypoint.
void Design_423_423_EnemyManager::_customEvent_initwispwalk() {}

// Chooses the next target. Without pathfinding it is the player's point; with it, a monster close
// to its waypoint takes the next cell of the path, and one farther off is sent straight for the
// player. A missing or used-up path leaves the waypoint as it is.
void Design_423_423_EnemyManager::_customEvent_updateWaypoint() {
    auto actor = getActor();
    auto p = player();
    if (!actor || !p) return;
    if (!(_PathfindingSteps > 0)) {
        walkPoint(p, _WaypointX, _WaypointY);
        return;
    }
    // Measured from the monster's own whole-pixel position, as the snapping test measures.
    double ax = 0, ay = 0, px = 0, py = 0;
    walkPoint(actor, ax, ay);
    walkPoint(p, px, py);
    const double d = std::hypot(ax - _WaypointX, ay - _WaypointY);
    // A quarter of a tile, so 16 for a tile 64 wide. Written as a negation so that a distance that
    // is not a number also falls back to the player.
    if (!(d < Script::getTileWidth() / 4.0)) {
        _WaypointX = px;
        _WaypointY = py;
        return;
    }
    if (_UpdatePath) {
        const std::string graph = Script::getValueForScene("General Game Manager", "_GraphName").toString();
        // Rows come before columns, the monster's cell before the player's: axis 1 turns y into a
        // row, axis 0 turns x into a column.
        const Dynamic path = AITools::findPath(graph, Script::getTilePosition(Dynamic(1), ay),
                                               Script::getTilePosition(Dynamic(0), ax),
                                               Script::getTilePosition(Dynamic(1), py),
                                               Script::getTilePosition(Dynamic(0), px), false);
        // A failed search keeps the earlier path and waypoint.
        if (!path.isArray()) return;
        _PathtoPlayer = path;
        // The first cell of a new path is dropped, so the walk begins with the second.
        if (auto list = path.getArray(); list && !list->empty()) list->erase(list->begin());
    }
    auto list = _PathtoPlayer.getArray();
    if (!list || list->empty()) return;
    const Dynamic entry = list->front();
    list->erase(list->begin());
    // An entry is (row, column), hence index 1 for x and 0 for y: (2, 3) with tiles of 32 by 32
    // gives x 96, y 64.
    const double wx = Script::getTileWidth() * platform::core::scriptNumber(entry.get(1));
    const double wy = Script::getTileHeight() * platform::core::scriptNumber(entry.get(0));
    if (!finite(wx, wy)) return traceSkip("waypoint");
    _WaypointX = wx;
    _WaypointY = wy;
    Script::sayToScene(
        "HUD Behavior", "_customBlock_hud_setmessage",
        Dynamic::array(DynamicArray{Dynamic("I'm going to " + platform::core::numberToString(_WaypointX) + "," +
                                            platform::core::numberToString(_WaypointY))}));
}

// More than a question: within an eighth of a tile's width it also puts the monster exactly on the
// waypoint. updateWaypoint then measures 0, under its quarter-tile limit, and moves on to the next
// cell.
bool Design_423_423_EnemyManager::_customBlock_em_nearwaypoint() {
    auto actor = getActor();
    if (!actor || !(_PathfindingSteps > 0)) return false;
    double ax = 0, ay = 0;
    walkPoint(actor, ax, ay);
    _d = std::hypot(ax - _WaypointX, ay - _WaypointY);
    if (!(Script::getTileWidth() / 8.0 > _d)) return false;
    setWalkPoint(actor, _WaypointX, _WaypointY);
    return true;
}

// Asleep, a monster's decisions stop but its state stays: a walk would go on for good along its
// last heading (a wisp, with no floor test, drifted out of its room into a corner; a walker kept
// chasing). So asleep, a walk step damps the velocity as idle does; waking walks on.
bool Design_423_423_EnemyManager::restsAsleep() {
    if (_awake) return false;
    _customEvent_doStop();
    return true;
}

void Design_423_423_EnemyManager::_customEvent_doWalk() {
    auto actor = getActor();
    if (!actor) return;
    if (restsAsleep()) return;
    // The snapping test stands first so that it runs even when _UpdatePath is set. The waypoint is
    // renewed before the monster is turned to it.
    if (_customBlock_em_nearwaypoint() || _UpdatePath) {
        sayOwn("updateWaypoint");
        shoutOwn("faceWaypoint");
    }
    double px = 0, py = 0;
    walkPoint(actor, px, py);
    // The walk follows the exact angle to the waypoint, not one of the eight facings. Here _A runs
    // from -180 to 180, unlike the 0 to 360 that facePoint leaves in it.
    _A = std::atan2(_WaypointY - py, _WaypointX - px) * EasyMath::DEGREES;
    _x = std::cos(_A / EasyMath::DEGREES);
    _y = std::sin(_A / EasyMath::DEGREES);
    // Looks a hundredth of the walking speed ahead: at speed 300 along (1, 0), 3 units to the
    // right.
    _FutureX = px + _WalkSpeed * _x / 100;
    _FutureY = py + _WalkSpeed * _y / 100;
    const double w = OrvintEngine::getDimension(0);
    if (w > 0) {
        // Levels lie side by side in x, each one strip wide. With strips of 192, an x of 250 is
        // level 1 at x 58.
        _x2 = std::fmod(std::floor(_FutureX), w);
        _lv = std::floor(_FutureX / w);
    } else {
        _x2 = _FutureX;
        _lv = 0;
    }
    // A monster an isometric actor type moves walks the map's own cells; others the floor grid.
    const bool floor =
        hasVActor(actor) ? walkableCell(_x2, _FutureY, _lv)
                         : OrvintEngine::getFloor(floorTo<std::int32_t>(_FutureY / Script::getTileHeight()),
                                                  floorTo<std::int32_t>(_x2 / Script::getTileWidth()),
                                                  floorTo<std::int32_t>(_lv));
    const double speed = _IsRunning ? _RunSpeed : _WalkSpeed;
    // No floor ahead stops both axes, so the monster does not slide along an edge.
    const double vx = floor ? _x * speed : 0;
    const double vy = floor ? _y * speed : 0;
    if (!finite(vx, vy)) return traceSkip("velocity");
    setWalkVelocity(actor, vx, vy);
    playSfx2(_WalkSFX, 1);
}

void Design_423_423_EnemyManager::_customEvent_doWisp() {
    auto actor = getActor();
    if (!actor) return;
    if (restsAsleep()) return;
    const std::string dir = direction();
    // A facing that is not in the table leaves _x and _y from the step before.
    for (const auto& h : HEADINGS) {
        if (dir == h.code) {
            _x = h.x;
            _y = h.y;
        }
    }
    const double speed = _IsRunning ? _RunSpeed : _WalkSpeed;
    const double vx = _x * speed;
    const double vy = _y * speed;
    if (!finite(vx, vy)) return traceSkip("velocity");
    setWalkVelocity(actor, vx, vy);
    playSfx2(_WalkSFX, 1);
}

void Design_423_423_EnemyManager::_customEvent_doStop() {
    auto actor = getActor();
    if (!actor) return;
    double vx = 0, vy = 0;
    walkVelocity(actor, vx, vy);
    vx *= _SlowingFactor;
    vy *= _SlowingFactor;
    if (!finite(vx, vy)) return traceSkip("velocity");
    // Repeated damping alone would never reach 0. With a factor of 0.5 a speed of 4 goes to 2,
    // then 1, then 0.5, which is cut to rest.
    if (std::hypot(vx, vy) < 1) vx = vy = 0;
    setWalkVelocity(actor, vx, vy);
}

}  // namespace scripts
