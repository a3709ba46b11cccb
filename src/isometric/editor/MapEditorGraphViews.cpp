// `MapEditor`: where a sector starts in the map, and the two pictures of the navigation graphs:
// the sector graph (sectors as dots, doorways as lines) and the in-sector graph of the selected
// sector at the cursor's level.
#include "isometric/editor/MapEditor.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/geom/PolyDraw.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/nav/GenNode.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>

namespace {

// Answers two kinds of question: where a sector's cells begin, found by scanning the whole map,
// and what its navigation graphs look like. The sector graph first collects the sectors that have
// cells, then draws doorways and lays dots over them. The in-sector graph takes the selected
// sector's box and draws connections cell by cell, again with the dots last. Nothing is cached:
// each call reads the shared editor state anew. The size methods use the same box and placement as
// the pictures, so the margins in both must change together.
constexpr std::int32_t NO_CELL = 99999999;
constexpr std::int32_t BACKGROUND = 0x070D19;

// The smallest row, column or level of a cell of the sector of that id; NO_CELL without one.
std::int32_t computedMin(std::int32_t sid, int axis) {
    const auto& map = MapEditor::state().currentMap;
    std::int32_t best = NO_CELL;
    if (!map) return best;
    for (std::int32_t r = 0; r < map->height; ++r) {
        for (std::int32_t c = 0; c < map->width; ++c) {
            for (std::int32_t l = 0; l < map->depth; ++l) {
                // The getSector test keeps an id that cells may carry but no sector has, such as a
                // negative one, from yielding a position.
                if (map->sectorAt(r, c, l) != sid || !map->getSector(sid)) continue;
                best = std::min(best, axis == 0 ? r : axis == 1 ? c : l);
            }
        }
    }
    return best;
}

MapEditor::BitmapPtr picture(std::int32_t width, std::int32_t height) {
    auto bitmap = std::make_shared<platform::display::BitmapData>(width, height, true, 0);
    com::quorbel::behavior::Script::fillImage(bitmap, BACKGROUND);
    return bitmap;
}

// The sectors that have cells, with their first row and column: a sector without cells has no
// place in the picture.
struct Placed {
    std::shared_ptr<Sector> sector;
    std::int32_t r, c;
};
std::vector<Placed> placedSectors() {
    std::vector<Placed> out;
    const auto& map = MapEditor::state().currentMap;
    if (!map) return out;
    for (const auto& s : map->sectors) {
        if (!s) continue;
        // Each of the two calls scans every cell of the map, so the cost is sectors times cells,
        // and one sector picture runs this list three times: for width, height and drawing.
        const std::int32_t r = MapEditor::computedMinRow(s->id), c = MapEditor::computedMinCol(s->id);
        if (r != NO_CELL && c != NO_CELL) out.push_back({s, r, c});
    }
    return out;
}

// The selected sector's box for the in-sector picture, cut to the map.
struct PictureBox {
    std::int32_t w, h, r0, c0;
};
// The corner comes from the cells but the size from the sector's own fields, so r0 and c0 can be
// NO_CELL while w and h are positive; a caller must test the corner before using it.
PictureBox selectedBox() {
    const auto& s = MapEditor::state();
    const auto& sector = s.selected_sector;
    const auto& map = s.currentMap;
    if (!sector || !map) return {0, 0, 0, 0};
    const std::int32_t r0 = MapEditor::computedMinRow(sector->id), c0 = MapEditor::computedMinCol(sector->id);
    const std::int32_t w = std::clamp(sector->width, 0, map->width), h = std::clamp(sector->height, 0, map->height);
    return {w, h, r0, c0};
}

}  // namespace

std::int32_t MapEditor::computedMinRow(std::int32_t sid) { return computedMin(sid, 0); }
std::int32_t MapEditor::computedMinCol(std::int32_t sid) { return computedMin(sid, 1); }
std::int32_t MapEditor::computedMinLvl(std::int32_t sid) { return computedMin(sid, 2); }

// A dot sits at 30 + 5 * column, so 60 + 5 * C leaves 30 pixels right of the last one: with C = 10
// the dot is at 80 and the width is 110.
std::int32_t MapEditor::ssgWidth() {
    std::int32_t C = 0;
    for (const auto& p : placedSectors()) C = std::max(C, p.c);
    return 60 + 5 * C;
}

// Dots start 48 pixels down and 30 stay free below the last one, hence 78.
std::int32_t MapEditor::ssgHeight() {
    std::int32_t R = 0;
    for (const auto& p : placedSectors()) R = std::max(R, p.r);
    return 78 + 5 * R;
}

MapEditor::BitmapPtr MapEditor::showSectorGraph() {
    const auto& map = state().currentMap;
    if (!map || map->sectors.empty()) return nullptr;
    const auto placed = placedSectors();
    auto bitmap = picture(ssgWidth(), ssgHeight());
    // Finds a sector by identity. The pointer it returns points into placed, which must therefore
    // stay unchanged while lines are drawn.
    const auto at = [&](const std::shared_ptr<Sector>& s) -> const Placed* {
        for (const auto& p : placed) {
            if (p.sector == s) return &p;
        }
        return nullptr;
    };
    for (const auto& p : placed) {
        for (const auto& d : p.sector->doorways) {
            // A null doorway, an expired target and a target without cells all end as null here
            // and get no line.
            const auto* to = d ? at(d->to.lock()) : nullptr;
            if (!to) continue;
            PolyDraw::drawLine(bitmap, 30 + 5.0 * p.c, 48 + 5.0 * p.r, 30 + 5.0 * to->c, 48 + 5.0 * to->r, 0x263248, 1, 1);
        }
    }
    // Drawn after all lines, so that the dots cover the line ends.
    for (const auto& p : placed) PolyDraw::fillCircle(bitmap, 30 + 5.0 * p.c, 48 + 5.0 * p.r, 3, 0x7E97A2, 1);
    return bitmap;
}

// Cell centres are 15 pixels apart and start at 30, so the last lies at 15 * w + 15, with 30
// pixels left beside it. The height works alike from 36.
std::int32_t MapEditor::isssgWidth() { return state().selected_sector ? 15 * selectedBox().w + 45 : 1; }
std::int32_t MapEditor::isssgHeight() { return state().selected_sector ? 15 * selectedBox().h + 51 : 1; }

MapEditor::BitmapPtr MapEditor::showInSectorGraph() {
    const auto& s = state();
    const auto& map = s.currentMap;
    if (!map || s.currentSectorID < 0 || !s.selected_sector) {
        appendAlert("No sector selected");
        return nullptr;
    }
    const PictureBox b = selectedBox();
    auto bitmap = picture(15 * b.w + 45, 15 * b.h + 51);
    const std::int32_t L = s.cursor_l;
    // The scan below reaches one cell past the box, so coordinates off the map are expected and
    // give null.
    const auto graphNode = [&](std::int64_t r, std::int64_t c, std::int64_t l) -> std::shared_ptr<GenNode> {
        if (r < 0 || c < 0 || l < 0 || r >= map->height || c >= map->width || l >= map->depth) return nullptr;
        const auto node = map->nodeAtGrid(std::int32_t(r), std::int32_t(c), std::int32_t(l));
        return node ? node->inSectorGraphNode : nullptr;
    };
    const auto centre = [&](std::int64_t r, std::int64_t c) {
        return std::pair<double, double>{30 + 15.0 * double(c - b.c0), 36 + 15.0 * double(r - b.r0)};
    };
    // Without this test a sector that has no cells would still get black dots over its whole
    // nominal box, since the corner cancels out in centre().
    if (b.r0 != 99999999 && b.c0 != 99999999) {
        for (std::int64_t r = b.r0; r < std::int64_t(b.r0) + b.h; ++r) {
            for (std::int64_t c = b.c0; c < std::int64_t(b.c0) + b.w; ++c) {
                const auto g = graphNode(r, c, L);
                if (!g) continue;
                // Not a structured binding: the fuzz build's clang cannot capture one in a lambda.
                const auto from = centre(r, c);
                const double x0 = from.first, y0 = from.second;
                // Compares the cell with every graph node of one level in the box and a rim of one
                // cell, so links leaving the box show too.
                const auto scan = [&](std::int64_t level, std::int32_t colour) {
                    for (std::int64_t r2 = std::int64_t(b.r0) - 1; r2 <= std::int64_t(b.r0) + b.h; ++r2) {
                        for (std::int64_t c2 = std::int64_t(b.c0) - 1; c2 <= std::int64_t(b.c0) + b.w; ++c2) {
                            const auto g2 = graphNode(r2, c2, level);
                            if (!g2 || !g->isConnectedTo(g2)) continue;
                            // Each line stops halfway: from x 45 to a right neighbour it ends at
                            // trunc(52.5) = 52. The neighbour draws the other half, so a one-way
                            // connection shows as half a line.
                            PolyDraw::drawLine(bitmap, x0, y0, std::trunc(x0 + 7.5 * double(c2 - c)),
                                               std::trunc(y0 + 7.5 * double(r2 - r)), colour, 1, 1);
                        }
                    }
                };
                scan(L, 0x7E97A2);
                if (L > 0) scan(L - 1, 0xCC4400);
                if (L < map->depth - 1) scan(L + 1, 0xCC4400);
            }
        }
        for (std::int64_t r = b.r0; r < std::int64_t(b.r0) + b.h; ++r) {
            for (std::int64_t c = b.c0; c < std::int64_t(b.c0) + b.w; ++c) {
                const auto g = graphNode(r, c, L);
                const auto [x, y] = centre(r, c);
                // Black marks a cell without a graph node, dark red a node without connections.
                // The box is not filtered by sector, so cells of other sectors inside it appear as
                // well.
                PolyDraw::fillCircle(bitmap, x, y, 3, !g ? 0x000000 : g->connections.empty() ? 0x290909 : 0xFFE0E0, 1);
            }
        }
    }
    return bitmap;
}
