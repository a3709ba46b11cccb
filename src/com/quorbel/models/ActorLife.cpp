// Screen and mouse state, death and destruction of an actor.
//
// A destroyed actor answers as an empty one: it is on no screen, under no mouse, dies no more and
// reports nothing.
#include "com/quorbel/models/Actor.h"

#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/CollisionPoint.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Mask.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <box2d/box2d.h>

#include <cmath>

namespace com::quorbel::models {

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Decides where an actor stands relative to the screen, the scene and the mouse, reports changes
// to listeners, and takes the actor out of play. checkScreenState and checkMouseState compare a
// fresh test with the state remembered from the previous check, so they must be called repeatedly
// to notice entering and leaving. Ending an actor has two stages: die marks it and tells the
// listeners, while destroy cuts its ties to the physics world, masks, tweens and behaviors. The
// destroyed flag is the guard shared by both halves, and it is set before any teardown starts.
constexpr double DEG_TO_RAD = 0.01745329251994278;

// The actor as a value for listeners; null for one the engine does not hold (tests' bare actors).
Dynamic valueOf(Actor& actor) { return Dynamic(actor.weak_from_this().lock()); }

// An empty array counts as no listeners, which lets checkMouseState skip the hit test altogether.
bool hasListeners(const Dynamic& list) { return list.isArray() && list.size() > 0; }

// The pooled contact points of a record go back to their pool before the record is dropped.
void releasePoints(const std::shared_ptr<actor::Collision>& record) {
    if (!record) return;
    auto& items = record->points;
    // Taking points from the back empties the vector without shifting the rest, and leaves the
    // record with no pointer to a point that has returned to the pool.
    while (!items.empty()) {
        actor::CollisionPoint::free(items.back());
        items.pop_back();
    }
}

}  // namespace

// ---- the HUD layer and simulation off screen ----

void Actor::anchorToScreen() {
    if (destroyed || isHUD || !engine || !engine->hudLayer) return;
    // Moving between layers needs a shared pointer to this actor. One that no shared_ptr owns
    // gives null here and stays where it is.
    auto me = std::static_pointer_cast<Actor>(weak_from_this().lock());
    if (!me) return;
    engine->moveActorToLayer(me, engine->hudLayer);
}

void Actor::unanchorFromScreen() {
    if (destroyed || !isHUD || !engine) return;
    auto me = std::static_pointer_cast<Actor>(weak_from_this().lock());
    if (!me) return;
    // cachedLayer is a weak link, so the layer may have been removed while the actor sat on the
    // HUD. The actor then stays there, since there is no layer to return it to.
    LayerPtr back = cachedLayer.lock();
    if (!back) {
        TRACE_CLASS("Actor", "unanchorFromScreen: the layer actor " + std::to_string(ID) +
                                 " came from is gone; it stays on the HUD (move it with moveToLayer)");
        return;
    }
    engine->moveActorToLayer(me, back);
}

void Actor::makeAlwaysSimulate(bool includeBody) {
    // The flag alone decides whether there is anything to do: once it is set, a further call with
    // includeBody true does not touch the body.
    if (destroyed || alwaysSimulate) return;
    if (physicsMode == 0 && includeBody && body) {
        physics::PhysicsBody handle(body);
        // With includeBody false the body keeps its present activity and only the actor's own flag
        // changes.
        handle.setAlwaysActive(true);
        handle.setActive(true);
    }
    alwaysSimulate = true;
}

void Actor::makeSometimesSimulate(bool includeBody) {
    if (destroyed || !alwaysSimulate) return;
    if (physicsMode == 0 && includeBody && body) {
        physics::PhysicsBody handle(body);
        // The always-active mark comes off as the body is switched off. Until the body is enabled
        // again, isOnScreen and isInScene both answer false for this actor.
        handle.setAlwaysActive(false);
        // The world switches it on again while it lies within the screen bounds.
        handle.setActive(false);
    }
    alwaysSimulate = false;
}

// ---- on screen, in scene ----

bool Actor::isOnScreen() {
    if (destroyed) return false;
    // A disabled body counts as off screen wherever it lies, so switching a body off can itself
    // cause an "exited" report at the next check.
    if (physicsMode == 0 && body && !body->IsEnabled()) return false;
    const auto& e = Engine::state();
    const double x = getX(true);
    const double y = getY(true);
    // The camera is kept in scaled pixels; dividing by SCALE brings it to the units of getX. With
    // cameraX 400 and SCALE 2, the view starts at 200.
    const double cx = e.cameraX / e.SCALE;
    const double cy = e.cameraY / e.SCALE;
    // Overlap is enough, the actor need not be wholly visible. With the view starting at 200,
    // paddingLeft 10 and width 32, an actor at x 158 still counts (190 >= 190) and one at 157 does
    // not.
    return x + cacheWidth >= cx - e.paddingLeft && y + cacheHeight >= cy - e.paddingTop &&
           x < e.screenWidth + cx + e.paddingRight && y < e.screenHeight + cy + e.paddingBottom;
}

bool Actor::isInScene() {
    if (destroyed) return false;
    if (physicsMode == 0 && body && !body->IsEnabled()) return false;
    const auto& e = Engine::state();
    const double x = getX(true);
    const double y = getY(true);
    // Same overlap test against the fixed scene rectangle from 0 to its width and height, with
    // neither camera nor padding.
    return x + cacheWidth >= 0 && y + cacheHeight >= 0 && x < e.sceneWidth && y < e.sceneHeight;
}

void Actor::checkScreenState() {
    if (destroyed) return;
    const bool onScreen = isOnScreen();
    // On screen implies in scene here, even in the padding beyond the scene's edge, so an actor is
    // not reported as leaving the scene while it is still on screen.
    const bool inScene = onScreen || isInScene();
    // The four flags mark changes, not states: staying on screen gives false for both entered and
    // exited. Listeners are called with all four false when nothing changed.
    const Dynamic enteredScreen = onScreen && !lastScreenState;
    const Dynamic exitedScreen = lastScreenState && !onScreen;
    const Dynamic enteredScene = inScene && !lastSceneState;
    const Dynamic exitedScene = lastSceneState && !inScene;

    Engine::invokeListeners5(positionListeners, enteredScreen, exitedScreen, enteredScene, exitedScene);

    if (engine && engine->typeGroupPositionListeners.isIntMap()) {
        const Dynamic& byKey = engine->typeGroupPositionListeners;
        // Groups and types share one map; the offset is added to group ids to form their keys, and
        // registration must use the same sum.
        const Dynamic groupList = byKey.getKey(groupID + GROUP_OFFSET);
        const Dynamic typeList = byKey.getKey(typeID);
        if (groupList.isArray() || typeList.isArray()) {
            const Dynamic me = valueOf(*this);
            Engine::invokeListeners6(groupList, me, enteredScreen, exitedScreen, enteredScene, exitedScene);
            Engine::invokeListeners6(typeList, me, enteredScreen, exitedScreen, enteredScene, exitedScene);
        }
    }

    // Stored after the listeners have run, so during the calls lastScreenState and lastSceneState
    // still hold the previous result.
    lastScreenState = onScreen;
    lastSceneState = inScene;
}

// ---- the mouse ----

bool Actor::isMouseOver() {
    if (destroyed) return false;
    const auto& e = Engine::state();
    const auto& in = Input::state();
    double mx = 0;
    double my = 0;
    if (isHUD) {
        // A HUD actor ignores the camera; the HUD layer's own position is taken off the mouse
        // instead, and counts as 0 if there is no such layer.
        const double hx = engine && engine->hudLayer ? engine->hudLayer->getX() : 0;
        const double hy = engine && engine->hudLayer ? engine->hudLayer->getY() : 0;
        mx = (in.mouseX - hx) / e.SCALE;
        my = (in.mouseY - hy) / e.SCALE;
    } else {
        // An actor in no layer scrolls with the camera, as a layer of factor 1 does.
        double sfx = 1;
        double sfy = 1;
        if (LayerPtr l = layer.lock()) {
            sfx = l->scrollFactorX;
            sfy = l->scrollFactorY;
        }
        // The mouse is moved into the actor's layer. With factor 0.5, cameraX 200, mouseX 100 and
        // SCALE 1, it lands at 200.
        mx = (sfx * e.cameraX + in.mouseX) / e.SCALE;
        my = (sfy * e.cameraY + in.mouseY) / e.SCALE;
    }

    const double sx = std::abs(getScaleX());
    const double sy = std::abs(getScaleY());
    const double ox = currOrigin.x;
    const double oy = currOrigin.y;
    // Scaling spreads the box around the origin, not the centre. For width 100, origin 50 and
    // scale 2 each side grows by 50, so the box runs from colX - 50 to colX + 150. The absolute
    // scale makes a flipped actor hit the same area.
    const double leftGrow = ox * (sx - 1);
    const double rightGrow = (cacheWidth - ox) * (sx - 1);
    const double topGrow = oy * (sy - 1);
    const double bottomGrow = (cacheHeight - oy) * (sy - 1);

    // Outside normal physics the box is rebuilt from the real position first when the origin is
    // off centre, since colX and colY are read just below.
    if (physicsMode != 0 && (ox != cacheWidth * 0.5 || oy != cacheHeight * 0.5)) resetReal(realX, realY);

    const double left = colX - leftGrow;
    const double top = colY - topGrow;

    const double r = getRotation();
    if (r != 0) {
        // Instead of rotating the box, the mouse is turned back by the actor's angle around its
        // origin. At 90 degrees, a mouse 10 below the pivot is tested as 10 to its right, against
        // the unrotated box.
        const double px = sx * ox + left;
        const double py = sy * oy + top;
        const double dx = mx - px;
        const double dy = my - py;
        const double a = r * DEG_TO_RAD;
        mx = px + dx * std::cos(a) + dy * std::sin(a);
        my = py - dx * std::sin(a) + dy * std::cos(a);
    }

    // left already has leftGrow taken off, so adding it back leaves colX + cacheWidth + rightGrow.
    const double right = cacheWidth + left + leftGrow + rightGrow;
    const double bottom = cacheHeight + top + topGrow + bottomGrow;
    if (isHUD && engine && !engine->isHUDZoomable) {
        const double z = engine->zoomMultiplier;
        // While the HUD does not zoom, the edges are divided by the zoom: at zoom 2, a box from
        // 100 to 200 is tested as 50 to 100.
        return mx >= left / z && my >= top / z && mx < right / z && my < bottom / z;
    }
    // Left and top edges are inside, right and bottom are outside, so two boxes that share an edge
    // do not both claim the mouse there.
    return mx >= left && my >= top && mx < right && my < bottom;
}

bool Actor::isMouseHover() { return isMouseOver() && !Input::state().mouseDown; }
bool Actor::isMouseDown() { return isMouseOver() && Input::state().mouseDown; }
bool Actor::isMousePressed() { return isMouseOver() && Input::state().mousePressed; }
bool Actor::isMouseReleased() { return isMouseOver() && Input::state().mouseReleased; }

void Actor::checkMouseState() {
    if (destroyed || !hasListeners(mouseOverListeners)) return;
    const auto& in = Input::state();
    // The state is stored before the listeners run, so one that reads mouseState sees the value it
    // was called with.
    auto report = [this](std::int32_t state) {
        mouseState = state;
        Engine::invokeListeners2(mouseOverListeners, Dynamic(state));
    };
    if (isMouseOver()) {
        if (mouseState <= 0) {
            report(1);
        } else {
            // Still over: state 2 is set silently. It also replaces a 3, 4 or 5 left by the
            // previous check.
            mouseState = 2;
        }
        // One check can report several states. Arriving with the button just pressed gives 1 and
        // then 3; holding it gives 4 at the following check.
        if (in.mousePressed) {
            report(3);
        } else if (in.mouseDown) {
            report(4);
        }
        if (in.mouseReleased) report(5);
    } else if (mouseState > 0) {
        // Leaving is reported once with -1; the next check outside lowers it to 0 without a call.
        // Coming back from either value reports 1 again.
        report(-1);
    } else if (mouseState == -1) {
        mouseState = 0;
    }
}

// ---- death and destruction ----

void Actor::die() {
    // Once only: a second call before the engine removes the actor would run the type's and
    // the group's died listeners again.
    if (dying || dead || destroyed) return;
    // Set before the listeners are called, so a listener that calls die on this actor returns at
    // once instead of recursing.
    dying = true;

    // The type's and group's lists are looked up before the actor's own killed listeners run, so
    // those cannot change which lists are used.
    Dynamic typeList;
    Dynamic groupList;
    if (engine && engine->whenTypeGroupDiesListeners) {
        if (type) typeList = engine->whenTypeGroupDiesListeners->get(type);
        if (GroupPtr group = getGroup()) groupList = engine->whenTypeGroupDiesListeners->get(group);
    }

    Engine::invokeListeners(whenKilledListeners);
    if (typeList.isArray() || groupList.isArray()) {
        const Dynamic me = valueOf(*this);
        Engine::invokeListeners2(typeList, me);
        Engine::invokeListeners2(groupList, me);
    }
    // From here on the actor reports nothing more. It still exists with its body and children
    // until destroy is called.
    removeAllListeners();
}

void Actor::destroy() {
    if (destroyed) return;
    // Raised first, so that anything called during the teardown which comes back to destroy or
    // another guarded method finds the actor already gone.
    destroyed = true;

    // The shared route needs an owner. With none, as when the last shared pointer is already gone,
    // the children are removed directly.
    if (auto me = std::static_pointer_cast<platform::display::DisplayObjectContainer>(weak_from_this().lock())) {
        utils::Utils::removeAllChildren(me);
    } else {
        removeChildren();
    }

    if (body) {
        physics::PhysicsWorld* world = engine ? engine->physics.get() : nullptr;
        // A body may belong to another world than the engine's present one. It must be destroyed
        // by the world that made it, so such a body is detached and left.
        const bool inWorld = world && body->GetWorld() == &world->getWorld();
        if (inWorld) {
            // The contacts end first, while both actors can still be reached through the fixtures;
            // the library's own ends of them later find no key and do nothing.
            for (b2ContactEdge* edge = body->GetContactList(); edge;) {
                // The next edge is read before endContact runs, so the walk does not depend on
                // this edge afterwards.
                b2ContactEdge* next = edge->next;
                world->getContactListener().endContact(edge->contact);
                edge = next;
            }
        }
        // Whatever still reaches the body must no longer reach this actor.
        if (auto* data = physics::bodyData(body)) data->actor = nullptr;
        // Each fixture carries its own link to the actor besides the body's, so both kinds must be
        // cleared, also for a body that stays in its world.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (auto* data = physics::fixtureData(f)) data->actor = nullptr;
        }
        if (!inWorld) {
            TRACE_CLASS("Actor", "destroy: the body of actor " + std::to_string(ID) +
                                     " is not in the engine's world; it is left there, detached");
        } else if (world->getWorld().IsLocked()) {
            TRACE_CLASS("Actor", "destroy: actor " + std::to_string(ID) +
                                     " is destroyed during the physics step; its body stays in the world, "
                                     "detached (remove actors from outside the world's callbacks)");
        } else {
            // Box2D does not allow a body to be destroyed while its world is locked during a step,
            // hence the check above.
            world->destroyBody(body);
        }
    }

    cancelTweens();

    // Masks keep a plain pointer to their actor.
    for (const MaskPtr& m : {HITBOX, _mask, colMask, MaskPtr(defaultHitbox), MaskPtr(defaultMasklist)}) {
        // The parent test spares a mask that has since been given to another actor. The same mask
        // may appear under several of these names; once released it no longer matches.
        if (m && m->parent == this) m->assignTo(nullptr);
    }
    for (const auto& [name, shape] : shapeMap) {
        // Shapes of animations not currently shown are found here. This has to come before
        // shapeMap is cleared, or their plain pointers to this actor would remain.
        auto m = shape.getObjectAs<collision::Mask>();
        if (m && m->parent == this) m->assignTo(nullptr);
    }

    shapeMap.clear();
    originMap.clear();
    defaultAnim.reset();
    animationMap.clear();
    currAnimation.reset();
    currOffset = {};
    currOrigin = {};
    body = nullptr;
    sprite.reset();
    contacts.clear();
    regionContacts.clear();
    transformPoint = {};
    transformMatrix = {};
    whenCreatedListeners = nullptr;
    whenUpdatedListeners = nullptr;
    whenDrawingListeners = nullptr;
    whenKilledListeners = nullptr;
    mouseOverListeners = nullptr;
    positionListeners = nullptr;
    collisionListeners = nullptr;
    allListeners = nullptr;
    allListenerReferences = nullptr;
    registry = nullptr;
    contactCount = 0;
    collisionsCount = 0;
    positionListenerCount = 0;
    collisionListenerCount = 0;
    // Cleared whichever actor it names, so no link to this one can survive there.
    state().lastCollided = nullptr;

    collisions.forEach([](std::int32_t, const CollisionRecord& record) { releasePoints(record); });
    collisions.clear();
    simpleCollisions.clear();

    if (bodyDef) {
        bodyDef->def.userData.pointer = 0;
        bodyDef.reset();
    }

    // Left to the end: by now the body and listener lists are gone, and the guarded methods give
    // their empty answers to any behavior that calls them.
    if (behaviors) behaviors->destroy();
}

void Actor::describeLife(Builder& c) {
    // mouseState is read-only by name because checkMouseState derives its next report from it; the
    // remembered screen and scene states can be written.
    c.readOnly("mouseState", &Actor::mouseState)
        .field("lastScreenState", &Actor::lastScreenState)
        .field("lastSceneState", &Actor::lastSceneState)
        .field("isOnScreenCache", &Actor::isOnScreenCache)
        .method("anchorToScreen", &Actor::anchorToScreen)
        .method("unanchorFromScreen", &Actor::unanchorFromScreen)
        .method("isAnchoredToScreen", &Actor::isAnchoredToScreen)
        .method("makeAlwaysSimulate", &Actor::makeAlwaysSimulate, {Dynamic(true)})
        .method("makeSometimesSimulate", &Actor::makeSometimesSimulate, {Dynamic(true)})
        .method("alwaysSimulates", &Actor::alwaysSimulates)
        .method("isOnScreen", &Actor::isOnScreen)
        .method("isInScene", &Actor::isInScene)
        .method("checkScreenState", &Actor::checkScreenState)
        .method("killSelfAfterLeavingScreen", &Actor::killSelfAfterLeavingScreen)
        .method("isMouseOver", &Actor::isMouseOver)
        .method("isMouseHover", &Actor::isMouseHover)
        .method("isMouseDown", &Actor::isMouseDown)
        .method("isMousePressed", &Actor::isMousePressed)
        .method("isMouseReleased", &Actor::isMouseReleased)
        .method("checkMouseState", &Actor::checkMouseState)
        .method("die", &Actor::die)
        .method("isDying", &Actor::isDying)
        .method("isAlive", &Actor::isAlive)
        .method("destroy", &Actor::destroy);
}

}  // namespace com::quorbel::models
