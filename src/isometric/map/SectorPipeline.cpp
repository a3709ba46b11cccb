// Sector: its pipeline. The sector's share of the map's navigation and of its stored walls:
// neighbours and doorways, the doorways' ties to the sector graph, the in-sector graph, and walls
// stored as cell-plane ids.
#include "isometric/map/Sector.h"

#include "isometric/map/Doorway.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Neighbor.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

using NodePtr = std::shared_ptr<VGraphNode>;
using G = VGraphNode;

// The sums are taken in 64 bits, so a step from an index near INT32_MAX cannot overflow. A step
// below zero, such as row 0 with dr -1, gives null; the map's own upper edges are left to
// nodeAtGrid. Callers must test the result.
NodePtr cellNear(const MapNode& m, std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t dr,
                 std::int32_t dc, std::int32_t dl) {
    const std::int64_t r = std::int64_t(row) + dr, c = std::int64_t(column) + dc, l = std::int64_t(level) + dl;
    if (r < 0 || c < 0 || l < 0 || r > INT32_MAX || c > INT32_MAX || l > INT32_MAX) return nullptr;
    return m.nodeAtGrid(std::int32_t(r), std::int32_t(c), std::int32_t(l));
}

// Same range test as cellNear, but the answer is a sector number, with -1 for a place that cannot
// be an index. findNeighborsWithin hands that -1 straight to getSector and goes by whether a
// sector comes back.
std::int32_t sectorNear(const MapNode& m, std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t dr,
                        std::int32_t dc, std::int32_t dl) {
    const std::int64_t r = std::int64_t(row) + dr, c = std::int64_t(column) + dc, l = std::int64_t(level) + dl;
    if (r < 0 || c < 0 || l < 0 || r > INT32_MAX || c > INT32_MAX || l > INT32_MAX) return -1;
    return m.sectorAt(std::int32_t(r), std::int32_t(c), std::int32_t(l));
}

// Used for error texts, so a sector whose map is gone still gets a printable name.
std::string mapName(const Sector& s) {
    auto m = s.owner.lock();
    return m ? m->name : std::string("null");
}

std::string triple(std::int32_t a, std::int32_t b, std::int32_t c) {
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
}

}  // namespace

// Adds 2 when the cell at column + 1 blocks shadow and 4 when the one at row + 1 does, so the code
// is 0, 2, 4 or 6; both blocking gives 6. A neighbour counts only if it lies on the same level and
// in the same sector as the cell. A null cell, or a sector without a map, gives 0.
std::int32_t Sector::sb_code(const std::shared_ptr<VGraphNode>& cell) const {
    auto m = owner.lock();
    if (!cell || !m) return 0;
    auto own = cell->sector.lock();
    auto blocks = [&](std::int32_t dr, std::int32_t dc) {
        auto n = cellNear(*m, cell->gridr, cell->gridc, cell->gridl, dr, dc, 0);
        return n && n->sector.lock() == own && n->shadow_blocker;
    };
    return (blocks(0, 1) ? 2 : 0) + (blocks(1, 0) ? 4 : 0);
}

void Sector::findNeighbors() { findNeighborsWithin(min_row, max_row, min_column, max_column, min_level, max_level); }

// Rebuilds the neighbour list from nothing. A border counts where a cell of this sector and the
// cell across one of its six sides are both of a neighbouring type and the far one belongs to
// another sector.
void Sector::findNeighborsWithin(std::int32_t rowFrom, std::int32_t rowTo, std::int32_t columnFrom, std::int32_t columnTo,
                                 std::int32_t levelFrom, std::int32_t levelTo) {
    // Cleared before the map is looked up, so a sector without a map ends with no neighbours
    // instead of old ones.
    neighbors.clear();
    auto m = owner.lock();
    if (!m) return;
    // The bounds come from files and scripts: only the part inside the grid is walked.
    const std::int32_t r0 = std::max(rowFrom, 0), r1 = std::min(rowTo, m->height - 1);
    // Both ends are inclusive: columns -5 to 200 on a map 50 wide become 0 to 49. A range wholly
    // outside the grid ends up with its start above its end, and the loop does not run.
    const std::int32_t c0 = std::max(columnFrom, 0), c1 = std::min(columnTo, m->width - 1);
    const std::int32_t l0 = std::max(levelFrom, 0), l1 = std::min(levelTo, m->depth - 1);
    static constexpr std::int32_t SIDES[6][3] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (std::int32_t r = r0; r <= r1; ++r) {
        for (std::int32_t c = c0; c <= c1; ++c) {
            for (std::int32_t l = l0; l <= l1; ++l) {
                // The box is only a bound: cells of other sectors may lie inside it.
                if (m->sectorAt(r, c, l) != id) continue;
                auto cell = m->nodeAtGrid(r, c, l);
                if (!cell || !G::isNeighboringType(cell->nodeType)) continue;
                // A cell that touches the same sector on two sides is handed to addNeighbor twice,
                // once for each side.
                for (const auto& s : SIDES) {
                    auto other = m->getSector(sectorNear(*m, r, c, l, s[0], s[1], s[2]));
                    auto far = cellNear(*m, r, c, l, s[0], s[1], s[2]);
                    if (other && other.get() != this && far && G::isNeighboringType(far->nodeType))
                        addNeighbor(other, cell);
                }
            }
        }
    }
}

// Keeps one record per adjoining sector, in the order the sectors are first met. The node stored
// is this sector's own border cell, not the one across the border.
void Sector::addNeighbor(const std::shared_ptr<Sector>& other, const std::shared_ptr<VGraphNode>& cell) {
    std::shared_ptr<Neighbor> record;
    for (const auto& n : neighbors) {
        if (n && n->to.lock() == other) {
            record = n;
            break;
        }
    }
    if (!record) {
        // shared_from_this needs the sector to be held by a shared_ptr already; otherwise it
        // throws.
        record = std::make_shared<Neighbor>(std::static_pointer_cast<Sector>(shared_from_this()), other);
        neighbors.push_back(record);
    }
    record->addNode(cell);
}

// Works from the neighbour records, so findNeighbors has to run first. Each record's box is cut
// into parts by growingSquarePartition, and each part becomes one doorway; two separate openings
// to the same sector therefore give at least two doorways.
void Sector::makeDoorways() {
    doorways.clear();
    auto m = owner.lock();
    if (!m) return;
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    for (const auto& nb : neighbors) {
        if (!nb || nb->nodes.empty()) continue;
        // A flat graph of rows and columns, made afresh for each neighbour so that colours from
        // one partition cannot reach the next.
        auto scratch = std::make_shared<GenGraph>();
        for (std::int32_t r = nb->min_row; r <= nb->max_row; ++r) {
            for (std::int32_t c = nb->min_col; c <= nb->max_col; ++c) {
                // Only the lowest level of the box decides whether a place is part of a doorway.
                // Places are taken by box and cell type, without a look at the record's node list.
                auto cell = m->nodeAtGrid(r, c, nb->min_lvl);
                if (cell && G::isWalkableDoorwayType(cell->nodeType)) scratch->add(std::make_shared<GenNode>(r, c));
            }
        }
        const std::int32_t parts =
            GenGraph::growingSquarePartition(scratch, nb->min_row, nb->min_col, nb->max_row, nb->max_col);
        // The partition leaves its answer as colours on the scratch nodes: colour k marks part k,
        // counted from 0.
        for (std::int32_t k = 0; k < parts; ++k) {
            auto d = std::make_shared<Doorway>(self, nb->to.lock());
            for (const auto& g : scratch->nodes) {
                if (g->color != k) continue;
                // The doorway takes the full height of the record above each place: with levels 0
                // to 2, up to three cells are added for one place.
                for (std::int32_t l = nb->min_lvl; l <= nb->max_lvl; ++l) {
                    // Empty space above a doorway's floor is no cell of it: only a present
                    // cell is handed on (a null one would be reported as an engine error and
                    // throw the map editor out).
                    if (auto cell = m->nodeAtGrid(g->r, g->c, l)) d->addNode(cell);
                }
            }
            doorways.push_back(d);
        }
    }
}

// Ties each doorway to the sector graph's connection between its two sectors, in both directions.
// The sector graph and both sectors' nodes in it must exist by then. The first doorway without a
// connection is reported and ends the pass, leaving the later ones untied.
void Sector::linkDoorways() {
    auto m = owner.lock();
    auto graph = m ? m->sectorGraph : nullptr;
    for (const auto& d : doorways) {
        if (!d) continue;
        auto from = d->owner.lock(), to = d->to.lock();
        auto a = from ? from->sectorGraphNode : nullptr, b = to ? to->sectorGraphNode : nullptr;
        // The null tests come first, so isConnectedNode is reached only with a graph and two
        // nodes.
        if (!graph || !a || !b || !graph->isConnectedNode(a, b)) {
            IsoErrors::report("SE09", "Doorway not found in sectorGraph " + mapName(*this) + "." +
                                                     std::to_string(id));
            return;
        }
        auto con = a->getConnectionToNode(b);
        d->sgConnection = con;
        // A cost of 0 stands for "not set" and is filled from the connection; a doorway that
        // already has, say, 5 keeps it.
        if (d->aicost == 0) d->aicost = con->cost;
        con->doorway = d;
    }
}

// Makes one graph node per cell and ties the two to each other. It must run before
// buildInSectorGraphConnections, which stops at the first cell without a node.
void Sector::buildInSectorGraphNodes() {
    inSectorGraph = std::make_shared<GenGraph>();
    for (const auto& cell : myNodes) {
        if (!cell) continue;
        auto n = std::make_shared<GenNode>(cell->r, cell->c);
        inSectorGraph->add(n);
        cell->inSectorGraphNode = n;
        n->vgNode = cell;
    }
    TRACE("Node count is " + std::to_string(inSectorGraph->nodes.size()));
}

namespace {

// A stairs neighbour's segment t against the cell's segment s, per the flight's direction.
enum class Seg { SAME, NEXT, PREV, UP, DOWN };
// One place to look at from a stairs cell, as an offset in row, column and level, with the rule
// the segment found there must meet.
struct StairStep {
    std::int32_t dr, dc, dl;
    Seg rule;
};

// Each table lists four neighbours on the same level and two a level away. Every table must keep
// exactly six entries, because the caller gets a bare pointer and counts to six itself. Any
// direction other than 2, 4, 6 or 8 gives null.
const StairStep* stairSteps(std::int32_t direction) {
    static const StairStep d2[6] = {{-1, 0, 0, Seg::PREV}, {1, 0, 0, Seg::NEXT},  {0, -1, 0, Seg::SAME},
                                    {0, 1, 0, Seg::SAME},  {-1, 0, -1, Seg::DOWN}, {1, 0, 1, Seg::UP}};
    static const StairStep d4[6] = {{-1, 0, 0, Seg::SAME}, {1, 0, 0, Seg::SAME},  {0, -1, 0, Seg::NEXT},
                                    {0, 1, 0, Seg::PREV},  {0, 1, -1, Seg::DOWN}, {0, -1, 1, Seg::UP}};
    static const StairStep d6[6] = {{-1, 0, 0, Seg::SAME}, {1, 0, 0, Seg::SAME}, {0, -1, 0, Seg::PREV},
                                    {0, 1, 0, Seg::NEXT},  {0, 1, 1, Seg::UP},   {0, -1, -1, Seg::DOWN}};
    static const StairStep d8[6] = {{-1, 0, 0, Seg::NEXT}, {1, 0, 0, Seg::PREV}, {0, -1, 0, Seg::SAME},
                                    {0, 1, 0, Seg::SAME},  {-1, 0, 1, Seg::UP},  {1, 0, -1, Seg::DOWN}};
    switch (direction) {
        case 2: return d2;
        case 4: return d4;
        case 6: return d6;
        case 8: return d8;
        default: return nullptr;
    }
}

// Here s is the segment of the cell being linked and t the neighbour's. Segments run from 0 to 3
// within a level, so a change of level joins 3 to 0. With direction 2 and s = 1, the cell at row +
// 1 must hold segment 2, the one at row - 1 segment 0, and those beside it segment 1.
bool segmentsFit(Seg rule, std::int32_t s, std::int32_t t) {
    switch (rule) {
        case Seg::SAME: return t == s;
        case Seg::NEXT: return t == s + 1;
        case Seg::PREV: return s == t + 1;
        case Seg::UP: return s == 3 && t == 0;
        case Seg::DOWN: return s == 0 && t == 3;
    }
    return false;
}

bool isStairs(const NodePtr& n, std::int32_t direction, std::int32_t segment) {
    return n && n->nodeType == G::NODE_TYPE_STAIRS && n->tile && n->tile->stairsDirection() == direction &&
           n->tile->stairsSegment() == segment;
}

}  // namespace

// Links floor to floor and stairs to stairs one way per visit; the opposite edge is added when the
// other cell has its turn. Floor to stairs is linked both ways from the floor cell, since the
// stairs branch looks at stairs alone. A missing node on a cell, or on a floor cell's neighbour on
// the same level, is reported and ends the build with the links made so far.
void Sector::buildInSectorGraphConnections() {
    auto m = owner.lock();
    if (!m) return;
    // Keeps the graph inside the sector and also turns away null cells, so the code after it may
    // use the cell freely.
    auto ours = [this](const NodePtr& n) { return n && n->sector.lock().get() == this; };
    for (const auto& cell : myNodes) {
        if (!cell) continue;
        const std::int32_t r = cell->gridr, c = cell->gridc, l = cell->gridl;
        auto n = cell->inSectorGraphNode;
        if (!n) {
            IsoErrors::report("SE06", "Null inSectorGraphNode " + triple(r, c, l) + ".");
            return;
        }
        // Uses the target's graph node without a test; each caller checks it beforehand.
        auto link = [&n](const NodePtr& to, double cost) { n->connectTo(to->inSectorGraphNode, cost, 1); };
        if (cell->nodeType == G::NODE_TYPE_FLOOR) {
            static constexpr std::int32_t STRAIGHT[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
            for (const auto& s : STRAIGHT) {
                auto o = cellNear(*m, r, c, l, s[0], s[1], 0);
                if (!ours(o)) continue;
                // Tested before the cell type, so a neighbour of this sector without a node stops
                // the build even if it is not floor.
                if (!o->inSectorGraphNode) {
                    IsoErrors::report("SE07", "Null inSectorGraphNode " + triple(o->gridr, o->gridc, l) + ".");
                    return;
                }
                if (o->nodeType == G::NODE_TYPE_FLOOR) link(o, 1);
            }
            static constexpr std::int32_t DIAGONAL[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            for (const auto& s : DIAGONAL) {
                auto o = cellNear(*m, r, c, l, s[0], s[1], 0);
                if (!ours(o)) continue;
                if (!o->inSectorGraphNode) {
                    IsoErrors::report("SE08", "Null inSectorGraphNode " + triple(o->gridr, o->gridc, l) + ".");
                    return;
                }
                auto floor = [](const NodePtr& x) { return x && x->nodeType == G::NODE_TYPE_FLOOR; };
                // A diagonal step needs both cells beside it to be floor, or a path would cut
                // across a corner. For the offset (-1, 1) these are the cells at (0, 1) and (-1,
                // 0); they may belong to another sector. The cost is the true diagonal length,
                // about 1.41 against 1 for a straight step.
                if (floor(o) && floor(cellNear(*m, r, c, l, 0, s[1], 0)) && floor(cellNear(*m, r, c, l, s[0], 0, 0)))
                    link(o, std::sqrt(2.0));
            }
            struct Foot {
                std::int32_t dr, dc, direction;
            };
            auto both = [&](const NodePtr& o) {
                if (!ours(o) || !o->inSectorGraphNode) return;
                link(o, 1);
                o->inSectorGraphNode->connectTo(n, 1, 1);
            };
            // A flight's first segment is sought on the floor's own level, and only if the map has
            // a level above for it to lead to.
            if (std::int64_t(l) + 1 < m->depth) {
                static constexpr Foot STARTS[4] = {{-1, 0, 2}, {1, 0, 8}, {0, -1, 4}, {0, 1, 6}};
                for (const auto& f : STARTS) {
                    auto o = cellNear(*m, r, c, l, f.dr, f.dc, 0);
                    if (isStairs(o, f.direction, 0)) both(o);
                }
            }
            // A flight's last segment is sought one level below the floor it leads to, so level 0
            // has none.
            if (l > 0) {
                static constexpr Foot ENDS[4] = {{-1, 0, 8}, {1, 0, 2}, {0, -1, 6}, {0, 1, 4}};
                for (const auto& f : ENDS) {
                    auto o = cellNear(*m, r, c, l, f.dr, f.dc, -1);
                    if (isStairs(o, f.direction, 3)) both(o);
                }
            }
        } else if (cell->nodeType == G::NODE_TYPE_STAIRS && cell->tile) {
            const std::int32_t d = cell->tile->stairsDirection(), s = cell->tile->stairsSegment();
            const StairStep* steps = stairSteps(d);
            if (!steps) continue;
            for (std::int32_t k = 0; k < 6; ++k) {
                auto o = cellNear(*m, r, c, l, steps[k].dr, steps[k].dc, steps[k].dl);
                // Stairs link only within flights of the same direction. A neighbour without a
                // graph node is passed over here, where the floor branch would report it.
                if (!ours(o) || o->nodeType != G::NODE_TYPE_STAIRS || !o->tile || o->tile->stairsDirection() != d ||
                    !o->inSectorGraphNode)
                    continue;
                if (segmentsFit(steps[k].rule, s, o->tile->stairsSegment())) link(o, 1);
            }
        }
    }
}

// Turns the built walls into records that can be stored. Each plane becomes four numbers: its
// cell's row, column and level, then its position in that cell's wallPlanes. makeWallsFromWIDs
// reads them back, so the order of a cell's planes must be the same at both times.
void Sector::buildWIDs() {
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    // Creates an empty list even for a sector without walls, which makeWallsFromWIDs accepts; an
    // absent list is an error there.
    wids.emplace();
    TRACE("WID Writer");
    TRACE("   Number of the walls is " + std::to_string(walls.size()));
    for (const auto& w : walls) {
        if (!w) continue;
        auto d = std::make_shared<WallIndexData>(self);
        wids->push_back(d);
        w->index = d;
        d->wall = w;
        d->id = w->id;
        d->nodeType = w->nodeType;
        TRACE("   Building the wall " + std::to_string(w->id));
        TRACE("   ... Number of the wallPlanes is " + std::to_string(w->wallPlanes.size()));
        for (const auto& p : w->wallPlanes) {
            auto cell = p ? p->owner.lock() : nullptr;
            // A plane whose cell is gone is left out before any of its numbers are written, which
            // keeps the list in groups of four.
            if (!cell) continue;
            d->wparray.insert(d->wparray.end(), {cell->gridr, cell->gridc, cell->gridl});
            const auto it = std::find(cell->wallPlanes.begin(), cell->wallPlanes.end(), p);
            if (it == cell->wallPlanes.end()) {
                IsoErrors::report("SE13", "writeWIDs ipos error " + triple(cell->gridr, cell->gridc, cell->gridl));
                // Records cut short would be saved as three-number planes: none is stored.
                wids.reset();
                return;
            }
            // The third plane of the cell at row 4, column 7, level 0 is stored as 4, 7, 0, 2.
            d->wparray.push_back(std::int32_t(it - cell->wallPlanes.begin()));
        }
        d->nx = w->nx, d->ny = w->ny, d->nz = w->nz;
        // Stays -1 if there is no renderer or the wall is not among its visible walls.
        d->visibleWallPosition = -1;
        if (renderer) {
            const auto& vw = renderer->visibleWalls;
            if (auto it = std::find(vw.begin(), vw.end(), w); it != vw.end()) d->visibleWallPosition = std::int32_t(it - vw.begin());
        }
        d->drawStackPosition = w->drawStackPosition;
        d->layerIndex = w->layerIndex;
        if (auto sub = w->subsector.lock()) {
            d->hasSubs = true;
            d->subsLayerIndex = sub->layerIndex;
        }
    }
}

// Rebuilds walls from their records without grouping or partitioning. The cells and their wall
// planes must already exist, because a record only points at them.
void Sector::makeWallsFromWIDs() {
    if (!wids) {
        IsoErrors::report("SE10", "null wids " + mapName(*this) + "." + std::to_string(id));
        return;
    }
    auto m = owner.lock();
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    const std::string where = " referenced by wids at " + mapName(*this) + "." + std::to_string(id);
    // The loop runs over its own copy of the list, so a change to wids meanwhile cannot disturb
    // it.
    const auto records = *wids;
    for (const auto& d : records) {
        if (!d) continue;
        // Sprite walls are remade by makeStatues from the sprite planes their anchors hand on.
        // Their record names no plane; read back from a map's text, the empty list is one 0.
        if (d->wparray.size() < 4 && d->id <= -10000) continue;
        auto w = std::make_shared<Wall>(self);
        // The wall joins the sector before its planes are looked up. A bad cell or plane index
        // further down ends the whole pass, so this wall then holds only the planes found so far
        // and later records are not read.
        walls.push_back(w);
        w->index = d;
        d->wall = w;
        w->id = d->id;
        w->nodeType = d->nodeType;
        const auto& a = d->wparray;
        // Numbers past the end read as 0, so a short last group still decodes: a lone 0 means
        // plane 0 of cell (0, 0, 0).
        auto num = [&a](std::size_t i) { return i < a.size() ? a[i] : 0; };
        for (std::size_t i = 0; i < a.size(); i += 4) {
            const std::int32_t r = num(i), c = num(i + 1), l = num(i + 2), k = num(i + 3);
            auto cell = m ? m->nodeAtGrid(r, c, l) : nullptr;
            if (!cell) {
                IsoErrors::report("SE11", "null vgnode (" + triple(r, c, l) + ")" + where);
                return;
            }
            // The sign is tested before the cast, since a negative index would turn into a huge
            // unsigned one. An empty slot is refused as well, because the plane is used right
            // after.
            if (k < 0 || std::size_t(k) >= cell->wallPlanes.size() || !cell->wallPlanes[std::size_t(k)]) {
                IsoErrors::report("SE12", "bad plane index " + std::to_string(k) + " (" + triple(r, c, l) + ")" + where);
                return;
            }
            const auto& p = cell->wallPlanes[std::size_t(k)];
            w->wallPlanes.push_back(p);
            p->wall = w;
            // An anchor plane brings all of its cell's sprite planes to the wall, as makeWalls
            // does for a freshly cut one.
            if (p->spriteAnchor) {
                for (const auto& sp : cell->spritePlanes) w->pushSpritePlane(sp);
            }
        }
        // The normal comes from the record, while makeWalls takes it from the first plane. In
        // both, planes and normal are in place before setVertices runs.
        w->nx = d->nx, w->ny = d->ny, w->nz = d->nz;
        w->setVertices();
    }
}
