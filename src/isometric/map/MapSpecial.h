// A named marker at one cell of a map with an ordered list of parameters (integers, numbers,
// texts): chests, doors, switches, and kinds other parts read (fire-ball walls, sensors, spike
// traps). Made by the map reader and the map editor, which then call `link`; at every game start
// `OrvintIsometric.beginGame` clears `used` and calls `use` on each entry of `allSpecials`, which
// fills chests and gives door and switch objects a new `PGate` or `PSwitch`. Main thread.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MapNode;
class Sector;
class VObject;

class MapSpecial : public platform::core::Object {
public:
    static constexpr std::int32_t MS_SFX_GENERATOR = 0;
    static constexpr std::int32_t MS_FIREBALL_WALL = 1;

    // A bare special (the registry's instance); use make.
    MapSpecial() = default;
    // A special at (row, col, lvl) of the map, joined to `allSpecials` and, when a sector holds
    // the cell, to that sector's and the map's lists (SP00 otherwise).
    static std::shared_ptr<MapSpecial> make(const std::shared_ptr<MapNode>& map, const std::string& name,
                                            std::int32_t row, std::int32_t col, std::int32_t lvl);

    // ---- fields (in declaration order) ----
    std::weak_ptr<Sector> sector;  // the sector lists the special
    std::weak_ptr<MapNode> map;    // the map lists it; `allSpecials` outlives maps
    std::string name;
    platform::core::DynamicArray parameters;
    bool tileSpecial = false;
    bool spriteSpecial = false;
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::int32_t lvl = 0;
    bool used = false;

    // Hands a tile special to its cell (SP02 where the map has no cell); a sprite special stays
    // with the special lists; neither flag is SP01.
    void link();
    // Once until `used` is cleared: a "chest" gets fresh contents, a "door" object a new gate, a
    // "switch" object a new switch; other names are only marked used.
    void use();

    // Parameter i read as a number: numbers unchanged, a text its leading decimal number (0 when
    // none), an absent one 0.
    double numberParameter(std::size_t i) const;
    // Parameter i read as a text: a text unchanged, a number its decimal text, absent none.
    std::optional<std::string> textParameter(std::size_t i) const;
    // A chest's list of object names cut at every "," in order, untrimmed: the empty text is one
    // empty name.
    static std::vector<std::string> chestItems(const std::string& list);

    struct State {
        // Every special made since the program started (a restart empties it).
        std::vector<std::shared_ptr<MapSpecial>> allSpecials;
    };
    static State& state();
    static void resetStatics();

private:
    // The first object of the map whose grid position lies in the special's cell.
    std::shared_ptr<VObject> objectOnCell(const MapNode& m) const;
    // The grid point (x, y, z) lies in the special's cell.
    bool isOnCell(const MapNode& m, double x, double y, double z) const;
    void useChest(MapNode& m);
    void useDoor(MapNode& m);
    void useSwitch(MapNode& m);
    std::string where(const MapNode& m) const;
};
