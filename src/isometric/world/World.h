// The world registry of the running game: the registered mobiles (numbered as they register), the
// registered game objects and the map being played, stepped once per logic step. One current
// world (`World.currentWorld`), made by `initialize` when a game begins; mobiles and objects made
// while maps load wait in static lists until then. Main thread. Called by the scripting facade
// (`worldUpdate`), the map loading, the characters and the isometric actors' death listener.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class MapNode;
class Mobile;
class Projectile;
class VObject;
class VGraphNode;

class World : public platform::core::Object {
public:
    World() = default;

    // Seconds of each half of the black fade of a change of map.
    static constexpr double CHANGE_MAP_FADE = 0.2;

    // ---- fields ----
    std::vector<std::shared_ptr<Mobile>> mob_registry;   // in registration order
    std::vector<std::shared_ptr<VObject>> obj_registry;  // in registration order
    std::shared_ptr<MapNode> map;                        // the map being played
    std::int32_t nextMobVNUM = 0;

    struct State {
        std::shared_ptr<World> currentWorld;
        // Waiting lists for the next world (registerMobile_0, registerObject_0).
        std::vector<std::shared_ptr<Mobile>> mob_registry_0;
        std::vector<std::shared_ptr<VObject>> obj_registry_0;
    };
    static State& state();
    static void resetStatics();
    // Null until the first initialize.
    static std::shared_ptr<World> currentWorld() { return state().currentWorld; }

    // A new current world; every waiting mobile and object moves into it in waiting order.
    static void initialize();
    // Appends the mobile and numbers it (getNextMobVNUM). Null does nothing.
    void registerMobile(const std::shared_ptr<Mobile>& mobile);
    // Appends the mobile to the waiting list; its vnum stays as it is (-1).
    static void registerMobile_0(const std::shared_ptr<Mobile>& mobile);
    void registerObject(const std::shared_ptr<VObject>& object);
    static void registerObject_0(const std::shared_ptr<VObject>& object);
    // The next mobile number; counts up by one.
    std::int32_t getNextMobVNUM();
    // Disables the mobile, takes it off its map and out of the list (first occurrence). A mobile
    // not in the list is left alone: its death listener and `Mobile.clear` both unregister it.
    void unregisterMobile(const std::shared_ptr<Mobile>& mobile);
    // Appends to / removes the first same entry from the projectile list of the world's map;
    // nothing without a map.
    void registerProjectile(const std::shared_ptr<Projectile>& projectile);
    void unregisterProjectile(const std::shared_ptr<Projectile>& projectile);
    // Makes the map the world's map (trace "World is now map " + name), enables every registered
    // mobile of that map and drops every object of it.
    void setMap(const std::shared_ptr<MapNode>& map);
    // Leaves the world's map for `map`, arriving at grid (gx, gy, gz): traces "Transition to ...",
    // keeps the arrival point and the player's state and direction in Player's save_ fields, kills
    // the player's actor, disables the old map's mobiles, kills its projectiles, lets go of its
    // objects' actors, makes `map` the world's map and reloads the scene with a 0.2 s black fade
    // out and in. A null map does nothing.
    void changeMap(const std::shared_ptr<MapNode>& map, double gx, double gy, double gz);
    // One world step, nothing while the engine is paused: the player (position, update), every
    // registered mobile, every projectile of the map, every object of the map, every active cell.
    // Each list is walked over a copy, skipping entries that left it meanwhile; a change of map
    // during the step ends it.
    void update();
    // update() of the current world; nothing before the first initialize.
    static void globalUpdate();

private:
    // The step's copies, kept so that a running scene's step allocates nothing; a step started
    // from inside a step (a script calling worldUpdate) is skipped, as it would walk them twice.
    std::vector<std::shared_ptr<Mobile>> stepMobiles;
    std::vector<std::shared_ptr<Projectile>> stepProjectiles;
    std::vector<std::shared_ptr<VObject>> stepObjects;
    std::vector<std::shared_ptr<VGraphNode>> stepTiles;
    bool stepping = false;
};
