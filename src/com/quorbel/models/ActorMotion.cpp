// The actor's logic step, its real position and what derives from it, smooth drawn motion,
// following and moving to a point.
//
//   [step]       update, innerUpdate, internalUpdate
//   [position]   resetReal, the getters
//   [setters]    setX ... setLocation, in the three physics modes
//   [smooth]     advanceSmoothMotion
//   [following]  follow, followWithOffset, moveActorTo, moveActorTowards, updateChildrenPositions
//   [by name]    describeMotion
//
// In normal physics the body is the authority: the real values are copies read once a step, and
// the setters write the body. A normal-physics actor without a body (one made with a collision
// mask as its shape) is placed like a minimal-physics one.
#include "com/quorbel/models/Actor.h"

#include <cmath>

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"

#include "com/quorbel/graphics/BitmapAnimation.h"

#include <box2d/box2d.h>

#include <cmath>

namespace com::quorbel::models {

using platform::core::Dynamic;

namespace {

// Advances an actor by one logic step and keeps its several positions in agreement: the body's in
// physics units, the real one in pixels, the collision box derived from it, and the drawn one that
// trails behind. In a step, innerUpdate runs the listeners and collisions around internalUpdate,
// which copies the body or applies gravity and speed. The setters take a left or top edge, turn it
// into a centre and hand it to the body, to moveActorBy or to resetReal, depending on the physics
// mode. A body placed by a setter shows in the real values after the next internalUpdate.
constexpr double RAD_TO_DEG = 57.29577951308402;

// An array whose entries hold no function counts as having no listeners, so a step does no work
// for it.
bool hasFunction(const Dynamic& list) {
    auto items = list.getArray();
    if (!items) return false;
    for (const auto& item : *items) {
        if (item.isFunction()) return true;
    }
    return false;
}

// A value that is not an integer map simply has no entry, so tables that were not set up need no
// check by the caller.
bool hasEntry(const Dynamic& map, std::int32_t key) {
    auto m = map.getIntMap();
    return m && m->contains(key);
}

bool finite(double a) { return std::isfinite(a); }
bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// "(x, y)", built by appends.
std::string pairText(double x, double y) {
    std::string out = "(";
    out += std::to_string(x);
    out += ", ";
    out += std::to_string(y);
    out += ")";
    return out;
}

// The shared answer of the setters and moves to a NaN or infinity: trace it and change nothing,
// since such a value would spread into every later sum on the position.
void refuse(const Actor& a, const char* operation, const std::string& what) {
    TRACE_CLASS("Actor", a.toString() + " " + operation + ": " + what + " is not a finite number; nothing is moved");
}

}  // namespace

// ---- [step] ----

void Actor::update(double elapsed) { innerUpdate(elapsed, true); }

// update passes ordinaryOnly true, which skips HUD and always-simulated actors; whoever steps
// those must call this with false. A paused, camera or dying actor takes no step at all.
void Actor::innerUpdate(double elapsed, bool ordinaryOnly) {
    if (paused || isCamera || dying || dead || destroyed) return;
    if (ordinaryOnly && (isHUD || alwaysSimulate)) return;

    if (hasFunction(mouseOverListeners)) checkMouseState();

    // The type's own ID is preferred over the stored typeID. Group keys carry the offset, since
    // types and groups are looked up in the same maps.
    const std::int32_t typeKey = type ? type->ID : typeID;
    const std::int32_t groupKey = groupID + GROUP_OFFSET;
    // The counters first: actors nobody listens to pay no map lookups.
    auto collisionsWanted = [&] {
        return collisionListenerCount > 0 ||
               (engine && (hasEntry(engine->collisionListeners, typeKey) || hasEntry(engine->collisionListeners, groupKey)));
    };

    // In normal physics collisions are reported before the step's position is read from the body;
    // in mode 1 they follow the movement, because moving is what finds them.
    if (physicsMode == 0 && collisionsWanted()) handleCollisions();
    // A listener may have destroyed or killed the actor: it takes no further part in the step.
    if (destroyed) return;

    internalUpdate(elapsed, true);

    if (physicsMode == 1) {
        // The listeners are looked up again here, so one added earlier in this same step already
        // counts.
        if (collisionsWanted()) handleCollisionsSimple();
        if (destroyed) return;
        // Runs whether or not anybody listens, so ended collision records do not pile up on an
        // actor without listeners.
        disposeRemovedCollisionInfo();
    }

    if (physicsMode != 2 && hasFunction(whenUpdatedListeners)) {
        // Runs after the movement, so an update listener sees this step's position. Mode 2 actors
        // do not get this call.
        Engine::invokeListeners2(whenUpdatedListeners, Dynamic(elapsed));
        if (destroyed) return;
    }

    if (positionListenerCount > 0 || (engine && (hasEntry(engine->typeGroupPositionListeners, typeKey) ||
                                                 hasEntry(engine->typeGroupPositionListeners, groupKey)))) {
        // Last in the step, so it judges the position that the movement and the update listeners
        // have left.
        checkScreenState();
    }

    // The label's alpha follows the actor's; labels come with the drawing layer, which draws them.
}

void Actor::internalUpdate(double elapsed, bool animate) {
    if (paused) return;

    if (physicsMode == 0) {
        if (body) {
            const b2Vec2& p = body->GetPosition();
            // Body positions are in physics units and angles in radians; the real values are
            // pixels and degrees. At a scale of 10, a body at 12.5 gives realX 125.
            const double scale = Engine::state().physicsScale;
            realX = p.x * scale;
            realY = p.y * scale;
            resetReal(realX, realY);
            realAngle = body->GetAngle() * RAD_TO_DEG;
        }
    } else {
        if (physicsMode == 1 && !ignoreGravity && !isHUD && engine) {
            // Gravity adds its full value to the speed per 1000 of elapsed: gravityY 85 over 10
            // adds 0.85. It is applied before the move, so the new speed already counts in this
            // step.
            xSpeed += engine->gravityX * elapsed * 0.001;
            ySpeed += engine->gravityY * elapsed * 0.001;
        }
        if (xSpeed != 0 || ySpeed != 0) {
            // The distance depends on STEP_SIZE as well as on elapsed. If STEP_SIZE is 10, a speed
            // of 5 over an elapsed of 10 moves 5 * 10 * 1 * 0.01 = 0.5 pixels.
            const double perStep = 10.0 / Engine::state().STEP_SIZE;
            const double dx = xSpeed * elapsed * perStep * 0.01;
            const double dy = perStep * (elapsed * ySpeed) * 0.01;
            if (finite(dx, dy)) {
                // Refreshes the collision box before the move, in case the size or offset has
                // changed since it was last set.
                resetReal(realX, realY);
                // The two false arguments are skipCollision and sweepAlways: movement by speed can
                // be stopped by what it hits.
                moveActorBy(dx, dy, false, false);
            } else {
                // A speed that is not a number would carry the actor nowhere, every step.
                TRACE_CLASS("Actor", toString() + ": speed (" + std::to_string(xSpeed) + ", " +
                                         std::to_string(ySpeed) + ") is not finite; both speeds become 0");
                xSpeed = ySpeed = 0;
            }
        }
        if (rSpeed != 0) {
            if (finite(rSpeed)) {
                // Turning speed is per 1000 of elapsed: 90 over 10 turns the actor by 0.9 degrees.
                realAngle += rSpeed * elapsed * 0.001;
            } else {
                TRACE_CLASS("Actor", toString() + ": turning speed " + std::to_string(rSpeed) +
                                         " is not finite; it becomes 0");
                rSpeed = 0;
            }
        }
        // Checked after the turn, so a fixed actor ends each step at angle 0 even if its angle was
        // set from outside.
        if (fixedRotation) {
            realAngle = 0;
            rSpeed = 0;
        }
    }

    // Compared with the values of the previous step, so a change made between steps by any route
    // is noticed. The flag is raised here and not lowered, which keeps a request made by a setter.
    if (realX != lastX || realY != lastY || realAngle != lastAngle || realScaleX != lastScale.x ||
        realScaleY != lastScale.y) {
        updateMatrix = true;
    }
    lastX = realX;
    lastY = realY;
    lastAngle = realAngle;
    lastScale.x = realScaleX;
    lastScale.y = realScaleY;

    // The animation advances after the movement, and only when the caller asks for it.
    if (animate && currAnimation) currAnimation->update(elapsed);
}

// ---- [position] ----

void Actor::resetReal(double x, double y) {
    // realX and realY are the centre, colX and colY the top left corner of the collision box. For
    // x 100, width 33 and no offset, colX is 100 - 16 = 84. Use this instead of assigning realX
    // alone, or the box stays behind.
    realX = x;
    realY = y;
    colX = x - std::floor(cacheWidth * 0.5) - currOffset.x;
    colY = y - std::floor(cacheHeight * 0.5) - currOffset.y;
}

namespace {

// One axis of getX / getY.
double leftEdge(const Actor& a, double real, double size, double offset, double bodyPos, bool wholePixels) {
    // With a body in normal physics the edge comes from the body itself, so it is current even
    // before the next step copies it into realX. In the other cases the real position is used.
    double r;
    if (Engine::state().NO_PHYSICS || a.physicsMode != 0 || !a.body) {
        r = real - std::floor(size * 0.5) - offset;
    } else if (a.isRegion || a.isTerrainRegion) {
        // A region's body sits at its centre.
        r = Engine::toPixelUnits(bodyPos) - size * 0.5;
    } else {
        r = bodyPos * Engine::state().physicsScale - std::floor(size * 0.5) - offset;
    }
    // Rounds halves upwards, for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
    return wholePixels ? std::floor(r + 0.5) : r;
}

}  // namespace

double Actor::getX(bool wholePixels) {
    // The body is read only if there is one; the 0 passed otherwise goes unused, because leftEdge
    // then works from the real position.
    return leftEdge(*this, realX, cacheWidth, currOffset.x, body ? body->GetPosition().x : 0, wholePixels);
}

double Actor::getY(bool wholePixels) {
    return leftEdge(*this, realY, cacheHeight, currOffset.y, body ? body->GetPosition().y : 0, wholePixels);
}

double Actor::getXCenter() {
    if (physicsMode != 0 || !body) return realX - currOffset.x;
    // A body answers with its centre of mass, which differs from its position when its fixtures
    // are not balanced around it, and the result is rounded. Without a body the value is returned
    // unrounded.
    return std::floor(Engine::toPixelUnits(body->GetWorldCenter().x) - currOffset.x + 0.5);
}

double Actor::getYCenter() {
    if (physicsMode != 0 || !body) return realY - currOffset.y;
    return std::floor(Engine::toPixelUnits(body->GetWorldCenter().y) - currOffset.y + 0.5);
}

double Actor::getScreenX() {
    // HUD actors are already in screen coordinates, so the camera is not taken off. setScreenX
    // makes the same distinction.
    if (isHUD) return getX(true);
    return getX(true) - Engine::state().cameraX / Engine::state().SCALE;
}

double Actor::getScreenY() {
    if (isHUD) return getY(true);
    return getY(true) - Engine::state().cameraY / Engine::state().SCALE;
}

// ---- [setters] ----

namespace {

// The body placed at (x, y) physics units, keeping its angle; the velocity cleared when asked.
void placeBody(Actor& a, double x, double y, bool clearVelocity) {
    // The values pass through the float vector dummy, so the body receives float precision. With
    // clearVelocity false the body carries on at its former speed from the new place.
    a.dummy.Set(static_cast<float>(x), static_cast<float>(y));
    physics::PhysicsBody body(a.body);
    body.setTransform(a.dummy.x, a.dummy.y, a.body->GetAngle());
    if (clearVelocity) body.setLinearVelocity(a.zero.x, a.zero.y);
}

}  // namespace

void Actor::setX(double x, bool clearVelocity, bool skipCollision) {
    if (destroyed) return;
    if (!finite(x)) return refuse(*this, "setX", std::to_string(x));
    // The opposite of getX: the left edge becomes the centre. For width 33 and no offset, x 84
    // gives 16 + 84 = 100, from which getX returns 84.
    const double target = std::floor(cacheWidth * 0.5) + x + currOffset.x;
    if (physicsMode == 1) {
        // In mode 1 a set is a move, so with continuousCollision on and skipCollision false an
        // obstacle may stop it before the target.
        moveActorBy(target - realX, 0, skipCollision || !continuousCollision, false);
    } else if (physicsMode == 2 || !body) {
        resetReal(target, realY);
    } else {
        // A region takes x itself as the place for its body, without half the width or the offset.
        const double px = Engine::toPhysicalUnits((isRegion || isTerrainRegion) ? x : target);
        placeBody(*this, px, body->GetPosition().y, clearVelocity);
    }
    // In modes 1 and 2 this removes the gap between drawn and real, so a deliberate jump is not
    // smoothed into a glide.
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
    updateMatrix = true;
}

void Actor::setY(double y, bool clearVelocity, bool skipCollision) {
    if (destroyed) return;
    if (!finite(y)) return refuse(*this, "setY", std::to_string(y));
    const double target = std::floor(cacheHeight * 0.5) + y + currOffset.y;
    if (physicsMode == 1) {
        // Passes 0 for the other axis, so setting y leaves x as it is. The rest mirrors setX.
        moveActorBy(0, target - realY, skipCollision || !continuousCollision, false);
    } else if (physicsMode == 2 || !body) {
        resetReal(realX, target);
    } else {
        const double py = Engine::toPhysicalUnits((isRegion || isTerrainRegion) ? y : target);
        placeBody(*this, body->GetPosition().x, py, clearVelocity);
    }
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
    updateMatrix = true;
}

void Actor::setXY(double x, double y, bool clearVelocity, bool skipCollision) {
    if (destroyed) return;
    if (!finite(x, y)) return refuse(*this, "setXY", pairText(x, y));
    const double tx = std::floor(cacheWidth * 0.5) + x + currOffset.x;
    const double ty = std::floor(cacheHeight * 0.5) + y + currOffset.y;
    if (physicsMode == 1) {
        // Both axes go in one move, so collisions are tested along the combined path; setX
        // followed by setY would test two separate legs.
        moveActorBy(tx - realX, ty - realY, skipCollision || !continuousCollision, false);
    } else if (physicsMode == 2 || !body) {
        resetReal(tx, ty);
    } else {
        const bool centred = isRegion || isTerrainRegion;
        placeBody(*this, Engine::toPhysicalUnits(centred ? x : tx), Engine::toPhysicalUnits(centred ? y : ty),
                  clearVelocity);
    }
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
    updateMatrix = true;
}

// Turns the centre into a left edge and leaves the rest to setX, which adds currOffset.x back in.
void Actor::setXCenter(double x) { setX(x - getWidth() * 0.5); }
void Actor::setYCenter(double y) { setY(y - getHeight() * 0.5); }

void Actor::setScreenX(double x) {
    if (isHUD) return setX(x);
    // Adds what getScreenX takes off, so the actor moves to the scene position now shown at that
    // screen x.
    setX(x + Engine::state().cameraX / Engine::state().SCALE);
}

void Actor::setScreenY(double y) {
    if (isHUD) return setY(y);
    setY(y + Engine::state().cameraY / Engine::state().SCALE);
}

void Actor::setLocation(double x, double y) {
    if (destroyed) return;
    if (!finite(x, y)) return refuse(*this, "setLocation", pairText(x, y));
    realX = x;
    realY = y;
    // Because realX was assigned first, a mode 1 move covers just half the size plus the offset:
    // 16 pixels for a width of 32. It skips collisions, so nothing can hold the actor back.
    setXY(x, y, false, true);
    // The real position was set directly, so the move above may have been by nothing and left
    // the collision box where it was: a placed actor that never moves would collide elsewhere.
    if (physicsMode != 0 || !body) resetReal(realX, realY);
}

// ---- [smooth] ----

namespace {

// Moves the drawn value a share of the way to the real one. With multiplier 0.25, minMove 1 and
// maxMove 50, a gap of 20 closes by 5, a gap of 3 by 1 (since 0.75 is too little), and a gap of 60
// at once.
void closeGap(double& drawn, double real, double multiplier, double minMove, double maxMove) {
    const double d = real - drawn;
    if (d > minMove) {
        // Without this minimum the steps would shrink for ever and the drawn value would never
        // arrive. It cannot overshoot, since the gap is known to be larger than minMove.
        if (multiplier * d <= minMove) {
            drawn += minMove;
        } else if (d > maxMove) {
            drawn = real;
        } else {
            drawn += multiplier * d;
        }
    } else if (d < -minMove) {
        // The same cases for a negative gap, with the signs turned round.
        if (multiplier * d >= -minMove) {
            drawn -= minMove;
        } else if (d < -maxMove) {
            drawn = real;
        } else {
            drawn += multiplier * d;
        }
    } else {
        // Within minMove either way the drawn value takes the real one exactly, which ends the
        // motion.
        drawn = real;
    }
}

}  // namespace

void Actor::advanceSmoothMotion() {
    if (!smoothMove) return;
    // On the first call the drawn position starts at the real one; otherwise the actor would slide
    // in from whatever drawX and drawY held.
    if (!firstMove) {
        firstMove = true;
        drawX = realX;
        drawY = realY;
    }
    // Records the gap as it was before this call closes part of it.
    moveXDistance = realX - drawX;
    moveYDistance = realY - drawY;
    closeGap(drawX, realX, moveMultiplier, minMove, maxMove);
    closeGap(drawY, realY, moveMultiplier, minMove, maxMove);
}

// ---- [following] ----

namespace {

// The other actor's centre of mass in physics units: its body's, or its centre in pixels.
b2Vec2 centreOf(Actor& other) {
    // Read straight from the body when there is one, which avoids the rounding in getXCenter.
    if (other.physicsMode == 0 && other.body) return other.body->GetWorldCenter();
    return b2Vec2(static_cast<float>(Engine::toPhysicalUnits(other.getXCenter())),
                  static_cast<float>(Engine::toPhysicalUnits(other.getYCenter())));
}

}  // namespace

void Actor::follow(const ActorPtr& other) {
    if (!other || destroyed) return;
    if (physicsMode == 0 && body) {
        const b2Vec2 c = centreOf(*other);
        // Places the body's position on the other's centre and keeps its own angle and velocity.
        physics::PhysicsBody(body).setTransform(c.x, c.y, body->GetAngle());
    } else {
        // Skips collisions, so walls do not hold a follower back.
        moveActorBy(other->getXCenter() - realX, other->getYCenter() - realY, true);
    }
}

void Actor::followWithOffset(const ActorPtr& other, std::int32_t offsetX, std::int32_t offsetY) {
    if (!other || destroyed) return;
    if (physicsMode == 0 && body) {
        // A vector of its own: the followed body's centre is read, never written.
        b2Vec2 to = centreOf(*other);
        // Offsets are given in pixels, so they are converted before being added to a centre in
        // physics units.
        to.x += static_cast<float>(Engine::toPhysicalUnits(offsetX));
        to.y += static_cast<float>(Engine::toPhysicalUnits(offsetY));
        physics::PhysicsBody(body).setTransform(to.x, to.y, body->GetAngle());
    } else {
        moveActorBy(offsetX + other->getXCenter() - realX, offsetY + other->getYCenter() - realY, true);
    }
}

void Actor::moveActorTo(double x, double y, bool skipCollision, bool sweepAlways) {
    if (destroyed) return;
    if (!finite(x, y)) return refuse(*this, "moveActorTo", pairText(x, y));
    // The target is compared with realX and realY, so x and y name the actor's centre, unlike the
    // left and top edge that setXY takes.
    moveActorBy(x - realX, y - realY, skipCollision, sweepAlways);
}

void Actor::moveActorTowards(double x, double y, double distance, bool skipCollision, bool sweepAlways) {
    if (destroyed) return;
    if (!finite(x, y) || !finite(distance)) {
        return refuse(*this, "moveActorTowards",
                      pairText(x, y) + " by " + std::to_string(distance));
    }
    // The actor's shared point is used as scratch if it exists, with a local one in its place
    // otherwise.
    platform::geom::Point local;
    platform::geom::Point& p = _point ? *_point : local;
    p.setTo(x - realX, y - realY);
    const double length = p.length();
    // Scales the gap to the wanted distance: towards (30, 40) away, length 50, a distance of 10
    // gives (6, 8). The distance is not capped by the gap, so a larger one goes past the target.
    // At the target the length is 0, and the check avoids dividing by it.
    if (length > 0) p.setTo(p.x * distance / length, p.y * distance / length);
    // moveActorBy may use the shared point itself: pass copies.
    const double dx = p.x;
    const double dy = p.y;
    moveActorBy(dx, dy, skipCollision, sweepAlways);
}

void Actor::updateChildrenPositions() {
    if (!currAnimation) return;
    // The anchor is the negated position of the animation, so attached images are placed again
    // when that position changes, not whenever the actor moves.
    const platform::geom::Point anchor(-currAnimation->getX(), -currAnimation->getY());
    if (anchor == cacheAnchor) return;
    // Must be updated before the loop, because updatePosition reads the new anchor from it.
    cacheAnchor = anchor;
    // The images hold cacheAnchor itself: each only needs to re-place itself.
    for (const auto& image : attachedImages) {
        if (image) image->updatePosition();
    }
}

// ---- [by name] ----

void Actor::describeMotion(Builder& c) {
    // The listed values stand in for arguments left out by name. innerUpdate then steps HUD and
    // always-simulated actors too, and the setters respect collisions, while moveActorTo and
    // moveActorTowards skip them unless told otherwise.
    c.method("update", &Actor::update)
        .method("innerUpdate", &Actor::innerUpdate, {0, false})
        .method("internalUpdate", &Actor::internalUpdate, {0, false})
        .method("resetReal", &Actor::resetReal)
        .method("getX", &Actor::getX, {true})
        .method("getY", &Actor::getY, {true})
        .method("getXCenter", &Actor::getXCenter)
        .method("getYCenter", &Actor::getYCenter)
        .method("getScreenX", &Actor::getScreenX)
        .method("getScreenY", &Actor::getScreenY)
        .method("setX", &Actor::setX, {0, false, false})
        .method("setY", &Actor::setY, {0, false, false})
        .method("setXY", &Actor::setXY, {0, 0, false, false})
        .method("setXCenter", &Actor::setXCenter)
        .method("setYCenter", &Actor::setYCenter)
        .method("setScreenX", &Actor::setScreenX)
        .method("setScreenY", &Actor::setScreenY)
        .method("setLocation", &Actor::setLocation)
        .method("enableSmoothMotion", &Actor::enableSmoothMotion)
        .method("follow", &Actor::follow)
        .method("followWithOffset", &Actor::followWithOffset, {Dynamic(), 0, 0})
        .method("moveActorTo", &Actor::moveActorTo, {0, 0, true, false})
        .method("moveActorTowards", &Actor::moveActorTowards, {0, 0, 0, true, false})
        .method("updateChildrenPositions", &Actor::updateChildrenPositions)
        .method("advanceSmoothMotion", &Actor::advanceSmoothMotion);
}

}  // namespace com::quorbel::models
