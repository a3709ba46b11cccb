// Sector: its walls. The sector's wall build: face flags, wall groups, walls cut from them, window
// groups and their lights, subsectors.
#include "isometric/map/Sector.h"

#include "isometric/map/Doorway.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/LoadArena.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/geom/RectanglePartition.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/map/WallPlane.h"
#include "isometric/light/WindowGroup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace {

using NodePtr = std::shared_ptr<VGraphNode>;
using G = VGraphNode;

// The cell's own entry, not a copy: the wall build asks for hundreds of thousands of faces.
const std::shared_ptr<WallPlane>& planeAt(const VGraphNode& n, std::int32_t index) {
    static const std::shared_ptr<WallPlane> none;
    if (index < 0 || std::size_t(index) >= n.wallPlanes.size()) return none;
    return n.wallPlanes[std::size_t(index)];
}

void setFlag(const VGraphNode& n, std::int32_t index, bool WallPlane::*flag) {
    if (const auto& p = planeAt(n, index)) (*p).*flag = true;
}

double capHeight(const VGraphNode& n) { return n.tile ? n.tile->capHeight : 0; }

bool sameStructure(const VGraphNode& a, const VGraphNode& b) {
    return a.tile && b.tile && a.tile->structureType == b.tile->structureType;
}

// The cell at an offset from (row, column, level), or null: the grid's own entry, not a counted
// copy, since the wall build asks for neighbours hundreds of thousands of times. The sums are
// taken in 64 bits, since cell indices reach here by name too and a neighbour past the grid is
// simply absent.
const NodePtr& nodeNear(const MapNode& m, std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t dr,
                        std::int32_t dc, std::int32_t dl) {
    static const NodePtr none;
    const std::int64_t r = std::int64_t(row) + dr, c = std::int64_t(column) + dc, l = std::int64_t(level) + dl;
    if (r < 0 || c < 0 || l < 0 || r >= m.height || c >= m.width || l >= m.depth) return none;
    if (std::size_t(r) >= m.mapNodes.size()) return none;
    const auto& cells = m.mapNodes[std::size_t(r)];
    const std::int64_t index = c + l * std::int64_t(m.width);
    return std::size_t(index) < cells.size() ? cells[std::size_t(index)] : none;
}

// Whether the cells east (2) and south (4) of a place are the sector's shadow blockers.
std::int32_t sbCode(const MapNode& m, std::int32_t sector, std::int32_t row, std::int32_t column, std::int32_t level) {
    auto blocks = [&](std::int32_t dr, std::int32_t dc) {
        const auto& n = nodeNear(m, row, column, level, dr, dc, 0);
        return n && n->sectorNum == sector && n->shadow_blocker;
    };
    return (blocks(0, 1) ? 2 : 0) + (blocks(1, 0) ? 4 : 0);
}

}  // namespace

std::int32_t Sector::sb_code(std::int32_t row, std::int32_t column, std::int32_t level) const {
    auto m = owner.lock();
    return m ? sbCode(*m, id, row, column, level) : 0;
}

void Sector::wpOptimize() {
    auto m = owner.lock();
    for (const auto& n : myNodes) {
        if (!n) continue;
        if (n->nodeType == G::NODE_TYPE_WALL) {
            if (n->gridr == max_row) setFlag(*n, G::WP_PILLAR_SOUTH, &WallPlane::blocked_by_invisible);
            if (n->gridc == max_column) setFlag(*n, G::WP_PILLAR_EAST, &WallPlane::blocked_by_invisible);
            for (std::int32_t i = 0; i < 6; ++i) {
                if (n->invisible) setFlag(*n, i, &WallPlane::blocked_by_invisible);
                if (n->shadow_blocker) setFlag(*n, i, &WallPlane::shadow_blocker);
            }
            if (!m) continue;
            // Row - 1, row + 1, column - 1, column + 1: this cell's face against the neighbour's.
            struct Side {
                std::int32_t dr, dc, mine, theirs;
            };
            static constexpr Side SIDES[] = {{-1, 0, G::WP_PILLAR_NORTH, G::WP_PILLAR_SOUTH},
                                             {1, 0, G::WP_PILLAR_SOUTH, G::WP_PILLAR_NORTH},
                                             {0, -1, G::WP_PILLAR_WEST, G::WP_PILLAR_EAST},
                                             {0, 1, G::WP_PILLAR_EAST, G::WP_PILLAR_WEST}};
            for (const auto& s : SIDES) {
                const auto& o = nodeNear(*m, n->gridr, n->gridc, n->gridl, s.dr, s.dc, 0);
                if (!o || o->sectorNum != n->sectorNum || o->nodeType != G::NODE_TYPE_WALL) continue;
                if (o->partial) {
                    setFlag(*o, s.theirs, &WallPlane::blocked);
                } else if (!n->partial && o->invisible) {
                    setFlag(*o, s.theirs, &WallPlane::blocked);
                    setFlag(*n, s.mine, &WallPlane::blocked_by_invisible);
                } else if (!n->partial) {
                    setFlag(*o, s.theirs, &WallPlane::blocked);
                    setFlag(*n, s.mine, &WallPlane::blocked);
                } else {
                    setFlag(*n, s.mine, &WallPlane::blocked);
                }
            }
            const auto& up = nodeNear(*m, n->gridr, n->gridc, n->gridl, 0, 0, 1);
            if (up && up->sectorNum == n->sectorNum && !(up->tile && up->tile->invisible))
                setFlag(*n, G::WP_PILLAR_UP, &WallPlane::blocked);
            const auto& down = nodeNear(*m, n->gridr, n->gridc, n->gridl, 0, 0, -1);
            if (down && down->sectorNum == n->sectorNum && down->nodeType == G::NODE_TYPE_WALL)
                setFlag(*n, G::WP_PILLAR_DOWN, &WallPlane::blocked);
        } else if ((n->nodeType == G::NODE_TYPE_FLOOR || n->nodeType == G::NODE_TYPE_STATUE) && n->gridl == max_level) {
            setFlag(*n, 1, &WallPlane::blocked);
        }
    }
    for (const auto& n : myNodes) {
        if (!n) continue;
        // Room for the cell's own faces' polygons at once, where they grew one by one.
        std::size_t more = 0;
        for (const auto& p : n->wallPlanes) more += p && p->collisionPlane ? 1 : 0;
        n->collisionPlanes.reserve(n->collisionPlanes.size() + more);
        for (const auto& p : n->wallPlanes) {
            if (!p) continue;
            // A face of this very cell (the usual case) appends without locking its owner.
            if (p->collisionPlane && !p->owner.owner_before(n) && !n.owner_before(p->owner))
                n->collisionPlanes.push_back(p->collisionPlane);
            else
                p->finalizeCPConversion();
        }
    }
}

namespace {

std::shared_ptr<Wall> newGroup(Sector& s, std::int32_t nodeType) {
    auto g = std::make_shared<Wall>(std::static_pointer_cast<Sector>(s.shared_from_this()));
    g->id = std::int32_t(s.wallGroups.size());
    g->nodeType = nodeType;
    s.wallGroups.push_back(g);
    return g;
}

// A wall group's planes by their place on the group's grid, for the cut into rectangles: a place
// and a colour each, looked up in a table over the group's box (or by key when the box is far
// larger than the group, as places set by name may make it). Made for every group of a map, so
// it keeps its storage from one group to the next.
class GroupGrid {
public:
    struct Place {
        std::int32_t r, c, color;
    };
    std::vector<Place*> nodes;  // in the group's order

    // False when two planes share a place; `duplicate` is then the second.
    bool build(const std::vector<std::shared_ptr<WallPlane>>& planes, std::int32_t minR, std::int32_t minC,
               std::int32_t maxR, std::int32_t maxC, const WallPlane*& duplicate) {
        places.clear();
        nodes.clear();
        byKey.clear();
        r0 = minR, c0 = minC;
        rows = std::int64_t(maxR) - minR + 1, columns = std::int64_t(maxC) - minC + 1;
        std::size_t count = 0;
        for (const auto& p : planes) count += p ? 1 : 0;
        places.reserve(count);
        dense = rows > 0 && columns > 0 && rows * columns <= std::int64_t(count) * 16 + 4096;
        if (dense) table.assign(std::size_t(rows * columns), -1);
        for (const auto& p : planes) {
            if (!p) continue;
            std::int32_t& slot = slotOf(p->r, p->c);
            if (slot >= 0) {
                duplicate = p.get();
                return false;
            }
            slot = std::int32_t(places.size());
            places.push_back({p->r, p->c, -1});
        }
        for (auto& place : places) nodes.push_back(&place);
        return true;
    }
    Place* nodeAt(std::int32_t r, std::int32_t c) const {
        const std::int64_t dr = std::int64_t(r) - r0, dc = std::int64_t(c) - c0;
        if (dr < 0 || dc < 0 || dr >= rows || dc >= columns) return nullptr;
        std::int32_t at = -1;
        if (dense) {
            at = table[std::size_t(dr * columns + dc)];
        } else if (const auto k = byKey.find(key(r, c)); k != byKey.end()) {
            at = k->second;
        }
        return at >= 0 ? const_cast<Place*>(&places[std::size_t(at)]) : nullptr;
    }
    // The colour of the group's k-th plane that is not null.
    std::int32_t colorOf(std::size_t k) const { return places[k].color; }

private:
    static std::int64_t key(std::int32_t r, std::int32_t c) { return std::int64_t(r) << 32 | std::uint32_t(c); }
    std::int32_t& slotOf(std::int32_t r, std::int32_t c) {
        if (dense) return table[std::size_t((std::int64_t(r) - r0) * columns + (std::int64_t(c) - c0))];
        return byKey.try_emplace(key(r, c), -1).first->second;
    }
    std::vector<Place> places;
    std::vector<std::int32_t> table;
    std::unordered_map<std::int64_t, std::int32_t> byKey;
    std::int32_t r0 = 0, c0 = 0;
    std::int64_t rows = 0, columns = 0;
    bool dense = true;
};

void join(const std::shared_ptr<Wall>& group, const std::shared_ptr<WallPlane>& p) {
    group->wallPlanes.push_back(p);
    p->wallgroup = group;
}

std::int32_t lightModelOf(const WallPlane& p) {
    return p.tilePlane && p.tilePlane->index ? p.tilePlane->index->lightModel : -1;
}

}  // namespace

void Sector::connectWallPlanes(const std::shared_ptr<VGraphNode>& a, const std::shared_ptr<VGraphNode>& b,
                               std::int32_t index, std::int32_t dir) {
    if (!a || !b) return;
    const auto& P = planeAt(*a, index);
    if (index < 0 || std::size_t(index) >= b->wallPlanes.size()) return;
    const auto& Q = planeAt(*b, index);
    if (!P || !Q || P->blocked || Q->blocked || P->blocked_by_invisible != Q->blocked_by_invisible) return;
    if (bool(P->tilePlane) != bool(Q->tilePlane)) return;
    if (P->tilePlane && lightModelOf(*P) != lightModelOf(*Q)) return;
    if (P->no_cast != Q->no_cast) return;
    // Whether a face has a group is asked far more often than a group is joined: a look at the
    // count, not a lock, for the common answer.
    const bool hp = !P->wallgroup.expired(), hq = !Q->wallgroup.expired();
    if (hp && hq) return;
    auto gp = hp ? P->wallgroup.lock() : nullptr, gq = hq ? Q->wallgroup.lock() : nullptr;
    if (gp && gq) return;
    if (gp) {
        join(gp, Q);
    } else if (gq) {
        join(gq, P);
    } else {
        auto g = newGroup(*this, a->nodeType);
        join(g, P);
        join(g, Q);
    }
    switch (dir) {
        case 2: P->wpSouth = Q, Q->wpNorth = P; break;
        case 4: P->wpWest = Q, Q->wpEast = P; break;
        case 6: P->wpEast = Q, Q->wpWest = P; break;
        case 8: P->wpNorth = Q, Q->wpSouth = P; break;
        default: IsoErrors::report("SE02", "Unimplemented dir=" + std::to_string(dir)); break;
    }
}

namespace {

struct Link {
    std::int32_t index, dir;
};
struct Rule {
    std::int32_t dr, dc, dl;
    enum Test { SOLID_SB, SOLID, WALL_TYPE, SAME_TYPE, STATUE_OR_FLOOR, SAME_TILE, FRAC, FLOOR_SLAB } test;
    std::vector<Link> links;
};

// The neighbours each node type links with, in the order they are tried.
const std::vector<Rule>& rulesOf(std::int32_t type) {
    static const std::vector<Rule> wall{
        {-1, 0, 0, Rule::SOLID_SB, {{3, 4}, {1, 6}}},
        {1, 0, 0, Rule::SOLID_SB, {{3, 6}, {1, 4}}},
        {0, -1, 0, Rule::SOLID_SB, {{2, 4}, {0, 6}}},
        {0, 1, 0, Rule::SOLID_SB, {{2, 6}, {0, 4}}},
        {0, 0, -1, Rule::SOLID_SB, {{2, 2}, {0, 2}, {3, 2}, {1, 2}}},
        {0, 0, 1, Rule::SOLID_SB, {{2, 8}, {0, 8}, {3, 8}, {1, 8}}},
        {-1, 0, 0, Rule::SOLID, {{4, 8}}},
        {1, 0, 0, Rule::SOLID, {{4, 2}}},
        {0, -1, 0, Rule::SOLID, {{4, 4}}},
        {0, 1, 0, Rule::SOLID, {{4, 6}}},
        {-1, 0, 0, Rule::WALL_TYPE, {{5, 8}}},
        {1, 0, 0, Rule::WALL_TYPE, {{5, 2}}},
        {0, -1, 0, Rule::WALL_TYPE, {{5, 4}}},
        {0, 1, 0, Rule::WALL_TYPE, {{5, 6}}},
    };
    static const std::vector<Rule> floor{
        {-1, 0, 0, Rule::SAME_TYPE, {{0, 8}, {1, 8}}},
        {1, 0, 0, Rule::SAME_TYPE, {{0, 2}, {1, 2}}},
        {0, -1, 0, Rule::SAME_TYPE, {{0, 4}, {1, 4}}},
        {0, 1, 0, Rule::SAME_TYPE, {{0, 6}, {1, 6}}},
    };
    static const std::vector<Rule> statue{
        {-1, 0, 0, Rule::STATUE_OR_FLOOR, {{0, 8}, {1, 8}}},
        {1, 0, 0, Rule::STATUE_OR_FLOOR, {{0, 2}, {1, 2}}},
        {0, -1, 0, Rule::STATUE_OR_FLOOR, {{0, 4}, {1, 4}}},
        {0, 1, 0, Rule::STATUE_OR_FLOOR, {{0, 6}, {1, 6}}},
    };
    static const std::vector<Rule> xz{
        {0, -1, 0, Rule::SAME_TILE, {{2, 4}, {0, 6}, {4, 6}}},
        {0, 1, 0, Rule::SAME_TILE, {{2, 6}, {0, 4}, {4, 4}}},
        {0, 0, -1, Rule::SAME_TILE, {{3, 2}, {1, 2}}},
        {0, 0, 1, Rule::SAME_TILE, {{3, 8}, {1, 8}}},
    };
    static const std::vector<Rule> yz{
        {-1, 0, 0, Rule::SAME_TILE, {{3, 4}, {1, 6}, {4, 8}}},
        {1, 0, 0, Rule::SAME_TILE, {{3, 6}, {1, 4}, {4, 2}}},
        {0, 0, -1, Rule::SAME_TILE, {{2, 2}, {0, 2}}},
        {0, 0, 1, Rule::SAME_TILE, {{2, 8}, {0, 8}}},
    };
    static const std::vector<Rule> fpillar{
        {-1, 0, 0, Rule::FRAC, {{3, 4}, {1, 6}}},
        {1, 0, 0, Rule::FRAC, {{3, 6}, {1, 4}}},
        {0, -1, 0, Rule::FRAC, {{2, 4}, {0, 6}}},
        {0, 1, 0, Rule::FRAC, {{2, 6}, {0, 4}}},
        {-1, 0, 0, Rule::FLOOR_SLAB, {{0, 8}, {1, 8}}},
        {1, 0, 0, Rule::FLOOR_SLAB, {{0, 2}, {1, 2}}},
        {0, -1, 0, Rule::FLOOR_SLAB, {{0, 4}, {1, 4}}},
        {0, 1, 0, Rule::FLOOR_SLAB, {{0, 6}, {1, 6}}},
        {-1, 0, 0, Rule::WALL_TYPE, {{5, 8}}},
        {1, 0, 0, Rule::WALL_TYPE, {{5, 2}}},
        {0, -1, 0, Rule::WALL_TYPE, {{5, 4}}},
        {0, 1, 0, Rule::WALL_TYPE, {{5, 6}}},
    };
    static const std::vector<Rule> water{
        {-1, 0, 0, Rule::FLOOR_SLAB, {{0, 8}, {1, 8}}},
        {1, 0, 0, Rule::FLOOR_SLAB, {{0, 2}, {1, 2}}},
        {0, -1, 0, Rule::FLOOR_SLAB, {{0, 4}, {1, 4}}},
        {0, 1, 0, Rule::FLOOR_SLAB, {{0, 6}, {1, 6}}},
    };
    static const std::vector<Rule> none;
    switch (type) {
        case G::NODE_TYPE_WALL: return wall;
        case G::NODE_TYPE_FLOOR:
        case G::NODE_TYPE_STAIRS: return floor;
        case G::NODE_TYPE_STATUE: return statue;
        case G::NODE_TYPE_WINDOWXZ:
        case G::NODE_TYPE_DOORXZ: return xz;
        case G::NODE_TYPE_WINDOWYZ:
        case G::NODE_TYPE_DOORYZ: return yz;
        case G::NODE_TYPE_FPILLAR: return fpillar;
        case G::NODE_TYPE_WATER: return water;
        default: return none;
    }
}

// Faces a cell of the type may hand a group of its own. A fractional pillar counts all six: its
// top and a lone pillar's sides join no neighbour, and without a group of their own they would
// make no wall.
std::int32_t groupedSlots(std::int32_t type) {
    switch (type) {
        case G::NODE_TYPE_WALL:
        case G::NODE_TYPE_STATUE:
        case G::NODE_TYPE_FPILLAR: return 6;
        case G::NODE_TYPE_FLOOR:
        case G::NODE_TYPE_STAIRS:
        case G::NODE_TYPE_WATER: return 2;
        case G::NODE_TYPE_WINDOWXZ:
        case G::NODE_TYPE_WINDOWYZ:
        case G::NODE_TYPE_DOORXZ:
        case G::NODE_TYPE_DOORYZ: return 5;
        default: return 0;
    }
}

}  // namespace

void Sector::connectAllWallPlanes() {
    auto m = owner.lock();
    if (!m) return;
    auto solid = [](const VGraphNode& c, const VGraphNode& o) {
        if (o.nodeType != G::NODE_TYPE_WALL || o.partial != c.partial || o.halfpillar != c.halfpillar) return false;
        return (!c.partial && !c.halfpillar) || std::abs(capHeight(o) - capHeight(c)) < 0.001;
    };
    const auto& nodes = myNodes;  // linking faces and making groups leaves the cells as they are
    for (const auto& n : nodes) {
        if (!n) continue;
        std::int32_t own = -1;  // the cell's shadow-blocker code, asked by up to six rules
        for (const auto& rule : rulesOf(n->nodeType)) {
            const auto& o = nodeNear(*m, n->gridr, n->gridc, n->gridl, rule.dr, rule.dc, rule.dl);
            if (!o || o->sectorNum != n->sectorNum) continue;
            bool ok = false;
            switch (rule.test) {
                case Rule::SOLID_SB:
                    if (!solid(*n, *o)) break;
                    if (own < 0) own = sbCode(*m, id, n->gridr, n->gridc, n->gridl);
                    ok = own == sbCode(*m, id, o->gridr, o->gridc, o->gridl);
                    break;
                case Rule::SOLID: ok = solid(*n, *o); break;
                case Rule::WALL_TYPE: ok = o->nodeType == G::NODE_TYPE_WALL; break;
                case Rule::SAME_TYPE: ok = o->nodeType == n->nodeType; break;
                case Rule::STATUE_OR_FLOOR:
                    ok = o->nodeType == G::NODE_TYPE_STATUE || o->nodeType == G::NODE_TYPE_FLOOR;
                    break;
                case Rule::SAME_TILE: ok = o->nodeType == n->nodeType && o->tile == n->tile; break;
                case Rule::FRAC:
                    ok = o->nodeType == G::NODE_TYPE_FPILLAR && sameStructure(*n, *o) &&
                         ((!n->partial && !n->halfpillar) || std::abs(capHeight(*o) - capHeight(*n)) < 0.001);
                    break;
                case Rule::FLOOR_SLAB:
                    ok = o->nodeType == (n->nodeType == G::NODE_TYPE_WATER ? G::NODE_TYPE_WATER : G::NODE_TYPE_FLOOR) &&
                         sameStructure(*n, *o);
                    break;
            }
            if (!ok) continue;
            for (const auto& l : rule.links) connectWallPlanes(n, o, l.index, l.dir);
        }
    }
    for (const auto& n : nodes) {
        if (!n) continue;
        const std::int32_t count = groupedSlots(n->nodeType);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto& p = planeAt(*n, i);
            if (!p || p->blocked || p->wallgroup.lock()) continue;
            join(newGroup(*this, n->nodeType), p);
        }
    }
}

void Sector::makeWalls() {
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    const auto& groups = wallGroups;  // the cut makes walls, never groups
    std::vector<std::vector<const std::shared_ptr<WallPlane>*>> parts;  // of one group, by part
    std::vector<NodePtr> anchors;                                       // its sprite anchors' cells
    GroupGrid grid;
    for (const auto& g : groups) {
        if (!g) continue;
        std::int32_t minR = 32768, minC = 32768, maxR = -32768, maxC = -32768;
        for (const auto& p : g->wallPlanes) {
            if (!p) continue;
            minR = std::min(minR, p->r), minC = std::min(minC, p->c);
            maxR = std::max(maxR, p->r), maxC = std::max(maxC, p->c);
        }
        const WallPlane* duplicate = nullptr;
        if (!grid.build(g->wallPlanes, minR, minC, maxR, maxC, duplicate)) {
            auto cell = duplicate->owner.lock();
            IsoErrors::report("SE03", "Mismanaged WallPlane Duplicate WP(r,c) = (" + std::to_string(duplicate->r) +
                                          "," + std::to_string(duplicate->c) + ")  VG(r,c,l) = (" +
                                          (cell ? std::to_string(cell->gridr) + "," + std::to_string(cell->gridc) +
                                                      "," + std::to_string(cell->gridl)
                                                : std::string(",,")) +
                                          ")");
            return;
        }
        const std::int32_t n = isometric_partition::growingSquares(grid, minR, minC, maxR, maxC);
        // Each plane's part read once, in the group's order: a group cut into many walls was
        // walked once per wall. Every wall of the group takes the sprite planes of all its
        // anchor cells.
        parts.assign(std::size_t(std::max(n, 0)), {});
        anchors.clear();
        std::size_t at = 0;
        for (const auto& p : g->wallPlanes) {
            if (!p) continue;
            if (p->spriteAnchor) {
                if (auto cell = p->owner.lock()) anchors.push_back(std::move(cell));
            }
            const std::int32_t color = grid.colorOf(at++);
            if (color >= 0 && color < n) parts[std::size_t(color)].push_back(&p);
        }
        for (std::int32_t k = 0; k < n; ++k) {
            auto w = std::make_shared<Wall>(self);
            w->nodeType = g->nodeType;
            w->id = std::int32_t(walls.size());
            walls.push_back(w);
            for (const auto& cell : anchors) {
                for (const auto& sp : cell->spritePlanes) w->pushSpritePlane(sp);
            }
            const auto& mine = parts[std::size_t(k)];
            w->wallPlanes.reserve(mine.size());
            for (const auto* p : mine) {
                w->wallPlanes.push_back(*p);
                (*p)->wall = w;
            }
            if (w->wallPlanes.empty()) {
                IsoErrors::report("SE04", "Wall with no wall planes (" + std::to_string(w->id) + " from " +
                                                         std::to_string(g->id) + ")");
                return;
            }
            const auto& first = *w->wallPlanes.front();
            w->nx = first.nx, w->ny = first.ny, w->nz = first.nz;
            w->setVertices();
        }
    }
}

void Sector::placeWallGroup(const std::shared_ptr<Wall>& group) {
    if (!group || group->graph) return;
    constexpr std::int32_t GROUP_BUCKETS = 61;
    auto graph = std::make_shared<VGraph>(GROUP_BUCKETS);
    std::int32_t minR = 32768, minC = 32768, maxR = -32768, maxC = -32768;
    for (const auto& p : group->wallPlanes) {
        if (!p) continue;
        auto node = std::make_shared<VGraphNode>(p->r, p->c, nullptr);
        node->wp = p;
        p->wpNode = node;
        // A second face at one place keeps its node outside the graph, as the load refuses it.
        if (!graph->addNode(node)) continue;
        minR = std::min(minR, p->r), minC = std::min(minC, p->c);
        maxR = std::max(maxR, p->r), maxC = std::max(maxC, p->c);
    }
    VGraphTools::growingSquarePartition(graph, minR, minC, maxR, maxC);
    group->graph = std::move(graph);
}

void Sector::makeWindows() {
    windows.clear();
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    // One run per row of x-z windows over (column, level), then per column of y-z windows over
    // (row, level).
    std::vector<std::pair<NodePtr, NodePtr>> cells;  // partition node, its cell
    std::vector<std::int32_t> runs;
    auto partition = [&](std::int32_t type, std::int32_t first, std::int32_t last, auto along, auto across,
                         std::int32_t lo, std::int32_t hi) {
        // Only the rows (or columns) that hold a window of the kind: a row without one makes no
        // group, and the box itself may span the integer range.
        runs.clear();
        for (const auto& n : myNodes) {
            if (n && n->nodeType == type && along(*n) >= first && along(*n) <= last) runs.push_back(along(*n));
        }
        std::sort(runs.begin(), runs.end());
        runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
        for (const std::int32_t k : runs) {
            auto graph = std::make_shared<VGraph>();
            for (const auto& n : myNodes) {
                if (!n || n->nodeType != type || along(*n) != k) continue;
                auto g = std::make_shared<VGraphNode>(across(*n), n->gridl, nullptr);
                if (graph->addNode(g)) cells.push_back({g, n});
            }
            const std::int32_t parts = VGraphTools::growingSquarePartition(graph, lo, min_level, hi, max_level);
            for (std::int32_t p = 0; p < parts; ++p) {
                auto group = std::make_shared<WindowGroup>(self);
                windows.push_back(group);
                for (const auto& [g, cell] : cells) {
                    if (g->color == p) group->addNode(cell);
                }
            }
            cells.clear();
        }
    };
    partition(G::NODE_TYPE_WINDOWXZ, min_row, max_row, [](const VGraphNode& n) { return n.gridr; },
              [](const VGraphNode& n) { return n.gridc; }, min_column, max_column);
    partition(G::NODE_TYPE_WINDOWYZ, min_column, max_column, [](const VGraphNode& n) { return n.gridc; },
              [](const VGraphNode& n) { return n.gridr; }, min_row, max_row);
}

void Sector::makeAutoLights() {
    makeWindows();
    auto m = owner.lock();
    if (!m) return;
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    const double t = m->tileSize, d = m->tileDepth;
    for (const auto& g : windows) {
        if (!g) continue;
        double x, y, dx, dy;
        if (g->is_xz) {
            x = g->cen_c * t, y = (g->cen_r - 0.1) * t, dx = 0, dy = 2;
        } else if (g->is_yz) {
            x = (g->cen_c - 0.1) * t, y = g->cen_r * t, dx = 2, dy = 0;
        } else {
            continue;
        }
        auto light = VLight::create(x, y, g->cen_l * d);
        light->autoSun = true;
        light->radius = 12 * t;
        // The tile size enters twice: a window light's full-strength radius grows fast with it.
        light->fRadius = 12 * t * g->fullRadiusPct * t;
        light->mapAmbient = 0;
        light->power = 1;
        light->sectorAmbient = g->sectorAmbient;
        light->redMultiplier = 1, light->greenMultiplier = 1, light->blueMultiplier = 0.9;
        light->setSpot(0.7, dx, dy, -1);
        m->myLights.push_back(light);
        light->sector = self;
        myLights.push_back(light);
    }
    // A doorway into a sector of clearly other light gets a light that carries that light in.
    const double e = std::max(width, height);
    for (const auto& door : doorways) {
        auto to = door ? door->to.lock() : nullptr;
        if (!to || std::abs(baseAmbient - to->baseAmbient) < 0.05) continue;
        auto centre = [](std::int32_t lo, std::int32_t hi) { return (double(lo) + hi + 1) / 2; };
        auto light = VLight::create(t * centre(door->min_col, door->max_col), t * centre(door->min_row, door->max_row),
                                    d * centre(door->min_lvl, door->max_lvl));
        light->autoSun = true;
        light->radius = 2 * e * t;
        light->fRadius = 1.1 * e * t;
        light->sectorAmbient = 0;
        light->mapAmbient = 0;
        light->redMultiplier = 1, light->greenMultiplier = 1, light->blueMultiplier = 1;
        light->power = 2 * to->baseAmbient;
        m->myLights.push_back(light);
        light->sector = self;
        myLights.push_back(light);
    }
}

void Sector::makeSubsectors() {
    subsectors.clear();
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    const auto list = walls;
    // The sector's cells by row and column, each column in myNodes order: a floor cell finds the
    // cells above it without a walk over the whole sector.
    std::unordered_map<std::int64_t, std::vector<NodePtr>> columns;
    const auto key = [](std::int32_t r, std::int32_t c) { return std::int64_t(r) * (std::int64_t(1) << 32) + std::uint32_t(c); };
    for (const auto& n : myNodes) {
        if (n) columns[key(n->gridr, n->gridc)].push_back(n);
    }
    for (const auto& w : list) {
        if (!w || !w->visible || !VGraphNode::isFloorType(w->nodeType)) continue;
        auto s = Subsector::make(self, w);
        subsectors.push_back(s);
        std::vector<NodePtr> cells;
        for (const auto& p : w->wallPlanes) {
            auto cell = p ? p->owner.lock() : nullptr;
            if (!cell || std::find(cells.begin(), cells.end(), cell) != cells.end()) continue;
            cells.push_back(cell);
            s->addNode(cell);
            subFloors.push_back(w);
        }
        for (const auto& f : cells) {
            const auto column = columns.find(key(f->gridr, f->gridc));
            if (column == columns.end()) continue;
            for (const auto& n : column->second) {
                if (n->gridl > f->gridl) s->addNode(n);
            }
        }
        s->finalize();
    }
}
