// `MapEditor`: the selected sector and its stepping, new sectors and their cells, the sector
// configuration row, ambient light, sizing a sector to its cells, doorways and the graphs.
#include "isometric/editor/MapEditor.h"

#include "isometric/light/VLight.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using platform::core::Dynamic;

// ---- row values ----

std::int32_t MapEditor::rowInt(const Row& row, std::size_t i) {
    if (!row.isArray() || i >= row.size()) return 0;
    const Dynamic v = row[i];
    if (v.isNumber()) return platform::core::truncTo<std::int32_t>(v.isInt() ? v.getInt() : v.getFloat());
    if (!v.isString()) return 0;
    // A typed field: white space, one sign, then the digits up to the first other character.
    const std::string& t = v.getString();
    std::size_t at = 0;
    while (at < t.size() && std::isspace(static_cast<unsigned char>(t[at]))) ++at;
    bool negative = false;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) negative = t[at++] == '-';
    std::int64_t value = 0;
    for (; at < t.size() && std::isdigit(static_cast<unsigned char>(t[at])); ++at) {
        value = std::min<std::int64_t>(value * 10 + (t[at] - '0'), std::int64_t(1) << 32);
    }
    return platform::core::truncTo<std::int32_t>(double(negative ? -value : value));
}

std::optional<std::string> MapEditor::rowText(const Row& row, std::size_t i) {
    if (!row.isArray() || i >= row.size() || row[i].isNull()) return std::nullopt;
    const Dynamic v = row[i];
    return v.isString() ? v.getString() : v.toString();
}

// ---- selection ----

namespace {

void select(const std::shared_ptr<Sector>& sector) {
    auto& s = MapEditor::state();
    s.selected_sector = sector;
    s.currentSectorID = sector ? sector->id : -1;
}

bool hasSelection() {
    const auto& s = MapEditor::state();
    return s.currentSectorID >= 0 && s.selected_sector;
}

}  // namespace

namespace {

// Whether the view shows which sector is selected: the sector view shows only its cells, and the
// grid marks its cells apart from the others'. A step of the selection redraws then, or the marks
// would keep naming the old sector while the status line names the new one.
bool selectionShown() {
    const auto& s = MapEditor::state();
    return s.showCurrentSector || s.showGrid;
}

}  // namespace

bool MapEditor::moveSectorUp() {
    auto& s = state();
    const auto map = s.currentMap;
    if (!map) return true;
    // A selection left from another map does not make sectors of this one.
    if (map->sectors.empty()) {
        appendAlert("No sectors");
        return true;
    }
    if (!hasSelection()) {
        {
            select(map->sectors.front());
            displayUpdate(true);
        }
        return true;
    }
    for (const auto& sector : map->sectors) {
        if (sector && sector->id > s.currentSectorID) {
            select(sector);
            if (selectionShown()) displayUpdate(true);
            return true;
        }
    }
    select(map->sectors.front());
    displayUpdate(true);
    return true;
}

bool MapEditor::moveSectorDown() {
    auto& s = state();
    const auto map = s.currentMap;
    if (!map) return true;
    // A selection left from another map does not make sectors of this one.
    if (map->sectors.empty()) {
        appendAlert("No sectors");
        return true;
    }
    if (!hasSelection()) {
        {
            select(map->sectors.back());
            displayUpdate(true);
        }
        return true;
    }
    std::shared_ptr<Sector> passed;
    for (const auto& sector : map->sectors) {
        if (!sector) continue;
        if (sector->id >= s.currentSectorID) break;
        passed = sector;
    }
    if (passed) {
        select(passed);
        if (selectionShown()) displayUpdate(true);
        return true;
    }
    select(map->sectors.back());
    displayUpdate(true);
    return true;
}

// ---- sectors and their cells ----

void MapEditor::addSector(const std::string& referenceName, const std::string& displayName) {
    auto& s = state();
    const auto map = s.currentMap;
    if (!map) return;
    const std::int32_t id = getSectorSID();
    // The reader takes sector ids up to 99: every per-sector table of the draw side is indexed by id.
    if (id > 99) {
        appendAlert("No more sectors.");
        return;
    }
    auto sector = std::make_shared<Sector>(id);
    sector->referenceName = referenceName;
    sector->displayName = displayName;
    map->addSector(sector);
    if (s.doHighlight) {
        select(sector);
        writeSectorCells(id);
    }
    displayUpdate(true);
}

namespace {

using MovedCells = std::unordered_map<std::int64_t, std::int32_t>;  // cell -> the sector it left

std::int64_t cellKey(const MapNode& map, std::int64_t r, std::int64_t c, std::int64_t l) {
    return (r * map.width + c) * map.depth + l;
}

// The game looks for a sector's exits among that sector's own and takes lights and placements by
// the sector they name: what stood in cells given to another sector goes with them, or the
// cellar's exit lying in the store is never taken. An exit goes only once none of its cells is
// left to its old sector; a placement's other sectors stay.
void carryIntoSector(MapNode& map, const MovedCells& moved, std::int32_t to) {
    const auto target = map.getSector(to);
    if (!target) return;
    const auto left = [&](double r, double c, double l) -> std::int32_t {
        if (!(r >= 0 && c >= 0 && l >= 0 && r < map.height && c < map.width && l < map.depth)) return -1;
        const auto it = moved.find(cellKey(map, std::int64_t(r), std::int64_t(c), std::int64_t(l)));
        return it == moved.end() ? -1 : it->second;
    };
    if (map.tileSize > 0 && map.tileDepth > 0) {
        for (const auto& light : map.myLights) {
            const auto s = light && !light->autoSun ? light->sector.lock() : nullptr;
            if (!s) continue;
            if (left(std::floor(light->y / map.tileSize), std::floor(light->x / map.tileSize),
                     std::floor(light->z / map.tileDepth)) == s->id) {
                light->sector = target;
            }
        }
    }
    for (const auto& e : map.mapExits) {
        const auto s = e ? e->sector.lock() : nullptr;
        if (!s) continue;
        bool took = false, kept = false;
        for (std::int32_t r = std::max(e->min_row, 0); r <= std::min(e->max_row, map.height - 1); ++r) {
            for (std::int32_t c = std::max(e->min_col, 0); c <= std::min(e->max_col, map.width - 1); ++c) {
                for (std::int32_t l = std::max(e->min_lvl, 0); l <= std::min(e->max_lvl, map.depth - 1); ++l) {
                    if (left(r, c, l) == s->id) took = true;
                    else if (map.sectorAt(r, c, l) == s->id) kept = true;
                }
            }
        }
        if (took && !kept) e->sector = target;
    }
    for (const auto& p : map.placements) {
        if (!p) continue;
        const std::int32_t from = left(std::floor(p->row), std::floor(p->column), std::floor(p->level));
        const auto it = std::find(p->sectors.begin(), p->sectors.end(), from);
        if (from < 0 || it == p->sectors.end()) continue;
        if (std::find(p->sectors.begin(), p->sectors.end(), to) != p->sectors.end()) {
            p->sectors.erase(it);
        } else {
            *it = to;
        }
    }
}

}  // namespace

void MapEditor::writeSectorCells(std::int32_t value) {
    auto& s = state();
    const auto& map = s.currentMap;
    if (!map) return;
    MovedCells moved;
    // Taking a cell out and giving it to a sector after is how a room is often carved: the cell
    // remembers the sector it left, so that what stood in it goes along then.
    if (s.clearedCellsOf.lock() != map) {
        s.clearedCells.clear();
        s.clearedCellsOf = map;
    }
    const auto write = [&](std::int32_t r, std::int32_t c, std::int32_t l) {
        const std::int32_t was = map->sectorAt(r, c, l);
        if (was == value) return;
        const std::int64_t key = cellKey(*map, r, c, l);
        if (value < 0) {
            if (was >= 0) s.clearedCells[key] = was;
        } else {
            std::int32_t left = was;
            if (const auto it = s.clearedCells.find(key); it != s.clearedCells.end()) {
                if (left < 0) left = it->second;
                s.clearedCells.erase(it);
            }
            if (left >= 0 && left != value) moved.emplace(key, left);
        }
        // The records of the sector the cell leaves and of the one it joins no longer match.
        cellChanged(r, c, l);
        map->setSectorAt(r, c, l, value);
        cellChanged(r, c, l);
    };
    if (s.doHighlight) {
        const std::int32_t r0 = std::max(std::min(s.start_r, s.cursor_r), 0),
                           r1 = std::min(std::max(s.start_r, s.cursor_r), map->height - 1);
        const std::int32_t c0 = std::max(std::min(s.start_c, s.cursor_c), 0),
                           c1 = std::min(std::max(s.start_c, s.cursor_c), map->width - 1);
        const std::int32_t l0 = std::max(std::min(s.start_l, s.cursor_l), 0),
                           l1 = std::min(std::max(s.start_l, s.cursor_l), map->depth - 1);
        for (std::int32_t r = r0; r <= r1; ++r) {
            for (std::int32_t c = c0; c <= c1; ++c) {
                for (std::int32_t l = l0; l <= l1; ++l) write(r, c, l);
            }
        }
    } else if (s.cursor_r >= 0 && s.cursor_c >= 0 && s.cursor_l >= 0 && s.cursor_r < map->height &&
               s.cursor_c < map->width && s.cursor_l < map->depth) {
        write(s.cursor_r, s.cursor_c, s.cursor_l);
    }
    if (!moved.empty()) carryIntoSector(*map, moved, value);
}

namespace {

bool changeSectorCells(bool add) {
    auto& s = MapEditor::state();
    const auto& map = s.currentMap;
    if (!map) return true;
    if (!s.selected_sector) {
        MapEditor::appendAlert("No sector selected.");
        return true;
    }
    MapEditor::writeSectorCells(add ? s.currentSectorID : -1);
    if (s.followSector && map->sectorAt(s.cursor_r, s.cursor_c, s.cursor_l) != s.currentSectorID) {
        MapEditor::selectSectorAtCursor();
    }
    MapEditor::displayUpdate(true);
    return true;
}

}  // namespace

bool MapEditor::addTileSector() { return changeSectorCells(true); }
bool MapEditor::deleteTileSector() { return changeSectorCells(false); }

bool MapEditor::autoSizeSector() {
    auto& s = state();
    const auto& map = s.currentMap;
    const auto sector = s.selected_sector;
    if (!map || !sector) {
        appendAlert("Could not size sector");
        return false;
    }
    std::int32_t r0 = std::numeric_limits<std::int32_t>::max(), c0 = r0, l0 = r0, r1 = -1, c1 = -1, l1 = -1;
    for (std::int32_t r = 0; r < map->height; ++r) {
        for (std::int32_t c = 0; c < map->width; ++c) {
            for (std::int32_t l = 0; l < map->depth; ++l) {
                if (map->sectorAt(r, c, l) != sector->id) continue;
                r0 = std::min(r0, r), r1 = std::max(r1, r);
                c0 = std::min(c0, c), c1 = std::max(c1, c);
                l0 = std::min(l0, l), l1 = std::max(l1, l);
            }
        }
    }
    if (r1 < 0) {
        appendAlert("Could not size sector");
        return false;
    }
    // As the reader sizes a sector from its cells: the box is theirs, the camera its first cell.
    sector->min_row = r0, sector->min_column = c0, sector->min_level = l0;
    sector->max_row = r1, sector->max_column = c1, sector->max_level = l1;
    sector->width = c1 - c0 + 1;
    sector->height = r1 - r0 + 1;
    sector->depth = l1 - l0 + 1;
    sector->setX(c0);
    sector->setY(r0);
    sector->setZ(l0);
    sector->setScreenOffset();
    return true;
}

// ---- the configuration row and ambient light ----

MapEditor::Row MapEditor::configureSectorData() {
    const auto& sector = state().selected_sector;
    if (!sector) return Row();
    return Row::array({Row(sector->referenceName), Row(sector->displayName), Row(sector->min_row),
                       Row(sector->min_column), Row(sector->min_level), Row(sector->width), Row(sector->height),
                       Row(sector->depth), Row(sector->cameraY), Row(sector->cameraX), Row(sector->cameraZ)});
}

bool MapEditor::importConfigureSectorData(const Row& row) {
    const auto sector = state().selected_sector;
    if (!sector) return false;
    if (auto t = rowText(row, 0)) sector->referenceName = *t;
    if (auto t = rowText(row, 1)) sector->displayName = *t;
    sector->min_row = rowInt(row, 2);
    sector->min_column = rowInt(row, 3);
    sector->min_level = rowInt(row, 4);
    sector->width = rowInt(row, 5);
    sector->height = rowInt(row, 6);
    sector->depth = rowInt(row, 7);
    sector->cameraY = rowInt(row, 8);
    sector->cameraX = rowInt(row, 9);
    sector->cameraZ = rowInt(row, 10);
    return true;
}

namespace {
// The dialogs pass the selected sector's id: the sector of that id, whatever its place in the list.
std::shared_ptr<Sector> sectorById(std::int32_t id) {
    const auto& map = MapEditor::state().currentMap;
    return map && id >= 0 ? map->getSector(id) : nullptr;
}
}  // namespace

void MapEditor::setSectorAmbient(std::int32_t index, double base, double mult) {
    if (const auto sector = sectorById(index)) {
        sector->baseAmbient = base;
        sector->multAmbient = mult;
    }
}

double MapEditor::getSectorAmbientBase(std::int32_t index) {
    const auto sector = sectorById(index);
    return sector ? sector->baseAmbient : -1.0;
}

double MapEditor::getSectorAmbientMult(std::int32_t index) {
    const auto sector = sectorById(index);
    return sector ? sector->multAmbient : -1.0;
}

// ---- doorways and graphs ----

void MapEditor::findDoorways() {
    auto& s = state();
    const auto map = s.currentMap;
    if (!map) return;
    // Each sector is searched over its cells, not its stored box: a new sector's box is one cell
    // at the corner until it is sized, and cells given to a sector may lie past it. Searched over
    // the box, that side finds no neighbour and the passage is written one way only.
    struct Bounds {
        std::int32_t r0 = std::numeric_limits<std::int32_t>::max(), r1 = -1, c0 = r0, c1 = -1, l0 = r0, l1 = -1;
    };
    std::unordered_map<std::int32_t, Bounds> cells;
    for (std::int32_t r = 0; r < map->height; ++r) {
        for (std::int32_t c = 0; c < map->width; ++c) {
            for (std::int32_t l = 0; l < map->depth; ++l) {
                const std::int32_t id = map->sectorAt(r, c, l);
                if (id < 0) continue;
                auto& b = cells[id];
                b.r0 = std::min(b.r0, r), b.r1 = std::max(b.r1, r);
                b.c0 = std::min(b.c0, c), b.c1 = std::max(b.c1, c);
                b.l0 = std::min(b.l0, l), b.l1 = std::max(b.l1, l);
            }
        }
    }
    for (const auto& sector : map->sectors) {
        if (!sector) continue;
        const auto it = cells.find(sector->id);
        const Bounds b = it == cells.end() ? Bounds{} : it->second;
        sector->findNeighborsWithin(b.r0, b.r1, b.c0, b.c1, b.l0, b.l1);
        sector->makeDoorways();
    }
    s.showDoors = true;
    displayUpdate(true);
}

bool MapEditor::buildSectorGraph() {
    const auto map = state().currentMap;
    if (!map || map->sectors.empty()) return false;
    map->buildSectorGraph();
    return true;
}

namespace {

// A sector's cell list and each cell's sector come from the map's processing at load: a map made
// in the editor has none, and a cell painted or moved to another sector since is in the wrong
// list or none, so the graph would leave it out (an empty graph for a new map, stored as such and
// read by the game for its walkers). The lists are brought to the grid and the sector map first:
// the cells still in place keep their order, the others follow in grid order.
void cellsToTheirSectors(MapNode& map) {
    map.copySectorData();
    std::vector<std::vector<std::shared_ptr<VGraphNode>>> fresh(map.sectors.size());
    std::unordered_map<std::int32_t, std::size_t> place;
    for (std::size_t i = map.sectors.size(); i-- > 0;)
        if (map.sectors[i]) place[map.sectors[i]->id] = i;  // the first of an id, as getSector finds it
    const auto listOf = [&](std::int32_t id) -> std::vector<std::shared_ptr<VGraphNode>>* {
        const auto at = place.find(id);
        return at == place.end() ? nullptr : &fresh[at->second];
    };
    const auto inPlace = [&](const std::shared_ptr<VGraphNode>& cell) {
        return cell && map.nodeAtGrid(cell->gridr, cell->gridc, cell->gridl) == cell;
    };
    std::unordered_set<const VGraphNode*> kept;
    for (std::size_t i = 0; i < map.sectors.size(); ++i) {
        const auto& s = map.sectors[i];
        if (!s) continue;
        for (const auto& cell : s->myNodes) {
            if (!inPlace(cell) || cell->sectorNum != s->id || !kept.insert(cell.get()).second) continue;
            fresh[i].push_back(cell);
        }
    }
    for (std::int32_t r = 0; r < map.height; ++r) {
        for (std::int32_t c = 0; c < map.width; ++c) {
            for (std::int32_t l = 0; l < map.depth; ++l) {
                const auto cell = map.nodeAtGrid(r, c, l);
                if (!cell) continue;
                const auto list = listOf(cell->sectorNum);
                if (!list) {
                    cell->sector.reset();
                    continue;
                }
                if (!kept.count(cell.get())) list->push_back(cell);
            }
        }
    }
    for (std::size_t i = 0; i < map.sectors.size(); ++i) {
        const auto& s = map.sectors[i];
        if (!s) continue;
        s->myNodes = std::move(fresh[i]);
        for (const auto& cell : s->myNodes) cell->sector = s;
    }
}

}  // namespace

bool MapEditor::buildInSectorGraph() {
    const auto map = state().currentMap;
    if (!map || map->sectors.empty()) return false;
    cellsToTheirSectors(*map);
    map->buildInSectorGraph();
    state().inSectorGraphsStaleOf.reset();
    return true;
}
