// `AIHandler`: its senses (contact and sight of the player, lines of sight over the cells, how far
// sound carries, sounds and shouts to the brains of a map).
#include "com/quorbel/behavior/Script.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/ActiveAction.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

using platform::core::Dynamic;
using platform::core::truncTo;

namespace {

using vactor_detail::baseRadius;

double facingOf(const VActor& a) {
    const auto& codes = VActor::state().rev_dirLookupCodes;
    return a.direction >= 0 && std::size_t(a.direction) < codes.size() ? codes[std::size_t(a.direction)] : 0;
}

// The cell of a sight-grid pair on the current map, or null (void). On a line known to lie on one
// level (`level` >= 0) a column outside that level's columns is void, not the next level's cell.
std::shared_ptr<VGraphNode> sightCell(const MapNode& map, std::int64_t row, std::int64_t wide, std::int32_t level) {
    if (map.width <= 0 || row < 0 || row > INT32_MAX) return nullptr;
    std::int64_t l = 0, c = 0;
    if (level >= 0) {
        l = level;
        c = wide - std::int64_t(level) * map.width;
        if (c < 0 || c >= map.width) return nullptr;
    } else {
        if (wide < 0) return nullptr;
        l = wide / map.width;
        c = wide % map.width;
    }
    if (l > INT32_MAX) return nullptr;
    return map.nodeAtGrid(std::int32_t(row), std::int32_t(c), std::int32_t(l));
}

// A copy of `list` from the walk copies of `copies`, for one walk; given back emptied.
template <class T>
class WalkCopy {
public:
    WalkCopy(AIHandler::WalkCopies<T>& copies, const std::vector<std::shared_ptr<T>>& list) : copies(copies) {
        if (copies.lists.size() <= copies.depth) copies.lists.emplace_back();
        items = &copies.lists[copies.depth++];
        items->assign(list.begin(), list.end());
    }
    ~WalkCopy() {
        items->clear();
        --copies.depth;
    }
    WalkCopy(const WalkCopy&) = delete;
    WalkCopy& operator=(const WalkCopy&) = delete;
    auto begin() const { return items->cbegin(); }
    auto end() const { return items->cend(); }

private:
    AIHandler::WalkCopies<T>& copies;
    std::vector<std::shared_ptr<T>>* items;
};

}  // namespace

// --- the player ---

bool AIHandler::findPlayer(const std::shared_ptr<AITask>& closeTask, const std::shared_ptr<AITask>& seenTask,
                           const std::shared_ptr<AITask>& lostTask, bool clearFirst) {
    auto self = std::static_pointer_cast<AIHandler>(shared_from_this());
    auto map = MapNode::state().currentMap;
    auto owning = owner.lock();
    auto p = map ? map->player.lock() : nullptr;
    auto me = owning ? owning->vactor : nullptr;
    if (!p || !me) return false;
    auto act = [&](const std::shared_ptr<AITask>& task, bool result) {
        if (!task) return result;
        if (clearFirst) clear();
        think(task);
        return result;
    };
    auto notice = [&] {
        remember("targetVA", Dynamic(p));
        VJukebox::playToPlayer(owning->soundMap.get("remembers-player"), me->gx, me->gy, me->gz);
    };
    const double gap =
        std::max(0.0, std::hypot(me->gx - p->gx, me->gy - p->gy) - 0.6 * baseRadius(*me) - 0.6 * baseRadius(*p));
    if (map->tileSize * 0.375 > gap && map->tileDepth * 0.375 >= std::abs(me->gz - p->gz)) {
        if (!knows("targetVA")) notice();
        return act(closeTask, true);
    }
    bool seen = bsCoverTestGrid(me->gx, me->gy, me->gz, p->gx, p->gy, p->gz);
    auto pv = Player::state().vactor;
    if (seen && pv) {
        double angle = std::atan2(pv->gy - me->gy, pv->gx - me->gx) * 180 / M_PI;
        if (angle < 0) {
            angle += 360;
        } else if (angle >= 360) {
            angle -= 360;
        }
        const double h = owning->angle_hfov >= 1 ? owning->angle_hfov : 60;
        const double d = facingOf(*me) - angle;
        const double w = d - std::floor((d + 180) / 360) * 360;
        if (std::abs(w) > h) seen = false;
    } else {
        seen = false;
    }
    if (seen) {
        const double dx = pv->gx - me->gx, dy = pv->gy - me->gy;
        const double dz = 0.5 * (me->map ? me->map->tileDepth : 0) + pv->gz - me->gz;
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double elevation = len > 0 ? std::asin(std::abs(dz) / len) * 180 / M_PI : 0;
        const double v = owning->angle_vfov >= 1 ? owning->angle_vfov : 60;
        if (elevation > v) seen = false;
    }
    if (seen) {
        if (!knows("targetVA")) {
            // A guard keeps to its sector: a player seen in another one is none of its business.
            if (owning->index && owning->index->flag_sector_guard && me->sector != pv->sector) return false;
            notice();
        }
        return act(seenTask, true);
    }
    return act(lostTask, false);
}

void AIHandler::lookAround() {
    auto owning = owner.lock();
    if (!owning || !owning->vactor) return;
    const double r = com::quorbel::behavior::Script::randomFloat();
    const double a = facingOf(*owning->vactor);
    if (r < 0.15) {
        owning->vactor->setDirectionToAngle(a + 45);
    } else if (r < 0.3) {
        owning->vactor->setDirectionToAngle(a - 45);
    }
}

// --- lines of sight ---

// The steps [first, last) of a walk of `count` steps along one axis, from `start` by `step` (the
// coordinate after step i is start + (i + 1) x step), whose coordinate lies within lo..hi.
static std::pair<std::int64_t, std::int64_t> stepsWithin(std::int64_t start, std::int64_t step, std::int64_t lo,
                                                         std::int64_t hi, std::int64_t count) {
    std::int64_t a = step > 0 ? lo - start - 1 : start - hi - 1;
    std::int64_t b = step > 0 ? hi - start - 1 : start - lo - 1;
    a = std::max<std::int64_t>(a, 0);
    b = std::min<std::int64_t>(b + 1, count);
    return {a, std::max(a, b)};
}

// The supercover walk of `bsCoverTest`, on a known level or (-1) on the wide columns.
static bool coverLine(std::int32_t row0, std::int32_t col0, std::int32_t row1, std::int32_t col1, bool blockVoid,
                      std::int32_t level) {
    if (row0 == row1 && col0 == col1) return true;
    auto map = MapNode::state().currentMap;
    // Where void does not block, only the steps whose cells (or the side cells beside them) can lie
    // on the map matter: a line between far-off cells given by name would otherwise walk billions
    // of void cells. The walk jumps to the first such step with the state it would have there.
    // Where void blocks, the walk ends at the first void cell anyway.
    const bool clip = !blockVoid && map && map->width > 0;
    const std::int64_t width = map ? map->width : 0;
    const std::int64_t wideLo = level >= 0 ? level * width : 0;
    const std::int64_t wideHi = level >= 0 ? wideLo + width : width * (map ? map->depth : 0);
    bool blocked = false;
    auto examine = [&](std::int64_t r, std::int64_t c) {
        if (blocked || (r == row0 && c == col0) || (r == row1 && c == col1)) return;
        auto cell = map ? sightCell(*map, r, c, level) : nullptr;
        if (cell ? !VGraphNode::isSeeThrough(cell->nodeType) : blockVoid) {
            blocked = true;
            AIHandler::state().rayTileR = truncTo<std::int32_t>(double(r));
            AIHandler::state().rayTileC = truncTo<std::int32_t>(double(c));
        }
    };
    const std::int64_t dr = std::int64_t(row1) - row0, dc = std::int64_t(col1) - col0;
    const std::int64_t rowStep = dr < 0 ? -1 : 1, colStep = dc < 0 ? -1 : 1;
    const std::int64_t adr = std::llabs(dr), adc = std::llabs(dc), Dr = 2 * adr, Dc = 2 * adc;
    std::int64_t row = row0, col = col0;
    if (Dr > Dc) {
        std::int64_t error = adr, previous = adr;
        std::int64_t first = 0, last = adr;
        if (clip) std::tie(first, last) = stepsWithin(row0, rowStep, -1, map->height, adr);
        if (first > 0) {
            // After `first` steps the error has grown by first x Dc and dropped by Dr at each
            // column step, of which there were as many as keep it within 1..Dr.
            const __int128 total = __int128(adr) + __int128(first) * Dc;
            const __int128 columnSteps = (total - 1) / Dr;
            row += first * rowStep;
            col += std::int64_t(columnSteps) * colStep;
            error = previous = std::int64_t(total - columnSteps * Dr);
        }
        for (std::int64_t i = first; i < last && !blocked; ++i) {
            row += rowStep;
            error += Dc;
            if (error > Dr) {
                col += colStep;
                error -= Dr;
                const std::int64_t s = error + previous;
                if (s < Dr) {
                    examine(row, col - colStep);
                } else if (s > Dr) {
                    examine(row - rowStep, col);
                } else {
                    examine(row, col - colStep);
                    examine(row - rowStep, col);
                }
            }
            examine(row, col);
            previous = error;
        }
    } else {
        std::int64_t error = adc, previous = adc;
        std::int64_t first = 0, last = adc;
        if (clip) std::tie(first, last) = stepsWithin(col0, colStep, wideLo - 1, wideHi, adc);
        if (first > 0) {
            const __int128 total = __int128(adc) + __int128(first) * Dr;
            const __int128 rowSteps = (total - 1) / Dc;
            col += first * colStep;
            row += std::int64_t(rowSteps) * rowStep;
            error = previous = std::int64_t(total - rowSteps * Dc);
        }
        for (std::int64_t i = first; i < last && !blocked; ++i) {
            col += colStep;
            error += Dr;
            if (error > Dc) {
                row += rowStep;
                error -= Dc;
                const std::int64_t s = error + previous;
                if (s < Dc) {
                    examine(row - rowStep, col);
                } else if (s > Dc) {
                    examine(row, col - colStep);
                } else {
                    examine(row - rowStep, col);
                    examine(row, col - colStep);
                }
            }
            examine(row, col);
            previous = error;
        }
    }
    return !blocked;
}

bool AIHandler::bsCoverTest(std::int32_t row0, std::int32_t col0, std::int32_t row1, std::int32_t col1, bool blockVoid) {
    return coverLine(row0, col0, row1, col1, blockVoid, -1);
}

bool AIHandler::bsCoverTestGrid2D(double x1, double y1, double z1, double x2, double y2, double z2, bool blockVoid) {
    auto map = MapNode::state().currentMap;
    if (!map || map->tileSize <= 0 || map->tileDepth <= 0) return true;
    const double t = map->tileSize, d = map->tileDepth;
    auto wide = [&](double x, double z) {
        return truncTo<std::int32_t>(double(truncTo<std::int32_t>(x / t)) + double(map->width) * truncTo<std::int32_t>(z / d));
    };
    const std::int32_t l1 = truncTo<std::int32_t>(z1 / d), l2 = truncTo<std::int32_t>(z2 / d);
    return coverLine(truncTo<std::int32_t>(y1 / t), wide(x1, z1), truncTo<std::int32_t>(y2 / t), wide(x2, z2), blockVoid,
                     l1 == l2 && l1 >= 0 ? l1 : -1);
}

bool AIHandler::bsCoverTestGrid(double x1, double y1, double z1, double x2, double y2, double z2, bool blockVoid) {
    auto map = MapNode::state().currentMap;
    if (!map || map->tileSize <= 0 || map->tileDepth <= 0) return true;
    const double t = map->tileSize, depth = map->tileDepth;
    const std::int32_t l1 = truncTo<std::int32_t>(z1 / depth), l2 = truncTo<std::int32_t>(z2 / depth);
    if (l1 == l2) return bsCoverTestGrid2D(x1, y1, z1, x2, y2, z2, blockVoid);
    const bool firstLower = z1 <= z2;
    const double sx = firstLower ? x1 : x2, sy = firstLower ? y1 : y2, sz = firstLower ? z1 : z2;
    const double dx = (firstLower ? x2 : x1) - sx, dy = (firstLower ? y2 : y1) - sy, dz = (firstLower ? z2 : z1) - sz;
    const std::int32_t from = std::min(l1, l2), to = std::max(l1, l2);
    const std::int32_t startSector =
        map->sectorAt(truncTo<std::int32_t>(y1 / t), truncTo<std::int32_t>(x1 / t), l1);
    // Levels beyond the map are void. Where void does not block they change nothing and are not
    // walked (a point given by name may lie billions of levels away); where it blocks, the levels
    // next to the map are walked and a line reaching further is blocked.
    std::int64_t first = from, last = to;
    if (!blockVoid) {
        first = std::max<std::int64_t>(first, 0);
        last = std::min<std::int64_t>(last, std::int64_t(map->depth) - 1);
    } else if (from < -1 || to > std::int64_t(map->depth)) {
        return false;
    }
    for (std::int64_t level = first; level <= last; ++level) {
        const std::int32_t i = std::int32_t(level);
        const double t0 = std::max(0.0, (depth * i - sz) / dz), t1 = std::min(1.0, (depth * (i + 1) - sz) / dz);
        const double p0x = sx + t0 * dx, p0y = sy + t0 * dy, p1x = sx + t1 * dx, p1y = sy + t1 * dy;
        const std::int32_t r0 = truncTo<std::int32_t>(p0y / t), c0 = truncTo<std::int32_t>(p0x / t);
        if (i > from && map->floorAt(r0, c0, i) && map->sectorAt(r0, c0, i) != startSector) return false;
        const std::int32_t r1 = truncTo<std::int32_t>(p1y / t), c1 = truncTo<std::int32_t>(p1x / t);
        const auto wideOf = [&](std::int32_t c) { return truncTo<std::int32_t>(double(c) + double(map->width) * i); };
        if (!coverLine(r0, wideOf(c0), r1, wideOf(c1), blockVoid, i >= 0 ? i : -1)) return false;
    }
    return true;
}

// --- sound ---

double AIHandler::soundDistance(double x1, double y1, double z1, double x2, double y2, double z2) {
    auto map = MapNode::state().currentMap;
    if (!map || map->tileSize <= 0) return 0;
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    double d = std::max(0.0, std::sqrt(dx * dx + dy * dy + dz * dz) - 8.0 * map->tileSize);
    // A point off the map has no sector (and is no fault: a sound may come from anywhere).
    auto sectorOf = [&](double x, double y, double z) {
        return map->getSector(map->safeSectorAt(truncTo<std::int32_t>(std::floor(y / map->tileSize)),
                                                truncTo<std::int32_t>(std::floor(x / map->tileSize)),
                                                map->tileDepth > 0 ? truncTo<std::int32_t>(std::floor(z / map->tileDepth)) : 0));
    };
    auto s1 = sectorOf(x1, y1, z1), s2 = sectorOf(x2, y2, z2);
    const double c = s1 != s2 ? map->costMatrixLookup(s1, s2) : 0;
    if (c > d) d = c;
    return d / (12.0 * map->tileSize);
}

void AIHandler::broadcastSound(const std::string& message, double distance, const Dynamic& data) {
    auto map = MapNode::state().currentMap;
    if (!map) return;
    // A brain that hears may change the list (a death pulls its mobile from the map): walk a copy
    // and skip the mobiles gone meanwhile.
    const WalkCopy mobiles(AIHandler::state().hearers, map->mobiles);
    for (const auto& m : mobiles) {
        if (!m || m->map.lock() != map) continue;
        if (auto b = m->brain) b->hear(message, distance, data);
    }
}

void AIHandler::shoutToMap(const std::string& message, const Dynamic& data, double factor) {
    auto owning = owner.lock();
    if (!owning || !owning->vactor) return;
    auto map = owning->map.lock();
    if (!map) return;
    const WalkCopy mobiles(state().hearers, map->mobiles);
    for (const auto& m : mobiles) {
        if (!m || m->map.lock() != map || !m->vactor || !owning->vactor) continue;
        const auto& a = *owning->vactor;
        const auto& b = *m->vactor;
        const double v = factor * soundDistance(a.gx, a.gy, a.gz, b.gx, b.gy, b.gz);
        if (!m->index || !(m->index->hearingRange >= v)) continue;
        if (auto brain = m->brain) brain->hear(message, v, data);
    }
    const WalkCopy tiles(state().soundCells, map->activeTiles);
    for (const auto& cell : tiles) {
        if (!cell) continue;
        const WalkCopy actions(state().soundActions, cell->activeActions);
        for (const auto& action : actions) {
            if (action) action->hearMessage(message);
        }
    }
}
