// Construction, identity, layers, z-order, pause and the statics of the actor, and the class's
// registration by name (every field of the data model here; each concern's file adds its own
// operations).
//
//   [statics]       state, resetStatics, createBox
//   [construction]  construct (its steps in order), create, completeConstruction
//   [identity]      names, group, layer, type, size, toString
//   [pause]         isPausable, pause, unpause
//   [order]         layer moves and the order inside the layer
//   [by name]       describeCore and the registration
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Mask.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/FixtureDef.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/Utils.h"

#include "com/quorbel/models/actor/ActorTweenProperties.h"

#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/BitmapWrapper.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace com::quorbel::models {

using platform::core::Dynamic;
using platform::core::Object;
using platform::core::ObjectPtr;

// ---- [statics] ----

Actor::State& Actor::state() {
    // A function-local static is built on the first call, so the state is ready whenever another
    // static's set-up asks for it, and all actors share this one copy.
    static State s;
    return s;
}

// Forgets the last collision only. The shared recycledAnimation is left in place, so the
// placeholder made by the first construct keeps serving actors made after a reset. lastCollided is
// a plain pointer that keeps no actor alive, which is why it has to be dropped here and not left
// pointing at an actor of the past.
void Actor::resetStatics() {
    auto& s = state();
    s.lastCollided = nullptr;
    s.manifold = emptyManifold();
}

// The library's manifold struct and its b2Vec2 members have no initial values of their own, so a
// plain local would hold whatever was on the stack. Each part is zeroed by hand before the copy is
// returned.
b2WorldManifold Actor::emptyManifold() {
    b2WorldManifold m;
    m.normal.SetZero();
    for (b2Vec2& point : m.points) point.SetZero();
    for (float& separation : m.separations) separation = 0;
    return m;
}

ORVINT_STATIC_STATE(Actor, "Actor");

// Returns a box centred on the body's origin, or null when the size cannot make one; callers must
// test for null. Sizes come in as pixels and leave in the physics world's units.
std::shared_ptr<b2Shape> Actor::createBox(double width, double height) {
    // SetAsBox takes half extents, hence the 0.5: a box 32 wide and 20 high is passed on as 16 and
    // 10, each then converted to physical units.
    const double hx = Engine::toPhysicalUnits(0.5 * width);
    const double hy = Engine::toPhysicalUnits(0.5 * height);
    // The library's mass computation asserts on a box without area.
    if (!std::isfinite(hx) || !std::isfinite(hy) || hx <= 0 || hy <= 0) {
        TRACE_CLASS("Actor", "createBox: size " + std::to_string(width) + " x " + std::to_string(height) +
                                 " is not a positive finite size; no box is made");
        return nullptr;
    }
    auto box = std::make_shared<b2PolygonShape>();
    box->SetAsBox(static_cast<float>(hx), static_cast<float>(hy));
    return box;
}

// ---- [construction] ----

Actor::Actor(Engine* engine, std::int32_t ID, std::int32_t groupID, const Args& args) {
    // No shared pointer to the actor exists while its constructor runs, so construct can only note
    // the layer and behaviours for later. Whoever makes the actor must call completeConstruction
    // once a shared pointer holds it, as create does.
    construct(engine, ID, groupID, args);
}

// Runs before any member is destroyed, so releaseTweens still finds the actor's fields whole.
Actor::~Actor() { releaseTweens(); }

namespace {

// Passes a finite value through unchanged, zero and negatives included; only NaN and the
// infinities are replaced and traced. An x of NaN for actor 7 becomes 0, and the trace names actor
// 7 and the x.
double finiteOr(double v, double fallback, const char* what, std::int32_t ID) {
    if (std::isfinite(v)) return v;
    TRACE_CLASS("Actor", "Actor " + std::to_string(ID) + ": " + what + " " + std::to_string(v) +
                             " is not a finite number; " + std::to_string(fallback) + " is used");
    return fallback;
}

// A type's behaviour values as the map the behaviour set-up takes.
platform::core::StringMapPtr behaviorValuesOf(const actor::ActorType& type) {
    // A new map for each call: keys that one actor's set-up adds or replaces in it do not reach
    // the type's own table, which other actors of the type read.
    auto map = std::make_shared<platform::core::StringMap>();
    for (const auto& [name, value] : type.behaviorValues) map->set(name, value);
    return map;
}

}  // namespace

// Brings all fields to their starting values, then builds the animations, the body or mask, the
// position and last the layer and behaviours. The order carries meaning: the mode is settled
// before anything asks for a body, animations are added before the default one is shown, and the
// body exists before it is moved. The numbers mark the steps and should stay in sequence.
void Actor::construct(Engine* e, std::int32_t id, std::int32_t group, const Args& given) {
    // Worked on as a copy because later steps rewrite it: the shape, the sensor flag and the
    // rotation flag may all differ from what the caller gave.
    Args args = given;
    // The subclasses are known by their class, and by the flags they may set before calling here.
    const bool regionClass = isRegion || dynamic_cast<const Region*>(this) != nullptr;
    // While Actor's own constructor runs, the object's dynamic type is still Actor and the cast
    // gives null. It finds the subclass only when construct is called from the subclass's
    // constructor body or later; in the earlier case the flag has to speak for it.
    const bool terrainClass = isTerrainRegion || dynamic_cast<const Terrain*>(this) != nullptr;
    // Done before anything uses the numbers: step 5 casts width and height to integers, and
    // converting NaN or an infinity to an integer is undefined in C++.
    args.x = finiteOr(args.x, 0, "x", id);
    args.y = finiteOr(args.y, 0, "y", id);
    args.width = finiteOr(args.width, 0, "width", id);
    args.height = finiteOr(args.height, 0, "height", id);

    // 1.
    collisionListenerCount = 0;
    moveXDistance = moveYDistance = 0;
    maxMove = 99999;
    drawX = drawY = 0;
    minMove = 3;
    snapOnSet = firstMove = false;
    moveMultiplier = 0.33;
    smoothMove = false;
    attachedImages.clear();
    drawBottom = drawTrace = isometricActor = false;

    // 2. The display sprite base is set up by the base constructor.

    // 3. Without a physics world there are no bodies.
    std::int32_t mode = args.physicsMode;
    // Only normal physics, mode 0, is turned into mode 1; the other modes pass unchanged. Later
    // steps test this settled value, not args.physicsMode, so with NO_PHYSICS set a body
    // definition is not built and initBody is not reached.
    if (Engine::state().NO_PHYSICS && mode == 0) mode = 1;

    // 4.
    dummy.SetZero();
    // b2Vec2's default constructor leaves x and y unset, so both vectors need this before their
    // first read.
    zero.SetZero();
    _moveX = _moveY = 0;
    // Points into the shared state of Utils, so all actors constructed here use the same point. A
    // value put there by one actor can be overwritten by the next; copy it if it has to last.
    _point = &utils::Utils::state().point;

    // 5, 6.
    HITBOX = std::make_shared<collision::Mask>();
    set_shape(HITBOX);
    // A region without physics is given a hitbox of its own size in place of the empty mask. The
    // cast cuts fractions, so a width of 100.7 gives 100. Storing the hitbox in args.shape as
    // well, after clearing whatever shape was given, is what sends step 20 down the mask branch
    // and, without a sprite, step 22 too.
    if (regionClass && Engine::state().NO_PHYSICS) {
        auto hitbox = std::make_shared<collision::Hitbox>(static_cast<std::int32_t>(args.width),
                                                          static_cast<std::int32_t>(args.height), 0, 0, false,
                                                          GameModel::REGION_ID);
        HITBOX = hitbox;
        args.shape = ShapeArg{};
        args.shape.mask = hitbox;
        set_shape(HITBOX);
    }

    // 7.
    DisplayObject::setX(0);
    // The qualified name calls the display object's own setter directly, with no virtual dispatch,
    // so this reset cannot run a subclass's version while the actor is half built.
    DisplayObject::setY(0);
    setRotation(0);

    // 8, 9.
    realScaleX = realScaleY = 1;
    realX = realY = 0;
    realAngle = 0;
    collidable = true;
    updateMatrix = true;
    solid = !args.isSensor;
    colX = colY = 0;
    lastScale = {1, 1};
    lastAngle = 0;
    lastX = lastY = -1000;

    // 10.
    tweenProps = nullptr;
    initTweenProps();

    // 11.
    transformPoint = {0, 0};
    transformMatrix = platform::geom::Matrix();
    drawMatrix = platform::geom::Matrix();
    currOrigin = {0, 0};
    currOffset = {0, 0};
    registry = Dynamic::map();
    attachedImages.clear();

    // 12. The subclass flags stay as the subclass's class makes them.
    autoScale = args.autoScale;
    xSpeed = ySpeed = rSpeed = 0;
    positionListenerCount = 0;
    lastScreenState = lastSceneState = isOnScreenCache = false;
    physicsMode = mode;
    isCamera = false;
    isRegion = regionClass;
    isTerrainRegion = terrainClass;
    drawActor = true;
    killLeaveScreen = alwaysSimulate = isHUD = false;
    continuousCollision = false;
    fixedRotation = false;
    ignoreGravity = defaultGravity = args.ignoreGravity;
    resetOrigin = true;

    // 13.
    allListeners = Dynamic::intMap();
    allListenerReferences = Dynamic::array();
    whenCreatedListeners = Dynamic::array();
    whenUpdatedListeners = Dynamic::array();
    whenDrawingListeners = Dynamic::array();
    whenKilledListeners = Dynamic::array();
    mouseOverListeners = Dynamic::array();
    positionListeners = Dynamic::array();
    collisionListeners = Dynamic::array();

    // 14.
    recycled = paused = destroyed = false;
    setName("Unknown");

    // 15.
    ID = id;
    groupID = group;
    type = args.actorType;
    // -1 marks an actor without a type. Such an actor also answers false to isPausable, so pause
    // and unpause do nothing for it.
    typeID = type ? type->ID : -1;
    // May be null. The steps below test it before they reach through it, and a new step must do
    // the same. Code above this line cannot use the member yet and asks Engine's static state
    // instead.
    engine = e;

    // 16.
    collidedList.clear();
    collisions.clear();
    simpleCollisions.clear();
    contacts.clear();
    regionContacts.clear();
    contactCount = collisionsCount = 0;
    handlesCollisions = true;

    // 17.
    behaviors = std::make_shared<behavior::BehaviorManager>();
    currAnimationName.clear();
    animationMap.clear();
    shapeMap.clear();
    originMap.clear();
    sprite = args.sprite;

    // 18.
    if (sprite) {
        // Null entries are skipped. The sprite names its default by ID while the actor keeps the
        // animation's name, so the match is made here; when no ID matches, defaultAnim is left as
        // it was.
        for (const auto& [animID, anim] : sprite->animations) {
            if (!anim) continue;
            addAnim(anim);
            if (anim->animID == sprite->defaultAnimation) defaultAnim = anim->animName;
        }
    }

    // 19. One placeholder animation for all actors, shown while an actor waits in a pool.
    auto& statics = state();
    // Made by the first actor constructed and reused by the rest. It is added after the sprite's
    // loop, so it is not compared with the sprite's default ID and cannot be chosen as defaultAnim
    // there, even if that ID were -1.
    if (!statics.recycledAnimation) {
        statics.recycledAnimation = actor::Animation::make(-1, "recyclingDefault", nullptr, nullptr, nullptr, false,
                                                           false, 1, 1, 0, 0, {10}, 1, 1, 1);
    }
    addAnim(statics.recycledAnimation);

    // 20.
    const auto& def = args.bodyDef;
    // A definition is turned into a body only in mode 0. In the other branch the collision form
    // comes from a mask, from shapes given by the caller or from a box of the actor's size.
    if (def && mode == 0) {
        // The switch belongs to the whole world, not to this body: one bullet turns continuous
        // physics on for all bodies, and nothing here turns it off again.
        if (def->def.bullet && engine && engine->world) engine->world->SetContinuousPhysics(true);
        // Written into the caller's own definition, since args holds only a pointer to it. It has
        // to precede initFromBody, which receives that definition.
        def->groupID = groupID;
        initFromBody(def);
        if (body && engine && engine->physics) {
            // SetAsBox takes half extents, so this placeholder is 2 by 2 physical units. A local
            // is enough because the library clones the shape when it creates the fixture.
            b2PolygonShape box;
            box.SetAsBox(1, 1);
            physics::FixtureDef fixture;
            fixture.def.shape = &box;
            fixture.def.density = 0.1f;
            // The placeholder fixture belongs to the body's group.
            fixture.groupID = GameModel::INHERIT_ID;
            engine->physics->createFixture(body, fixture, this);
            const double mass = finiteOr(def->mass, 0, "the body's mass", ID);
            const double inertia = finiteOr(def->aMass, 0, "the body's rotational inertia", ID);
            // Must follow createFixture. The library recomputes a body's mass when a fixture with
            // a density above zero is added, here 0.1, and would overwrite a mass set earlier. The
            // centre stays at the body's origin. For a dynamic body the library turns a mass of 0
            // into 1.
            md.mass = static_cast<float>(mass);
            md.I = static_cast<float>(inertia);
            md.center.SetZero();
            // The library asserts when the world is stepping.
            if (!engine->world || !engine->world->IsLocked()) {
                body->SetMassData(&md);
            } else {
                TRACE_CLASS("Actor", "Actor " + std::to_string(ID) +
                                         ": made during the world's step; its mass is left to the library");
            }
        }
        bodyScale = {1, 1};
    } else {
        ShapeArg& shape = args.shape;
        // Without a mask or shapes the actor falls back to a box of its own size, and a number
        // given as the shape is dropped. For a size such as 0 by 32 createBox returns null, the
        // list stays empty and initBody receives no shapes.
        if (!shape.mask && shape.shapes.empty()) {
            shape.number.reset();
            shape.isList = false;
            // Only a body reads the box; the simple modes take their masks from the animations.
            if (physicsMode == 0) {
                if (auto box = createBox(args.width, args.height)) shape.shapes.push_back(std::move(box));
            }
        }
        // A definition that reaches this branch came with a mode other than 0, so no body is made
        // from it; its bullet flag is the one thing kept.
        if (def) continuousCollision = def->def.bullet;
        if (regionClass) {
            // A region detects and does not block, so it becomes a sensor whatever the caller
            // asked for, and like terrain it does not rotate.
            args.isSensor = true;
            args.canRotate = false;
        }
        if (terrainClass) args.canRotate = false;
        if (shape.mask) {
            // A mask is tested before the mode, so an actor given one gets no body from here even
            // in mode 0. It is marked as terrain too, and that includes the hitbox made for a
            // region in step 5.
            set_shape(shape.mask);
            isTerrain = true;
        } else if (mode == 0) {
            // Reached only in mode 0 without a mask. The simple modes pass both tests and leave
            // this step with no body.
            initBody(groupID, args.isSensor, args.isStationary, args.isKinematic, args.canRotate, shape);
        }
    }

    // 21.
    cacheAnchor = {0, 0};
    switchToDefaultAnimation();

    // 22.
    if (sprite) {
        // The position is applied after the default animation is chosen and the body exists. An
        // actor with a sprite goes through setLocation; one without a sprite or mask has only its
        // body to move, which the last branch does directly.
        setLocation(args.x, args.y);
    } else if (args.shape.mask) {
        // A transparent pixel at the far corner gives the sprite its extent for the display layer.
        auto pixel = std::make_shared<platform::display::Bitmap>(
            std::make_shared<platform::display::BitmapData>(1, 1, true, 0x00000000));
        pixel->setX(args.width);
        pixel->setY(args.height);
        addChild(pixel);
        DisplayObject::setWidth(args.width);
        DisplayObject::setHeight(args.height);
        // getWidth and getHeight answer from these two fields and not from the display object, so
        // setting the display size alone would leave them unaware of it.
        cacheWidth = args.width;
        cacheHeight = args.height;
    } else if (mode == 0 && body) {
        // The position is converted to physical units, while the angle is read back from the body
        // and passed in again because setTransform sets both together.
        physics::PhysicsBody(body).setTransform(Engine::toPhysicalUnits(args.x), Engine::toPhysicalUnits(args.y),
                                                body->GetAngle());
    }

    // 23.
    platform::core::StringMapPtr values = args.behaviorValues.getMap();
    // The caller's values replace the type's as a whole; the two are not merged. Only a missing
    // map falls back to the type, so an empty map given on purpose counts as given and leaves the
    // type's values unused.
    if (!values && type) values = behaviorValuesOf(*type);

    // 24, 25: now when the actor is already shared, else in completeConstruction.
    if (weak_from_this().expired()) {
        // The usual case, inside the constructor: self() would throw here because no shared
        // pointer owns the actor yet. The layer ID and the values are kept until
        // completeConstruction.
        pendingJoin = PendingJoin{args.layerID, values};
    } else {
        // Drops a join left over from an earlier construct, so a later completeConstruction cannot
        // join the actor a second time.
        pendingJoin.reset();
        joinLayerAndBehaviors(args.layerID, values);
    }
}

// Needs an actor already held by a shared pointer, because self() is called for the layer and for
// the behaviours. A layer ID of -1 means no layer, and without an engine the layer step is skipped
// as well.
void Actor::joinLayerAndBehaviors(std::int32_t layerID, const platform::core::StringMapPtr& values) {
    if (layerID != -1 && engine) {
        // An unknown ID gives the top layer (traced by the engine); a background layer gives none.
        if (auto actorLayer = std::dynamic_pointer_cast<scene::Layer>(engine->getLayerById(layerID))) {
            engine->moveActorToLayer(self(), actorLayer);
        }
    }
    // Comes after the layer move, so behaviours being set up find the actor already in its layer,
    // if it was given one.
    Engine::initBehaviors(behaviors, values, Dynamic(self()), engine, false);
}

// Finishes what construct could not do before the actor was shared. Calling it again does no harm,
// since nothing is pending the second time. If the actor is still not shared, the pending join is
// kept and a later call can finish it.
void Actor::completeConstruction() {
    if (!pendingJoin) return;
    if (weak_from_this().expired()) {
        TRACE_CLASS("Actor", toString() + ": completeConstruction needs an actor held by a shared pointer");
        return;
    }
    // Taken out and cleared before the join runs: a behaviour that calls back into
    // completeConstruction during its set-up then finds nothing pending, and the join happens
    // once.
    PendingJoin join = std::move(*pendingJoin);
    pendingJoin.reset();
    joinLayerAndBehaviors(join.layerID, join.behaviorValues);
}

// Joins the two halves of construction: make_shared runs construct, which stores the join, and
// completeConstruction then carries it out. Code that calls make_shared itself must add the second
// call, or the actor stays without its layer and behaviours.
ActorPtr Actor::create(Engine* engine, std::int32_t ID, std::int32_t groupID, const Args& args) {
    auto actor = std::make_shared<Actor>(engine, ID, groupID, args);
    actor->completeConstruction();
    return actor;
}

ActorPtr Actor::create(Engine* engine, std::int32_t ID, std::int32_t groupID) {
    return create(engine, ID, groupID, Args{});
}

// ---- [identity] ----

std::string Actor::toString() const {
    // A name set to null by a script reads as empty: the actor then has no name.
    const std::string& name = DisplayObject::getName();
    // construct names the actor "Unknown", so a new actor with ID 5 reads "[Actor 5,Unknown]".
    // "Unknown Actor 5" appears only once the name has been emptied.
    if (name.empty()) return "Unknown Actor " + std::to_string(ID);
    return "[Actor " + std::to_string(ID) + "," + name + "]";
}

// Throws std::bad_weak_ptr when no shared pointer owns the actor. This is why the layer and order
// operations test weak_from_this() before calling it.
ActorPtr Actor::self() { return std::static_pointer_cast<Actor>(shared_from_this()); }

// While a mode 0 body with data exists, its group is the answer, so assigning the groupID field
// alone does not change what this returns.
std::int32_t Actor::getGroupID() const {
    // The body's group stands in for the actor's in normal physics; no body, no stand-in.
    if (physicsMode == 0 && body && physics::bodyData(body)) return physics::PhysicsBody(body).getGroupID();
    return groupID;
}

// Looks up the ID from getGroupID, so the body's group wins here too. Null when there is no engine
// or it has no group table.
GroupPtr Actor::getGroup() const {
    if (!engine || !engine->groups) return nullptr;
    return engine->groups->get(getGroupID());
}

// The actor holds its layer weakly: -1 means either that it has none or that the layer has since
// been destroyed. It is the same number that joinLayerAndBehaviors takes for no layer.
std::int32_t Actor::getLayerID() const {
    auto l = layer.lock();
    return l ? l->ID : -1;
}

std::string Actor::getLayerName() const {
    auto l = layer.lock();
    return l ? l->layerName : std::string();
}

std::int32_t Actor::getLayerOrder() const {
    auto l = layer.lock();
    return l ? l->order : -1;
}

double Actor::getWidth() { return cacheWidth; }
double Actor::getHeight() { return cacheHeight; }

// ---- [pause] ----

bool Actor::isPausable() const { return type && type->pausable; }

// Stops the actor's own tweens, its scripts' tweens and, in mode 0, its body, then sets the flag.
// Pauses are not counted: after two calls a single unpause sets everything going again.
void Actor::pause() {
    if (destroyed || !isPausable()) return;
    if (tweenProps) tweenProps->pause();
    pauseScriptTweens(true);
    if (physicsMode == 0 && body) physics::PhysicsBody(body).setPaused(true);
    paused = true;
}

// Mirrors pause step by step under the same conditions. Anything new that pause stops has to be
// released here as well.
void Actor::unpause() {
    if (destroyed || !isPausable()) return;
    if (tweenProps) tweenProps->unpause();
    pauseScriptTweens(false);
    if (physicsMode == 0 && body) physics::PhysicsBody(body).setPaused(false);
    paused = false;
}

// A pause menu stops the actor's behaviours' attribute tweens with it, in attach order; a
// placeholder in place of a script has none.
void Actor::pauseScriptTweens(bool pause) {
    if (!behaviors) return;
    for (const auto& b : behaviors->behaviors) {
        auto script = b ? std::dynamic_pointer_cast<behavior::Script>(b->script) : nullptr;
        // The cast gives null both for an empty script and for an object that is not a Script, so
        // one test covers the two cases.
        if (!script) continue;
        if (pause) {
            script->pauseTweens();
        } else {
            script->unpauseTweens();
        }
    }
}

// ---- [order] ----

namespace {

// The actor's parent and its shared pointer there; null parent when it has none.
struct Placement {
    platform::display::DisplayObjectContainer* parent = nullptr;
    platform::display::DisplayObjectPtr child;
    // The -1 and 0 are what callers see when there is no parent; they are meaningful as a position
    // only while parent is set.
    int index = -1;
    int count = 0;
};

// Fetches the shared pointer from the parent's own child list, since the container's reordering
// call takes one and the caller has just a reference. If no child comes back, the parent is
// cleared too, so callers need to test only the parent.
Placement placementOf(const Actor& a) {
    Placement p;
    p.parent = a.getParent();
    if (!p.parent) return p;
    p.index = p.parent->getChildIndex(&a);
    p.count = p.parent->getNumChildren();
    p.child = p.parent->getChildAt(p.index);
    if (!p.child) p.parent = nullptr;
    return p;
}

}  // namespace

// Refused without a trace for a destroyed or HUD actor, a null target, no engine, or an actor not
// yet shared. The last test must come before self(), which would throw.
void Actor::moveToLayer(const LayerPtr& target) {
    if (destroyed || isHUD || !target || !engine || weak_from_this().expired()) return;
    engine->moveActorToLayer(self(), target);
}

// This and the three operations after it leave the reordering to the engine and share the same
// refusals. moveToBottom, moveToTop, moveDown and moveUp instead work on the parent container
// directly, so they also act on HUD actors and need no engine.
void Actor::bringToFront() {
    if (destroyed || isHUD || !engine || weak_from_this().expired()) return;
    engine->bringToFront(self());
}

void Actor::bringForward() {
    if (destroyed || isHUD || !engine || weak_from_this().expired()) return;
    engine->bringForward(self());
}

void Actor::sendToBack() {
    if (destroyed || isHUD || !engine || weak_from_this().expired()) return;
    engine->sendToBack(self());
}

void Actor::sendBackward() {
    if (destroyed || isHUD || !engine || weak_from_this().expired()) return;
    engine->sendBackward(self());
}

void Actor::moveToBottom() {
    auto p = placementOf(*this);
    if (p.parent) p.parent->setChildIndex(p.child, 0);
}

// The last index is one below the count: among 5 children the actor moves to index 4. The moved
// actor is itself part of that count.
void Actor::moveToTop() {
    auto p = placementOf(*this);
    if (p.parent) p.parent->setChildIndex(p.child, p.count - 1);
}

void Actor::moveDown() {
    auto p = placementOf(*this);
    if (p.parent && p.index > 0) p.parent->setChildIndex(p.child, p.index - 1);
}

// At the top nothing happens: with index 4 of 5 children, 4 < 4 is false. Below it the actor
// trades places with the next child, from 2 to 3 for example.
void Actor::moveUp() {
    auto p = placementOf(*this);
    if (p.parent && p.index < p.count - 1) p.parent->setChildIndex(p.child, p.index + 1);
}

std::int32_t Actor::getZIndex() const {
    // An actor in no layer answers -1.
    auto* parent = getParent();
    return parent ? parent->getChildIndex(this) : -1;
}

void Actor::setZIndex(std::int32_t z) {
    // Out-of-range positions are clamped, not refused. Among 5 children a z of 9 becomes 4 and a z
    // of -3 becomes 0. An actor without a parent is left alone.
    auto p = placementOf(*this);
    if (p.parent) p.parent->setChildIndex(p.child, std::max(0, std::min(z, p.count - 1)));
}

// ---- [by name] ----

namespace {

using platform::geom::Matrix;
using platform::geom::Point;

// An object the actor holds by value or by plain pointer, as the scripting world sees it: sharing
// the actor's ownership when the actor is shared, else by address.
Dynamic memberObject(Actor& owner, Object* member) {
    if (!member) return {};
    // The aliasing constructor points at the member but shares ownership of the actor, so a script
    // that holds only the member still keeps the whole actor alive.
    if (auto shared = owner.weak_from_this().lock()) return Dynamic(ObjectPtr(shared, member));
    // Here the pointer has no owner at all. It does not keep the actor alive, so the value must
    // not be used after the actor is gone.
    return Dynamic(ObjectPtr(ObjectPtr(), member));
}

// Differs from memberObject in whose ownership is shared: here it is the object's own, so the
// result keeps that object alive and not the actor that refers to it.
Dynamic objectByAddress(Object* o) {
    if (!o) return {};
    if (auto shared = o->weak_from_this().lock()) return Dynamic(shared);
    return Dynamic(ObjectPtr(ObjectPtr(), o));
}

// A fresh map for each read. Changing x in the map a script has read does not move the actor's
// point; the script has to assign the whole map back.
Dynamic pointValue(double x, double y) { return Dynamic::map({{"x", x}, {"y", y}}); }

// A map with numeric x and y; anything else leaves the point as it is, traced.
bool readPoint(const Dynamic& v, const char* field, double& x, double& y) {
    auto m = v.getMap();
    const Dynamic* px = m ? m->find("x") : nullptr;
    const Dynamic* py = m ? m->find("y") : nullptr;
    // Both coordinates are checked before either is written. A map {x: 3} without y therefore
    // changes nothing, and x does not take the 3.
    if (!px || !py || !px->isNumber() || !py->isNumber()) {
        TRACE_CLASS("Actor", std::string("set ") + field + ": " + v.toString() +
                                 " is not a point {x, y} of numbers; the field is left as it was");
        return false;
    }
    x = px->numberOrZero();
    y = py->numberOrZero();
    return true;
}

Dynamic matrixValue(const Matrix& m) {
    return Dynamic::map({{"a", m.a}, {"b", m.b}, {"c", m.c}, {"d", m.d}, {"tx", m.tx}, {"ty", m.ty}});
}

void readMatrix(const Dynamic& v, const char* field, Matrix& out) {
    auto m = v.getMap();
    static const char* const keys[6] = {"a", "b", "c", "d", "tx", "ty"};
    // Collected apart from the target so that a bad value is found before anything changes: if ty
    // is missing after five good numbers, the matrix keeps all six of its old values.
    double values[6];
    for (int i = 0; i < 6; ++i) {
        const Dynamic* value = m ? m->find(keys[i]) : nullptr;
        if (!value || !value->isNumber()) {
            TRACE_CLASS("Actor", std::string("set ") + field + ": " + v.toString() +
                                     " is not a matrix {a, b, c, d, tx, ty} of numbers; the field is left as it was");
            return;
        }
        values[i] = value->numberOrZero();
    }
    out = Matrix(values[0], values[1], values[2], values[3], values[4], values[5]);
}

template <class Get, class Set>
void property(Actor::Builder& c, const char* name, Get get, Set set) {
    // The first registration of a name wins and later ones are dropped in silence. The casts below
    // are unchecked, so these accessors are valid only for objects that really are actors.
    if (c.classInfo().hasField(name)) return;
    c.classInfo().addField(
        name, [get](Object& o) { return get(static_cast<Actor&>(o)); },
        [set](Object& o, const Dynamic& v) { set(static_cast<Actor&>(o), v); });
}

// The null setter is what makes the field read-only. As with property, a name already registered
// is left alone.
template <class Get>
void readOnly(Actor::Builder& c, const char* name, Get get) {
    if (c.classInfo().hasField(name)) return;
    c.classInfo().addField(name, [get](Object& o) { return get(static_cast<Actor&>(o)); }, nullptr);
}

template <class F>
void fieldIfNew(Actor::Builder& c, const char* name, F Actor::*member) {
    if (!c.classInfo().hasField(name)) c.field(name, member);
}

template <class F>
void readOnlyIfNew(Actor::Builder& c, const char* name, F Actor::*member) {
    if (!c.classInfo().hasField(name)) c.readOnly(name, member);
}

void pointField(Actor::Builder& c, const char* name, Point Actor::*member) {
    property(
        c, name, [member](Actor& a) { return pointValue((a.*member).x, (a.*member).y); },
        [member, name](Actor& a, const Dynamic& v) {
            double x = 0, y = 0;
            if (readPoint(v, name, x, y)) (a.*member).setTo(x, y);
        });
}

void matrixField(Actor::Builder& c, const char* name, Matrix Actor::*member) {
    property(
        c, name, [member](Actor& a) { return matrixValue(a.*member); },
        [member, name](Actor& a, const Dynamic& v) { readMatrix(v, name, a.*member); });
}

// Stricter than pointField: these vectors belong to the physics library, so NaN and the infinities
// are refused as well, and the accepted doubles are narrowed to float.
void vectorField(Actor::Builder& c, const char* name, b2Vec2 Actor::*member) {
    property(
        c, name, [member](Actor& a) { return pointValue((a.*member).x, (a.*member).y); },
        [member, name](Actor& a, const Dynamic& v) {
            double x = 0, y = 0;
            if (!readPoint(v, name, x, y)) return;
            if (!std::isfinite(x) || !std::isfinite(y)) {
                TRACE_CLASS("Actor", std::string("set ") + name + ": " + v.toString() + " is not finite; left as it was");
                return;
            }
            (a.*member).Set(static_cast<float>(x), static_cast<float>(y));
        });
}

// Reads as null once the layer has been destroyed, since the pointer is weak. Assigning it changes
// only this pointer and does not move the actor among the display objects; moveToLayer asks the
// engine to do that.
void layerField(Actor::Builder& c, const char* name, std::weak_ptr<scene::Layer> Actor::*member) {
    property(
        c, name, [member](Actor& a) { return Dynamic((a.*member).lock()); },
        [member](Actor& a, const Dynamic& v) { a.*member = v.getObjectAs<scene::Layer>(); });
}

// Hands out the live table itself, unlike the maps copied for other fields: a change a script
// makes in it is a change to the actor. Read-only here means that the table cannot be replaced by
// another.
template <class K, class V>
void tableField(Actor::Builder& c, const char* name, utils::KeyedTable<K, V> Actor::*member) {
    readOnly(c, name, [member](Actor& a) { return memberObject(a, &(a.*member)); });
}

// The constructor's `shape` argument by name: a collision mask, a number or null.
Actor::ShapeArg shapeArg(const Dynamic& v) {
    Actor::ShapeArg shape;
    // An empty ShapeArg is a valid answer: in mode 0 construct then makes a box from the actor's
    // width and height.
    if (v.isNull()) return shape;
    if (v.isNumber()) {
        // Accepted, but it has no lasting effect on an actor made by name: with no mask or shapes
        // beside it, construct resets the number and uses the box of the actor's size instead.
        shape.number = v.numberOrZero();
        return shape;
    }
    if (auto mask = v.getObjectAs<collision::Mask>()) {
        shape.mask = mask;
        return shape;
    }
    throw platform::core::ScriptError::text("Actor: shape " + v.toString() +
                                            " is neither a collision mask, a number nor null; Box2D shapes are "
                                            "given to an actor by the engine, not by name");
}

// Every field of the data model by name. Runs after every concern's own registration: a field
// that a concern registered already keeps that registration.
void describeActorFields(Actor::Builder& c) {
    // Identity and type.
    property(
        c, "engine", [](Actor& a) { return objectByAddress(a.engine); },
        [](Actor& a, const Dynamic& v) { a.engine = v.getObjectAs<Engine>().get(); });
    fieldIfNew(c, "createTime", &Actor::createTime);
    fieldIfNew(c, "ID", &Actor::ID);
    fieldIfNew(c, "groupID", &Actor::groupID);
    layerField(c, "cachedLayer", &Actor::cachedLayer);
    layerField(c, "layer", &Actor::layer);
    fieldIfNew(c, "typeID", &Actor::typeID);
    fieldIfNew(c, "type", &Actor::type);

    // Flags and state.
    fieldIfNew(c, "recycled", &Actor::recycled);
    // Through this registration a script writes the flag alone. The tweens and the body are
    // stopped and restarted only by pause and unpause.
    fieldIfNew(c, "paused", &Actor::paused);
    fieldIfNew(c, "isRegion", &Actor::isRegion);
    fieldIfNew(c, "isTerrainRegion", &Actor::isTerrainRegion);
    fieldIfNew(c, "isTerrain", &Actor::isTerrain);
    fieldIfNew(c, "destroyed", &Actor::destroyed);
    fieldIfNew(c, "drawActor", &Actor::drawActor);
    fieldIfNew(c, "isHUD", &Actor::isHUD);
    fieldIfNew(c, "alwaysSimulate", &Actor::alwaysSimulate);
    fieldIfNew(c, "isCamera", &Actor::isCamera);
    fieldIfNew(c, "killLeaveScreen", &Actor::killLeaveScreen);
    fieldIfNew(c, "physicsMode", &Actor::physicsMode);
    fieldIfNew(c, "autoScale", &Actor::autoScale);
    fieldIfNew(c, "dead", &Actor::dead);
    fieldIfNew(c, "dying", &Actor::dying);
    fieldIfNew(c, "fixedRotation", &Actor::fixedRotation);
    fieldIfNew(c, "ignoreGravity", &Actor::ignoreGravity);
    fieldIfNew(c, "defaultGravity", &Actor::defaultGravity);
    fieldIfNew(c, "collidable", &Actor::collidable);
    fieldIfNew(c, "solid", &Actor::solid);
    fieldIfNew(c, "resetOrigin", &Actor::resetOrigin);

    // Position, motion and size.
    fieldIfNew(c, "realX", &Actor::realX);
    fieldIfNew(c, "realY", &Actor::realY);
    fieldIfNew(c, "realAngle", &Actor::realAngle);
    fieldIfNew(c, "realScaleX", &Actor::realScaleX);
    fieldIfNew(c, "realScaleY", &Actor::realScaleY);
    fieldIfNew(c, "lastX", &Actor::lastX);
    fieldIfNew(c, "lastY", &Actor::lastY);
    fieldIfNew(c, "lastAngle", &Actor::lastAngle);
    pointField(c, "lastScale", &Actor::lastScale);
    fieldIfNew(c, "colX", &Actor::colX);
    fieldIfNew(c, "colY", &Actor::colY);
    fieldIfNew(c, "xSpeed", &Actor::xSpeed);
    fieldIfNew(c, "ySpeed", &Actor::ySpeed);
    fieldIfNew(c, "rSpeed", &Actor::rSpeed);
    fieldIfNew(c, "continuousCollision", &Actor::continuousCollision);
    fieldIfNew(c, "tweenProps", &Actor::tweenProps);
    fieldIfNew(c, "cacheWidth", &Actor::cacheWidth);
    fieldIfNew(c, "cacheHeight", &Actor::cacheHeight);

    // Animation. The animation display objects come with the drawing layer.
    fieldIfNew(c, "currAnimation", &Actor::currAnimation);
    fieldIfNew(c, "currAnimationName", &Actor::currAnimationName);
    // Built anew for each read, so adding a key to the map gives the actor no animation. The
    // animations in it are the actor's own, not copies.
    readOnly(c, "animationMap", [](Actor& a) {
        auto m = std::make_shared<platform::core::StringMap>();
        for (const auto& [name, anim] : a.animationMap) m->set(name, Dynamic(anim));
        return Dynamic(m);
    });
    // Display filters are not objects of the scripting world: the list reads as its length's nulls.
    readOnly(c, "bitmapFilters", [](Actor& a) {
        if (!a.bitmapFilters) return Dynamic();
        return Dynamic::array(platform::core::DynamicArray(a.bitmapFilters->size()));
    });
    fieldIfNew(c, "sprite", &Actor::sprite);
    property(
        c, "shapeMap",
        [](Actor& a) {
            auto m = std::make_shared<platform::core::StringMap>();
            for (const auto& [name, v] : a.shapeMap) m->set(name, v);
            return Dynamic(m);
        },
        [](Actor& a, const Dynamic& v) {
            // Cleared before the new entries are read, so null or a value that is not a map leaves
            // the table empty. Writing back a map read from this field still works, because the
            // getter returns a separate copy.
            a.shapeMap.clear();
            if (auto m = v.getMap()) {
                for (const auto& [name, value] : *m) a.shapeMap[name] = value;
            }
        });
    property(
        c, "originMap",
        [](Actor& a) {
            auto m = std::make_shared<platform::core::StringMap>();
            for (const auto& [name, p] : a.originMap) m->set(name, pointValue(p.x, p.y));
            return Dynamic(m);
        },
        [](Actor& a, const Dynamic& v) {
            // Entries are judged one at a time: a value that is not a point is traced and left
            // out, and the good entries beside it are kept.
            a.originMap.clear();
            if (auto m = v.getMap()) {
                for (const auto& [name, value] : *m) {
                    double x = 0, y = 0;
                    if (readPoint(value, "originMap", x, y)) a.originMap[name] = Point(x, y);
                }
            }
        });
    fieldIfNew(c, "defaultAnim", &Actor::defaultAnim);
    pointField(c, "currOrigin", &Actor::currOrigin);
    pointField(c, "currOffset", &Actor::currOffset);
    pointField(c, "cacheAnchor", &Actor::cacheAnchor);

    // Drawing. Labels and attached images come with the drawing layer, which positions them.
    fieldIfNew(c, "transformObj", &Actor::transformObj);
    pointField(c, "transformPoint", &Actor::transformPoint);
    matrixField(c, "transformMatrix", &Actor::transformMatrix);
    fieldIfNew(c, "updateMatrix", &Actor::updateMatrix);
    matrixField(c, "drawMatrix", &Actor::drawMatrix);
    readOnly(c, "label", [](Actor&) { return Dynamic(); });
    readOnly(c, "attachedImages", [](Actor& a) {
        platform::core::DynamicArray images;
        for (const auto& image : a.attachedImages) images.push_back(Dynamic(image));
        return Dynamic::array(std::move(images));
    });

    // Smooth motion.
    readOnlyIfNew(c, "smoothMove", &Actor::smoothMove);
    fieldIfNew(c, "firstMove", &Actor::firstMove);
    fieldIfNew(c, "snapOnSet", &Actor::snapOnSet);
    fieldIfNew(c, "drawX", &Actor::drawX);
    fieldIfNew(c, "drawY", &Actor::drawY);
    fieldIfNew(c, "moveMultiplier", &Actor::moveMultiplier);
    fieldIfNew(c, "moveXDistance", &Actor::moveXDistance);
    fieldIfNew(c, "moveYDistance", &Actor::moveYDistance);
    fieldIfNew(c, "minMove", &Actor::minMove);
    fieldIfNew(c, "maxMove", &Actor::maxMove);

    // Behaviours and listeners.
    fieldIfNew(c, "behaviors", &Actor::behaviors);
    fieldIfNew(c, "registry", &Actor::registry);
    fieldIfNew(c, "allListeners", &Actor::allListeners);
    fieldIfNew(c, "allListenerReferences", &Actor::allListenerReferences);
    fieldIfNew(c, "whenCreatedListeners", &Actor::whenCreatedListeners);
    fieldIfNew(c, "whenUpdatedListeners", &Actor::whenUpdatedListeners);
    fieldIfNew(c, "whenDrawingListeners", &Actor::whenDrawingListeners);
    fieldIfNew(c, "whenKilledListeners", &Actor::whenKilledListeners);
    fieldIfNew(c, "mouseOverListeners", &Actor::mouseOverListeners);
    fieldIfNew(c, "positionListeners", &Actor::positionListeners);
    fieldIfNew(c, "collisionListeners", &Actor::collisionListeners);
    fieldIfNew(c, "positionListenerCount", &Actor::positionListenerCount);
    fieldIfNew(c, "collisionListenerCount", &Actor::collisionListenerCount);

    // Screen state.
    readOnlyIfNew(c, "mouseState", &Actor::mouseState);
    fieldIfNew(c, "lastScreenState", &Actor::lastScreenState);
    fieldIfNew(c, "lastSceneState", &Actor::lastSceneState);
    fieldIfNew(c, "isOnScreenCache", &Actor::isOnScreenCache);

    // Physics body. The library's objects are not objects of the scripting world: they read as null.
    readOnly(c, "body", [](Actor&) { return Dynamic(); });
    readOnly(c, "bodyDef", [](Actor&) { return Dynamic(); });
    // A copy of the mass data stored in the actor, not a reading of the body. Changing the map has
    // no effect on either.
    readOnly(c, "md", [](Actor& a) {
        return Dynamic::map({{"mass", a.md.mass}, {"I", a.md.I}, {"center", pointValue(a.md.center.x, a.md.center.y)}});
    });
    pointField(c, "bodyScale", &Actor::bodyScale);
    fieldIfNew(c, "handlesCollisions", &Actor::handlesCollisions);
    tableField(c, "contacts", &Actor::contacts);
    tableField(c, "regionContacts", &Actor::regionContacts);
    tableField(c, "collisions", &Actor::collisions);
    vectorField(c, "dummy", &Actor::dummy);
    vectorField(c, "zero", &Actor::zero);
    fieldIfNew(c, "defaultHitbox", &Actor::defaultHitbox);
    fieldIfNew(c, "defaultMasklist", &Actor::defaultMasklist);
    fieldIfNew(c, "contactCount", &Actor::contactCount);
    fieldIfNew(c, "collisionsCount", &Actor::collisionsCount);

    // Simple collision.
    if (!c.classInfo().hasField("shape")) c.property("shape", &Actor::get_shape, &Actor::set_shape);
    fieldIfNew(c, "HITBOX", &Actor::HITBOX);
    fieldIfNew(c, "_mask", &Actor::_mask);
    fieldIfNew(c, "colMask", &Actor::colMask);
    fieldIfNew(c, "_x", &Actor::_x);
    fieldIfNew(c, "_y", &Actor::_y);
    fieldIfNew(c, "_moveX", &Actor::_moveX);
    fieldIfNew(c, "_moveY", &Actor::_moveY);
    // Copies the point all actors share, so the coordinates read here may have been left by
    // another actor.
    readOnly(c, "_point", [](Actor& a) { return a._point ? pointValue(a._point->x, a._point->y) : Dynamic(); });
    tableField(c, "simpleCollisions", &Actor::simpleCollisions);
    property(
        c, "collidedList",
        [](Actor& a) {
            platform::core::DynamicArray items;
            items.reserve(a.collidedList.size());
            for (Actor* other : a.collidedList) items.push_back(objectByAddress(other));
            return Dynamic::array(std::move(items));
        },
        [](Actor& a, const Dynamic& v) {
            a.collidedList.clear();
            if (auto items = v.getArray()) {
                for (const auto& item : *items) {
                    // The list keeps plain pointers, so being in it does not keep an actor alive.
                    // Items that are not actors are left out, and the list may end up shorter than
                    // the array assigned.
                    if (auto other = item.getObjectAs<Actor>()) a.collidedList.push_back(other.get());
                }
            }
        });
    fieldIfNew(c, "listChecked", &Actor::listChecked);
}

}  // namespace

void Actor::describeCore(Builder& c) {
    // Arguments are read by position, and a missing one reads as null. A call with just an engine,
    // an ID and a group ID therefore gets position 0, 0, no layer, a size of 32 by 32 and
    // autoScale on. Inserting a parameter shifts all the indices after it.
    c.factory([](platform::core::DynamicArray& args) {
        // Static because the lambda below returns a reference to it.
        static const Dynamic none;
        auto at = [&](std::size_t i) -> const Dynamic& { return i < args.size() ? args[i] : none; };
        // A value of the wrong type falls back as quietly as a missing one: a width given as text
        // becomes 32. The flags differ, since only null takes the fallback there and other values
        // are converted.
        auto number = [&](std::size_t i, double fallback) { return at(i).isNumber() ? at(i).numberOrZero() : fallback; };
        auto flag = [&](std::size_t i, bool fallback) {
            return at(i).isNull() ? fallback : platform::core::fromDynamic<bool>(at(i));
        };
        // These two have no sensible default, so the call is refused with both values in the
        // message and no actor is built.
        if (!at(1).isNumber() || !at(2).isNumber()) {
            throw platform::core::ScriptError::text("Actor: ID " + at(1).toString() + " and groupID " +
                                                    at(2).toString() + " must both be numbers");
        }
        if (!at(11).isNull()) {
            throw platform::core::ScriptError::text("Actor: bodyDef " + at(11).toString() +
                                                    " cannot be given by name; pass null");
        }
        Args a;
        a.x = number(3, 0);
        a.y = number(4, 0);
        a.layerID = static_cast<std::int32_t>(platform::core::fromDynamic<std::int32_t>(at(5).isNull() ? Dynamic(-1) : at(5)));
        a.width = number(6, 32);
        a.height = number(7, 32);
        a.sprite = at(8).getObjectAs<actor::Sprite>();
        // Anything other than a map is turned into null, which lets construct fall back to the
        // behaviour values of the actor's type.
        a.behaviorValues = at(9).isMap() ? at(9) : Dynamic();
        a.actorType = at(10).getObjectAs<actor::ActorType>();
        a.isSensor = flag(12, false);
        a.isStationary = flag(13, false);
        a.isKinematic = flag(14, false);
        a.canRotate = flag(15, false);
        a.shape = shapeArg(at(16));
        a.autoScale = flag(17, true);
        a.ignoreGravity = flag(18, false);
        a.physicsMode = platform::core::fromDynamic<std::int32_t>(at(19));
        // Goes through create and not the bare constructor, so the actor a script receives has
        // already joined its layer and set up its behaviours.
        return Actor::create(at(0).getObjectAs<Engine>().get(), platform::core::fromDynamic<std::int32_t>(at(1)),
                             platform::core::fromDynamic<std::int32_t>(at(2)), a);
    });
    // Statics.
    c.staticReadOnly("GROUP_OFFSET", &Actor::GROUP_OFFSET);
    c.staticProperty("recycledAnimation", [] { return state().recycledAnimation; }, nullptr);
    // The stored pointer is plain, so the actor is wrapped through its own ownership when it has
    // any. With the null setter a script can read the last collision but not set it.
    c.staticProperty("lastCollided", [] { return objectByAddress(state().lastCollided); }, nullptr);
    c.staticProperty("manifold", [] { return Dynamic(); }, nullptr);
    c.staticMethod("resetStatics", &Actor::resetStatics);

    // Operations.
    c.method("toString", &Actor::toString)
        .method("getID", &Actor::getID)
        .method("getName", &Actor::getName)
        .method("getGroupID", &Actor::getGroupID)
        .method("getGroup", &Actor::getGroup)
        .method("getLayer", &Actor::getLayer)
        .method("getLayerID", &Actor::getLayerID)
        .method("getLayerName", &Actor::getLayerName)
        .method("getLayerOrder", &Actor::getLayerOrder)
        .method("getType", &Actor::getType)
        .method("getIsRegion", &Actor::getIsRegion)
        .method("getIsTerrainRegion", &Actor::getIsTerrainRegion)
        .rawMethod("getWidth", [](Actor& a, platform::core::DynamicArray&) { return Dynamic(a.getWidth()); })
        .rawMethod("getHeight", [](Actor& a, platform::core::DynamicArray&) { return Dynamic(a.getHeight()); })
        .method("isPausable", &Actor::isPausable)
        .method("isPaused", &Actor::isPaused)
        .method("pause", &Actor::pause)
        .method("unpause", &Actor::unpause)
        .method("moveToLayer", &Actor::moveToLayer)
        .method("bringToFront", &Actor::bringToFront)
        .method("bringForward", &Actor::bringForward)
        .method("sendToBack", &Actor::sendToBack)
        .method("sendBackward", &Actor::sendBackward)
        .method("moveToBottom", &Actor::moveToBottom)
        .method("moveToTop", &Actor::moveToTop)
        .method("moveDown", &Actor::moveDown)
        .method("moveUp", &Actor::moveUp)
        .method("getZIndex", &Actor::getZIndex)
        .method("setZIndex", &Actor::setZIndex);
}

}  // namespace com::quorbel::models

namespace {
using com::quorbel::models::Actor;
}

ORVINT_REGISTER_CLASS(Actor, "com.quorbel.models.Actor", platform::core::Object) {
    Actor::describeIsometric(c);
    Actor::describeCore(c);
    Actor::describeMotion(c);
    Actor::describeLife(c);
    Actor::describeSimple(c);
    Actor::describeBody(c);
    Actor::describeContacts(c);
    Actor::describeDrawing(c);
    Actor::describeScripts(c);
    Actor::describeTweens(c);
    // Has to stay last. Its helpers give way to names already registered, but run earlier they
    // would take the names first and put plain member access where a concern wants its own getter
    // or setter.
    com::quorbel::models::describeActorFields(c);
}
