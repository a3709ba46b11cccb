// VActor: its update, the per-step update of an isometric actor.
#include "isometric/actor/VActor.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/collision/Mask.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/actor/StripPoint.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Player.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/world/VObject.h"
#include "isometric/actor/VPhysics.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>

using com::quorbel::behavior::Script;
using platform::core::truncTo;
using vactor_detail::ZERO;

namespace {

// The corridor nudge across the direction of travel, for one coordinate c: towards the half-tile
// line at or below it, at most 1/(8h) per step.
double nudge(double c, std::int32_t h) {
    if (h <= 0) return 0;
    const std::int32_t w = truncTo<std::int32_t>(c);
    const double line = double(w - w % h);
    if (c > line) return -std::min(c - line, 1.0) / (8.0 * h);
    if (c < line) return std::min(line - c, 1.0) / (8.0 * h);
    return 0;
}

bool playerGone() { return Player::state().vactor == nullptr; }

// After the owner's in-place query: the map-placed objects its box overlaps with its centre at
// (cx, cy) get records too (made or refreshed, mirrored); nothing is marked stale here, so what the
// first query found stays.
void collideOnStrip(com::quorbel::models::Actor& o, double cx, double cy) {
    if (o.physicsMode != 1 || !o.HITBOX || !o.collidable || !std::isfinite(cx) || !std::isfinite(cy)) return;
    const auto hitbox = o.HITBOX;  // held for the query
    if (hitbox->collideTypes.empty()) return;
    o.clearCollidedList();
    o.collideTypes(hitbox->collideTypes, o.realX + cx - o.getXCenter(), o.realY + cy - o.getYCenter());
    std::erase_if(o.collidedList, [](const com::quorbel::models::Actor* a) {
        return !a || !strip_point::standsOnItsStrip(*a);
    });
    if (!o.collidedList.empty()) o.getAllCollisionInfo(0, 0);
}

}  // namespace

void VActor::update() {
    const double vz0 = vz;
    player_collide = player_collide_temp;
    player_collide_temp = false;
    player_zcollide = player_zcollide_temp;
    player_zcollide_temp = false;
    onGround = onGround_temp;
    if (std::abs(vz0) > ZERO) onGround_temp = false;

    if (freeze || owner.expired()) return;
    // A move can kill the actor (a projectile's hit): its step ends there, so the recycled owner
    // is not placed back on screen.
    const bool held = vactor_detail::stillHeld(*this);
    auto killed = [this, held] { return held && !vactor_detail::stillHeld(*this); };
    if (!physics) {
        IsoErrors::report("VA04", "VActor no physics");
        return;
    }
    if (movable) {
        double v = vz0;
        if (gravity) {
            if (hang > 0 && vz0 < 0) {
                --hang;
            } else {
                const std::int64_t step = Script::getStepSize();
                const double square = double(step * step);
                vz = square != 0 ? vz0 + physics->gravityZ / square : vz0;
                v = vz;
            }
        }
        if (v < -128) vz = -128;
        if (do_jump_to) {
            do_jump_to = false;
            xy_move_by(jump_to_x - gx, jump_to_y - gy, true);
            if (killed()) return;
        }
        if (std::abs(vx) >= ZERO || std::abs(vy) >= ZERO) {
            xy_move_by(vx, vy);
            if (killed()) return;
            if (isPlayer) {
                const std::int32_t h = map ? truncTo<std::int32_t>(map->tileSize * 0.5) : 0;
                double nx = 0, ny = 0;
                if (direction == 1 || direction == 9) {
                    nx = nudge(gx, h);
                } else if (direction == 3 || direction == 7) {
                    ny = nudge(gy, h);
                }
                xy_move_by(nx, ny, true);
                if (killed()) return;
            }
        }
        if (std::abs(vz) >= ZERO) z_move_by(vz);

        if (isPlayer && sector) {
            // A handler may take actors out of the sector: the walk goes over a copy and skips
            // those that left it.
            const auto walked = sector;
            // The copy goes into a kept buffer, so a warm step allocates nothing; a handler that
            // steps the player again meanwhile copies into a buffer of its own.
            static std::vector<std::shared_ptr<VActor>> kept;
            static bool keptInUse = false;
            std::vector<std::shared_ptr<VActor>> own;
            auto& population = keptInUse ? own : kept;
            const bool usesKept = !keptInUse;
            keptInUse = true;
            struct Release {
                std::vector<std::shared_ptr<VActor>>& list;
                bool release;
                ~Release() {
                    list.clear();
                    if (release) keptInUse = false;
                }
            } release{population, usesKept};
            population.assign(walked->population.begin(), walked->population.end());
            const double td = OrvintIsometric::state().tileDepth;
            const double depth = vactor_detail::typeOf(*this).gridDepth();
            auto self = std::static_pointer_cast<VActor>(shared_from_this());
            for (const auto& a : population) {
                if (!a || a.get() == this) continue;
                if (a->sector != walked || !vactor_detail::stillHeld(*a)) continue;
                if (std::floor(gz / td) != std::floor(a->gz / td)) continue;
                const double theirDepth = vactor_detail::typeOf(*a).gridDepth();
                if (!((gz >= a->gz && gz <= a->gz + theirDepth) || (a->gz >= gz && a->gz <= gz + depth))) continue;
                if (a->isObject) {
                    const auto& current = MapNode::state().currentMap;
                    const double d = std::hypot(gx - a->gx, gy - a->gy) -
                                     0.6 * (vactor_detail::baseRadius(*a) + vactor_detail::baseRadius(*this));
                    if (current && current->tileSize * 0.063 > std::max(0.0, d) &&
                        current->tileDepth * 0.5 >= std::abs(gz - a->gz))
                        Player::state().nearObject_temp = a->vobject.lock();
                }
                if (!bounding_cyl || !a->bounding_cyl ||
                    !VPhysics::collisionOffsetCCFracTest(bounding_cyl->base, a->bounding_cyl->base, 0, 0, 0.6))
                    continue;
                a->player_collide_temp = true;
                a->player_zcollide_temp = true;
                if (!a->player_collide) {
                    if (a->xyCollisionHandler.isFunction()) a->xyCollisionHandler(self);
                    if (playerGone()) return;
                }
                if (!a->player_zcollide && std::abs(vz) > ZERO) {
                    if (a->zCollisionHandler.isFunction()) a->zCollisionHandler(self);
                    if (playerGone()) return;
                }
            }
        }
    }
    if (position_updated) positionUpdate();
    // The owner follows the grid without a sweep, so what it touches is taken where it stands,
    // each step: trigger tiles, exits and traps hear of the actor standing on them. A map-placed
    // isometric object keeps its actor at its level-strip point, not where it is drawn, so those
    // are met at this grid point's strip point.
    if (auto o = owner.lock()) {
        o->collideInPlace();
        collideOnStrip(*o, strip_point::stripX(*this), gy);
    }
}
