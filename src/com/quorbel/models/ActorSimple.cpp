// Simple-mode movement: the mask sweep, collision queries and the actor's simple collision records.
//
// A move tests its destination only; a blocked destination is walked again a pixel at a time so
// the actor stops flush against the first solid mask. Every contact a sweep finds leaves a linked
// pair of records, one in each actor's table; a contact found again refreshes its pair (same
// keys). The step dispatches the live records and drops the stale ones.
#include "com/quorbel/models/Actor.h"

#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Mask.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace com::quorbel::models {

using actor::Collision;
using collision::Hitbox;
using collision::Mask;

namespace {

// The shared handle of an actor, or null for one nobody shares (a bare test actor).
std::shared_ptr<Actor> handleOf(Actor& a) { return std::static_pointer_cast<Actor>(a.weak_from_this().lock()); }

// Puts the actor back where a query found it, however the query ends.
struct ProbeRestore {
    // The caller must copy realX and realY into `_x` and `_y` before making this guard, because
    // those two fields are the place the destructor returns to.
    Actor& a;
    ~ProbeRestore() { a.resetReal(a._x, a._y); }
};

}  // namespace

// ---- shape ----

Actor::MaskPtr Actor::set_shape(const MaskPtr& mask) {
    // Setting the mask already held does nothing, so it is not detached and attached again.
    // Otherwise the old mask is released before the new one learns its owner; null just leaves the
    // actor without a mask, and the queries then fall back on HITBOX.
    if (_mask == mask) return _mask;
    if (_mask) _mask->assignTo(nullptr);
    _mask = mask;
    if (_mask) _mask->assignTo(this);
    return _mask;
}

// ---- queries ----

bool Actor::isCandidate(const Actor& o) const {
    // The comparisons are inclusive, so boxes that only touch are candidates: a box at 0 with
    // width 10 passes against one at 10, since 0 + 10 >= 10. Only the other actor's `collidable`
    // is read; a caller that cares about this actor's own flag must test it itself.
    return colX + cacheWidth >= o.colX && colY + cacheHeight >= o.colY && o.colX + o.cacheWidth >= colX &&
           o.colY + o.cacheHeight >= colY && o.collidable;
}

// Expects `isCandidate` to have passed already. `tested` receives the address of the other actor's
// own handle, not a copy, so it must be read before that actor's mask can change.
bool Actor::masksHit(Actor& o, const MaskPtr*& tested) {
    if (_mask) {
        // The other actor's HITBOX stands in for a missing mask; with neither there is nothing to
        // test and no hit.
        tested = o._mask ? &o._mask : &o.HITBOX;
        return *tested && _mask->collide(**tested);
    }
    // Neither side has a mask, so the box overlap found by `isCandidate` is itself the hit. No
    // mask took part, which is why `tested` becomes null.
    if (!o._mask) {
        tested = nullptr;
        return true;
    }
    // Here the roles turn round: the other actor's mask runs the test against this actor's HITBOX,
    // and without a HITBOX there is no hit.
    tested = &o._mask;
    return HITBOX && o._mask->collide(*HITBOX);
}

GroupPtr Actor::collisionGroup(std::int32_t id) {
    // Both callers treat a null group as one without members, so an actor without an engine hits
    // nothing.
    if (!engine) return nullptr;
    // The engine answers -1000 with the asker's group; resolving it here spares a shared handle.
    return engine->getGroup(id == GameModel::INHERIT_ID ? getGroupID() : id);
}

// Returns the first hit in the group's list order, which need not be the nearest. On a hit
// `colMask` holds the mask that was met, or null when boxes alone decided; on a miss it keeps its
// earlier value.
Actor* Actor::collide(std::int32_t groupID, double x, double y) {
    // A missing group is an empty one.
    const GroupPtr group = collisionGroup(groupID);
    if (!group) return nullptr;
    // The real position is saved and the guard built before the box moves to the probed point, so
    // each return below, and an exception too, puts the actor back.
    _x = realX;
    _y = realY;
    ProbeRestore restore{*this};
    resetReal(x, y);
    for (std::size_t i = 0; i < group->list.size(); ++i) {
        Actor* o = group->list[i].get();
        if (!o || o->recycled || o == this || !isCandidate(*o)) continue;
        const MaskPtr* tested = nullptr;
        if (masksHit(*o, tested)) {
            colMask = tested ? *tested : nullptr;
            return o;
        }
    }
    return nullptr;
}

// Appends the hits to `list` and leaves what is already there. Unlike `collide` it does not stop
// at the first hit and does not set `colMask`; `getAllCollisionInfo` sets that for each entry
// later.
void Actor::collideInto(std::int32_t groupID, double x, double y, std::vector<Actor*>& list) {
    const GroupPtr group = collisionGroup(groupID);
    if (!group) return;
    _x = realX;
    _y = realY;
    ProbeRestore restore{*this};
    resetReal(x, y);
    // A recycled actor is passed over only when this actor has no mask of its own, whereas
    // `collide` passes over it in both cases.
    const bool skipRecycled = !_mask;
    for (std::size_t i = 0; i < group->list.size(); ++i) {
        Actor* o = group->list[i].get();
        if (!o || o == this || (skipRecycled && o->recycled) || !isCandidate(*o)) continue;
        const MaskPtr* tested = nullptr;
        // The search keeps an actor that belongs to two of the queried groups, or was found at an
        // earlier pixel, from being listed twice.
        if (masksHit(*o, tested) && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
    }
}

// Reports only what this call added to the shared `collidedList`: the last new actor, or null when
// nothing new was found. An actor already listed gives null even while it still overlaps, so a
// caller that wants a plain yes or no must call `clearCollidedList` first.
Actor* Actor::collideTypes(const std::vector<std::int32_t>& groups, double x, double y) {
    const std::size_t before = collidedList.size();
    for (std::int32_t g : groups) {
        // Regions are left out here; `sweepAxis` looks for them with a query of its own at each
        // pixel.
        if (g != GameModel::REGION_ID) collideInto(g, x, y, collidedList);
    }
    return collidedList.size() > before ? collidedList.back() : nullptr;
}

Actor* Actor::collideWith(Actor* other, double x, double y) {
    if (!other) return nullptr;
    _x = realX;
    _y = realY;
    ProbeRestore restore{*this};
    resetReal(x, y);
    // `isCandidate` reads only the other actor's flag, so this actor's own `collidable` is tested
    // here.
    if (!collidable || !isCandidate(*other)) return nullptr;
    const MaskPtr* tested = nullptr;
    return masksHit(*other, tested) ? other : nullptr;
}

// Finds the contacts of an actor that has not moved. The old records are marked stale before the
// `collidable` test, so an actor that stopped being collidable loses its contacts as well.
void Actor::collideInPlace() {
    if (physicsMode != 1 || !HITBOX) return;
    clearCollisionInfoList();
    if (!collidable) return;
    // Held for the query, as a move holds it.
    const MaskPtr hitbox = HITBOX;
    if (hitbox->collideTypes.empty()) return;
    clearCollidedList();
    // With a zero direction `fillCollisionInfo` sets none of the side flags; they stay as
    // `Collision::get` delivered them.
    if (collideTypes(hitbox->collideTypes, realX, realY)) getAllCollisionInfo(0, 0);
}

namespace {

// The hitbox whose edge meets the other mask: the member of the last contact, or the actor's own
// hitbox when no member was recorded (a lone hitbox against a grid records nothing on itself).
const Hitbox* contactingHitbox(const Actor::MaskPtr& mask) {
    if (!mask) return nullptr;
    // A null result, for no mask or for one that is not a Hitbox, makes both adjust methods use
    // half of the cached size.
    const Mask* m = mask->lastCheckedMask ? mask->lastCheckedMask : mask.get();
    return dynamic_cast<const Hitbox*>(m);
}

}  // namespace

// Measured from the real position, which is the centre moved by `currOffset`: an origin away
// from the centre would otherwise snap the actor into or short of what it hit.
double Actor::adjustByWidth(bool right) {
    double fromCentre = 0.5 * cacheWidth;
    if (const Hitbox* h = contactingHitbox(_mask)) {
        // With cacheWidth 32 and a hitbox at x 4, width 20, the right edge lies at 24: moving
        // right gives 16 - (32 - 24) = 8, moving left gives 16 - 4 = 12.
        fromCentre = right ? 0.5 * cacheWidth - (cacheWidth - (h->get_width() + h->get_x())) : 0.5 * cacheWidth - h->get_x();
    }
    // The offset moves the two distances in opposite ways, so together they still span the hitbox:
    // 8 and 12 become 5 and 15 with an offset of 3, and both pairs add up to 20.
    return right ? fromCentre - currOffset.x : fromCentre + currOffset.x;
}

double Actor::adjustByHeight(bool down) {
    double fromCentre = 0.5 * cacheHeight;
    if (const Hitbox* h = contactingHitbox(_mask)) {
        // With cacheHeight 40 and a hitbox at y 10, height 30, down gives 20 - (40 - 40) = 20 and
        // up gives 20 - 10 = 10.
        fromCentre = down ? 0.5 * cacheHeight - (cacheHeight - (h->get_height() + h->get_y()))
                          : 0.5 * cacheHeight - h->get_y();
    }
    return down ? fromCentre - currOffset.y : fromCentre + currOffset.y;
}

// ---- the move ----

void Actor::enterRegion(Actor& region) {
    auto* r = dynamic_cast<Region*>(&region);
    if (!r) return;
    // An actor without a shared handle cannot be added. A walk calls this at each pixel inside a
    // region, so the same region can receive the same actor many times in one move.
    if (auto me = handleOf(*this)) r->addActor(me);
}

// Moves on x first and then on y from wherever x ended, so an actor blocked by a wall can still
// fall or climb in the same call.
void Actor::moveActorBy(double x, double y, bool skipCollision, bool sweepAlways) {
    // A zero move returns before the records are marked, so the contacts of the last real move
    // stay live.
    if (x == 0 && y == 0) return;
    // A NaN distance would pass the MAX_SWEEP comparison and never count down to zero in the walk.
    // The test also comes before the marking, so a refused move keeps its records.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        TRACE_CLASS("Actor", "moveActorBy: " + toString() + " was asked to move by (" + std::to_string(x) + ", " +
                                 std::to_string(y) + "); distances must be finite, the actor stays");
        return;
    }
    // Marks the earlier contacts stale; those the sweeps find again are unmarked by
    // `addCollision`. It is done once for both axes, since marking again between them would
    // discard what the x sweep found.
    clearCollisionInfoList();
    // Without a collision test the whole distance is applied at once, and the old contacts stay
    // marked.
    if (skipCollision || !collidable || !HITBOX) {
        realX += x;
        realY += y;
        resetReal(realX, realY);
        return;
    }
    // Held for the move: nothing a move calls may take the mask or its list away from under it.
    const MaskPtr hitbox = HITBOX;
    const std::vector<std::int32_t>& types = hitbox->collideTypes;
    if (x != 0) sweepAxis(true, x, types, sweepAlways);
    if (y != 0) sweepAxis(false, y, types, sweepAlways);
    resetReal(realX, realY);
}

// `types` refers to the list inside the hitbox that `moveActorBy` holds, so that handle must
// outlive this call.
void Actor::sweepAxis(bool horizontal, double distance, const std::vector<std::int32_t>& types, bool sweepAlways) {
    double& pos = horizontal ? realX : realY;
    auto probe = [&](double t) { return horizontal ? collideTypes(types, t, realY) : collideTypes(types, realX, t); };
    // Whole pixels ahead, kept as doubles: a far position has no int.
    const double target = distance > 0 ? std::ceil(pos + distance) : std::floor(pos + distance);
    // `collideTypes` reports additions only, so a leftover entry could make a blocked destination
    // look free.
    clearCollidedList();
    if (!sweepAlways && !probe(target)) {
        // A free move keeps its fraction: from 10.3 by 2.5 the probe looks at 13, but the position
        // becomes 12.8.
        pos += distance;
        return;
    }
    // The destination probe's findings are not contacts of the walk.
    clearCollidedList();
    // Reached only with a blocked destination or with `sweepAlways`, so a long move into a free
    // place is not limited.
    if (std::fabs(distance) > MAX_SWEEP) {
        TRACE_CLASS("Actor", "moveActorBy: " + toString() + " would sweep " + std::to_string(distance) +
                                 " px, more than " + std::to_string(MAX_SWEEP) +
                                 "; split the move or skip collision. The actor stays on that axis");
        return;
    }
    double remaining = distance;
    while (remaining != 0) {
        // A distance of -2.5 is walked as -1, -1 and -0.5. The last step equals what remains, so
        // the subtraction gives exactly zero and the loop ends.
        const double step = remaining >= 1 ? 1 : remaining <= -1 ? -1 : remaining;
        // The probe is rounded in the direction of travel: from 10.3 a step of 1 looks at 12, not
        // 11.3.
        const double t = step > 0 ? std::ceil(pos + step) : std::floor(pos + step);
        // This query overwrites `colMask`, which does no harm because `getAllCollisionInfo` sets
        // it again for each contact.
        if (Actor* region = horizontal ? collide(GameModel::REGION_ID, t, realY) : collide(GameModel::REGION_ID, realX, t)) {
            enterRegion(*region);
        }
        // The list is not cleared between pixels, so a sensor the actor is passing through is
        // reported at the first pixel that meets it and not at the following ones.
        if (probe(t)) {
            const CollisionRecord info = horizontal ? getAllCollisionInfo(step, 0) : getAllCollisionInfo(0, step);
            // No record comes back when the new contacts were all regions or not solid, and the
            // walk then goes on through them.
            if (info) {
                (horizontal ? xSpeed : ySpeed) = 0;
                // Without bounds the actor stays at the last pixel it reached.
                if (info->useBounds) {
                    const auto& b = info->bounds;
                    if (horizontal) {
                        // The obstacle's edge replaces the walked position. With bounds at x 100,
                        // width 16, and distances of 8 and 12, moving right ends at 100 - 8 = 92
                        // and moving left at 100 + 16 + 12 = 128.
                        pos = step > 0 ? b.x - std::ceil(adjustByWidth(true)) : b.x + b.width + std::floor(adjustByWidth(false));
                    } else {
                        pos = step > 0 ? b.y - std::ceil(adjustByHeight(true))
                                       : b.y + b.height + std::floor(adjustByHeight(false));
                    }
                }
                return;
            }
        }
        pos += step;
        remaining -= step;
    }
}

// ---- records ----

void Actor::fillCollisionInfo(Collision& info, Actor& other, double x, double y) {
    // A region leaves `info` unfilled, so callers must not store the record in that case.
    if (other.isRegion) {
        enterRegion(other);
        return;
    }
    const std::shared_ptr<Actor> me = handleOf(*this);
    info.actorA = info.thisActor = me;
    info.actorB = info.otherActor = handleOf(other);
    // An actor without a mask collides with its HITBOX: that is the mask of its side.
    const MaskPtr& mine = _mask ? _mask : HITBOX;
    info.maskA = mine;
    // `colMask` must already hold the other side's mask; `getAllCollisionInfo` sets it just before
    // calling.
    info.maskB = colMask;
    info.solidCollision = mine && mine->solid && colMask && colMask->solid;
    // A mask made of several members names the one last tested, so the groups below come from that
    // member and not from the whole actor.
    const Mask* member = mine ? (mine->lastCheckedMask ? mine->lastCheckedMask : mine.get()) : nullptr;
    info.groupA = member ? member->groupID : getGroupID();
    // The group the member recorded hitting (a grid's 1), else the other actor's.
    info.groupB = member && member->lastColID != -1 ? member->lastColID : other.getGroupID();

    // A response set for the two groups outranks the masks' solid flags: SENSOR makes the contact
    // not solid, any other response makes it solid, and null leaves the result from the masks.
    const std::string* response = Collision::getResponse(getGroupID(), other.getGroupID());
    const bool sensorResponse = response && *response == Collision::SENSOR;
    if (response) info.solidCollision = !sensorResponse;

    if (colMask) {
        info.useBounds = true;
        // Only lists and grids record the rectangle of their own side; a plain mask's rectangle is
        // its actor's box and a lone hitbox's is its own, both read where the other actor stands.
        const std::string_view kind = colMask->className();
        if (kind == Mask::MASK_CLASS) {
            info.bounds.setTo(other.colX, other.colY, other.cacheWidth, other.cacheHeight);
        } else if (kind == Mask::HITBOX_CLASS) {
            const auto& h = static_cast<const Hitbox&>(*colMask);
            info.bounds.setTo(other.colX + h.get_x(), other.colY + h.get_y(), h.get_width(), h.get_height());
        } else {
            info.bounds = colMask->lastBounds;
        }
    }

    const bool tile = other.ID == 100000000;
    // For a tile the direction of the move names the side, so a move with y > 0 sets
    // `thisFromBottom`; for other actors the box positions are compared. A sweep passes a single
    // non-zero axis, and the flags of the other axis are cleared.
    if (y != 0) {
        info.thisFromTop = tile ? y < 0 : colY > other.colY;
        info.thisFromBottom = tile ? y > 0 : other.colY > colY;
        info.otherFromTop = !info.thisFromTop;
        info.otherFromBottom = !info.thisFromBottom;
        info.thisFromLeft = info.thisFromRight = info.otherFromLeft = info.otherFromRight = false;
    } else if (x != 0) {
        info.thisFromLeft = tile ? x < 0 : colX > other.colX;
        info.thisFromRight = tile ? x > 0 : other.colX > colX;
        info.otherFromLeft = !info.thisFromLeft;
        info.otherFromRight = !info.thisFromRight;
        info.thisFromTop = info.thisFromBottom = info.otherFromTop = info.otherFromBottom = false;
    }

    info.thisCollidedWithActor = true;
    info.thisCollidedWithTile = tile;
    // Without a group response, a missing mask on the other side counts as a sensor just like one
    // that is not solid.
    info.thisCollidedWithSensor = response ? sensorResponse : !(info.maskB && info.maskB->solid);
    info.thisCollidedWithTerrain = false;
    info.otherCollidedWithActor = true;
    info.otherCollidedWithTile = tile;
    info.otherCollidedWithSensor = !(info.maskA && info.maskA->solid);
    info.otherCollidedWithTerrain = false;
}

// Turns the entries of `collidedList` from `listChecked` onwards into records, so repeated calls
// during a walk handle each entry once. Returns the last solid record, or null; when several solid
// actors are met at one pixel, the last one listed decides where the sweep stops.
Actor::CollisionRecord Actor::getAllCollisionInfo(double x, double y) {
    CollisionRecord result;
    for (; listChecked < static_cast<std::int32_t>(collidedList.size()); ++listChecked) {
        Actor* entry = collidedList[static_cast<std::size_t>(listChecked)];
        // A region takes the actor in and gets no record: a record without actors would reach
        // the listeners.
        if (entry->isRegion) {
            enterRegion(*entry);
            continue;
        }
        CollisionRecord info = Collision::get();
        // Must come before `fillCollisionInfo`, which takes `maskB`, the solid flag and the bounds
        // from it.
        colMask = entry->_mask ? entry->_mask : entry->HITBOX;
        fillCollisionInfo(*info, *entry, x, y);
        addCollision(info);
        // If `addCollision` found an old record with a live mirror, it has linked that mirror to
        // `info`. Only an expired link needs a new mirror in the other actor's table.
        if (info->linkedCollision.expired()) {
            CollisionRecord mirror = Collision::get();
            info->switchData(mirror);
            entry->addCollision(mirror);
        }
        if (info->solidCollision) result = info;
    }
    return result;
}

Actor::CollisionRecord Actor::addCollision(const CollisionRecord& info) {
    if (!info) return info;
    const std::int32_t k = alreadyCollided(*info);
    // -1 means a new contact. `collisionsCount` is a free key because it stays above the highest
    // one in use.
    if (k == -1) {
        simpleCollisions.set(collisionsCount, info);
        ++collisionsCount;
        return info;
    }
    const CollisionRecord old = simpleCollisions.get(k);
    // The mirror is taken from the old record before that record is recycled. The other actor
    // keeps the same mirror object, now filled from the new contact and no longer stale.
    if (auto mirror = old->linkedCollision.lock()) {
        info->switchData(mirror);
        mirror->remove = false;
    }
    info->remove = false;
    Collision::recycle(old);
    simpleCollisions.set(k, info);
    return info;
}

namespace {

bool hasHorizontalSide(const Collision& c) { return c.thisFromLeft || c.thisFromRight; }
bool hasVerticalSide(const Collision& c) { return c.thisFromTop || c.thisFromBottom; }

}  // namespace

// Returns the key of the record this contact would replace, or -1. Masks are compared in either
// order, because a mirror holds the same pair swapped.
std::int32_t Actor::alreadyCollided(const Collision& info) {
    for (const auto [k, c] : simpleCollisions) {
        if (!c) continue;
        const bool samePair = (c->maskA == info.maskA && c->maskB == info.maskB) ||
                              (c->maskA == info.maskB && c->maskB == info.maskA);
        if (!samePair) continue;
        // The stored record's solidity decides here, not that of `info`: a sensor contact has one
        // record whatever its side.
        if (!c->solidCollision) return k;
        const bool tiles = (c->maskA && c->maskA->groupID == GameModel::TERRAIN_ID) ||
                           (c->maskB && c->maskB->groupID == GameModel::TERRAIN_ID);
        if (!tiles) return k;
        // A tile grid keeps one solid record per axis: a floor and a wall of the same layer.
        if (hasHorizontalSide(*c) && hasHorizontalSide(info)) return k;
        // Standing on a floor and then touching a wall of the same layer matches neither test, so
        // the wall gets a key of its own; touching the floor again refreshes the floor's record.
        if (hasVerticalSide(*c) && hasVerticalSide(info)) return k;
    }
    return -1;
}

// Only marks the records and their mirrors in the other actors' tables. They stay in place so that
// `addCollision` can refresh a contact found again, until `disposeRemovedCollisionInfo` drops
// those still marked.
void Actor::clearCollisionInfoList() {
    if (collisionsCount <= 0) return;
    for (const auto [k, c] : simpleCollisions) {
        if (!c) continue;
        c->remove = true;
        if (auto mirror = c->linkedCollision.lock()) mirror->remove = true;
    }
}

void Actor::disposeRemovedCollisionInfo() {
    if (collisionsCount <= 0) return;
    std::int32_t highest = -1;
    simpleCollisions.forEach([&](std::int32_t k, CollisionRecord& c) {
        if (!c || c->remove) {
            // Unlinked, so a refresh found later by the other actor makes it a new mirror here
            // instead of reviving a record no table holds.
            if (c) {
                if (auto mirror = c->linkedCollision.lock()) {
                    // A mirror that has since been linked to a newer record keeps that link.
                    if (mirror->linkedCollision.lock() == c) mirror->linkedCollision.reset();
                }
                c->linkedCollision.reset();
            }
            simpleCollisions.remove(k);
        } else {
            highest = std::max(highest, k);
        }
    });
    // This is the next free key, not the number of records, since keys are not moved up: with keys
    // 0, 1 and 2, dropping 0 and 2 leaves key 1 and a count of 2. With nothing left it returns to
    // 0.
    collisionsCount = highest + 1;
}

void Actor::clearCollidedList() {
    // The list and its cursor must be reset together; a cursor left at 3 would skip the first
    // three entries of the next sweep.
    collidedList.clear();
    listChecked = 0;
}

void Actor::handleCollisionsSimple() {
    if (collisionsCount <= 0) return;
    // Listeners may remove or destroy this actor: keep it for the walk.
    const std::shared_ptr<Actor> me = handleOf(*this);
    // Stale records are passed over and not removed here, so listeners hear only of contacts that
    // are still marked live when their turn comes.
    simpleCollisions.forEach([&](std::int32_t, CollisionRecord& record) {
        if (!record || record->remove) return;
        const std::shared_ptr<Actor> other = record->otherActor.lock();
        // A contact with an actor that is gone ended with it.
        if (!other || other->destroyed) {
            record->remove = true;
            return;
        }
        // Set before the listeners run, so it already names this contact while they are called.
        state().lastCollided = other.get();
        Engine::invokeListeners2(collisionListeners, Dyn(record));
        // The engine is tested for each record because a listener may have detached the actor from
        // it. An actor without a shared handle still calls its listeners but is not reported to
        // the engine.
        if (engine && me) engine->handleCollision(me, record);
    });
}

// ---- by name ----

namespace {

std::vector<std::int32_t> groupList(const Actor::Dyn& value, const char* op) {
    if (!value.isArray()) {
        throw platform::core::ScriptError::text(std::string("Actor.") + op + ": " + value.toString() +
                                                " is not a list of group IDs");
    }
    return platform::core::fromDynamic<std::vector<std::int32_t>>(value);
}

Actor::Dyn actorValue(Actor* a) { return a ? Actor::Dyn(handleOf(*a)) : Actor::Dyn(); }

double number(platform::core::DynamicArray& args, std::size_t i) {
    // A missing argument reads as 0, here and in `integer`, so a script may leave out trailing
    // ones.
    return i < args.size() ? args[i].numberOrZero() : 0.0;
}
std::int32_t integer(platform::core::DynamicArray& args, std::size_t i) {
    return i < args.size() ? platform::core::fromDynamic<std::int32_t>(args[i]) : 0;
}

std::shared_ptr<Collision> recordArg(platform::core::DynamicArray& args, std::size_t i, const char* op) {
    auto r = i < args.size() ? args[i].getObjectAs<Collision>() : nullptr;
    if (!r) {
        // The index counts from 0 while the message counts arguments from 1.
        throw platform::core::ScriptError::text(std::string("Actor.") + op + ": argument " + std::to_string(i + 1) +
                                                " is not a Collision");
    }
    return r;
}

}  // namespace

void Actor::describeSimple(Builder& c) {
    using platform::core::DynamicArray;
    c.property("shape", &Actor::get_shape, &Actor::set_shape)
        .method("get_shape", &Actor::get_shape)
        .rawMethod("set_shape",
                   [](Actor& a, DynamicArray& args) -> Dyn {
                       const Dyn v = args.empty() ? Dyn() : args[0];
                       auto mask = v.getObjectAs<Mask>();
                       // Null is accepted and removes the mask; only a value that is neither null
                       // nor a mask is an error.
                       if (!v.isNull() && !mask) {
                           throw platform::core::ScriptError::text("Actor.set_shape: " + v.toString() +
                                                                   " is not a collision mask");
                       }
                       return Dyn(a.set_shape(mask));
                   })
        .method("moveActorBy", &Actor::moveActorBy, {0, 0, true, false})
        .method("collideInPlace", &Actor::collideInPlace)
        .rawMethod("collide",
                   [](Actor& a, DynamicArray& args) {
                       return actorValue(a.collide(integer(args, 0), number(args, 1), number(args, 2)));
                   })
        .rawMethod("collideInto",
                   [](Actor& a, DynamicArray& args) -> Dyn {
                       const Dyn list = args.size() > 3 ? args[3] : Dyn();
                       if (!list.isArray()) {
                           throw platform::core::ScriptError::text("Actor.collideInto: " + list.toString() +
                                                                   " is not a list to append to");
                       }
                       std::vector<Actor*> found;
                       for (std::size_t i = 0; i < list.size(); ++i) {
                           // The script's own entries go in first, so the duplicate search in
                           // `collideInto` sees them. Values that are not actors are skipped,
                           // which is why `before` is taken from `found` and not from the list's
                           // size.
                           if (auto held = list.get(i).getObjectAs<Actor>()) found.push_back(held.get());
                       }
                       const std::size_t before = found.size();
                       a.collideInto(integer(args, 0), number(args, 1), number(args, 2), found);
                       // Only the new tail is pushed: for a list of A and B and hits on B and C,
                       // `before` is 2 and just C is appended.
                       for (std::size_t i = before; i < found.size(); ++i) list.push(actorValue(found[i]));
                       return Dyn();
                   })
        .rawMethod("collideTypes",
                   [](Actor& a, DynamicArray& args) {
                       // A missing first argument becomes null, which `groupList` rejects with an
                       // error.
                       return actorValue(a.collideTypes(groupList(args.empty() ? Dyn() : args[0], "collideTypes"),
                                                        number(args, 1), number(args, 2)));
                   })
        .rawMethod("collideWith",
                   [](Actor& a, DynamicArray& args) {
                       // A value that is not an actor becomes null here and gives a null answer,
                       // while `fillCollisionInfo` below raises an error for it.
                       auto other = args.empty() ? nullptr : args[0].getObjectAs<Actor>();
                       return actorValue(a.collideWith(other.get(), number(args, 1), number(args, 2)));
                   })
        .method("adjustByWidth", &Actor::adjustByWidth)
        .method("adjustByHeight", &Actor::adjustByHeight)
        .method("moveCollideX", &Actor::moveCollideX)
        .method("moveCollideY", &Actor::moveCollideY)
        .rawMethod("fillCollisionInfo",
                   [](Actor& a, DynamicArray& args) -> Dyn {
                       auto info = recordArg(args, 0, "fillCollisionInfo");
                       auto other = args.size() > 1 ? args[1].getObjectAs<Actor>() : nullptr;
                       if (!other) {
                           throw platform::core::ScriptError::text(
                               "Actor.fillCollisionInfo: argument 2 is not an actor");
                       }
                       a.fillCollisionInfo(*info, *other, number(args, 2), number(args, 3));
                       return Dyn();
                   })
        .method("getAllCollisionInfo", &Actor::getAllCollisionInfo)
        .rawMethod("addCollision",
                   [](Actor& a, DynamicArray& args) { return Dyn(a.addCollision(recordArg(args, 0, "addCollision"))); })
        .rawMethod("alreadyCollided",
                   [](Actor& a, DynamicArray& args) {
                       return Dyn(a.alreadyCollided(*recordArg(args, 0, "alreadyCollided")));
                   })
        .method("clearCollisionInfoList", &Actor::clearCollisionInfoList)
        .method("disposeRemovedCollisionInfo", &Actor::disposeRemovedCollisionInfo)
        .method("clearCollidedList", &Actor::clearCollidedList)
        .method("handleCollisionsSimple", &Actor::handleCollisionsSimple)
        .rawStaticMethod("getLastCollidedActor", [](DynamicArray&) {
            Actor* last = Actor::getLastCollidedActor();
            return last ? actorValue(last) : Dyn();
        });
}

}  // namespace com::quorbel::models
