/*
 * Specials are created through `make`, which records them in a program-wide list and in their
 * sector, and they take effect through `use`. `use` dispatches on the special's name to a handler
 * that finds the object standing in the special's cell and fills it or gives it a gate or switch
 * built from the positional parameters. The handlers therefore need the map's objects in place
 * first. Problems are reported with an SP code and end the handler or leave the setting out.
 */
#include "isometric/map/MapSpecial.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PMotor.h"
#include "isometric/map/PSwitch.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/resource/VSound.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"

#include <cmath>

using platform::core::Dynamic;
using platform::core::truncTo;

// Built on the first call, so it is ready whatever order the program's files initialise their
// statics in.
MapSpecial::State& MapSpecial::state() {
    static State s;
    return s;
}

// Assigns into the existing object rather than replacing it, so the address of `allSpecials`
// registered at the end of this file stays valid. The list's shared ownership of its specials is
// dropped here.
void MapSpecial::resetStatics() { state() = State{}; }

std::shared_ptr<MapSpecial> MapSpecial::make(const std::shared_ptr<MapNode>& map, const std::string& name,
                                             std::int32_t row, std::int32_t col, std::int32_t lvl) {
    auto s = std::make_shared<MapSpecial>();
    s->name = name;
    s->row = row;
    s->col = col;
    s->lvl = lvl;
    s->map = map;
    auto sector = map ? map->getSector(map->sectorAt(row, col, lvl)) : nullptr;
    s->sector = sector;
    // Done before the sector is checked, so a special without a sector is still reached by `use`,
    // which works from the map and not from the sector.
    state().allSpecials.push_back(s);
    if (sector) {
        sector->addSpecial(s);
    } else {
        IsoErrors::report("SP00", "No sector at RCL=(" + std::to_string(row) + "," + std::to_string(col) +
                                                 "," + std::to_string(lvl) + ") for map special");
    }
    return s;
}

double MapSpecial::numberParameter(std::size_t i) const {
    if (i >= parameters.size()) return 0;
    const Dynamic& p = parameters[i];
    if (p.isNumber()) return p.numberOrZero();
    // A text that gives NaN falls through to 0 on the next line, so callers can do arithmetic on
    // the result unchecked. Entries that are neither number nor text, such as null, also give 0.
    const double v = p.isString() ? p.asNumber() : 0;
    return std::isnan(v) ? 0 : v;
}

std::optional<std::string> MapSpecial::textParameter(std::size_t i) const {
    // An entry that is present but null counts as absent, which keeps it distinct from an empty
    // text.
    if (i >= parameters.size() || parameters[i].isNull()) return std::nullopt;
    return parameters[i].toString();
}

void MapSpecial::link() {
    // The tile flag is tested first, so a special with both flags set is handed to its cell.
    if (tileSpecial) {
        auto m = map.lock();
        auto cell = m ? m->nodeAtGrid(row, col, lvl) : nullptr;
        if (!cell) {
            IsoErrors::report("SP02", "No node at RCL=(" + std::to_string(row) + "," + std::to_string(col) +
                                                     "," + std::to_string(lvl) + ") for map special");
            return;
        }
        // `shared_from_this` needs the special to be owned by a shared pointer already, as `make`
        // ensures; it yields the base type, hence the cast.
        cell->addSpecial(std::static_pointer_cast<MapSpecial>(shared_from_this()));
        return;
    }
    if (spriteSpecial) return;
    IsoErrors::report("SP01", "MapSpecial not configured for either tile or sprite");
}

std::string MapSpecial::where(const MapNode& m) const {
    return m.name + "," + std::to_string(row) + "," + std::to_string(col) + "," + std::to_string(lvl);
}

bool MapSpecial::isOnCell(const MapNode& m, double x, double y, double z) const {
    // Without a cell size nothing lies in any cell (a map sized by name).
    if (m.tileSize == 0 || m.tileDepth == 0) return false;
    // y selects the row and x the column. With a tile size of 64, y = 130 and x = 70 give 2.03 and
    // 1.09, so the point lies in row 2, column 1.
    return truncTo<std::int32_t>(y / m.tileSize) == row && truncTo<std::int32_t>(x / m.tileSize) == col &&
           truncTo<std::int32_t>(z / m.tileDepth) == lvl;
}

// When several objects stand in the cell, the earliest in the map's list is taken.
std::shared_ptr<VObject> MapSpecial::objectOnCell(const MapNode& m) const {
    for (const auto& o : m.objects) {
        if (o && isOnCell(m, o->gx, o->gy, o->gz)) return o;
    }
    return nullptr;
}

void MapSpecial::use() {
    if (used) return;
    // Set before any work is done, so a special whose handler fails is not tried again until the
    // flag is cleared.
    used = true;
    auto m = map.lock();
    // A special whose map is gone acts on nothing.
    if (!m) return;
    if (name == "chest") useChest(*m);
    else if (name == "door") useDoor(*m);
    else if (name == "switch") useSwitch(*m);
}

void MapSpecial::useChest(MapNode& m) {
    auto chest = objectOnCell(m);
    if (!chest) {
        IsoErrors::report("SP03", "Object was not found at " + where(m));
        return;
    }
    // Clearing before refilling keeps a repeated use from piling a second set of items on the
    // first.
    chest->contents.clear();
    const std::optional<std::string> list = textParameter(0);
    // No list at all: the chest stays empty, reported under the absent name.
    if (!list) {
        IsoErrors::report("SP04", "Cannot chest add inventory: No object \"null\" defined. Special at " +
                                                 where(m));
        return;
    }
    for (const std::string& item : chestItems(*list)) {
        auto data = ResourceHandler::getObject(item);
        // An unknown name ends the filling: for "a,x,b" with x undefined, a is already in the
        // chest and b is never added.
        if (!data) {
            IsoErrors::report("SP04", "Cannot chest add inventory: No object \"" + item +
                                                     "\" defined. Special at " + where(m));
            return;
        }
        VObject::make(data, true)->putInObject(chest);
    }
}

// The text after the last comma is always an item too: "a,,b" gives "a", "" and "b", and "a,"
// gives "a" and "".
std::vector<std::string> MapSpecial::chestItems(const std::string& list) {
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

namespace {
// The sound of that name, or none.
std::shared_ptr<platform::core::Object> soundNamed(const std::optional<std::string>& name) {
    if (!name) return nullptr;
    return ResourceHandler::getSound(*name);
}

// The whole part of a time in seconds times 100 (motor steps), saturated.
std::int32_t stepsOf(double seconds) { return truncTo<std::int32_t>(seconds * 100); }
}  // namespace

void MapSpecial::useDoor(MapNode& m) {
    // A gate of the game before goes back to where its travel starts before the new game's gate is
    // made: left raised, it stood over its cell, no object was found here and the room could not
    // be built; found higher up, the new gate would have started from the top.
    for (const auto& o : m.objects) {
        const auto gate = o ? o->gateControl : nullptr;
        const auto start = gate ? gate->f_motor : nullptr;
        // Only gates whose travel starts in this cell are put back; those belonging to other doors
        // stay where they are.
        if (!start || !isOnCell(m, start->p0x, start->p0y, start->p0z)) continue;
        o->gx = start->p0x;
        o->gy = start->p0y;
        o->gz = start->p0z;
    }
    // Must follow the loop above, because it searches by the objects' current positions.
    auto door = objectOnCell(m);
    if (!door) {
        IsoErrors::report("SP05", "Object was not found at " + where(m));
        return;
    }
    auto gate = PGate::make(door, textParameter(0));
    door->gateControl = gate;
    const double dx = numberParameter(1), dy = numberParameter(2), dz = numberParameter(3);
    // dx and dy count in tiles, dz in levels. With a tile size of 64 and a depth of 32, (3, 4, -1)
    // gives 5 * 64 + 32 = 352.
    const double length = std::sqrt(dx * dx + dy * dy) * m.tileSize + m.tileDepth * std::fabs(dz);
    auto& f = *gate->f_motor;
    f.setPosition(door->gx, door->gy, door->gz);
    f.setDirection(dx, dy, dz, length);
    // Parameter 4 is the opening time and parameter 6 the closing time, both in seconds: 1.5
    // becomes 150 steps. Parameter 5, the wait, is only cut to a whole number.
    f.setSteps(stepsOf(numberParameter(4)));
    auto& r = *gate->r_motor;
    // The closing motor starts where the opening one ends and runs the opposite way, so `f` needs
    // its position and direction set before its end point is read.
    r.setPosition(f.p1x, f.p1y, f.p1z);
    r.setDirection(-dx, -dy, -dz, length);
    r.setSteps(stepsOf(numberParameter(6)));
    gate->openWait = truncTo<std::int32_t>(numberParameter(5));
    gate->openSound = soundNamed(textParameter(7));
    gate->closeSound = soundNamed(textParameter(8));
    const std::optional<std::string> stateText = textParameter(9);
    if (stateText && *stateText == "open") {
        // The motors are placed at opposite ends: for an open gate the opening travel is finished
        // (1) and the closing one has yet to begin (0).
        f.setCurrentPosition(1);
        r.setCurrentPosition(0);
        gate->opened = true;
        gate->closed = false;
    } else if (stateText && *stateText == "closed") {
        f.setCurrentPosition(0);
        r.setCurrentPosition(1);
        gate->opened = false;
        gate->closed = true;
    } else {
        // The gate is already attached to the door at this point and stays there, with neither
        // `opened` nor `closed` set.
        IsoErrors::report("SP07", "Invalid gate control state \"" + stateText.value_or("null") + "\" at " +
                                                 where(m));
    }
}

void MapSpecial::useSwitch(MapNode& m) {
    auto lever = objectOnCell(m);
    if (!lever) {
        IsoErrors::report("SP06", "Object was not found at " + where(m));
        return;
    }
    // Parameters 0 to 3 are passed on as optionals, so a missing one stays absent rather than
    // turning into an empty text. Any switch from an earlier use is replaced.
    auto sw = std::make_shared<PSwitch>(lever, textParameter(0), textParameter(1));
    sw->target_uid = textParameter(2);
    sw->key_name = textParameter(3);
    lever->switchControl = sw;
}

ORVINT_STATIC_STATE(MapSpecial, "MapSpecial");

ORVINT_REGISTER_CLASS(MapSpecial, "MapSpecial", platform::core::Object) {
    // Going through `make` means a special created by class name also joins `allSpecials`, and
    // reports SP00 if no map was given. Missing arguments are replaced by null values.
    c.factory([](platform::core::DynamicArray& args) {
        auto map = args.empty() ? nullptr : args[0].getObjectAs<MapNode>();
        const std::string name = args.size() > 1 && !args[1].isNull() ? args[1].toString() : std::string();
        return MapSpecial::make(map, name,
                                platform::core::fromDynamic<std::int32_t>(args.size() > 2 ? args[2] : Dynamic()),
                                platform::core::fromDynamic<std::int32_t>(args.size() > 3 ? args[3] : Dynamic()),
                                platform::core::fromDynamic<std::int32_t>(args.size() > 4 ? args[4] : Dynamic()));
    });
    isometric_fields::weakField(c, "sector", &MapSpecial::sector);
    isometric_fields::weakField(c, "map", &MapSpecial::map);
    c.field("name", &MapSpecial::name)
        .field("parameters", &MapSpecial::parameters)
        .field("tileSpecial", &MapSpecial::tileSpecial)
        .field("spriteSpecial", &MapSpecial::spriteSpecial)
        .field("row", &MapSpecial::row)
        .field("col", &MapSpecial::col)
        .field("lvl", &MapSpecial::lvl)
        .field("used", &MapSpecial::used)
        .method("link", &MapSpecial::link)
        .method("use", &MapSpecial::use)
        .method("numberParameter", &MapSpecial::numberParameter)
        .method("textParameter", &MapSpecial::textParameter)
        .staticReadOnly("MS_SFX_GENERATOR", &MapSpecial::MS_SFX_GENERATOR)
        .staticReadOnly("MS_FIREBALL_WALL", &MapSpecial::MS_FIREBALL_WALL)
        .staticField("allSpecials", &MapSpecial::state().allSpecials);
}
