// `MapEditor`: painting the current tile into cells, deleting tiles, and the bulk fills with the
// built-in invisible pillar and air tiles.
#include "isometric/editor/MapEditor.h"

#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string at(std::int32_t r, std::int32_t c, std::int32_t l) {
    return "(" + std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(l) + ")";
}

bool inMap(const MapNode& m, std::int32_t r, std::int32_t c, std::int32_t l) {
    return r >= 0 && c >= 0 && l >= 0 && r < m.height && c < m.width && l < m.depth;
}

// The box from the anchor to the cursor, each axis from the smaller to the larger end, cut to the map.
struct Box {
    std::int32_t r0, r1, c0, c1, l0, l1;
};
Box highlightBox(const MapNode& m) {
    const auto& s = MapEditor::state();
    return {std::max(std::min(s.start_r, s.cursor_r), 0), std::min(std::max(s.start_r, s.cursor_r), m.height - 1),
            std::max(std::min(s.start_c, s.cursor_c), 0), std::min(std::max(s.start_c, s.cursor_c), m.width - 1),
            std::max(std::min(s.start_l, s.cursor_l), 0), std::min(std::max(s.start_l, s.cursor_l), m.depth - 1)};
}

// A sprite special configures the object its sprite tile makes, and goes with it: kept, it would
// be saved on a cell whose object is gone, and the game would stop at the map's load (SP03, SP05,
// SP06); the editor has no other way to remove one.
void dropSpriteSpecialsAt(MapNode& map, std::int32_t r, std::int32_t c, std::int32_t l) {
    for (const auto& special : map.mapSpriteSpecialsAt(r, c, l)) {
        const auto drop = [&](std::vector<std::shared_ptr<MapSpecial>>& list) {
            list.erase(std::remove(list.begin(), list.end(), special), list.end());
        };
        drop(map.mapSpecials);
        if (const auto sector = special->sector.lock()) drop(sector->mapSpecials);
        drop(MapSpecial::state().allSpecials);
    }
}

// Whether a sprite tile's object takes a special of this kind: one of the kinds its tile declares,
// in any case, as the special dialogs read them.
bool declares(const Tile& tile, const std::string& kind) {
    for (std::size_t start = 0; start <= tile.specialType.size();) {
        const std::size_t comma = std::min(tile.specialType.find(',', start), tile.specialType.size());
        const std::string entry = tile.specialType.substr(start, comma - start);
        const bool same = entry.size() == kind.size() &&
                          std::equal(entry.begin(), entry.end(), kind.begin(), [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
        if (same) return true;
        start = comma + 1;
    }
    return false;
}

// The first sprite special of the cell that an object of this tile would not take, or none.
std::shared_ptr<MapSpecial> specialLostUnder(const MapNode& map, const Tile& tile, std::int32_t r, std::int32_t c,
                                             std::int32_t l) {
    for (const auto& special : map.mapSpriteSpecialsAt(r, c, l)) {
        if (!declares(tile, special->name)) return special;
    }
    return nullptr;
}

// The view shows no placement: a cell painted shut over one (the player's start flag, a crate) is
// told, since the game would start that actor inside it.
void tellPlacementsWalledIn(const MapNode& map, std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto node = map.nodeAtGrid(r, c, l);
    if (!node || VGraphNode::isNeighboringType(node->nodeType)) return;
    for (const auto& p : map.placements) {
        if (!p || !p->asset || std::floor(p->row) != r || std::floor(p->column) != c || std::floor(p->level) != l) continue;
        MapEditor::appendAlert("\"" + p->asset->name + "\" at " + at(r, c, l) +
                               " is now walled in (the view shows no placement).");
    }
}

}  // namespace

// The game builds a sector's walls from its cells; records stored for the old cells would no
// longer match them at the next load (SE12), so a changed cell drops them until walls are built
// and stored again.
void MapEditor::cellChanged(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& map = state().currentMap;
    if (!map) return;
    // The in-sector graphs the walkers go by are built from the cells as they were then.
    if (state().inSectorGraphsStaleOf.lock() != map) {
        for (const auto& s : map->sectors) {
            if (s && s->inSectorGraph) {
                state().inSectorGraphsStaleOf = map;
                break;
            }
        }
    }
    const auto sector = map->getSector(map->sectorAt(r, c, l));
    if (!sector || !sector->wids) return;
    sector->wids.reset();
    TRACE_CLASS("MapEditor", "Stored walls of sector " + std::to_string(sector->id) + " dropped: cell " + at(r, c, l) +
                                 " changed; build the walls again to store them.");
}

void MapEditor::setTileRCL(std::int32_t r, std::int32_t c, std::int32_t l, bool redraw) {
    auto& s = state();
    const auto& map = s.currentMap;
    const auto tile = s.currentTile;
    if (!tile || !map || !inMap(*map, r, c, l)) return;
    s.showDoors = false;
    switch (tile->tileType) {
        case Tile::TILE_TYPE_VTILE:
            if (map->nodeAtGrid(r, c, l)) map->deleteVGraphNode(r, c, l);
            map->addVGraphNode(tile, r, c, l);
            cellChanged(r, c, l);
            tellPlacementsWalledIn(*map, r, c, l);
            break;
        case Tile::TILE_TYPE_VACTOR:
        case Tile::TILE_TYPE_MOBILE:
        case Tile::TILE_TYPE_OBJECT:
            // Another sprite makes another object. One that takes the specials of the cell keeps
            // them (a chest painted over a chest keeps its contents); over a special it would not
            // take, the painting is refused rather than lose what was set up there by one click.
            if (map->PNTileAtGrid(r, c, l) != tile) {
                if (const auto lost = specialLostUnder(*map, *tile, r, c, l)) {
                    // Short enough for one line of the overlay, which cuts a long one at its start.
                    appendAlert("Could not draw at " + at(r, c, l) + ": the " + lost->name +
                                " there would be lost; delete it first.");
                    break;
                }
            }
            map->setPNTileAtGrid(r, c, l, tile);
            break;
        default:
            appendAlert("Tile type not supported (" + std::to_string(tile->tileType) + ")");
    }
    if (redraw) displayUpdate(true);
}

bool MapEditor::setOneTile() {
    auto& s = state();
    const auto& map = s.currentMap;
    if (!map) return false;
    if (s.doHighlight) return paintTiles();
    if (!inMap(*map, s.cursor_r, s.cursor_c, s.cursor_l)) return false;
    if (map->sectorAt(s.cursor_r, s.cursor_c, s.cursor_l) >= 0) {
        setTileRCL(s.cursor_r, s.cursor_c, s.cursor_l, true);
    } else {
        appendAlert("Could not draw at " + at(s.cursor_r, s.cursor_c, s.cursor_l) + " no sector");
    }
    return true;
}

bool MapEditor::paintTiles() {
    const auto map = state().currentMap;
    if (!map) return false;
    const Box b = highlightBox(*map);
    for (std::int32_t r = b.r0; r <= b.r1; ++r) {
        for (std::int32_t c = b.c0; c <= b.c1; ++c) {
            for (std::int32_t l = b.l0; l <= b.l1; ++l) {
                if (map->sectorAt(r, c, l) < 0) {
                    appendAlert("Could not draw at " + at(r, c, l) + " no sector");
                } else {
                    setTileRCL(r, c, l, false);
                }
            }
        }
    }
    displayUpdate(true);
    clearHighlight();
    return true;
}

bool MapEditor::mapDeleteRCL(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& map = state().currentMap;
    if (!map || !inMap(*map, r, c, l) || !map->nodeAtGrid(r, c, l)) return true;
    map->deleteVGraphNode(r, c, l);
    cellChanged(r, c, l);
    return true;
}

bool MapEditor::spriteDeleteRCL(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& map = state().currentMap;
    if (!map || !inMap(*map, r, c, l)) return true;
    map->setPNTileAtGrid(r, c, l, nullptr);
    dropSpriteSpecialsAt(*map, r, c, l);
    return true;
}

bool MapEditor::mapDeleteTile() {
    auto& s = state();
    const auto map = s.currentMap;
    if (!map) return false;
    if (s.doHighlight) {
        const Box b = highlightBox(*map);
        bool sprites = false;
        for (std::int32_t r = b.r0; r <= b.r1 && !sprites; ++r) {
            for (std::int32_t c = b.c0; c <= b.c1 && !sprites; ++c) {
                for (std::int32_t l = b.l0; l <= b.l1 && !sprites; ++l) sprites = map->PNTileAtGrid(r, c, l) != nullptr;
            }
        }
        // Sprite tiles first: a box holding both kinds is cleared in two deletes.
        for (std::int32_t r = b.r0; r <= b.r1; ++r) {
            for (std::int32_t c = b.c0; c <= b.c1; ++c) {
                for (std::int32_t l = b.l0; l <= b.l1; ++l) {
                    if (sprites) {
                        spriteDeleteRCL(r, c, l);
                    } else {
                        mapDeleteRCL(r, c, l);
                    }
                }
            }
        }
    } else if (map->PNTileAtGrid(s.cursor_r, s.cursor_c, s.cursor_l)) {
        spriteDeleteRCL(s.cursor_r, s.cursor_c, s.cursor_l);
    } else {
        mapDeleteRCL(s.cursor_r, s.cursor_c, s.cursor_l);
    }
    displayUpdate(true);
    clearHighlight();
    return true;
}

void MapEditor::makeInvisibleWalls() {
    auto& s = state();
    const auto map = s.currentMap;
    if (!map) return;
    if (!s.invisTile) {
        appendAlert("No Invisible Tile defined");
        return;
    }
    for (std::int32_t r = 0; r < map->height; ++r) {
        for (std::int32_t c = 0; c < map->width; ++c) {
            std::int32_t l = 0;
            while (l < map->depth) {
                const auto node = map->nodeAtGrid(r, c, l);
                const bool partialPillar = node && node->tile && node->tile->structureType == Tile::STRUCTURE_TYPE_PILLAR &&
                                           node->tile->partial;
                ++l;
                if (!partialPillar) continue;
                while (l < map->depth && !map->nodeAtGrid(r, c, l)) {
                    map->addVGraphNode(s.invisTile, r, c, l);
                    cellChanged(r, c, l);
                    ++l;
                }
            }
        }
    }
    displayUpdate(true);
}

void MapEditor::makeAirTiles() {
    auto& s = state();
    const auto map = s.currentMap;
    if (!map) return;
    if (!s.airTile) {
        appendAlert("No Air Tile defined");
        return;
    }
    const auto remembered = s.currentTile;
    s.currentTile = s.airTile;
    for (std::int32_t l = 0; l + 1 < map->depth; ++l) {
        for (std::int32_t r = 0; r < map->height; ++r) {
            for (std::int32_t c = 0; c < map->width; ++c) {
                const auto node = map->nodeAtGrid(r, c, l);
                if (!node || !VGraphNode::isFloorType(node->nodeType)) continue;
                for (std::int32_t up = l + 1; up < map->depth && !map->nodeAtGrid(r, c, up); ++up) {
                    setTileRCL(r, c, up, false);
                }
            }
        }
    }
    s.currentTile = remembered;
    displayUpdate(true);
}

namespace {

void deleteNodesOf(const std::shared_ptr<Tile>& tile) {
    const auto map = MapEditor::state().currentMap;
    if (!map) return;
    for (std::int32_t r = 0; r < map->height; ++r) {
        for (std::int32_t c = 0; c < map->width; ++c) {
            for (std::int32_t l = 0; l < map->depth; ++l) {
                const auto node = map->nodeAtGrid(r, c, l);
                if (node && node->tile == tile) MapEditor::mapDeleteRCL(r, c, l);
            }
        }
    }
    MapEditor::displayUpdate(true);
}

}  // namespace

void MapEditor::deleteInvisibleWalls() {
    if (!state().currentMap) return;
    if (!state().invisTile) {
        appendAlert("No Invisible Tile defined");
        return;
    }
    deleteNodesOf(state().invisTile);
}

void MapEditor::deleteAirTiles() {
    if (!state().currentMap) return;
    if (!state().airTile) {
        appendAlert("No Air Tile defined");
        return;
    }
    deleteNodesOf(state().airTile);
}
