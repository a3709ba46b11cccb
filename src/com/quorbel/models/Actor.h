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
class b2Fixture;
class b2Shape;

namespace platform::display {
class BitmapData;
class BitmapFilter;
class Bitmap;
class BitmapData;
}  // namespace platform::display
namespace platform::core {
template <class T>
class ClassBuilder;
}

namespace com::quorbel::utils::motion {
class EasingFunction;
}
namespace com::quorbel::behavior {
class Behavior;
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
    // Only the isometric engine reads or writes these; the engine leaves them as construction
    // made them (0, false, null). Links to other actors are weak: an image actor may be the actor
    // itself. The actor owns its isometric record, which names the actor back weakly.
    std::shared_ptr<platform::core::Object> orvintData;  // the isometric actor record
    std::weak_ptr<Actor> owner;
    std::weak_ptr<Actor> imageActor;
    std::weak_ptr<Actor> imageActor2;
    bool isometricActor = false;
    bool redrawFlag = false;
    bool visibility = false;
    bool zGravityEnabled = false;
    bool usesRawImage = false;
    bool secondaryImageEnabled = false;
    bool fullBit = false;
    bool sectorVisible = false;
    bool lightUpdateFlag = false;
    bool wallBit = false;
    bool onFloorBit = false;
    bool onFloorTemp = false;
    bool isZFloor = false;
    bool Lit = false;
    bool XYLit = false;
    bool XZLit = false;
    bool YZLit = false;
    bool illuminates = false;
    bool illuminable = false;
    bool direction = false;
    bool drawTrace = false;
    bool lightBlocker = false;
    bool drawBottom = false;
    std::int32_t isometricType = 0;
    std::int32_t plane = 0;
    std::int32_t dsOffset = 0;
    std::int32_t illuminableType = 0;
    std::int32_t bucket = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::int32_t lightLevels = 0;
    double gridZ = 0;
    double gridVelocityZ = 0;
    double ioriginX = 0;
    double ioriginY = 0;
    double zBoundMin = 0;
    double zBoundMax = 0;
    double directionX = 0;
    double directionY = 0;
    double directionZ = 0;
    double directionA = 0;
    double shadowMultiplier = 0;
    double lightReach = 0;
    double lightSpecular = 0;
    double lightPower = 0;
    double lightAmbient = 0;
    double lightLevel = 0;
    double lightX = 0;
    double lightY = 0;
    double lightZ = 0;
    // The lists stay null (empty optionals) until the isometric engine gives the actor its arrays.
    std::optional<std::vector<bool>> redrawFlagSector;
    std::optional<std::vector<std::int32_t>> sectorData;
    std::optional<std::vector<double>> lightOpacity;
    std::optional<std::vector<std::weak_ptr<Actor>>> lightActor;
    std::optional<std::vector<std::shared_ptr<platform::display::BitmapData>>> lightImage;
    std::optional<std::vector<bool>> hasSectorXY;
    std::optional<std::vector<bool>> hasSectorXZ;
    std::optional<std::vector<bool>> hasSectorYZ;
    std::shared_ptr<platform::display::BitmapData> diffuse;
    std::int32_t currentSector = 0;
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
    // Animation name to its collision shapes for the actor's mode: an array of the animation's own
    // physics::FixtureDef objects (normal physics) or a Masklist (simple and minimal physics); no
    // entry for an animation without shapes for the mode.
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
    // Int map: under index i, the callables this actor's scripts added to the list at index i
    // of `allListenerReferences` (a list of listener lists, each once). Null after destroy.
    Dyn allListeners = Dyn::intMap();
    Dyn allListenerReferences = Dyn::array();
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
    // Keyed by contact key (64-bit: the key counter only grows).
    utils::KeyedTable<std::int64_t, b2Contact*> contacts;
    utils::KeyedTable<std::int64_t, b2Contact*> regionContacts;
    utils::KeyedTable<std::int64_t, CollisionRecord> collisions;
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
    // A manifold of zeros: b2Vec2's constructor sets nothing, so `b2WorldManifold{}` leaves the
    // normal and the points as they were in memory.
    static b2WorldManifold emptyManifold();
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
    // The display object's const sizes stay callable beside the actor's own.
    using platform::display::Sprite::getHeight;
    using platform::display::Sprite::getWidth;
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
    // Makes a shared actor and finishes its construction (its layer and behaviours).
    static ActorPtr create(Engine* engine, std::int32_t ID, std::int32_t groupID, const Args& args);
    static ActorPtr create(Engine* engine, std::int32_t ID, std::int32_t groupID);
    // Joining the layer and attaching the behaviours hand the actor's shared pointer to the engine,
    // and no constructor has one yet: when the actor is not shared during construct, these last
    // two steps wait for this call, which whoever made the shared pointer makes once. Later calls
    // do nothing.
    void completeConstruction();
    bool isConstructionComplete() const { return !pendingJoin.has_value(); }

private:
    struct PendingJoin {
        std::int32_t layerID = -1;
        platform::core::StringMapPtr behaviorValues;
    };
    std::optional<PendingJoin> pendingJoin;
    // Each attached script's attribute tweens paused (true) or going on.
    void pauseScriptTweens(bool pause);
    void joinLayerAndBehaviors(std::int32_t layerID, const platform::core::StringMapPtr& behaviorValues);

public:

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
    // Into the engine's HUD layer and back to the layer it came from; the engine's layer move
    // keeps `isHUD` and `cachedLayer`. Each does nothing when already there.
    void anchorToScreen();
    void unanchorFromScreen();
    bool isAnchoredToScreen() const { return isHUD; }
    // Updated even off screen; in normal physics (with `includeBody`) the body is also kept
    // active by the world, or deactivated again at once.
    void makeAlwaysSimulate(bool includeBody = true);
    void makeSometimesSimulate(bool includeBody = true);
    bool alwaysSimulates() const { return alwaysSimulate; }
    // The whole-pixel box touches the camera rectangle widened by the paddings / the scene
    // rectangle; false for an inactive body in normal physics.
    bool isOnScreen();
    bool isInScene();
    // The four screen and scene transitions since the last call, to the actor's position
    // listeners and then the engine's for its group and its type.
    void checkScreenState();
    void killSelfAfterLeavingScreen() { killLeaveScreen = true; }
    // The mouse over the scaled and rotated box (left and top edges in, right and bottom out).
    virtual bool isMouseOver();
    bool isMouseHover();
    bool isMouseDown();
    bool isMousePressed();
    bool isMouseReleased();
    // The logic step's mouse step: the new `mouseState`, reported to the mouse-over listeners.
    void checkMouseState();
    // Starts dying, once: killed listeners, the type's and the group's died listeners, then the
    // listeners this actor's scripts registered are taken out.
    void die();
    bool isDying() const { return dying; }
    bool isAlive() const { return !dead && !dying && !recycled && !destroyed; }
    // Releases everything the actor holds, once; afterwards it answers as an empty actor.
    virtual void destroy();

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
    // The contacts where the actor stands, for one placed without a sweep (an isometric actor's
    // owner follows its grid point): its records are marked stale, then made again or refreshed
    // (same keys) for every actor it overlaps, mirrored in theirs. It neither moves nor stops; a
    // solid contact changes no speed. Simple mode only; the groups are `HITBOX`'s `collideTypes`,
    // as for a move.
    void collideInPlace();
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
    // Normal physics (`physicsMode` 0) acts on the body; the other modes on the actor's own speed
    // and angle fields. A normal-physics actor without a body answers as an empty one.
    void initFromBody(const std::shared_ptr<physics::BodyDef>& def);
    void initBody(std::int32_t groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                  const ShapeArg& shape);
    bool defaultShapeChanged();
    double getXVelocity();
    double getYVelocity();
    void setXVelocity(double v);
    void setYVelocity(double v);
    void setVelocity(double angle, double speed);
    void accelerateX(double dv);
    void accelerateY(double dv);
    void accelerate(double angle, double speed);
    double getAngle();
    double getAngleInDegrees();
    void setAngle(double angle, bool inRadians = true);
    void rotate(double angle, bool inRadians = true);
    double getAngularVelocity();
    void setAngularVelocity(double w);
    void changeAngularVelocity(double dw);
    void push(double dirX, double dirY, double magnitude);
    void pushInDirection(double angle, double magnitude);
    void applyImpulse(double dirX, double dirY, double magnitude);
    void applyImpulseInDirection(double angle, double magnitude);
    void applyTorque(double torque);
    double getPhysicsWidth();
    double getPhysicsHeight();
    b2Body* getBody() const { return body; }
    void enableRotation();
    void disableRotation();
    void setIgnoreGravity(bool flag);
    bool ignoresGravity();
    double getFriction();
    double getBounciness();
    void setFriction(double f);
    void setBounciness(double b);
    double getMass();
    double getAngularMass();
    void setMass(double m);
    void setAngularMass(double i);
    double getLinearDamping();
    double getAngularDamping();
    void setLinearDamping(double d);
    void setAngularDamping(double d);
    // Pixel arguments are measured from the top-left of the current image.
    void addVertex(std::vector<b2Vec2>& vertices, double x, double y);
    b2Fixture* createFixture(const b2Shape* shape);
    void addPolygonalShape(const std::vector<b2Vec2>& vertices);
    void addRectangularShape(double x, double y, double width, double height);
    void addCircularShape(double x, double y, double radius);
    b2Fixture* getLastCreatedFixture();
    void scaleBody(double scaleX, double scaleY);
    void updateBodyScale();
    static void scaleShape(b2Shape* shape, const b2Vec2& centre, double factor);
    // The animation switch's shape decision: whether two `shapeMap` entries (lists of
    // physics::FixtureDef objects, or null) need the fixtures rebuilt.
    static bool shapesDiffer(const Dyn& oldShapes, const Dyn& newShapes);
    // The animation switch's fixture rebuild: ends the body's contacts, empties the contact and
    // record tables, then makes one fixture per definition of `shapes`, moved so that the frame
    // of `width` by `height` display pixels is centred on the body with `origin` as its pivot.
    void rebuildFixtures(const Dyn& shapes, const platform::geom::Point& origin, double width, double height);
    // `md` holds the mass data the mass calls and the rebuild use (set from a body definition, or
    // taken from the body by the first mass call of an initBody actor).
    bool ownMassData = false;
    // The checked setMassData(md).
    bool applyMassData(const char* operation);

    // ---- physics contacts into collision events (ActorContacts.cpp) ----
    // Called by the world's contact hooks with the contact's key.
    void addContact(b2Contact* contact, std::int64_t key);
    void removeContact(b2Contact* contact, std::int64_t key);
    void addRegionContact(b2Contact* contact, std::int64_t key);
    void removeRegionContact(b2Contact* contact, std::int64_t key);
    // Whether one of `regionContacts` still joins this actor to `region`.
    bool touchesRegion(const Actor* region) const;
    void handleCollisions();

    // ---- animations and drawing (ActorDrawing.cpp) ----
    // Files the animation's display object, its shapes for the actor's physics mode (a mask list
    // in simple and minimal physics, the list of fixture definitions in normal physics) and its
    // origin under its name. A null animation, or a simple shape that no list can hold, raises a
    // text ScriptError before anything is filed.
    void addAnim(const AnimationPtr& anim);
    // Files a display object only: no shapes, no origin.
    void addAnimation(const std::string& name, const BitmapAnimationPtr& anim);
    // A name the actor does not hold changes nothing; the current name again only with force.
    void switchAnimation(const std::string& name, bool force = false);
    void setAnimation(const std::string& name) { switchAnimation(name, false); }
    void switchToDefaultAnimation();
    const std::string& getAnimation() const { return currAnimationName; }
    // Without a current animation: false, 0, 0, no effect, null.
    bool isAnimationPlaying();
    std::int32_t getCurrentFrame();
    std::int32_t getNumFrames();
    void setCurrentFrame(std::int32_t frame);
    std::shared_ptr<platform::display::BitmapData> getCurrentImage();
    // Shows the reloaded frames of the sprite's animation `animID` (-1: all of them).
    virtual void reloadAnimationGraphics(int animID);
    // Moves the pivot to (x, y) pixels from the actor's top-left; what is drawn stays in place.
    void setOriginPoint(std::int32_t x, std::int32_t y);
    virtual void updateDrawingMatrix(std::optional<bool> force = std::nullopt);
    // The current frame into a drawing context, turned as the actor is.
    void drawImage(graphics::G& g);
    void enableActorDrawing();
    void disableActorDrawing();
    bool drawsImage() const { return drawActor; }
    // Appends to the actor's filters; every animation shown gets the whole list.
    void setFilter(const std::vector<std::shared_ptr<platform::display::BitmapFilter>>& filters);
    void clearFilters();
    // setBlendMode is the display object's own; by name it takes a mode's code or its name.
    void resetBlendMode();
    void removeAttachedImages();

    // ---- behaviours, values, listeners (ActorScripts.cpp) ----
    // Forwarded to `behaviors`; without a manager (or once destroyed) nothing is reached and
    // the answers are false or null.
    void addBehavior(const std::shared_ptr<behavior::Behavior>& b);
    bool hasBehavior(const std::string& name);
    void enableBehavior(const std::string& name);
    void disableBehavior(const std::string& name);
    bool isBehaviorEnabled(const std::string& name);
    // Every behaviour enabled directly: no script is started.
    void enableAllBehaviors();
    Dyn getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const Dyn& value);
    Dyn shout(const std::string& msg, const Dyn& args);
    Dyn say(const std::string& behaviorName, const std::string& msg, const Dyn& args);
    // The value registry; after destroy values read null and writes are ignored.
    void setActorValue(const std::string& name, const Dyn& value);
    Dyn getActorValue(const std::string& name);
    // True when a non-null value is stored; null (not false) once there is no registry.
    Dyn hasActorValue(const std::string& name);
    // Records that one of this actor's scripts added `listener` to `list` (anyone's list), so
    // that removeAllListeners can take it out again.
    void registerListener(const ListenerList& list, const Dyn& listener);
    // Every recorded listener out of the list it was added to (all copies); others' stay.
    void removeAllListeners();
    // For reuse from the pool: records and own lists emptied in place, except the when-created
    // listeners; both counts 0.
    void resetListeners();
    // Starts the behaviours' scripts and runs the when-created listeners (not in minimal physics).
    virtual void initScripts();

    // ---- tweens (ActorTweens.cpp) ----
    // Durations in seconds, cut to whole milliseconds; 0 applies the target inside the call.
    // A null easing is linear. Targets are the top-left (moveTo) and degrees (spinTo).
    using EasingPtr = std::shared_ptr<utils::motion::EasingFunction>;
    void fadeTo(double value, double duration = 1, const EasingPtr& easing = nullptr);
    void growTo(double scaleX = 1, double scaleY = 1, double duration = 1, const EasingPtr& easing = nullptr);
    void spinTo(double angle, double duration = 1, const EasingPtr& easing = nullptr);
    void spinBy(double angle, double duration = 1, const EasingPtr& easing = nullptr);
    void moveTo(double x, double y, double duration = 1, const EasingPtr& easing = nullptr);
    void moveBy(double x, double y, double duration = 1, const EasingPtr& easing = nullptr);
    void cancelTweens();
    // What each slot writes into the actor after every advance.
    void updateTweenXY();
    void updateTweenAngle();
    void updateTweenAlpha();
    void updateTweenScaleXY();
    // Makes `tweenProps` when missing and points each slot's on-update at this actor.
    void initTweenProps();
    // The destructor's: the slots forget this actor, so a slot that someone else still holds,
    // or that is still running, never calls back into it.
    void releaseTweens();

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
