#include "isometric/world/World.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Dynamic.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;

World::State& World::state() {
    static State s;
    return s;
}

void World::resetStatics() { state() = State{}; }

namespace {
template <class T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == item; });
}
template <class T>
void removeFirst(std::vector<std::shared_ptr<T>>& list, const T* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == item; });
    if (it != list.end()) list.erase(it);
}
std::string num(double v) { return platform::core::numberToString(v); }
}  // namespace

void World::initialize() {
    auto& s = state();
    s.currentWorld = std::make_shared<World>();
    // Taken first: registering may queue nothing new, but the lists must not be walked while
    // they change.
    auto mobiles = std::move(s.mob_registry_0);
    auto objects = std::move(s.obj_registry_0);
    s.mob_registry_0.clear();
    s.obj_registry_0.clear();
    for (const auto& m : mobiles) s.currentWorld->registerMobile(m);
    for (const auto& o : objects) s.currentWorld->registerObject(o);
}

void World::registerMobile(const std::shared_ptr<Mobile>& mobile) {
    if (!mobile) return;
    mob_registry.push_back(mobile);
    mobile->vnum = getNextMobVNUM();
}

void World::registerMobile_0(const std::shared_ptr<Mobile>& mobile) {
    if (mobile) state().mob_registry_0.push_back(mobile);
}

void World::registerObject(const std::shared_ptr<VObject>& object) {
    if (object) obj_registry.push_back(object);
}

void World::registerObject_0(const std::shared_ptr<VObject>& object) {
    if (object) state().obj_registry_0.push_back(object);
}

std::int32_t World::getNextMobVNUM() { return nextMobVNUM++; }

void World::unregisterMobile(const std::shared_ptr<Mobile>& mobile) {
    // The death listener and Mobile.clear both come here: the second call finds nothing to do.
    if (!mobile || !contains(mob_registry, mobile.get())) return;
    mobile->disable();
    mobile->pullFromMap();
    removeFirst(mob_registry, mobile.get());
}

void World::registerProjectile(const std::shared_ptr<Projectile>& projectile) {
    if (projectile && map) map->projectiles.push_back(projectile);
}

void World::unregisterProjectile(const std::shared_ptr<Projectile>& projectile) {
    if (projectile && map) removeFirst(map->projectiles, projectile.get());
}

void World::setMap(const std::shared_ptr<MapNode>& newMap) {
    if (!newMap) {
        TRACE_CLASS("World", "setMap: null map");
        return;
    }
    TRACE_CLASS("World", "World is now map " + newMap->name);
    map = newMap;
    const auto mobiles = mob_registry;
    for (const auto& m : mobiles) {
        if (m && m->map.lock() == newMap) m->enable();
    }
    const auto objects = newMap->objects;
    for (const auto& o : objects) {
        if (o) o->drop();
    }
}

namespace {

// An arrival point inside a cell the player may not stand in (a room's exit keeps her column, so
// she may arrive in the wall beside the gap she is to come through) moves to the nearest point of
// a neighbouring cell she may stand in, on its level; made inside the wall she could never move.
void intoAStandableCell(const MapNode& map, double& gx, double& gy, double gz) {
    const auto here = map.nodeAtGridXYZ(gx, gy, gz);
    if (here && VGraphNode::isOccupiableType(here->nodeType)) return;
    const double tile = map.tileSize;
    if (!(tile > 0) || map.tileDepth == 0) return;
    const auto row = static_cast<std::int32_t>(std::floor(gy / tile));
    const auto column = static_cast<std::int32_t>(std::floor(gx / tile));
    const auto level = static_cast<std::int32_t>(std::floor(gz / map.tileDepth));
    // Just inside the cell's edge, so the point's own cell is that one.
    const double inset = 0.01;
    double bestX = gx, bestY = gy, best = -1;
    for (std::int32_t r = row - 1; r <= row + 1; ++r) {
        for (std::int32_t c = column - 1; c <= column + 1; ++c) {
            const auto n = map.nodeAtGrid(r, c, level);
            if (!n || !VGraphNode::isOccupiableType(n->nodeType)) continue;
            const double x = std::clamp(gx, c * tile + inset, (c + 1) * tile - inset);
            const double y = std::clamp(gy, r * tile + inset, (r + 1) * tile - inset);
            const double d = (x - gx) * (x - gx) + (y - gy) * (y - gy);
            if (best < 0 || d < best) bestX = x, bestY = y, best = d;
        }
    }
    gx = bestX;
    gy = bestY;
}

}  // namespace

void World::changeMap(const std::shared_ptr<MapNode>& newMap, double gx, double gy, double gz) {
    if (!newMap) {
        TRACE_CLASS("World", "changeMap: null map");
        return;
    }
    intoAStandableCell(*newMap, gx, gy, gz);
    TRACE_CLASS("World", "Transition to " + newMap->name + " at " + num(gx) + "," + num(gy) + "," + num(gz));
    auto& p = Player::state();
    p.save_gx = gx;
    p.save_gy = gy;
    p.save_gz = gz;
    if (auto va = p.vactor) {
        std::shared_ptr<VAState> current = !va->stateQueue.empty() ? va->stateQueue.front() : va->idleState;
        p.save_state = current ? std::optional<std::string>(current->name) : std::nullopt;
        p.save_dir = va->direction;
        p.save_state_transition = true;
        va->killMe();
        p.vactor.reset();
    } else {
        p.save_state_transition = true;
    }

    if (const auto old = map) {
        const auto mobiles = mob_registry;
        for (const auto& m : mobiles) {
            if (m && m->map.lock() == old) m->disable();
        }
        // Killing a projectile takes it off the list; a copy keeps the walk whole, and what
        // stays behind (a projectile whose actor is gone already) is let go all the same.
        const auto projectiles = old->projectiles;
        for (const auto& pr : projectiles) {
            if (pr) pr->kill();
        }
        old->projectiles.clear();
        // The objects' actors go with the scene; drop makes new ones when the map is back.
        for (const auto& o : old->objects) {
            if (o) o->vactor.reset();
        }
    }
    map = newMap;
    // The HUD keeps the cards on screen and what the player carries for the room's reload.
    Script::sayToScene("HUD Behavior", "_customEvent_SaveCards", Dynamic::array());
    Script::reloadCurrentScene(Script::createFadeOut(CHANGE_MAP_FADE, Dynamic(0)),
                               Script::createFadeIn(CHANGE_MAP_FADE, Dynamic(0)));
}

namespace {
// Walks a copy of `list` in `scratch` (emptied afterwards, its capacity kept), skipping entries
// that left `list` meanwhile when `skipGone`.
template <class T, class F>
void walkCopy(const std::vector<std::shared_ptr<T>>& list, std::vector<std::shared_ptr<T>>& scratch, bool skipGone,
              F step) {
    scratch.assign(list.begin(), list.end());
    for (const auto& e : scratch) {
        if (e && (!skipGone || contains(list, e.get()))) step(*e);
    }
    scratch.clear();
}
}  // namespace

void World::update() {
    if (Engine::state().paused || stepping) return;
    stepping = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping};

    // A change of map (the player reaching an exit) ends the step: the new map is not loaded yet
    // and the old one's projectiles are gone.
    const auto current = map;
    // A player whose actor is gone (a lethal hit recycles it) has left the world until the room is
    // loaded again: stepping her VActor, whose physics left with the actor, would report each step.
    if (auto player = Player::state().vactor) {
        if (const auto owner = player->owner.lock(); !owner || owner->isAlive()) {
            MapDrawStack::updatePlayerPosition(owner, false);
            Player::update();
        }
    }
    // Each walk over a copy: an update may kill or unregister what it walks (a mobile's death
    // unregisters it, a projectile's hit removes it); what left meanwhile is skipped.
    if (map != current) return;
    walkCopy(mob_registry, stepMobiles, true, [](Mobile& m) { m.update(); });
    if (!current || map != current) return;
    walkCopy(current->projectiles, stepProjectiles, true, [](Projectile& p) { p.update(); });
    if (map != current) return;
    walkCopy(current->objects, stepObjects, true, [](VObject& o) { o.update(); });
    if (map != current) return;
    walkCopy(current->activeTiles, stepTiles, false, [](VGraphNode& t) { t.update(); });
}

void World::globalUpdate() {
    if (auto world = state().currentWorld) world->update();
}

ORVINT_STATIC_STATE(World, "World");

ORVINT_REGISTER_CLASS(World, "World", platform::core::Object) {
    auto& s = World::state();
    c.field("mob_registry", &World::mob_registry)
        .field("obj_registry", &World::obj_registry)
        .field("map", &World::map)
        .field("nextMobVNUM", &World::nextMobVNUM)
        .method("registerMobile", &World::registerMobile)
        .method("registerObject", &World::registerObject)
        .method("getNextMobVNUM", &World::getNextMobVNUM)
        .method("unregisterMobile", &World::unregisterMobile)
        .method("registerProjectile", &World::registerProjectile)
        .method("unregisterProjectile", &World::unregisterProjectile)
        .method("setMap", &World::setMap)
        .method("changeMap", &World::changeMap)
        .method("update", &World::update)
        .staticField("currentWorld", &s.currentWorld)
        .staticField("mob_registry_0", &s.mob_registry_0)
        .staticField("obj_registry_0", &s.obj_registry_0)
        .staticMethod("initialize", &World::initialize)
        .staticMethod("registerMobile_0", &World::registerMobile_0)
        .staticMethod("registerObject_0", &World::registerObject_0)
        .staticMethod("globalUpdate", &World::globalUpdate);
}
