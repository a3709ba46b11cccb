// The engine's game object: everything that moves, collides, animates or is clicked in a scene.
// A display sprite in one layer with an identity, a real position kept apart from what is drawn,
// the animations of its sprite, behaviours and listener lists, and either a Box2D body (normal
// physics) or a collision mask (simple and minimal physics). Regions and terrain regions are the
// only subclasses. Main thread only.
//
// One .cpp per concern: Actor.cpp (construction, identity, layers, pause, statics, registration),
// ActorMotion.cpp (the step, positions, smooth motion, following), ActorLife.cpp (screen and mouse
// state, death, destruction), ActorSimple.cpp (mask moves and queries), ActorBody.cpp (the body,
// shapes and forces), ActorContacts.cpp (Box2D contacts into collision records), ActorDrawing.cpp
// (animations and the drawing transform), ActorScripts.cpp (behaviours, values, listeners),
// ActorTweens.cpp (the four tween slots).
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Dynamic.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <box2d/b2_body.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class b2Contact;
class b2Shape;

namespace platform::display {
class BitmapFilter;
}  // namespace platform::display
namespace platform::core {
template <class T>
class ClassBuilder;
}

namespace com::quorbel::graphics {
class BitmapAnimation;
class BitmapWrapper;
class G;
namespace fonts {
class Label;
}
}  // namespace com::quorbel::graphics

namespace com::quorbel::models {

namespace actor {
class Sprite;
class Animation;
class ActorTweenProperties;
class Collision;
}  // namespace actor
namespace collision {
class Mask;
class Hitbox;
class Masklist;
}  // namespace collision
namespace physics {
struct BodyDef;
}

class Actor : public platform::display::Sprite {
public:
    using Dyn = platform::core::Dynamic;
    using MaskPtr = std::shared_ptr<collision::Mask>;
    using CollisionRecord = std::shared_ptr<actor::Collision>;
    using AnimationPtr = std::shared_ptr<actor::Animation>;
    using BitmapAnimationPtr = std::shared_ptr<graphics::BitmapAnimation>;
    using SpritePtr = std::shared_ptr<actor::Sprite>;

    // The constructor's `shape` argument: a collision mask, one or more Box2D shapes (`isList`
    // when given as a list), a number, or nothing (all empty).
    struct ShapeArg {
        MaskPtr mask;
        std::vector<std::shared_ptr<b2Shape>> shapes;
        bool isList = false;
        std::optional<double> number;
        bool empty() const { return !mask && shapes.empty(); }
    };

    // Arguments after `groupID` take their defaults when left out (see the registration of the
    // constructor by name).
    struct Args {
        double x = 0;
        double y = 0;
        std::int32_t layerID = -1;
        double width = 32;
        double height = 32;
        SpritePtr sprite;
        Dyn behaviorValues;  // string map of behaviour name to instance; null takes the type's
        ActorTypePtr actorType;
        std::shared_ptr<physics::BodyDef> bodyDef;
        bool isSensor = false;
        bool isStationary = false;
        bool isKinematic = false;
        bool canRotate = false;
        ShapeArg shape;
        bool autoScale = true;
        bool ignoreGravity = false;
        std::int32_t physicsMode = 0;
    };

    // For subclasses that run the construction themselves.
    struct Deferred {};
    explicit Actor(Deferred) {}

    Actor(Engine* engine, std::int32_t ID, std::int32_t groupID, const Args& args);
    Actor(Engine* engine, std::int32_t ID, std::int32_t groupID) : Actor(engine, ID, groupID, Args{}) {}
    ~Actor() override;
    // A bare actor: the field defaults only, no engine, body, mask or animations. For tests.
    Actor() : Actor(Deferred{}) {}
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    static constexpr std::string_view CLASS_NAME = "com.quorbel.models.Actor";

    // ==== Isometric fields (kept on every actor by the game's isometric engine) ====
    // ---- isometric fields begin ----
    bool drawBottom = false;
    bool drawTrace = false;
    bool isometricActor = false;
    // ---- isometric fields end ----

    // ==== Identity and type ====
    Engine* engine = nullptr;  // non-owning: the engine outlives its actors
    double createTime = 0;
    std::int32_t ID = 0;
    std::int32_t groupID = 0;
    // The layer the actor is in; a removed layer may still be named here.
    std::weak_ptr<scene::Layer> cachedLayer;
    std::weak_ptr<scene::Layer> layer;
    std::int32_t typeID = -1;
    ActorTypePtr type;

    // ==== Flags and state ====
    bool recycled = false;
    bool paused = false;
    bool isRegion = false;
    bool isTerrainRegion = false;
    bool isTerrain = false;
    bool destroyed = false;
    bool drawActor = true;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool isCamera = false;
    bool killLeaveScreen = false;
    std::int32_t physicsMode = 0;
    bool autoScale = true;
    bool dead = false;
    bool dying = false;
    bool fixedRotation = false;
    bool ignoreGravity = false;
    bool defaultGravity = false;
    bool collidable = true;
    bool solid = true;
    bool resetOrigin = true;

    // ==== Position, motion and size ====
    double realX = 0, realY = 0;
    double realAngle = 0;
    double realScaleX = 1, realScaleY = 1;
    double lastX = -1000, lastY = -1000;
    double lastAngle = 0;
    platform::geom::Point lastScale{1, 1};
    double colX = 0, colY = 0;
    double xSpeed = 0, ySpeed = 0;
    double rSpeed = 0;
    bool continuousCollision = false;
    std::shared_ptr<actor::ActorTweenProperties> tweenProps;
    double cacheWidth = 0, cacheHeight = 0;

    // ==== Animation ====
    BitmapAnimationPtr currAnimation;
    std::string currAnimationName;
    std::map<std::string, BitmapAnimationPtr> animationMap;
    // Display filters of the current animation; null until set.
    std::shared_ptr<std::vector<std::shared_ptr<platform::display::BitmapFilter>>> bitmapFilters;
    SpritePtr sprite;
    // Animation name to its collision shapes: a list of Box2D fixture definitions (normal physics)
    // or a mask (simple physics); see ActorDrawing.cpp.
    std::map<std::string, Dyn> shapeMap;
    std::map<std::string, platform::geom::Point> originMap;
    std::optional<std::string> defaultAnim;  // null without a sprite
    platform::geom::Point currOrigin;
    platform::geom::Point currOffset;
    platform::geom::Point cacheAnchor;

    // ==== Drawing ====
    Dyn transformObj;  // null until the drawing transform is first applied
    platform::geom::Point transformPoint;
    platform::geom::Matrix transformMatrix;
    bool updateMatrix = true;
    platform::geom::Matrix drawMatrix;
    std::shared_ptr<graphics::fonts::Label> label;
    std::vector<std::shared_ptr<graphics::BitmapWrapper>> attachedImages;

    // ==== Smooth motion ====
    bool smoothMove = false;
    bool firstMove = false;
    bool snapOnSet = false;
    double drawX = 0, drawY = 0;
    double moveMultiplier = 0.33;
    double moveXDistance = 0, moveYDistance = 0;
    double minMove = 3;
    double maxMove = 99999;

    // ==== Behaviours and listeners ====
    BehaviorManagerPtr behaviors;
    Dyn registry = Dyn::map();  // actor values by name
    // Per recorded listener list (keyed by its identity), the callables this actor's scripts added.
    std::map<std::intptr_t, std::vector<Dyn>> allListeners;
    std::vector<ListenerList> allListenerReferences;
    ListenerList whenCreatedListeners = Dyn::array();
    ListenerList whenUpdatedListeners = Dyn::array();
    ListenerList whenDrawingListeners = Dyn::array();
    ListenerList whenKilledListeners = Dyn::array();
    ListenerList mouseOverListeners = Dyn::array();
    ListenerList positionListeners = Dyn::array();
    ListenerList collisionListeners = Dyn::array();
    std::int32_t positionListenerCount = 0;
    std::int32_t collisionListenerCount = 0;

    // ==== Screen state ====
    std::int32_t mouseState = 0;
    bool lastScreenState = false;
    bool lastSceneState = false;
    bool isOnScreenCache = false;

    // ==== Physics body ====
    b2Body* body = nullptr;  // owned by the world; the actor destroys it
    std::shared_ptr<physics::BodyDef> bodyDef;
    b2MassData md{};
    platform::geom::Point bodyScale{1, 1};
    bool handlesCollisions = true;
    utils::IntTable<b2Contact*> contacts;
    utils::IntTable<b2Contact*> regionContacts;
    utils::IntTable<CollisionRecord> collisions;
    b2Vec2 dummy{0, 0};
    b2Vec2 zero{0, 0};
    std::shared_ptr<collision::Hitbox> defaultHitbox;
    std::shared_ptr<collision::Masklist> defaultMasklist;
    std::int32_t contactCount = 0;
    std::int32_t collisionsCount = 0;

    // ==== Simple collision ====
    MaskPtr HITBOX;
    MaskPtr _mask;
    MaskPtr colMask;
    double _x = 0, _y = 0;
    double _moveX = 0, _moveY = 0;
    platform::geom::Point* _point = nullptr;  // the engine-wide scratch point, shared
    utils::IntTable<CollisionRecord> simpleCollisions;
    std::vector<Actor*> collidedList;
    std::int32_t listChecked = 0;

    // ==== Statics ====
    static constexpr std::int32_t GROUP_OFFSET = 1000000;
    struct State {
        AnimationPtr recycledAnimation;  // kept by resetStatics
        Actor* lastCollided = nullptr;
        b2WorldManifold manifold;
    };
    static State& state();
    static void resetStatics();
    // A polygon box centred on the body, half-extents half the size in physics units.
    static std::shared_ptr<b2Shape> createBox(double width, double height);

    // ---- construction, identity, layers, z-order, pause (Actor.cpp) ----
    std::string toString() const override;
    std::int32_t getID() const { return ID; }
    std::string getName() const { return DisplayObject::getName(); }
    std::int32_t getGroupID() const;
    GroupPtr getGroup() const;
    LayerPtr getLayer() const { return layer.lock(); }
    std::int32_t getLayerID() const;
    std::string getLayerName() const;
    std::int32_t getLayerOrder() const;
    ActorTypePtr getType() const { return type; }
    bool getIsRegion() const { return isRegion; }
    bool getIsTerrainRegion() const { return isTerrainRegion; }
    virtual double getWidth();
    virtual double getHeight();
    bool isPausable() const;
    bool isPaused() const { return paused; }
    void pause();
    void unpause();
    void moveToLayer(const LayerPtr& layer);
    void bringToFront();
    void bringForward();
    void sendToBack();
    void sendBackward();
    void moveToBottom();
    void moveToTop();
    void moveDown();
    void moveUp();
    std::int32_t getZIndex() const;
    void setZIndex(std::int32_t z);
    // The shared pointer the engine holds, for calls that take one.
    ActorPtr self();

    // ---- per-step update, position, motion (ActorMotion.cpp) ----
    void update(double elapsed);
    virtual void innerUpdate(double elapsed, bool ordinaryOnly);
    void internalUpdate(double elapsed, bool animate);
    void resetReal(double x, double y);
    double getX(bool wholePixels = true);
    double getY(bool wholePixels = true);
    double getXCenter();
    double getYCenter();
    double getScreenX();
    double getScreenY();
    void setX(double x, bool clearVelocity = false, bool skipCollision = false);
    void setY(double y, bool clearVelocity = false, bool skipCollision = false);
    void setXY(double x, double y, bool clearVelocity = false, bool skipCollision = false);
    void setXCenter(double x);
    void setYCenter(double y);
    void setScreenX(double x);
    void setScreenY(double y);
    virtual void setLocation(double x, double y);
    void enableSmoothMotion() { smoothMove = true; }
    virtual void follow(const ActorPtr& other);
    void followWithOffset(const ActorPtr& other, std::int32_t offsetX, std::int32_t offsetY);
    void moveActorTo(double x, double y, bool skipCollision = true, bool sweepAlways = false);
    void moveActorTowards(double x, double y, double distance, bool skipCollision = true, bool sweepAlways = false);
    void updateChildrenPositions();
    // Advances the drawn position toward the real one (smooth motion); called by the rebuild.
    void advanceSmoothMotion();

    // ---- screen and mouse state, death, destruction (ActorLife.cpp) ----
    virtual bool isMouseOver();
    void checkMouseState();
    void checkScreenState();
    void die();
    virtual void destroy();
    // Called with the engine's removal of a dead actor: also before recycling (see ActorLife.cpp).
    void removeAllListeners();

    // ---- simple-mode movement and mask queries (ActorSimple.cpp) ----
    MaskPtr get_shape() const { return _mask; }
    // Detaches the old mask and attaches the new one (null: none).
    MaskPtr set_shape(const MaskPtr& mask);
    // Without `skipCollision`, the move tests the destination against the groups of `HITBOX`'s
    // `collideTypes`; a blocked destination (or `sweepAlways`) is walked a pixel at a time,
    // touching regions, leaving records and stopping flush at the first solid contact.
    void moveActorBy(double dx, double dy, bool skipCollision = true, bool sweepAlways = false);
    // Queries at a probe position (x, y) for the centre; the position is restored on every path.
    // The first actor of the group hit, or null; `colMask` takes the mask it was tested with.
    Actor* collide(std::int32_t groupID, double x, double y);
    // Appends every actor hit that `list` does not hold yet.
    void collideInto(std::int32_t groupID, double x, double y, std::vector<Actor*>& list);
    // The groups in order (never -2) into `collidedList`; the last actor appended, or null.
    Actor* collideTypes(const std::vector<std::int32_t>& groups, double x, double y);
    Actor* collideWith(Actor* other, double x, double y);
    // From the centre to the contacting hitbox's right (or left) edge; the height twin below.
    double adjustByWidth(bool right);
    double adjustByHeight(bool down);
    // Hooks for subclasses; nothing calls them.
    void moveCollideX(const CollisionRecord& /*info*/, double /*distance*/) {}
    void moveCollideY(const CollisionRecord& /*info*/, double /*distance*/) {}
    // A sweep longer than this many pixels is refused: it would walk that many steps.
    static constexpr double MAX_SWEEP = 1 << 20;

    // ---- simple-mode collision records (ActorSimple.cpp, Collision.cpp) ----
    // Fills `info` for a contact with `other` found by a step (x, y) of a move (one is 0).
    void fillCollisionInfo(actor::Collision& info, Actor& other, double x, double y);
    // Records for every actor of `collidedList` from `listChecked` on, mirrored in the other
    // actor's table; the last solid record, or null.
    CollisionRecord getAllCollisionInfo(double x, double y);
    // Stores info, refreshing the record of the same contact (same key) when there is one.
    CollisionRecord addCollision(const CollisionRecord& info);
    // The key of the record of the same contact, or -1.
    std::int32_t alreadyCollided(const actor::Collision& info);
    void clearCollisionInfoList();
    void disposeRemovedCollisionInfo();
    void clearCollidedList();
    // The live records to the actor's collision listeners, then to the engine.
    void handleCollisionsSimple();
    static Actor* getLastCollidedActor() { return state().lastCollided; }

private:
    // The bounding-box test of the queries (touching edges count) and `collidable`.
    bool isCandidate(const Actor& other) const;
    // The mask test; `tested` is the other side's mask used (null when neither has a mask).
    bool masksHit(Actor& other, const MaskPtr*& tested);
    GroupPtr collisionGroup(std::int32_t groupID);
    // One axis of a checked move.
    void sweepAxis(bool horizontal, double distance, const std::vector<std::int32_t>& types, bool sweepAlways);
    void enterRegion(Actor& region);

public:

    // ---- physics body, shapes, forces (ActorBody.cpp) ----
    void initFromBody(const std::shared_ptr<physics::BodyDef>& def);
    void initBody(std::int32_t groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                  const ShapeArg& shape);
    bool defaultShapeChanged();

    // ---- physics contacts into collision events (ActorContacts.cpp) ----
    void handleCollisions();

    // ---- animations and drawing (ActorDrawing.cpp) ----
    void addAnim(const AnimationPtr& anim);
    void switchAnimation(const std::string& name, bool force = false);
    void switchToDefaultAnimation();
    virtual void updateDrawingMatrix(std::optional<bool> force = std::nullopt);
    // Shows the reloaded frames of the sprite's animation `animID` (-1: all of them).
    virtual void reloadAnimationGraphics(int animID);

    // ---- behaviours, values, listeners (ActorScripts.cpp) ----
    virtual void initScripts();

    // ---- tweens (ActorTweens.cpp) ----
    void updateTweenXY();
    void updateTweenAngle();
    void updateTweenAlpha();
    void updateTweenScaleXY();

    // Each concern's file registers its own members by name; Actor.cpp's registration calls them.
    using Builder = platform::core::ClassBuilder<Actor>;
    static void describeCore(Builder& c);
    static void describeMotion(Builder& c);
    static void describeLife(Builder& c);
    static void describeSimple(Builder& c);
    static void describeBody(Builder& c);
    static void describeContacts(Builder& c);
    static void describeDrawing(Builder& c);
    static void describeScripts(Builder& c);
    static void describeTweens(Builder& c);
    static void describeIsometric(Builder& c);

protected:
    // Subclasses call construct() themselves, after setting what the construction reads.
    void construct(Engine* engine, std::int32_t ID, std::int32_t groupID, const Args& args);
};

}  // namespace com::quorbel::models
