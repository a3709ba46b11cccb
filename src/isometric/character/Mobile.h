// A non-player character on a map: its isometric actor, character data, cell and sector, sounds
// and type. This file holds the members the isometric actors and the world call; the brains and
// the character rules come with the characters work.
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

    void makeStates(const std::shared_ptr<VActor>& vactor);
    void do_walk();
    void scan_on_frame_while_walking();
    void start_damage(std::int32_t stun = 0);
    // Unregisters the mobile from the current world (nothing without one).
    void clear();
    // One world step (the brain's think and the actor's update).
    void update();
    // Creates the engine and isometric actors (in the current map).
    void enable();
    // Lets go of both actors (the isometric actor's physics cleared first); the brain, the data
    // and the map lists stay.
    void disable();
    // Takes the mobile out of its sector's and its map's mobile lists and clears `map`.
    void pullFromMap();
};
