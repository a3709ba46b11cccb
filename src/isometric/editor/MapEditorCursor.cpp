// `MapEditor`: the cursor and the camera, the highlight box, the display switches and the redraw
// of the view's slot images.
#include "isometric/editor/MapEditor.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/light/VLight.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using platform::core::Dynamic;

namespace {

// The highlight box on one axis: from the smaller to the larger of anchor and cursor.
bool between(std::int32_t v, std::int32_t a, std::int32_t b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// The box has no stored far corner: it spans from the anchor to wherever the cursor is now, both
// ends included on all three axes. With the anchor at row 5 and the cursor at row 2, rows 2 to 5
// are inside.
bool inBox(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& s = MapEditor::state();
    return s.doHighlight && between(r, s.start_r, s.cursor_r) && between(c, s.start_c, s.cursor_c) &&
           between(l, s.start_l, s.cursor_l);
}

// Places the cursor image by its offset from the camera, so it must run after any camera change,
// not only after a cursor move. The offsets are taken in 64 bits because the camera may hold any
// int. The level shifts the image only vertically.
void placeCursorImage() {
    auto& s = MapEditor::state();
    if (!s.cursor) return;
    const Dynamic img(std::static_pointer_cast<platform::core::Object>(s.cursor));
    const std::int64_t dr = std::int64_t(s.cursor_r) - s.camera_r, dc = std::int64_t(s.cursor_c) - s.camera_c,
                       dl = std::int64_t(s.cursor_l) - s.camera_l;
    com::quorbel::behavior::Script::setXForImage(img, MapEditor::imageX(dr, dc));
    com::quorbel::behavior::Script::setYForImage(img, MapEditor::imageY(dr, dc, dl));
}

}  // namespace

// Keeps the two selection fields in step: the id is read from the sector found, so a cell whose id
// matches no sector gives null and -1 together.
void MapEditor::selectSectorAtCursor() {
    auto& s = state();
    // The cell's sector id names the sector: ids need not follow the list's order.
    s.selected_sector = s.currentMap ? s.currentMap->getSector(s.currentMap->sectorAt(s.cursor_r, s.cursor_c, s.cursor_l))
                                     : nullptr;
    s.currentSectorID = s.selected_sector ? s.selected_sector->id : -1;
}

// Moves the cursor, scrolls the camera just far enough to keep it in the window, follows the
// sector if asked, then places the cursor image and redraws only when the slot images can have
// changed. False means that the cursor did not move.
bool MapEditor::moveCursorTo(std::int32_t r, std::int32_t c, std::int32_t l) {
    auto& s = state();
    const auto& map = s.currentMap;
    if (!map) return false;
    // Taken before anything changes: the redraw test at the end compares the new state with these
    // values.
    const std::int32_t cameraR = s.camera_r, cameraC = s.camera_c, cameraL = s.camera_l, level = s.cursor_l,
                       sectorID = s.currentSectorID;
    if (!s.cursor) {
        IsoErrors::report("ME30", "Curses! No cursor.");
        return false;
    }
    // A finished box ends at the cursor, so a move would reshape it; it is dropped instead. This
    // comes before the range test, so even a move refused at the map's edge clears the box.
    if (s.doHighlight && !s.isHighlighting) clearHighlight();
    if (r < 0 || c < 0 || l < 0 || r >= map->height || c >= map->width || l >= map->depth) return false;
    s.cursor_r = r;
    s.cursor_c = c;
    s.cursor_l = l;
    // Wide: view sizes written by name may be anything.
    const auto scroll = [](std::int32_t cursor, std::int32_t& camera, std::int32_t size) {
        // With the camera at 3 and a size of 10, cells 3 to 12 are visible: cursor 2 pulls the
        // camera to 2, and cursor 13 pushes it to 13 - 10 + 1 = 4.
        if (cursor < camera) camera = cursor;
        if (std::int64_t(cursor) >= std::int64_t(camera) + size) {
            camera = std::int32_t(std::clamp<std::int64_t>(std::int64_t(cursor) - size + 1, INT32_MIN, INT32_MAX));
        }
    };
    scroll(r, s.camera_r, s.view_height);
    scroll(c, s.camera_c, s.view_width);
    scroll(l, s.camera_l, s.view_depth);
    // Runs after the scrolling because the camera of the newly entered sector replaces the
    // scrolled one. Inside the selected sector the scrolled camera stands.
    if (s.followSector && map->sectorAt(r, c, l) != s.currentSectorID) {
        selectSectorAtCursor();
        if (s.selected_sector) setCameraToSector(s.selected_sector);
    }
    placeCursorImage();
    // A slot's image depends on the box, the selected sector, the cursor's level and the camera.
    // When none of these changed, moving the cursor image is enough and the walk over every slot
    // is spared.
    displayUpdate(s.isHighlighting || s.currentSectorID != sectorID || s.cursor_l != level || s.camera_r != cameraR ||
                  s.camera_c != cameraC || s.camera_l != cameraL);
    return true;
}

// The three axes are moved as one: if any of them would leave the map, the whole step is refused
// and the cursor does not slide along the edge.
bool MapEditor::moveCursorBy(std::int32_t rows, std::int32_t columns, std::int32_t levels) {
    const auto& s = state();
    // Summed wide: a step at the integer limit is a cell outside the map, not a wrapped one.
    const auto step = [](std::int32_t at, std::int32_t by) {
        const std::int64_t v = std::int64_t(at) + by;
        // From row 2 a step of -5 gives -3, held at -1, which moveCursorTo refuses like any
        // negative cell. The upper limit is refused too, as no map size exceeds it.
        return std::int32_t(std::clamp<std::int64_t>(v, -1, INT32_MAX));
    };
    return moveCursorTo(step(s.cursor_r, rows), step(s.cursor_c, columns), step(s.cursor_l, levels));
}

// Only sets the camera fields and always returns true; the caller has to place the cursor image
// and redraw. A null sector leaves the camera alone.
bool MapEditor::setCameraToSector(const std::shared_ptr<Sector>& sector) {
    auto& s = state();
    if (!sector) return true;
    // A sector with a box of at least one cell each way uses its stored camera, where Y is the
    // row, X the column and Z the level.
    if (sector->width >= 1 && sector->height >= 1 && sector->depth >= 1) {
        s.camera_r = sector->cameraY;
        s.camera_c = sector->cameraX;
        s.camera_l = sector->cameraZ;
        return true;
    }
    // Without such a box the camera goes to the smallest row, column and level of the sector's
    // cells, each found separately. Cells (2, 5, 0) and (4, 1, 0) give (2, 1, 0), which need not
    // belong to the sector.
    std::int32_t r0 = 99999999, c0 = 99999999, l0 = 99999999;
    if (const auto& map = s.currentMap) {
        for (std::int32_t r = 0; r < map->height; ++r) {
            for (std::int32_t c = 0; c < map->width; ++c) {
                for (std::int32_t l = 0; l < map->depth; ++l) {
                    if (map->getSector(map->sectorAt(r, c, l)) != sector) continue;
                    r0 = std::min(r0, r), c0 = std::min(c0, c), l0 = std::min(l0, l);
                }
            }
        }
    }
    s.camera_r = r0;
    s.camera_c = c0;
    s.camera_l = l0;
    return true;
}

bool MapEditor::setSceneCamera(std::int32_t, std::int32_t, std::int32_t) { return true; }

// The anchor is set only when no box exists, so calling this again after endHighlight resumes the
// same box. Nothing is redrawn here; the box appears with the next redraw.
bool MapEditor::beginHighlight() {
    auto& s = state();
    if (!s.doHighlight) {
        s.start_r = s.cursor_r;
        s.start_c = s.cursor_c;
        s.start_l = s.cursor_l;
    }
    // This flag says that the box still grows with the cursor, the next one that a box exists at
    // all.
    s.isHighlighting = true;
    s.doHighlight = true;
    return true;
}

// The box stays up for the operations that work on it, until the next moveCursorTo with a map and
// a cursor image, or clearHighlight, takes it away.
bool MapEditor::endHighlight() {
    state().isHighlighting = false;
    return true;
}

void MapEditor::clearHighlight() {
    state().doHighlight = false;
    displayUpdate(true);
}

void MapEditor::toggleSectorView() {
    auto& s = state();
    s.showCurrentSector = !s.showCurrentSector;
    // No sector at the cursor: the camera stays.
    if (s.showCurrentSector) {
        // The selection must be current before the redraw, which hides every cell whose sector id
        // differs from the selected one. Switching the view off keeps both selection and camera.
        selectSectorAtCursor();
        if (s.selected_sector) setCameraToSector(s.selected_sector);
    }
    placeCursorImage();
    displayUpdate(true);
}

void MapEditor::toggleFollowSector() {
    auto& s = state();
    s.followSector = !s.followSector;
    // Gives moveCursorTo the right id to compare with, so that the next step inside this sector
    // does not count as entering another. The camera is not moved yet.
    if (s.followSector) selectSectorAtCursor();
    placeCursorImage();
    displayUpdate(true);
}

// Leaves the sector grid type alone, so the same style returns when the grid is shown again.
void MapEditor::toggleGridDisplay() {
    state().showGrid = !state().showGrid;
    displayUpdate(true);
}

void MapEditor::cycleSectorGridTypes() {
    auto& s = state();
    // A type written by name may be any int: step from its place in 0..N-1, never past INT_MAX.
    constexpr std::int32_t N = NUM_SECTOR_GRID_TYPES;
    // The second remainder brings negative values into range: -1 gives -1, then 2, and the next
    // type is 0.
    const std::int32_t type = (s.sector_grid_type % N + N) % N;
    s.sector_grid_type = (type + 1) % NUM_SECTOR_GRID_TYPES;
    // Type 0 hides the grid. If toggleGridDisplay shows it again at that type, it is drawn as for
    // type 1.
    s.showGrid = s.sector_grid_type != 0;
    displayUpdate(true);
}

void MapEditor::toggleShowDoors() {
    state().showDoors = !state().showDoors;
    displayUpdate(true);
}

// Works in three passes: every slot is set from its map cell and its effect slot emptied, then
// lights and, when shown, doorways put their marks into the effect slots. Within one slot the
// later mark replaces the earlier.
void MapEditor::displayUpdate(bool redraw) {
    auto& s = state();
    const auto& map = s.currentMap;
    // Nothing to redraw before the view is built.
    if (!redraw || !map || !s.drawMap || !s.spriteMap || !s.gridMap || !s.fxMap || !s.psuedoMapLayers ||
        !s.psuedoSpriteLayers || !s.psuedoGridLayers || !s.psuedofxLayers) {
        return;
    }
    // A view whose sizes changed since its slots were made is not drawn: the slots are the view.
    const std::int64_t slots = std::int64_t(s.view_width) * s.view_height * s.view_depth;
    // The signs are tested separately because two negative sizes multiply to a positive count: -10
    // x -10 x 3 would match 300 slots.
    if (s.view_width < 0 || s.view_height < 0 || s.view_depth < 0 || slots != std::int64_t(s.drawMap->size()) ||
        slots != std::int64_t(s.spriteMap->size()) || slots != std::int64_t(s.gridMap->size()) ||
        slots != std::int64_t(s.fxMap->size())) {
        return;
    }
    // With no sector selected the filter is off and the whole map is shown.
    const bool sectorView = s.showCurrentSector && s.selected_sector;
    const auto inMap = [&](std::int64_t r, std::int64_t c, std::int64_t l) {
        return r >= 0 && c >= 0 && l >= 0 && r < map->height && c < map->width && l < map->depth;
    };
    for (std::int32_t dl = 0; dl < s.view_depth; ++dl) {
        for (std::int32_t dr = 0; dr < s.view_height; ++dr) {
            for (std::int32_t dc = 0; dc < s.view_width; ++dc) {
                const std::int64_t R = std::int64_t(s.camera_r) + dr, C = std::int64_t(s.camera_c) + dc,
                                   L = std::int64_t(s.camera_l) + dl;
                const bool inside = inMap(R, C, L);
                // The zeros only fill the variables for a cell outside the map; each use below
                // first tests inside or shown, so cell 0, 0, 0 is not read in its place.
                const auto r = std::int32_t(inside ? R : 0), c = std::int32_t(inside ? C : 0),
                           l = std::int32_t(inside ? L : 0);
                const bool shown = inside && (!sectorView || map->sectorAt(r, c, l) == s.currentSectorID);
                BitmapPtr cell, sprite, grid;
                if (shown) {
                    if (const auto node = map->nodeAtGrid(r, c, l); node && node->tile) {
                        // Tiles off the cursor's level use their second image, which is why a
                        // change of level needs a full redraw.
                        cell = l == s.cursor_l ? node->tile->editorTile : node->tile->editorTile2;
                    }
                    if (const auto tile = map->PNTileAtGrid(r, c, l)) sprite = tile->editorTile;
                }
                // The box comes before the grid test, so it shows with the grid off and over cells
                // that the sector view hides.
                if (inside && inBox(r, c, l)) {
                    grid = s.image_cursor;
                } else if (shown && s.showGrid) {
                    const std::int32_t id = map->sectorAt(r, c, l);
                    if (id != s.currentSectorID) {
                        grid = s.image_none;
                    } else if (s.sector_grid_type == 2) {
                        grid = l == s.cursor_l ? s.image_sector2 : s.image_none2;
                    } else {
                        grid = s.image_sector1;
                    }
                }
                // Slots of cells outside the map are addressed through the camera directly.
                const std::size_t i = std::size_t(dc + s.view_width * (dr + s.view_height * dl));
                const std::size_t k = std::size_t(dr + dc + dl);
                setSlot(*s.drawMap, *s.psuedoMapLayers, i, k, cell, dr, dc, dl);
                setSlot(*s.spriteMap, *s.psuedoSpriteLayers, i, k, sprite, dr, dc, dl);
                setSlot(*s.gridMap, *s.psuedoGridLayers, i, k, grid, dr, dc, dl);
                // Emptying the effect slot removes marks left by the previous redraw before the
                // passes below add the present ones.
                setSlot(*s.fxMap, *s.psuedofxLayers, i, k, nullptr, dr, dc, dl);
            }
        }
    }
    // Turns a map cell into view offsets and ignores one outside the window, so callers may pass
    // cells the view does not show. The slot formula must stay the same as in the loop above.
    const auto fxAt = [&](std::int64_t r, std::int64_t c, std::int64_t l, const BitmapPtr& mark) {
        const std::int64_t dr = r - s.camera_r, dc = c - s.camera_c, dl = l - s.camera_l;
        if (dr < 0 || dc < 0 || dl < 0 || dr >= s.view_height || dc >= s.view_width || dl >= s.view_depth) return;
        setSlot(*s.fxMap, *s.psuedofxLayers, std::size_t(dc + s.view_width * (dr + s.view_height * dl)),
                std::size_t(dr + dc + dl), mark, std::int32_t(dr), std::int32_t(dc), std::int32_t(dl));
    };
    const double ts = map->tileSize, td = map->tileDepth;
    for (const auto& light : map->myLights) {
        if (!light || light->autoSun || ts == 0 || td == 0) continue;
        // Lights are placed in scene units: with a tile size of 32, y = 70 lies in row 2.
        const double r = std::trunc(light->y / ts), c = std::trunc(light->x / ts), l = std::trunc(light->z / td);
        // Written as a negated test so that NaN is refused as well. It must precede the casts,
        // since converting a double outside the integer's range is undefined.
        if (!(r >= 0 && c >= 0 && l >= 0 && r < map->height && c < map->width && l < map->depth)) continue;
        if (s.showCurrentSector && map->sectorAt(std::int32_t(r), std::int32_t(c), std::int32_t(l)) != s.currentSectorID) {
            continue;
        }
        fxAt(std::int64_t(r), std::int64_t(c), std::int64_t(l),
             light->isDirLight() ? s.image_dir_light2 : s.image_flood_light2);
    }
    if (!s.showDoors) return;
    for (const auto& sector : map->sectors) {
        if (!sector || (s.showCurrentSector && sector != s.selected_sector)) continue;
        // Neighbouring cells are looked up in the sector's own map while that still exists, else
        // in the edited map.
        const auto owner = sector->owner.lock();
        const MapNode& m = owner ? *owner : *map;
        for (const auto& d : sector->doorways) {
            const auto to = d ? d->to.lock() : nullptr;
            if (!to) continue;
            struct Step {
                int dr, dc, dl;
                BitmapPtr mark;
            };
            // The order decides when the target sector touches on several sides: the first match
            // wins, so row + 1 comes before the columns, and levels come last.
            const Step steps[] = {{1, 0, 0, s.image_door_dir_2},  {0, -1, 0, s.image_door_dir_4},
                                  {0, 1, 0, s.image_door_dir_6},  {-1, 0, 0, s.image_door_dir_8},
                                  {0, 0, 1, s.image_door_dir_u},  {0, 0, -1, s.image_door_dir_d}};
            const Step* found = nullptr;
            for (const auto& st : steps) {
                const std::int64_t r = std::int64_t(d->min_row) + st.dr, c = std::int64_t(d->min_col) + st.dc,
                                   l = std::int64_t(d->min_lvl) + st.dl;
                if (r < INT32_MIN || r > INT32_MAX || c < INT32_MIN || c > INT32_MAX || l < INT32_MIN || l > INT32_MAX) continue;
                // Only the neighbours of the doorway's minimum corner are tried; the direction
                // found there marks the whole doorway. Without a match it gets no mark.
                if (m.safeSectorAt(std::int32_t(r), std::int32_t(c), std::int32_t(l)) == to->id) {
                    found = &st;
                    break;
                }
            }
            if (!found) continue;
            // Only the cells of the view box: a doorway's box may be far larger than the view.
            const std::int64_t r0 = std::max<std::int64_t>(d->min_row, s.camera_r),
                               r1 = std::min<std::int64_t>(d->max_row, std::int64_t(s.camera_r) + s.view_height - 1);
            const std::int64_t c0 = std::max<std::int64_t>(d->min_col, s.camera_c),
                               c1 = std::min<std::int64_t>(d->max_col, std::int64_t(s.camera_c) + s.view_width - 1);
            // With the camera at row 4 and a view height of 10, a doorway over rows 0 to 200 is
            // walked from 4 to 13. One wholly outside gives an empty range, and only its lowest
            // level is marked.
            for (std::int64_t r = r0; r <= r1; ++r) {
                for (std::int64_t c = c0; c <= c1; ++c) fxAt(r, c, d->min_lvl, found->mark);
            }
        }
    }
}
