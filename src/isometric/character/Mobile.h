// A non-player character on a map: its type, character data, cell and sector, sounds, its engine
// and isometric actors while its map is current, and the brain its type names. The world updates
// it every step; its brain orders its actions (MobileActions.cpp).
#pragma once

#include "isometric/character/MobileIndexData.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VActor;
class CharacterData;
class MapNode;
class VGraphNode;
class Sector;
class MapSpecial;
class AIHandler;
class PlaceNode;
namespace com::quorbel::models {
class Actor;
}

class Mobile : public platform::core::Object {
public:
    Mobile() = default;

    std::shared_ptr<VActor> vactor;
    std::shared_ptr<CharacterData> charData;
    std::string name;
    std::weak_ptr<VGraphNode> node;
    std::weak_ptr<Sector> sector;
    platform::core::Dynamic soundMap = platform::core::Dynamic::map();
    std::shared_ptr<MobileIndexData> index;
    std::int32_t vnum = -1;       // its number in the current world; -1 while unregistered
    std::weak_ptr<MapNode> map;   // the map lists its mobiles
    // The cell the map placed it on.
    std::int32_t init_row = 0;
    std::int32_t init_col = 0;
    std::int32_t init_lvl = 0;
    std::int32_t ticks = 0;
    std::string displayName;
    bool gravity = true;
    bool movable = true;
    std::int32_t soundDelay = 500;
    double angle_hfov = 80;
    double angle_vfov = 60;
    double walk_speed = 0.375;
    // Specials that belong to the mobile; filled through field access by name only.
    std::vector<std::shared_ptr<MapSpecial>> mapSpecials;
    std::shared_ptr<AIHandler> brain;  // made at the first update as an enabled mobile
    std::shared_ptr<com::quorbel::models::Actor> actor;  // its engine actor while enabled
    std::shared_ptr<PlaceNode> pNode;  // settings `enable` applies to the engine actor; by name only
    // A walking step ran since the previous update took the flag; without one `update` brakes.
    bool in_moving_state = false;
    bool in_moving_state_temp = false;
    // MB12 and MB09 are said once: a mobile without a brain retries every step, silently after.
    bool brainFaultReported = false;

    // Makes the brain named by the type's `AIHandler` ("none": `AINull`) and initializes it; MB12
    // for a name no brain has.
    void initBrain();
    // The first of `mapSpecials` of that name, or null.
    std::shared_ptr<MapSpecial> getSpecialByName(const std::string& specialName) const;

    // `name` + "." + `vnum`; MB07 and `name` + ".ERR" without a number.
    std::string uniqueName();

    // A mobile of the kind: its name, display name, senses, speed, sounds (the same sound objects
    // under the same names) and a new character data from the kind's values. Registered with the
    // current world at once, or, with `registerNow` false (the map reader), put on the world's
    // waiting list without a number; without a current world it waits too.
    static std::shared_ptr<Mobile> create(const std::shared_ptr<MobileIndexData>& kind, bool registerNow = true);
    // Sets `map`, then `node` (MB06 and stop without that cell) and `sector` (MB05 and stop
    // without one), and joins the map's and the sector's mobile lists.
    void putInMap(const std::shared_ptr<MapNode>& map, std::int32_t row, std::int32_t column, std::int32_t level);
    // A timed step of this mobile: runs the member while the mobile lives (held weakly).
    platform::core::Dynamic later(void (Mobile::*step)());
    // The brain thinks a new task of that event (delay 0, normal priority); nothing without brain.
    void thinkEvent(const std::string& event);

    void makeStates(const std::shared_ptr<VActor>& vactor);

    // ---- actions (MobileActions.cpp): each forces a state and schedules its later steps on the
    // engine actor; a step that comes due after `disable` finds no actor and does nothing ----
    // MB11 without an actor; remembers the target, enters "walk" and takes the first step.
    void startWalkingTo(double x, double y);
    // One step toward the remembered target; within a pixel the brain thinks "arrived".
    void do_walk();
    // The brain thinks "walkscan" while it remembers a "targetVA".
    void scan_on_frame_while_walking();
    // Stops moving; with the flag (any value: true or a non-zero number, null true) back to "idle".
    void stop_walk(bool toIdle = true);
    void setDirectionToPoint(double x, double y);
    // Closing in: with move points for a blow and the remembered "targetVA" in reach, "attack" and
    // the blow 400 ms later (`do_stand_and_strike`: after the strike warm-up).
    void do_walk_and_strike();
    void do_stand_and_strike();
    void do_strike();
    void end_strike();
    // Turns, enters "shoot", shoots 400 ms later and may shoot again after the type's delay.
    void shootToward(double x, double y, double z);
    // The type's projectile, from one projectile width along the line to the remembered point,
    // at the projectile's speed; back to "idle" after the strike time. A point without direction
    // (the mobile's own) launches nothing and still ends; no projectile made: stays in "shoot".
    void do_shoot();
    void resume_shoot();
    // "dmg" for max(stun, 65) ms and as many world steps of stun (never shortening one running).
    void start_damage(double stun = 0);
    void end_damage();
    // The reach of a blow between two actors on the current map.
    static bool inReach(const VActor& striker, const VActor& target);
    // Unregisters the mobile from the current world (nothing without one).
    void clear();
    // One world step: ticks and move-point refresh, then, with an actor, braking, the actor's
    // update and either a step of stun or a thought (the brain made first when there is none).
    void update();
    // Creates the engine and isometric actors on the current map, which must be the mobile's
    // (MB00, MB01, MB06, MB08, MB02, MB03, MB04 stop it where they arise).
    void enable();
    // Lets go of both actors (the isometric actor's physics cleared first); the brain, the data
    // and the map lists stay.
    void disable();
    // Takes the mobile out of its sector's and its map's mobile lists and clears `map`.
    void pullFromMap();
};
