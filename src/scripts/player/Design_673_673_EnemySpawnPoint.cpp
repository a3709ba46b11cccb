// Sections: construction and init · locations · spawning · waking · registration
#include "scripts/player/Design_673_673_EnemySpawnPoint.h"

#include "scripts/player/SectorQuery.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/RoomLayer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::truncTo;
using SpawnPoint = Design_673_673_EnemySpawnPoint;

namespace {

// The display name under which the behaviour addresses itself through say; it also heads the error
// report for a missing spawn type.
const char* const SPAWN_BEHAVIOUR = "Enemy Spawn Point";

// Anything that is not a list counts as length 0, so callers need no type check before asking.
std::size_t lengthOf(const Dynamic& list) {
    auto a = list.isArray() ? list.getArray() : nullptr;
    return a ? a->size() : 0;
}

// A delay in seconds as whole milliseconds; NaN and huge values pass the integer cut.
double millis(double seconds) { return truncTo<std::int32_t>(1000 * seconds); }

}  // namespace

// --- construction and init ---

SpawnPoint::Design_673_673_EnemySpawnPoint(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Display names on the left, field names on the right; apart from "actor", the right-hand
    // names are the ones registered at the end and have to stay equal to them.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Spawn This", "_SpawnThis"},
        {"Coordinate List", "_CoordinateList"},
        {"Coordinate", "_Coordinate"},
        {"r", "_r"},
        {"c", "_c"},
        {"Spawn Probability", "_SpawnProbability"},
        {"l", "_l"},
        {"My Row", "_MyRow"},
        {"My Column", "_MyColumn"},
        {"My Level", "_MyLevel"},
        {"r2", "_r2"},
        {"c2", "_c2"},
        {"x", "_x"},
        {"y", "_y"},
        {"z", "_z"},
        {"Current Sector", "_CurrentSector"},
        {"Min Number of Spawns", "_MinNumberofSpawns"},
        {"Max Number of Spawns", "_MaxNumberofSpawns"},
        {"Temp Coordinate List", "_TempCoordinateList"},
        {"N", "_NVar"},
        {"M", "_M"},
        {"Spawn Poll Resolution", "_SpawnPollResolution"},
        {"awake", "_awake"},
        {"Spawn Wait", "_SpawnWait"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

// Starts the poll for the behaviour's whole life; sleeping only makes poll return early. The
// interval is read once here, so a later change of _SpawnPollResolution does not alter the running
// timer; the default 1 gives 1000 ms. The callback holds a weak pointer, so the timer does not
// keep the behaviour alive and does nothing once it is gone.
void SpawnPoint::init() {
    std::weak_ptr<SpawnPoint> weak = std::static_pointer_cast<SpawnPoint>(shared_from_this());
    runPeriodically(millis(_SpawnPollResolution), Dynamic::function([weak](DynamicArray&) {
                        if (auto me = weak.lock()) me->poll();
                        return Dynamic();
                    }),
                    getActor());
}

void SpawnPoint::forwardMessage(const std::string&) {}

void SpawnPoint::sayToSelf(const char* event) {
    if (auto actor = getActor()) actor->say(SPAWN_BEHAVIOUR, event, Dynamic());
}

// A disabled or sleeping spawn point takes no random draw. With an even draw from 0 to 1, the
// default probability of 0.01 passes about once in 100 polls.
void SpawnPoint::poll() {
    auto wrapper = getWrapper();
    if (!wrapper || !wrapper->enabled || !_awake) return;
    if (Script::randomFloat() < _SpawnProbability) sayToSelf("_customEvent_doSpawn");
}

// --- locations ---

void SpawnPoint::_customEvent_Initialize() {
    std::weak_ptr<SpawnPoint> weak = std::static_pointer_cast<SpawnPoint>(shared_from_this());
    // The marker search runs 10 ms after "Initialize", not inside it; until then doSpawn sees
    // whatever _CoordinateList already held.
    runLater(10, Dynamic::function([weak](DynamicArray&) {
                 auto me = weak.lock();
                 if (!me) return Dynamic();
                 // Without a spawn type the markers are not even collected; the error report names
                 // the actor, so the level's faulty spawn point can be found.
                 if (me->_SpawnThis.getObjectAs<com::quorbel::models::actor::ActorType>()) {
                     me->sayToSelf("_customEvent_findCoordinates");
                 } else {
                     auto actor = me->getActor();
                     OrvintEngine::userError(SPAWN_BEHAVIOUR, "Spawn Point " + (actor ? actor->toString() : "null") +
                                                                  " has no spawn type defined.");
                 }
                 return Dynamic();
             }),
             getActor());
}

// Rebuilds the cell list from scratch, so a second call replaces the earlier cells and does not
// add to them.
void SpawnPoint::_customEvent_findCoordinates() {
    auto self = getActor();
    DynamicArray found;
    auto markers = Script::getActorsOfType(Script::getActorType(MARKER_TYPE));
    if (markers && self) {
        for (const auto& m : markers->items) {
            // Dead markers and those of other sectors are left out; this is what ties the spawn
            // point to its own sector.
            if (!m || !m->isAlive() || !OrvintEngine::sameSectorAs(self, m)) continue;
            // A cell is stored as row, column, level, taken from grid axes 1, 0 and 2. doSpawn
            // reads the parts by index, so the order must stay the same in both places.
            found.push_back(Dynamic::array({
                Dynamic(OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, m))),
                Dynamic(OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, m))),
                Dynamic(OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, m))),
            }));
        }
    }
    _CoordinateList = Dynamic::array(std::move(found));
    // With no marker found, the previous _Coordinate stays, because back() on an empty list is
    // undefined.
    _Coordinate = _CoordinateList.getArray()->empty() ? _Coordinate : _CoordinateList.getArray()->back();
}

// --- spawning ---

void SpawnPoint::_customEvent_doSpawn() {
    // The group size is drawn anew for each spawn, from the two bounds cut to whole numbers; with
    // both at the default 1 it is a single enemy.
    _NVar = Script::randomInt(truncTo<std::int32_t>(_MinNumberofSpawns), truncTo<std::int32_t>(_MaxNumberofSpawns));
    // No partial spawns: too few locations for the group spawns nothing.
    if (!_CoordinateList.isArray() || static_cast<double>(lengthOf(_CoordinateList)) < _NVar) return;
    // A new outer list, so that erasing used cells below leaves _CoordinateList whole for the next
    // spawn.
    _TempCoordinateList = Dynamic::array(DynamicArray(*_CoordinateList.getArray()));
    auto type = _SpawnThis.getObjectAs<com::quorbel::models::actor::ActorType>();
    auto self = getActor();
    // Without a type nothing is made, and the engine's last created actor is someone else's.
    if (!type) {
        TRACE("Enemy Spawn Point: doSpawn: \"Spawn This\" is no actor type; nothing spawned");
        return;
    }
    // Draws cells without replacement: with cells A, B, C and a group of 2, drawing m = 1 uses B
    // and leaves A, C for the second enemy, so no list entry is used twice in one group.
    for (int i = 0; i < _NVar; ++i) {
        auto& free = *_TempCoordinateList.getArray();
        // The length check above already covers the group; this keeps randomInt from being asked
        // for 0 to -1 should the list have shrunk during the loop.
        if (free.empty()) break;
        const std::int32_t m = Script::randomInt(0, static_cast<std::int32_t>(free.size()) - 1);
        _M = m;
        _Coordinate = free[static_cast<std::size_t>(m)];
        // A malformed cell does not stop the spawn: each missing part counts as 0.
        const auto cell = _Coordinate.isArray() ? _Coordinate.getArray() : nullptr;
        auto part = [&](std::size_t k) {
            return cell && k < cell->size() ? platform::core::scriptNumber((*cell)[k]) : 0.0;
        };
        // The level's strip lies level grid widths along the scene's x: an upper marker's enemy
        // appears on its own level, not on level 0.
        _x = Script::getTileWidth() * part(1) + part(2) * OrvintEngine::getDimension(0);
        // With tiles 32 by 32 and a grid width of 640, the cell [2, 3, 1] gives x = 32 * 3 + 1 *
        // 640 = 736 and y = 32 * 2 = 64.
        _y = Script::getTileHeight() * part(0);
        _CurrentSector = sectorquery::sectorOf(self);
        // The new enemy is fetched as the engine's last created actor, so nothing that creates an
        // actor may come between these two calls.
        room_layer::createRecycledActor(type, _x, _y);
        auto enemy = Script::getLastCreatedActor();
        if (enemy) {
            // Joined after its start-up: making an actor isometric starts its sector list afresh,
            // so a sector added before "Initialize" was lost (or, on a new actor, refused).
            enemy->shout("_customEvent_Initialize", Dynamic());
            OrvintEngine::addSector(enemy, _CurrentSector);
            // Waking comes last, when the enemy is started up and in its sector; an enemy without
            // this behaviour is left as it is.
            if (enemy->hasBehavior("Enemy Manager")) enemy->say("Enemy Manager", "_customEvent_awaken", Dynamic());
        }
        // The list is fetched again and its size checked because the enemy's events may have run
        // other code since the draw. The local m is used, not the member _M, for the same reason.
        auto& left = *_TempCoordinateList.getArray();
        if (static_cast<std::size_t>(m) < left.size()) left.erase(left.begin() + m);
    }
}

// --- waking ---

void SpawnPoint::_customEvent_awaken() {
    // Only the flag is delayed: the default _SpawnWait of 0.2 gives 200 ms, after which the polls
    // that are already running begin to draw.
    std::weak_ptr<SpawnPoint> weak = std::static_pointer_cast<SpawnPoint>(shared_from_this());
    runLater(millis(_SpawnWait), Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->_awake = true;
                 return Dynamic();
             }),
             getActor());
}

// Compares the spawn point's sector with the camera's. Sleep takes effect at once, while waking
// goes through the delayed awaken event. poll does not look at the sector itself, so _awake
// follows the camera only as often as this event is run.
void SpawnPoint::_customEvent_CheckPlayerSector() {
    auto self = getActor();
    const double s = sectorquery::sectorOf(self);
    const double c = OrvintEngine::getCameraSector();
    const std::string who = self ? self->toString() : "null";
    if (s != c) {
        TRACE(who + " sleepy time...");
        _awake = false;
    } else if (!_awake) {
        TRACE(who + " activates!");
        sayToSelf("_customEvent_awaken");
    }
}

}  // namespace scripts

// --- registration ---

using scripts::Design_673_673_EnemySpawnPoint;

ORVINT_REGISTER_CLASS(Design_673_673_EnemySpawnPoint, "scripts.Design_673_673_EnemySpawnPoint",
                      com::quorbel::behavior::ActorScript) {
    using S = Design_673_673_EnemySpawnPoint;
    // make_shared matters here: init and the delayed events call shared_from_this, which needs an
    // object already owned by a shared pointer.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // The events that the class says to itself are looked up by these strings, so a renamed method
    // needs its text changed here and in the sayToSelf calls.
    c.field("_SpawnThis", &S::_SpawnThis)
        .field("_CoordinateList", &S::_CoordinateList)
        .field("_Coordinate", &S::_Coordinate)
        .field("_r", &S::_r)
        .field("_c", &S::_c)
        .field("_SpawnProbability", &S::_SpawnProbability)
        .field("_l", &S::_l)
        .field("_MyRow", &S::_MyRow)
        .field("_MyColumn", &S::_MyColumn)
        .field("_MyLevel", &S::_MyLevel)
        .field("_r2", &S::_r2)
        .field("_c2", &S::_c2)
        .field("_x", &S::_x)
        .field("_y", &S::_y)
        .field("_z", &S::_z)
        .field("_CurrentSector", &S::_CurrentSector)
        .field("_MinNumberofSpawns", &S::_MinNumberofSpawns)
        .field("_MaxNumberofSpawns", &S::_MaxNumberofSpawns)
        .field("_TempCoordinateList", &S::_TempCoordinateList)
        .field("_NVar", &S::_NVar)
        .field("_M", &S::_M)
        .field("_SpawnPollResolution", &S::_SpawnPollResolution)
        .field("_awake", &S::_awake)
        .field("_SpawnWait", &S::_SpawnWait)
        .method("_customEvent_Initialize", &S::_customEvent_Initialize)
        .method("_customEvent_findCoordinates", &S::_customEvent_findCoordinates)
        .method("_customEvent_doSpawn", &S::_customEvent_doSpawn)
        .method("_customEvent_awaken", &S::_customEvent_awaken)
        .method("_customEvent_CheckPlayerSector", &S::_customEvent_CheckPlayerSector);
}
