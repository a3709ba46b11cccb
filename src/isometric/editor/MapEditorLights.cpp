// `MapEditor`: the lights and the exits of the selected sector, and the rows in which the dialogs
// read and write them. A row made here also carries its light or exit after the dialog places, so
// a row applied after the lists changed cannot write into another light or exit.
#include "isometric/editor/MapEditor.h"

#include "isometric/light/VLight.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>

using platform::core::Dynamic;
using platform::core::numberToString;
using platform::core::truncTo;

namespace {

// Converts lights and exits to flat rows for the dialogs and writes edited rows back. Place 0 of a
// row is a position in the map's whole list of lights or exits, not in the sector's listing.
// Writers and removers find their target through rowObject, which checks that position against the
// object the row carries. Removing an entry shifts those behind it, so rows made earlier must be
// fetched again. The place order in the functions that make rows, read them and format them has to
// stay the same.
constexpr std::size_t LIGHT_PLACES = 9;  // the light row's places; its light follows
constexpr std::size_t EXIT_PLACES = 10;  // the exit row's places; its exit follows

std::shared_ptr<Sector> sectorOfId(std::int32_t id) {
    const auto& map = MapEditor::state().currentMap;
    return map && id >= 0 ? map->getSector(id) : nullptr;
}

// Where the row's index names a different object than the one it was made for, the row is stale.
template <class T>
std::shared_ptr<T> rowObject(const MapEditor::Row& row, const std::vector<std::shared_ptr<T>>& list,
                             std::size_t place, const char* operation) {
    // The three refusals differ: a missing row and a stale one are traced, while an index outside
    // the list or an empty entry just gives null.
    if (!row.isArray()) {
        TRACE_CLASS("MapEditor", std::string(operation) + ": no row; nothing done.");
        return nullptr;
    }
    const std::int32_t i = MapEditor::rowInt(row, 0);
    if (i < 0 || std::size_t(i) >= list.size() || !list[std::size_t(i)]) return nullptr;
    const auto& entry = list[std::size_t(i)];
    // If light 1 is deleted, the former light 3 moves to 2, and its old row with index 3 now meets
    // another light and is refused. A row that is too short to carry an object, or has null there,
    // is taken by its index alone.
    if (place < row.size() && !row[place].isNull() && row[place].getObjectAs<T>() != entry) {
        TRACE_CLASS("MapEditor", std::string(operation) + ": row " + std::to_string(i) +
                                     " was made for another entry; the lists changed since. Nothing done.");
        return nullptr;
    }
    return entry;
}

}  // namespace

// Reads a place as a number whatever the dialog left in it: text goes through parseDecimalPrefix,
// and a missing place, text that parses to NaN or a value of another kind counts as 0.
double MapEditor::rowNumber(const Row& row, std::size_t i) {
    if (!row.isArray() || i >= row.size()) return 0;
    const Dynamic v = row[i];
    if (v.isInt()) return v.getInt();
    if (v.isFloat()) return v.getFloat();
    if (!v.isString()) return 0;
    const double d = platform::core::parseDecimalPrefix(v.getString());
    return std::isnan(d) ? 0 : d;
}

// Gives text back untouched, so it also serves for the type and the names. A missing place reads
// "null", not an empty string.
std::string MapEditor::rowNumberText(const Row& row, std::size_t i) {
    if (!row.isArray() || i >= row.size()) return "null";
    const Dynamic v = row[i];
    if (v.isNull()) return "null";
    if (v.isInt()) return std::to_string(v.getInt());
    if (v.isFloat()) return numberToString(v.getFloat());
    if (v.isString()) return v.getString();
    return v.toString();
}

// ---- lights ----

MapEditor::Row MapEditor::getSectorLightData(const std::shared_ptr<VLight>& light) {
    const auto& map = state().currentMap;
    if (!map || !light) return Row();
    const auto it = std::find(map->myLights.begin(), map->myLights.end(), light);
    // Doubles, so that the divisions keep fractions: with a tileSize of 50, a y of 125 lists as
    // row 2.5.
    const double ts = map->tileSize, td = map->tileDepth;
    // Row comes from y and column from x. A light missing from the list gets the list's size as
    // its index, which rowObject does not accept as it stands.
    return Row::array({Row(std::int32_t(it - map->myLights.begin())), Row(light->spot > 0 ? "DIR" : "FLD"),
                       Row(light->y / ts), Row(light->x / ts), Row(light->z / td), Row(light->radius),
                       Row(light->fRadius), Row(100 * light->power), Row(100 * light->sectorAmbient),
                       Row(std::static_pointer_cast<platform::core::Object>(light))});
}

// A null row means no map or no such sector; an empty array means there are no lights to list.
// Lights with autoSun set are left out.
MapEditor::Row MapEditor::getSectorLightDatas(std::int32_t index) {
    const auto& s = state();
    const auto& map = s.currentMap;
    if (!map || !sectorOfId(index)) return Row();
    Row rows = Row::array();
    for (const auto& light : map->myLights) {
        if (!light || light->autoSun || light->sector.lock() != s.selected_sector) continue;
        rows.push(getSectorLightData(light));
    }
    return rows;
}

MapEditor::Row MapEditor::addSectorLight(std::int32_t index) {
    const auto& s = state();
    const auto& map = s.currentMap;
    // A light of no sector would never be listed, edited or removed.
    const auto sector = sectorOfId(index);
    if (!map || !sector) return Row();
    // The new light stands at the cursor's cell times the tile size, so its row lists the cursor's
    // own row, column and level.
    auto light = VLight::create(double(s.cursor_c) * map->tileSize, double(s.cursor_r) * map->tileSize,
                                double(s.cursor_l) * map->tileDepth);
    light->sector = sector;
    map->myLights.push_back(light);
    displayUpdate(true);
    return getSectorLightData(light);
}

// Checks the entry and the type before the first assignment, so a refused row leaves the light as
// it was. A light listed as DIR can be written only once its row says FLD.
bool MapEditor::setSectorLightData(const Row& row) {
    const auto& map = state().currentMap;
    if (!map) return false;
    const auto light = rowObject(row, map->myLights, LIGHT_PLACES, "setSectorLightData");
    if (!light) return false;
    const std::string type = rowNumberText(row, 1);
    if (type == "DIR") {
        TRACE_CLASS("MapEditor", "WARNING: DIR not yet implemented.");
        return false;
    }
    if (type != "FLD") {
        TRACE_CLASS("MapEditor", "WARNING: Unrecognized Type");
        return false;
    }
    // Whole pixels, as the reader stores a light's position; power as the reader clamps it.
    const auto pixel = [](double v) { return double(truncTo<std::int32_t>(v)); };
    light->spot = 0;
    // The cut to whole pixels can change what was typed: with a tileSize of 50, row 2.55 becomes
    // 127 and lists as 2.54.
    light->y = pixel(rowNumber(row, 2) * map->tileSize);
    light->x = pixel(rowNumber(row, 3) * map->tileSize);
    light->z = pixel(rowNumber(row, 4) * map->tileDepth);
    light->radius = rowNumber(row, 5);
    light->fRadius = rowNumber(row, 6);
    // The row holds per cent and the light a fraction. The unclamped value is kept for the message
    // below: 150 gives 1.5, is stored as 1 and is reported.
    const double power = rowNumber(row, 7) / 100;
    light->power = std::clamp(power, 0.0, 1.0);
    // Told: a typed 150 would list as 100 % with no word why.
    if (power > 1 || power < 0) {
        appendAlert(std::string("Power kept at ") + (power > 1 ? "100" : "0") + "%: a light's power is 0 to 100%.");
    }
    light->sectorAmbient = rowNumber(row, 8) / 100;
    displayUpdate(true);
    return true;
}

bool MapEditor::deleteSectorLightData(const Row& row) {
    const auto& map = state().currentMap;
    if (!map) return false;
    const auto light = rowObject(row, map->myLights, LIGHT_PLACES, "deleteSectorLightData");
    if (!light) return false;
    // The find cannot miss, because rowObject took the light from this same list, and the local
    // pointer keeps it alive past the erase.
    map->myLights.erase(std::find(map->myLights.begin(), map->myLights.end(), light));
    displayUpdate(true);
    return true;
}

namespace {

// Leading zeros to three places, as the light list aligns its numbers.
std::string padded3(double v, const std::string& text) {
    return std::string(v < 10 ? "00" : v < 100 ? "0" : "") + text;
}

// A missing or null place is never below the limit; rowNumber would read it as 0 and it would be
// padded.
bool placeBelow(const MapEditor::Row& row, std::size_t i, double limit) {
    return row.isArray() && i < row.size() && !row[i].isNull() && MapEditor::rowNumber(row, i) < limit;
}

}  // namespace

// With padding, the ints 3, 2, 4, 1, 120, 80, 75 and 5 around the type FLD give "03. FLD ( 2, 4,
// 1)  120 / 080 / 075% / +005%". Padding cuts the position to whole tiles, while the plain form
// keeps its fractions.
std::string MapEditor::lightDataString(const Row& row, bool padded) {
    std::string out = placeBelow(row, 0, 10) ? "0" : "";
    out += rowNumberText(row, 0) + ". " + rowNumberText(row, 1) + " (";
    for (std::size_t i = 2; i <= 4; ++i) {
        if (padded) {
            if (placeBelow(row, i, 10)) out += " ";
            out += std::to_string(truncTo<std::int64_t>(rowNumber(row, i)));
        } else {
            out += rowNumberText(row, i);
        }
        out += i < 4 ? "," : ")";
    }
    out += "  ";
    for (std::size_t i = 5; i <= 6; ++i) {
        // Tested apart, since a null radius would count as 0 and print as "00null".
        const bool isNull = !row.isArray() || i >= row.size() || row[i].isNull();
        out += (isNull ? std::string() : padded3(rowNumber(row, i), "")) + rowNumberText(row, i) + " / ";
    }
    // Per cents are cut, not rounded: 62.5 shows as 062%.
    const auto p = truncTo<std::int64_t>(rowNumber(row, 7)), a = truncTo<std::int64_t>(rowNumber(row, 8));
    out += padded3(double(p), std::to_string(p)) + "% / +" + padded3(double(a), std::to_string(a)) + "%";
    return out;
}

// ---- exits ----

MapEditor::Row MapEditor::getMapExitData(const std::shared_ptr<MapExit>& exit) {
    const auto& map = state().currentMap;
    if (!map || !exit) return Row();
    const auto it = std::find(map->mapExits.begin(), map->mapExits.end(), exit);
    return Row::array({Row(std::int32_t(it - map->mapExits.begin())), Row(exit->referenceName), Row(exit->mapName),
                       Row(exit->targetName), Row(exit->min_row), Row(exit->min_col), Row(exit->min_lvl),
                       Row(exit->max_row), Row(exit->max_col), Row(exit->max_lvl),
                       Row(std::static_pointer_cast<platform::core::Object>(exit))});
}

// As with the lights, null stands for no map or no such sector, and an empty array for no exits.
MapEditor::Row MapEditor::getMapExitDatas(std::int32_t index) {
    const auto& s = state();
    const auto& map = s.currentMap;
    if (!map || !sectorOfId(index)) return Row();
    Row rows = Row::array();
    for (const auto& exit : map->mapExits) {
        if (exit && exit->sector.lock() == s.selected_sector) rows.push(getMapExitData(exit));
    }
    return rows;
}

MapEditor::Row MapEditor::addMapExit(std::int32_t index) {
    const auto& s = state();
    const auto& map = s.currentMap;
    const auto sector = sectorOfId(index);
    if (!map || !sector) return Row();
    // Without a highlight the exit covers just the cursor's cell, so both ends are equal.
    std::int32_t r0 = s.cursor_r, c0 = s.cursor_c, l0 = s.cursor_l, r1 = r0, c1 = c0, l1 = l0;
    if (s.doHighlight) {
        // The highlight's anchor may lie on either side of the cursor, so each axis is ordered by
        // itself: anchor row 5 and cursor row 3 give rows 3 to 5.
        r0 = std::min(s.cursor_r, s.start_r), r1 = std::max(s.cursor_r, s.start_r);
        c0 = std::min(s.cursor_c, s.start_c), c1 = std::max(s.cursor_c, s.start_c);
        l0 = std::min(s.cursor_l, s.start_l), l1 = std::max(s.cursor_l, s.start_l);
    }
    auto exit = std::make_shared<MapExit>(r0, c0, l0, r1, c1, l1);
    // The size is read before the push, so the number in the name is the index this exit is about
    // to get.
    exit->referenceName = map->name + "." + std::to_string(map->mapExits.size());
    exit->map = map;
    exit->sector = sector;
    map->mapExits.push_back(exit);
    displayUpdate(true);
    return getMapExitData(exit);
}

bool MapEditor::removeMapExit(const Row& row) {
    const auto& map = state().currentMap;
    if (!map) return false;
    const auto exit = rowObject(row, map->mapExits, EXIT_PLACES, "removeMapExit");
    if (!exit) return false;
    map->mapExits.erase(std::find(map->mapExits.begin(), map->mapExits.end(), exit));
    displayUpdate(true);
    return true;
}

bool MapEditor::importConfigureExitData(const Row& row) {
    const auto& map = state().currentMap;
    if (!map) return false;
    const auto exit = rowObject(row, map->mapExits, EXIT_PLACES, "importConfigureExitData");
    if (!exit) return false;
    // A name is replaced only if rowText finds something in its place; otherwise the exit keeps
    // the one it has.
    if (auto t = rowText(row, 1)) exit->referenceName = rowNumberText(row, 1);
    if (auto t = rowText(row, 2)) exit->mapName = rowNumberText(row, 2);
    if (auto t = rowText(row, 3)) exit->targetName = rowNumberText(row, 3);
    // The six bounds have no such test and are overwritten on each call, so a row must carry
    // places 4 to 9 even when only a name changes.
    exit->min_row = rowInt(row, 4);
    exit->min_col = rowInt(row, 5);
    exit->min_lvl = rowInt(row, 6);
    exit->max_row = rowInt(row, 7);
    exit->max_col = rowInt(row, 8);
    exit->max_lvl = rowInt(row, 9);
    return true;
}
