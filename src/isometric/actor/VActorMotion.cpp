// VActor: its motion. Planar and vertical movement of an isometric actor, and the map exits.
#include "isometric/actor/VActor.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/map/CollisionPlane.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Projectile.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/world/World.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/geom/VPoint2D.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

using com::quorbel::behavior::Script;
using platform::core::truncTo;
using vactor_detail::typeOf;
using vactor_detail::ZERO;

namespace {

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// The step's share of a velocity: divided by the engine step in milliseconds.
double perStepOf(double v) {
    const std::int32_t step = Script::getStepSize();
    return step > 0 ? v / step : v;
}

struct Cell {
    std::int32_t row;
    std::int32_t column;
    std::int32_t level;
};

Cell cellOf(const MapNode& map, double x, double y, double z) {
    return {truncTo<std::int32_t>(y / map.tileSize), truncTo<std::int32_t>(x / map.tileSize),
            truncTo<std::int32_t>(z / map.tileDepth)};
}

bool enterable(const std::shared_ptr<VGraphNode>& n) {
    return n && VGraphNode::isOccupiableType(n->nodeType) && n->tile && !n->tile->noEnterFlag;
}

bool isType(const std::shared_ptr<VGraphNode>& n, std::int32_t type) { return n && n->nodeType == type; }

// The stairs surface of a tile at (x, y) in levels, measured against the origin of the cell at
// (row, column); 0 without a tile.
double slopeHeight(const MapNode& map, const std::shared_ptr<Tile>& t, double x, double y, std::int32_t row,
                   std::int32_t column) {
    if (!t) return 0;
    const double ts = map.tileSize;
    const double fx = (x - double(column) * ts) / ts;
    const double fy = (y - double(row) * ts) / ts;
    return t->slopeX * fx + t->interceptX + t->interceptY + t->slopeY * fy;
}

// A usable wall: the wall type, with both ends (a plane without ends is skipped); its ends.
bool isWall(const std::shared_ptr<CollisionPlane>& p, VPoint2D& u, VPoint2D& v) {
    CollisionPlane::End a, b;
    if (!p || p->type != CollisionPlane::COLLISIONPLANE_TYPE_WALL || !p->wallEnds(a, b)) return false;
    u.x = a.x, u.y = a.y, v.x = b.x, v.y = b.y;
    return true;
}

// Some wall of the cell touches the circle (the first touching one decides).
bool wallsTouch(const std::shared_ptr<VGraphNode>& n, const VCircle& c) {
    if (!n) return false;
    VPoint2D u, v;
    for (const auto& p : n->collisionPlanes) {
        if (!isWall(p, u, v)) continue;
        if (VPhysics::segmentTouchesCircle(u, v, c.x, c.y, c.radius)) return true;
    }
    return false;
}

bool tryMapExit(VActor& va);

// Whether the leading point of a circle moved by (dx, dy) lies in a cell of the map that may not
// be entered; false for no move, no circle, or a point off the map (where no wall holds the
// centre back, so the centre itself leaves).
bool leadsIntoBlockedCell(const MapNode& m, const VCircle* c, double z, double dx, double dy) {
    const double l = std::sqrt(dx * dx + dy * dy);
    if (!c || !(l > 0) || !(c->radius > 0)) return false;
    const auto ahead = m.nodeAtGridXYZ(c->x + dx + c->radius * dx / l, c->y + dy + c->radius * dy / l, z);
    return ahead && !enterable(ahead);
}

}  // namespace

void VActor::xy_move_by(double dx, double dy, bool perStep) {
    if (!perStep) {
        dx = perStepOf(dx);
        dy = perStepOf(dy);
    }
    dx = finiteOrZero(dx);
    dy = finiteOrZero(dy);
    if (!map) return;
    const MapNode& m = *map;
    const double ts = m.tileSize, td = m.tileDepth;
    const Cell here = cellOf(m, gx, gy, gz);
    auto cell = m.nodeAtGrid(here.row, here.column, here.level);
    if (!cell) {
        IsoErrors::report("VA13", "Null node (" + std::to_string(here.row) + "," + std::to_string(here.column) +
                                                 "," + std::to_string(here.level) + ")");
        return;
    }
    const double tx = gx + dx, ty = gy + dy;

    // Climb test.
    const bool onStairs = cell->nodeType == VGraphNode::NODE_TYPE_STAIRS;
    double slopeX = 0, slopeY = 0;
    bool climbing = false;
    std::shared_ptr<VGraphNode> target;
    if (onStairs && cell->tile) {
        slopeX = cell->tile->slopeX;
        slopeY = cell->tile->slopeY;
        if (slopeHeight(m, cell->tile, tx, ty, here.row, here.column) >= 1) climbing = true;
    }
    target = m.nodeAtGridXYZ(tx, ty, climbing ? double(here.level + 1) * td : gz);

    if (!enterable(target)) {
        if (isPlayer) {
            if (tryMapExit(*this) || dx == 0 || dy == 0) return;
            // A diagonal step into a cell the player may not enter goes on along the one axis
            // that stays on cells it may: else at a room's open edge (the end of the map, a cell
            // without tile) the keys that lead along it do nothing.
            const double z = climbing ? double(here.level + 1) * td : gz;
            const bool alongX = enterable(m.nodeAtGridXYZ(tx, gy, z));
            const bool alongY = enterable(m.nodeAtGridXYZ(gx, ty, z));
            if (alongX && (!alongY || std::abs(dx) >= std::abs(dy))) {
                xy_move_by(dx, 0, true);
            } else if (alongY) {
                xy_move_by(0, dy, true);
            }
        } else if (auto p = projectile.lock()) {
            p->kill();
        }
        return;
    }
    // Walls hold the player's centre a radius short of a wall cell beyond an exit box, so only
    // an exit at the map's edge would ever see its centre walk into a cell it may not enter:
    // the circle's leading point walking into such a cell counts as well.
    if (isPlayer && leadsIntoBlockedCell(m, vactor_detail::baseOf(*this), climbing ? double(here.level + 1) * td : gz,
                                         dx, dy) &&
        tryMapExit(*this))
        return;

    // Step up onto stairs, or onto the floor of the level climbed to.
    if (target->nodeType == VGraphNode::NODE_TYPE_STAIRS) {
        const double z = (slopeHeight(m, target->tile, tx, ty, truncTo<std::int32_t>(ty / ts), truncTo<std::int32_t>(tx / ts)) +
                          here.level + (climbing ? 1 : 0)) *
                         td;
        if (z > gz) {
            set_gz(z);
            positionUpdate();
        }
    } else if (climbing) {
        const double z = double(here.level + 1) * td;
        if (z > gz) {
            set_gz(z);
            positionUpdate();
        }
    }

    // Walls of the nine cells around, at the starting level.
    const VCircle* base = vactor_detail::baseOf(*this);
    const double cx = base ? base->x : gx, cy = base ? base->y : gy, radius = base ? base->radius : 0;
    for (std::int32_t r = here.row - 1; r <= here.row + 1; ++r) {
        for (std::int32_t c = here.column - 1; c <= here.column + 1; ++c) {
            if (onStairs && ((slopeX > 0 && c == here.column + 1) || (slopeX < 0 && c == here.column - 1) ||
                             (slopeY > 0 && r == here.row + 1) || (slopeY < 0 && r == here.row - 1)))
                continue;
            auto n = m.nodeAtGrid(r, c, here.level);
            if (!n) continue;
            const VPoint2D middle((c + 0.5) * m.tileSize, (r + 0.5) * m.tileSize);
            VPoint2D u, v;
            for (const auto& p : n->collisionPlanes) {
                if (!isWall(p, u, v)) continue;
                if (IsometricUtils::linesIntersect(u.x, u.y, v.x, v.y, cx, cy, cx + dx, cy + dy)) {
                    const double f = 0.999 * IsometricUtils::state().last_t;
                    dx *= f;
                    dy *= f;
                }
                auto off = VPhysics::offsetSegment(u, v, cx, cy, radius, dx, dy, &middle);
                if (!off) continue;
                if (auto proj = projectile.lock()) {
                    proj->kill();
                    return;
                }
                dx += off->x;
                dy += off->y;
            }
        }
    }

    // Other actors of the sector. A hit handler may take actors out of the list, so with one the
    // walk goes over a copy; without one nothing here changes the list.
    if (sector) {
        const auto walked = sector;
        const bool hits = isProjectile && xyCollisionHandlerNPC.isFunction();
        std::vector<std::shared_ptr<VActor>> copy;
        if (hits) copy = walked->population;
        const auto& population = hits ? copy : walked->population;
        const auto& mine = typeOf(*this);
        const double levelHere = std::floor(gz / OrvintIsometric::state().tileDepth);
        for (const auto& a : population) {
            if (!a || a.get() == this) continue;
            const auto& theirs = typeOf(*a);
            if (mine.sensor || theirs.sensor || vaSensor || a->vaSensor) continue;
            if (hits && (a->sector != walked || !vactor_detail::stillHeld(*a))) continue;  // gone meanwhile
            if (std::floor(a->gz / OrvintIsometric::state().tileDepth) != levelHere) continue;
            if (!((gz >= a->gz && gz <= a->gz + theirs.gridDepth()) || (a->gz >= gz && a->gz <= gz + mine.gridDepth())))
                continue;
            const VCircle* ob = vactor_detail::baseOf(*a);
            const double ox = ob ? ob->x : a->gx, oy = ob ? ob->y : a->gy, oradius = ob ? ob->radius : 0;
            auto off = VPhysics::offsetCircles(cx, cy, ox, oy, (radius + oradius) * 0.6, dx, dy);
            if (!off) continue;
            if (isProjectile && xyCollisionHandlerNPC.isFunction()) {
                xyCollisionHandlerNPC(a);
                // Killed by its own hit: the move is over, and no second actor is hit.
                if (!vactor_detail::stillHeld(*this)) return;
            }
            dx += off->x;
            dy += off->y;
        }
    }

    // The push-outs were added after the target was found enterable, and a push could carry an
    // actor off the map's cells (the engine room's pit has none): there every later move of it
    // failed with VA13, and the room ended on the error screen. Of such a move only the axis that
    // stays on cells is kept. Anyone pushed into a cell that is there but may not be entered goes
    // as before: over a pit's edge it falls. So does a monster pushed off a ledge over a cell
    // below, which it falls onto in this same step (the Wardens come down from a pillar's top
    // so); the player stays on the ledge, where the cell below may be a wall's. A shot goes as
    // before.
    if (!isProjectile) {
        const auto onCells = [&](double x, double y) {
            for (double z = gz; z >= 0; z -= td) {
                if (m.nodeAtGridXYZ(x, y, z)) return true;
                if (isPlayer || !(td > 0)) break;
            }
            return false;
        };
        if (!onCells(gx + dx, gy + dy)) {
            if (onCells(gx + dx, gy)) {
                dy = 0;
            } else if (onCells(gx, gy + dy)) {
                dx = 0;
            } else {
                dx = 0;
                dy = 0;
            }
        }
    }

    if (std::abs(dx) >= ZERO || std::abs(dy) >= ZERO) {
        set_gx(gx + dx);
        set_gy(gy + dy);
    }
}

namespace {

// The player blocked at a cell inside one of its sector's exit boxes leaves for the exit's target;
// false when no exit box holds its cell or the exit leads nowhere.
bool tryMapExit(VActor& va) {
    if (!va.sector || !va.map) return false;
    // While the screen fades (into the room just entered, say) the scene cannot be changed: the
    // map's change would take the player away and the room would never reload. She waits.
    if (com::quorbel::behavior::Script::isTransitioning()) return false;
    MapNode& m = *va.map;
    const Cell here = cellOf(m, va.gx, va.gy, va.gz);
    std::shared_ptr<MapExit> e;
    for (const auto& x : va.sector->mapExits) {
        if (x && x->min_row <= here.row && here.row <= x->max_row && x->min_col <= here.column &&
            here.column <= x->max_col && x->min_lvl <= here.level && here.level <= x->max_lvl) {
            e = x;
            break;
        }
    }
    if (!e) return false;
    const double gw = m.gridWidth(), gh = m.gridHeight();
    if (va.gx < 0) {
        va.gx = 1;
    } else if (va.gx >= gw) {
        va.gx = gw - 1;
    }
    if (va.gy < 0) {
        va.gy = 1;
    } else if (va.gy >= gh) {
        va.gy = gh - 1;
    }
    auto t = e->targetExit.lock();
    auto target = e->targetMap.lock();
    if (!t || !target) {
        TRACE("VActor.xy_move_by: map exit without a target");
        return false;
    }
    const double ts = m.tileSize, td = m.tileDepth;
    const auto& type = typeOf(va);
    double X = va.gx - (double(e->max_col) + e->min_col + 1) * ts * 0.5 +
               (double(t->max_col) + t->min_col + 1) * target->tileSize * 0.5 - type.gridOriginX();
    double Y = va.gy - (double(e->max_row) + e->min_row + 1) * ts * 0.5 +
               (double(t->max_row) + t->min_row + 1) * target->tileSize * 0.5 - type.gridOriginY();
    double Z = va.gz - double(e->min_lvl) * td + double(t->min_lvl) * target->tileDepth;
    if (e->isDirection(1, 0, 0)) {
        Y -= (ts - 1) * 0.5;
    } else if (e->isDirection(-1, 0, 0)) {
        Y += (ts - 1) * 0.5;
    } else if (e->isDirection(0, 1, 0)) {
        X -= (ts - 1) * 0.5;
    } else if (e->isDirection(0, -1, 0)) {
        X += (ts - 1) * 0.5;
    } else if (e->isDirection(0, 0, 1)) {
        Z -= (td - 1) * 0.5;
    } else if (e->isDirection(0, 0, -1)) {
        Z += (td - 1) * 0.5;
    }
    const double tw = target->gridWidth(), th = target->gridHeight();
    if (X < 0) {
        X = 1;
    } else if (X >= tw) {
        X = tw - 1;
    }
    if (Y < 0) {
        Y = 1;
    } else if (Y >= th) {
        Y = th - 1;
    }
    auto world = World::currentWorld();
    if (!world) return false;
    world->changeMap(target, X, Y, Z);
    return true;
}

}  // namespace

void VActor::XYAccelerate(double dirX, double dirY, double maxSpeed, double, double amount) {
    const double l = std::sqrt(dirX * dirX + dirY * dirY);
    // No direction, or numbers that would poison the velocity: nothing changes.
    if (!(l > 0) || !std::isfinite(l) || !std::isfinite(maxSpeed) || !std::isfinite(amount)) return;
    const double ux = dirX / l, uy = dirY / l;
    if (ux * vx + uy * vy >= maxSpeed) return;
    vx += ux * amount;
    vy += uy * amount;
    if (std::abs(vx) > std::abs(ux * maxSpeed)) vx = ux * maxSpeed;
    if (std::abs(vy) > std::abs(uy * maxSpeed)) vy = uy * maxSpeed;
}

void VActor::XYDecelerate(double f) {
    if (!(f < 1)) return;
    vx *= f;
    vy *= f;
    if (!(std::abs(vx) >= ZERO)) vx = 0;
    if (!(std::abs(vy) >= ZERO)) vy = 0;
}

double VActor::velocity() const { return std::sqrt(vx * vx + vy * vy); }

void VActor::jump_to(double x, double y) {
    do_jump_to = true;
    jump_to_x = x;
    jump_to_y = y;
}

namespace {

// The floor a fall from the cell at `level` lands on when it reaches the cell `below` at level
// nl (the rule of one level crossed).
double floorHeight(const MapNode& m, const VActor& va, const std::shared_ptr<VGraphNode>& cell, std::int32_t row,
                   std::int32_t column, std::int32_t level, const std::shared_ptr<VGraphNode>& below, std::int32_t nl,
                   const VCircle& base) {
    const double td = m.tileDepth;
    auto surface = [&](const std::shared_ptr<Tile>& t, std::int32_t l) {
        return (slopeHeight(m, t, va.gx, va.gy, row, column) + l) * td;
    };
    auto fallThrough = [&]() {
        if (isType(cell, VGraphNode::NODE_TYPE_STAIRS)) return surface(cell->tile, level);
        return wallsTouch(below, base) ? double(level) * td : 0.0;
    };
    if (!enterable(below)) return double(level) * td;
    if (isType(cell, VGraphNode::NODE_TYPE_FLOOR)) {
        if (!cell->tile || !cell->tile->psuedoFloor) return double(level) * td;
        if (below->nodeType == VGraphNode::NODE_TYPE_STAIRS) return surface(below->tile, nl);
        return fallThrough();
    }
    if (below->nodeType == VGraphNode::NODE_TYPE_FLOOR) {
        if (cell && cell->tile && cell->tile->psuedoFloor) return fallThrough();
        return double(nl) * td;
    }
    if (below->nodeType == VGraphNode::NODE_TYPE_STAIRS) return surface(below->tile, nl);
    return fallThrough();
}

// The ceiling over an actor whose top reaches the cell `above` at level nl.
double ceilingHeight(const MapNode& m, const VActor& va, const std::shared_ptr<VGraphNode>& cell, std::int32_t row,
                     std::int32_t column, std::int32_t level, const std::shared_ptr<VGraphNode>& above, std::int32_t nl,
                     double depth, const VCircle& base) {
    const double td = m.tileDepth;
    const double top = double(m.depth) * td;
    if (above == cell) return top;
    if (enterable(above)) {
        switch (above->nodeType) {
        case VGraphNode::NODE_TYPE_FLOOR:
            return double(nl) * td;
        case VGraphNode::NODE_TYPE_STAIRS:
            return (slopeHeight(m, above->tile, va.gx, va.gy, row, column) + nl) * td;
        default:
            return wallsTouch(above, base) ? double(nl) * td : top;
        }
    }
    return (double(level) + 1) * td + depth - 1;
}

}  // namespace

void VActor::z_move_by(double dz, bool perStep) {
    if (!perStep) dz = perStepOf(dz);
    dz = finiteOrZero(dz);
    if (dz == 0 || !map) return;
    const MapNode& m = *map;
    const double td = m.tileDepth;
    const Cell here = cellOf(m, gx, gy, gz);
    auto cell = m.nodeAtGrid(here.row, here.column, here.level);
    const VCircle* b = vactor_detail::baseOf(*this);
    const VCircle base = b ? *b : VCircle(gx, gy, 0);
    const double target = gz + dz;

    if (dz < 0) {
        // Level by level, so that a fall through several levels in one step lands on the first
        // floor it crosses.
        double z = gz;
        for (std::int32_t guard = 0; guard < 4096; ++guard) {
            const std::int32_t level = truncTo<std::int32_t>(z / td);
            auto from = m.nodeAtGrid(here.row, here.column, level);
            const std::int32_t nl = truncTo<std::int32_t>(target / td);
            // In 64 bits: an actor put far below the map by name stands on the lowest level there is.
            const auto stepLevel = std::int32_t(std::max<std::int64_t>(nl, std::int64_t(level) - 1));
            auto below = m.nodeAtGrid(here.row, here.column, stepLevel);
            const double f = floorHeight(m, *this, from, here.row, here.column, level, below, stepLevel, base);
            if (target < f) {
                set_gz(f);
                vz = 0;
                onGround_temp = true;
                return;
            }
            if (std::int64_t(nl) >= std::int64_t(level) - 1) break;
            z = std::nextafter(double(level) * td, -std::numeric_limits<double>::infinity());
        }
        if (std::abs(dz) < ZERO) {
            vz = 0;
        } else if (m.nodeAtGridXYZ(gx, gy, target)) {
            set_gz(target);
        }
        return;
    }

    // Rising: the ceilings of the levels the top reaches, lowest first.
    const double depth = vactor_detail::cylinderDepth(*this);
    const std::int32_t topLevel = truncTo<std::int32_t>((gz + depth) / td);
    const std::int32_t nl = truncTo<std::int32_t>((gz + depth + dz) / td);
    // In 64 bits: a top at the highest level there is has no level above it to count to.
    for (std::int64_t k = std::min<std::int64_t>(std::int64_t(topLevel) + 1, nl); k <= nl; ++k) {
        auto above = m.nodeAtGrid(here.row, here.column, std::int32_t(k));
        const double c =
            ceilingHeight(m, *this, cell, here.row, here.column, here.level, above, std::int32_t(k), depth, base);
        if (gz + depth + dz > c) {
            // Never below the floor of its own level.
            set_gz(std::max(c - depth, double(here.level) * td));
            vz = 0;
            return;
        }
    }
    if (std::abs(dz) < ZERO) {
        vz = 0;
    } else if (m.nodeAtGridXYZ(gx, gy, target)) {
        set_gz(target);
    }
}
