// A non-player character on a map: its isometric actor, character data, cell and sector, sounds
// and type. This file holds the members the isometric actors and the world call; the brains and
// the character rules come with the characters work.
#pragma once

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

// The type of a non-player character, as far as this file needs it, and the registry of types by
// name that the "npc" reader fills.
class MobileIndexData : public platform::core::Object {
public:
    std::string name;
    std::optional<std::string> defaultstate;
    std::int32_t defaultdir = 1;
    // Its actors' states besides "idle", in order (the "states" attribute split at ",").
    std::vector<std::string> states;

    // The first registered type of that name, or null; reports nothing.
    static std::shared_ptr<MobileIndexData> getMobileIndexData(const std::string& name);

    struct State {
        std::vector<std::shared_ptr<MobileIndexData>> registry;
    };
    static State& state();
    static void resetStatics();
};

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
