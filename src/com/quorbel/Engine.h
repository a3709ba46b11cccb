// The one engine object: made by the root display object when preloading completes, it owns the
// current scene and everything bound to it (layers, actors and their pools, regions, joints,
// camera, listener lists, behaviours) and the game-wide state (game attributes, 32 sound
// channels, loaded atlases, its display layers, transitions). The stage's "enterFrame" drives it:
// fixed 10 ms logic steps, then one drawing pass.
//
// The operations live in one file per area: Engine.cpp (construction, scene lifecycle, the class
// registration), EngineLoop.cpp (frame, step, draw, pause, focus, tasks, sounds),
// EngineListeners.cpp (listener lists, messages, game attributes), EngineLayers.cpp,
// EngineWindow.cpp (full screen, screen reload, shaders, statistics), EngineActors.cpp,
// EngineBehaviors.cpp, EngineCamera.cpp, EngineRegions.cpp, EngineJoints.cpp (physics units
// too), EngineCollisions.cpp.
#pragma once

#include "com/quorbel/utils/KeyedTable.h"
#include "com/quorbel/utils/ObjectList.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class b2World;
class b2Body;
class b2Joint;
class b2Shape;
class b2Fixture;
struct b2Vec2;
struct b2JointDef;

namespace platform::display {
class Stage;
class DisplayObject;
}  // namespace platform::display
namespace platform::events {
class Event;
class KeyboardEvent;
}  // namespace platform::events
namespace platform::app {
class Window;
}

namespace com::quorbel {

class EngineRoot;
class EngineDebugDraw;
class StatsOverlay;

namespace models {
class Actor;
class Region;
class Terrain;
class Scene;
class SoundChannel;
namespace actor {
class ActorType;
class Group;
class Collision;
class CollisionPoint;
}  // namespace actor
namespace scene {
class Layer;
class Tile;
class DeferredActor;
class ActorInstance;
namespace layers {
class RegularLayer;
class BackgroundLayer;
}  // namespace layers
}  // namespace scene
namespace physics {
class PhysicsWorld;
}
}  // namespace models
namespace behavior {
class BehaviorManager;
class TimedTask;
}  // namespace behavior
namespace event {
class EventMaster;
}
namespace graphics {
class G;
namespace shaders {
class PostProcess;
}
namespace transitions {
class Transition;
}
}  // namespace graphics

using ActorPtr = std::shared_ptr<models::Actor>;
using RegionPtr = std::shared_ptr<models::Region>;
using TerrainPtr = std::shared_ptr<models::Terrain>;
using ScenePtr = std::shared_ptr<models::Scene>;
using SoundChannelPtr = std::shared_ptr<models::SoundChannel>;
using DeferredActorPtr = std::shared_ptr<models::scene::DeferredActor>;
using ActorInstancePtr = std::shared_ptr<models::scene::ActorInstance>;
using ActorTypePtr = std::shared_ptr<models::actor::ActorType>;
using GroupPtr = std::shared_ptr<models::actor::Group>;
using LayerPtr = std::shared_ptr<models::scene::Layer>;
using TilePtr = std::shared_ptr<models::scene::Tile>;
using RegularLayerPtr = std::shared_ptr<models::scene::layers::RegularLayer>;
using BackgroundLayerPtr = std::shared_ptr<models::scene::layers::BackgroundLayer>;
using CollisionPtr = std::shared_ptr<models::actor::Collision>;
using BehaviorManagerPtr = std::shared_ptr<behavior::BehaviorManager>;
using TimedTaskPtr = std::shared_ptr<behavior::TimedTask>;
using EventMasterPtr = std::shared_ptr<event::EventMaster>;
using GPtr = std::shared_ptr<graphics::G>;
using PostProcessPtr = std::shared_ptr<graphics::shaders::PostProcess>;
using TransitionPtr = std::shared_ptr<graphics::transitions::Transition>;

// Listener lists are Dynamic arrays of callables (or null between scenes); keyed sets by string
// or int are Dynamic maps of such arrays; sets keyed by an object compare the object's identity.
using ListenerList = platform::core::Dynamic;
using ObjectKeyedListeners = utils::KeyedTable<platform::core::ObjectPtr, platform::core::Dynamic>;
using ObjectKeyedListenersPtr = std::shared_ptr<ObjectKeyedListeners>;

template <class V>
using IntTablePtr = utils::IntTablePtr<V>;
template <class V>
using StringTablePtr = utils::StringTablePtr<V>;
template <class V>
using ListPtr = utils::ObjectListPtr<V>;

class Engine : public platform::core::Object {
public:
    // ---- Statics (one State, reset by a game reload; the survivors are grouped last) ----
    struct State {
        Engine* engine = nullptr;  // the one engine; owned by the root display object
        std::int32_t STEP_SIZE = 10;
        std::int32_t MS_PER_SEC = 1000;
        std::int32_t ITERATIONS = 3;
        double physicsScale = 10.0;
        bool NO_PHYSICS = false;
        bool DEBUG_DRAW = false;
        EngineDebugDraw* debugDrawer = nullptr;  // owned by the engine whose world uses it
        bool debug = false;
        // The asset scale: 1, 1.5, 2, 3 or 4, and its folder word ("1x" ... "4x").
        double SCALE = 1.0;
        std::string IMG_BASE;
        platform::display::Stage* stage = nullptr;  // non-owning
        std::shared_ptr<platform::display::DisplayObject> movieClip;
        bool landscape = false;
        std::int32_t screenWidth = 0;
        std::int32_t screenHeight = 0;
        std::int32_t screenWidthHalf = 0;
        std::int32_t screenHeightHalf = 0;
        std::int32_t sceneWidth = 0;
        std::int32_t sceneHeight = 0;
        double screenScaleX = 0.0;
        double screenScaleY = 0.0;
        double unzoomedScaleX = 0.0;
        double unzoomedScaleY = 0.0;
        std::int32_t screenOffsetX = 0;
        std::int32_t screenOffsetY = 0;
        double cameraX = 0.0;
        double cameraY = 0.0;
        std::int32_t paddingLeft = 0;
        std::int32_t paddingRight = 0;
        std::int32_t paddingTop = 0;
        std::int32_t paddingBottom = 0;
        double elapsedTime = 0.0;
        std::int32_t totalElapsedTime = 0;
        double timeScale = 1.0;
        bool paused = false;
        bool started = false;
        EventMasterPtr events;  // made on first use and by resetStatics
        std::optional<std::string> ngID;   // null until a reset makes them ""
        std::optional<std::string> ngKey;
        bool checkedWideScreen = false;
        bool isStandardIOS = false;
        bool isExtendedIOS = false;
        bool isIPhone6 = false;
        bool isIPhone6Plus = false;
        bool isTabletIOS = false;

        // Survive a reload (resetStatics keeps them):
        bool limitCameraToScene = true;
        bool inFocus = true;
        std::string DOODAD;
        std::string INTERNAL_SHIFT = "iSHIFT";
        std::string INTERNAL_CTRL = "iCTRL";
        bool isIPhoneX = false;
        bool isIPhoneXMax = false;
        bool isIPhoneXR = false;
    };
    static State& state();
    static Engine* get() { return state().engine; }

    // A game reload: detaches the current engine from the stage and the window, then every static
    // back to its start value except the survivors above.
    static void resetStatics();
    // Survivors included (the state registry's test reset).
    static void resetAllStatics();

    // ---- Construction and scene lifecycle ----
    // Wires the stage and window handlers, builds the display layers and enters the configured
    // first scene. `root` must outlive the engine (it owns it).
    explicit Engine(EngineRoot* root);
    // An engine that is neither started nor attached to the stage or the window: its display
    // layers, game-wide tables, channels and drawing context exist and it is `Engine.engine`, but
    // no scene is loaded and no game data is read. Tests build their scenes on it by hand
    // (makeSceneTables, then `scene` and the layer tables).
    struct Bare {};
    Engine(EngineRoot* root, Bare);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void begin(std::int32_t initSceneID);
    void loadScene(std::int32_t sceneID);
    void switchScene(std::int32_t sceneID, TransitionPtr leave = nullptr, TransitionPtr enter = nullptr);
    void enterScene();
    bool isTransitioning() const;
    bool isTransitioningOut() const;
    void cleanup();
    void initPhysics();
    // Route the world's contacts into actors and regions, filter them by the collision matrix,
    // and drop the engine's entries of joints that go with a body.
    void installContactHooks();
    void installJointHooks();
    void initActorScripts();
    // loadScene's fresh per-scene containers: collision pairs, paddings 0, tasks, groups (the
    // game model's, then -2 "Regions"), actor, region and tile tables, and every listener list.
    void makeSceneTables();
    // Ends this engine's part in the game: its scene is cleaned up, its channels stop and it
    // leaves the stage and the window (a game reload, before the statics are reset).
    void shutdown();
    // The stage and window handlers of this engine are installed.
    bool isAttached() const { return attached; }
    // One of those handlers is running (the frame, a focus or a window change): whatever would
    // free this engine must wait until it has returned.
    bool isHandling() const { return handling > 0; }

    // ---- Frame loop, pause, focus, tasks, sounds ----
    void onUpdate(platform::events::Event& event);
    void postUpdate(double currTime);
    void update(double elapsed);
    void draw();
    void pause();
    void unpause();
    bool isPaused() const;
    void onFocus(platform::events::Event& event);
    void onFocusLost(platform::events::Event& event);
    void focusChanged(bool lost);
    void addTask(const TimedTaskPtr& task);
    void removeTask(const TimedTaskPtr& task);
    void soundFinished(std::int32_t channelNum);

    // ---- Listener lists, messages, game attributes ----
    // Each listener gets the arguments, then the list. A listener may change the list while it
    // runs: every listener still in the list at its turn is called once, appended ones in the
    // same pass. A text error is traced and the pass goes on; any other error ends the pass.
    using Dyn = platform::core::Dynamic;
    static void invokeListeners(const Dyn& list);
    static void invokeListeners2(const Dyn& list, const Dyn& a);
    static void invokeListeners3(const Dyn& list, const Dyn& a, const Dyn& b);
    static void invokeListeners4(const Dyn& list, const Dyn& a, const Dyn& b, const Dyn& c);
    static void invokeListeners5(const Dyn& list, const Dyn& a, const Dyn& b, const Dyn& c, const Dyn& d);
    static void invokeListeners6(const Dyn& list, const Dyn& a, const Dyn& b, const Dyn& c, const Dyn& d,
                                 const Dyn& e);
    // The loop behind all six: `args` holds the event arguments and one free slot at the end
    // for the list. Callers with their own argument storage use it to avoid building a vector.
    static void invokeListenersWith(const Dyn& list, platform::core::DynamicArray& args);
    Dyn say(const std::string& behaviorName, const std::string& message, const Dyn& args);
    Dyn shout(const std::string& message, const Dyn& args);
    Dyn getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const Dyn& value);
    void setGameAttribute(const std::string& name, const Dyn& value);
    Dyn getGameAttribute(const std::string& name) const;

    // ---- Layers ----
    void initLayers();
    void loadTerrain();
    void setColorBackground(const platform::core::ObjectPtr& background);
    std::int32_t getTopLayer() const;
    std::int32_t getBottomLayer() const;
    std::int32_t getMiddleLayer() const;
    RegularLayerPtr getLayerById(std::int32_t id, bool fallback = true);
    RegularLayerPtr getLayerByName(const std::string& name, bool fallback = true);
    // Deprecated: use getLayerById or getLayerByName.
    RegularLayerPtr getLayer(std::int32_t refType, const std::string& ref);
    LayerPtr getLayerByOrder(std::int32_t which);
    std::int32_t getNumberOfLayers() const;
    std::int32_t getOrderOfLayer(const RegularLayerPtr& layer) const;
    std::int32_t getNextLayerID() const;
    std::int32_t getNumberOfActorsWithinLayer(const RegularLayerPtr& layer) const;
    void refreshLayers();
    void moveLayerToOrder(const RegularLayerPtr& layer, std::int32_t order);
    void insertLayer(const RegularLayerPtr& layer, std::int32_t order);
    void removeLayer(const RegularLayerPtr& layer);
    void setLayerScrollFactor(const RegularLayerPtr& layer, double x, std::optional<double> y = std::nullopt);
    void setScrollFactor(std::int32_t layerID, double x, std::optional<double> y = std::nullopt);

    // ---- Actors ----
    ActorPtr createActor(const ActorInstancePtr& placement, bool ignored = false);
    ActorPtr createActorOfType(const ActorTypePtr& type, double x, double y, std::int32_t layerID);
    void createActorInNextScene(const ActorTypePtr& type, double x, double y, std::int32_t layerID);
    void loadActors();
    void loadDeferredActors();
    void removeActor(const ActorPtr& actor);
    void recycleActor(const ActorPtr& actor);
    ActorPtr getRecycledActorOfTypeOnLayer(const ActorTypePtr& type, double x, double y, std::int32_t layerID);
    ActorPtr getRecycledActorOfType(const ActorTypePtr& type, double x, double y, std::int32_t which);
    ListPtr<ActorPtr> getRecycledActorsOfType(const ActorTypePtr& type);
    ListPtr<ActorPtr> getActorsOfType(const ActorTypePtr& type);
    ActorPtr getActor(std::int32_t ID);
    void optimizePool();
    void moveActorToLayer(const ActorPtr& actor, const LayerPtr& layer);
    void removeActorFromLayer(const ActorPtr& actor, const LayerPtr& layer);
    void sendToBack(const ActorPtr& actor);
    void sendBackward(const ActorPtr& actor);
    void bringToFront(const ActorPtr& actor);
    void bringForward(const ActorPtr& actor);
    GroupPtr getGroup(std::int32_t ID, const ActorPtr& actor = nullptr);
    GroupPtr getGroupByName(const std::string& name);

    // ---- Behaviours ----
    static void initBehaviors(const BehaviorManagerPtr& manager, const platform::core::StringMapPtr& behaviorValues,
                              const Dyn& parent, Engine* engine, bool initScripts);

    // ---- Camera, scrolling, shake ----
    void loadCamera();
    void moveCamera(double x, double y);
    void cameraFollow(const ActorPtr& actor, bool ignored1 = true, bool ignored2 = true);
    void setZoom(double zoom);
    void setOffscreenTolerance(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);
    void shakeScreen(double intensity, double duration);
    void stopShakingScreen();

    // ---- Regions and terrain regions ----
    void loadRegions();
    void loadTerrainRegions();
    RegionPtr createRegion(double x, double y, b2Shape* shape, bool offset = false);
    RegionPtr createBoxRegion(double x, double y, double width, double height);
    RegionPtr createCircularRegion(double x, double y, double radius);
    void addRegion(const RegionPtr& region);
    void removeRegion(std::int32_t ID);
    RegionPtr getRegion(std::int32_t ID);
    IntTablePtr<RegionPtr> getRegions();
    std::int32_t nextRegionID() const;
    bool isInRegion(const ActorPtr& actor, const RegionPtr& region);
    TerrainPtr createTerrainRegion(double x, double y, b2Shape* shape, bool offset = false, std::int32_t groupID = 1);
    TerrainPtr createBoxTerrainRegion(double x, double y, double width, double height, std::int32_t groupID = 1);
    TerrainPtr createCircularTerrainRegion(double x, double y, double radius, std::int32_t groupID = 1);
    void addTerrainRegion(const TerrainPtr& terrain);
    void removeTerrainRegion(std::int32_t ID);
    TerrainPtr getTerrainRegion(std::int32_t ID);
    IntTablePtr<TerrainPtr> getTerrainRegions();
    std::int32_t nextTerrainRegionID() const;

    // ---- Joints and physics units ----
    static double toPhysicalUnits(double value);
    static double toPixelUnits(double value);
    static b2Vec2& vToPhysicalUnits(b2Vec2& v);
    static b2Vec2& vToPixelUnits(b2Vec2& v);
    void enableGlobalSleeping();
    void disableGlobalSleeping();
    double getPhysicalWidth() const;
    double getPhysicalHeight() const;
    std::int32_t nextJointID() const;
    void addJoint(b2Joint* joint);
    b2Joint* getJoint(std::int32_t ID);
    void destroyJoint(b2Joint* joint);
    b2Joint* createStickJoint(b2Body* one, b2Body* two, std::int32_t jointID = -1, bool collide = false,
                              double damping = 0, double frequency = 0);
    b2Joint* createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2, double y2);
    b2Joint* createHingeJoint(b2Body* one, b2Body* two, const b2Vec2* point, std::int32_t jointID = -1,
                              bool collide = false, bool limit = false, bool motor = false, double lower = 0,
                              double upper = 0, double torque = 0, double speed = 0);
    b2Joint* createSlidingJoint(b2Body* one, b2Body* two, const b2Vec2* direction, std::int32_t jointID = -1,
                                bool collide = false, bool limit = false, bool motor = false, double lower = 0,
                                double upper = 0, double force = 0, double speed = 0);
    void loadJoints();

    // ---- Collisions ----
    void handleCollision(const ActorPtr& actor, const CollisionPtr& event);

    // ---- Window, full screen, shaders, statistics ----
    void onWindowResize(platform::events::Event& event);
    void onWindowRestore();
    void onWindowMaximize();
    void onWindowFullScreen();
    void onKeyDown(platform::events::KeyboardEvent& event);
    bool isInFullScreen() const;
    void setFullScreen(bool value);
    void toggleFullScreen();
    void reloadScreen();
    void setStatsVisible(bool visible);
    void addShader(const PostProcessPtr& pass);
    void clearShaders();
    void resetShaders();
    void toggleShadersForHUD();

    // ---- Instance fields ----
    // View and physics.
    double zoomMultiplier = 1.0;
    bool isHUDZoomable = false;
    std::unique_ptr<b2World> world;
    // The engine's additions around `world`; declared after it so it goes first.
    std::unique_ptr<models::physics::PhysicsWorld> physics;
    double gravityX = 0;
    double gravityY = 0;
    double physicalWidth = 0;
    double physicalHeight = 0;

    // Scene and transitions.
    ScenePtr scene;
    std::int32_t sceneToEnter = 0;
    bool sceneInitialized = false;
    TransitionPtr leave;
    TransitionPtr enter;

    // Display children of the root, bottom to top.
    EngineRoot* root = nullptr;  // non-owning: the root owns the engine
    platform::display::ShapePtr colorLayer;
    platform::display::SpritePtr master;
    LayerPtr hudLayer;
    platform::display::SpritePtr transitionLayer;
    platform::display::SpritePtr debugLayer;
    platform::display::SpritePtr shaderLayer;
    ListPtr<PostProcessPtr> shaders;
    PostProcessPtr shader;
    std::shared_ptr<platform::display::DisplayObject> maskLayer;
    GPtr g;
    std::shared_ptr<StatsOverlay> stats;

    // Scene content (per scene: made by loadScene, null after cleanup).
    IntTablePtr<GroupPtr> groups;
    StringTablePtr<GroupPtr> reverseGroups;
    IntTablePtr<ActorPtr> allActors;
    std::int32_t nextID = 0;
    IntTablePtr<platform::display::SpritePtr> actorsPerLayer;
    IntTablePtr<ListPtr<ActorPtr>> actorsOfType;
    IntTablePtr<ListPtr<ActorPtr>> recycledActorsOfType;
    ListPtr<ActorPtr> actorsToCreate;
    ListPtr<DeferredActorPtr> actorsToCreateInNextScene;
    IntTablePtr<RegularLayerPtr> layers;
    StringTablePtr<RegularLayerPtr> layersByName;
    ListPtr<LayerPtr> interactiveLayers;
    ListPtr<BackgroundLayerPtr> backgroundLayers;
    LayerPtr topLayer;
    LayerPtr bottomLayer;
    LayerPtr middleLayer;
    IntTablePtr<RegularLayerPtr> layersToDraw;
    StringTablePtr<ActorPtr> dynamicTiles;
    ListPtr<TilePtr> animatedTiles;
    IntTablePtr<RegionPtr> regions;
    IntTablePtr<TerrainPtr> terrainRegions;
    IntTablePtr<b2Joint*> joints;
    ActorPtr camera;
    BehaviorManagerPtr behaviors;
    ListPtr<TimedTaskPtr> tasks;
    IntTablePtr<platform::core::Dynamic> collisionPairs;
    ListPtr<ActorPtr> disableCollisionList;
    // The actors recycleActor is running for: a listener that recycles one again is ignored.
    std::vector<const models::Actor*> recyclingNow;

    // Game-wide state (made by begin, kept across scenes).
    platform::core::Dynamic gameAttributes;  // string map
    ListPtr<SoundChannelPtr> channels;
    IntTablePtr<std::int32_t> loadedAtlases;
    IntTablePtr<std::int32_t> atlasesToLoad;
    IntTablePtr<std::int32_t> atlasesToUnload;
    std::int32_t shakeTimer = 0;
    double shakeIntensity = 0.01;
    bool isShaking = false;
    double lastTime = 0;
    double acc = 0;
    double mx = 0;
    double my = 0;
    bool keyPollOccurred = false;
    bool tileUpdated = false;
    bool isFullScreen = false;
    bool ignoreResize = false;

    // Listener lists (per scene).
    platform::core::Dynamic whenKeyPressedListeners;  // string map of lists
    bool hasKeyPressedListeners = false;
    ListenerList whenAnyKeyPressedListeners;
    ListenerList whenAnyKeyReleasedListeners;
    ListenerList whenAnyGamepadPressedListeners;
    ListenerList whenAnyGamepadReleasedListeners;
    ObjectKeyedListenersPtr whenTypeGroupCreatedListeners;
    ObjectKeyedListenersPtr whenTypeGroupDiesListeners;
    platform::core::Dynamic typeGroupPositionListeners;  // int map of lists
    platform::core::Dynamic collisionListeners;          // int map of int maps of lists
    ObjectKeyedListenersPtr soundListeners;
    platform::core::Dynamic channelListeners;  // int map of lists
    ListenerList whenUpdatedListeners;
    ListenerList whenDrawingListeners;
    ListenerList whenMousePressedListeners;
    ListenerList whenMouseReleasedListeners;
    ListenerList whenMouseMovedListeners;
    ListenerList whenMouseDraggedListeners;
    ListenerList whenPausedListeners;
    ListenerList whenSwipedListeners;
    ListenerList whenMTStartListeners;
    ListenerList whenMTDragListeners;
    ListenerList whenMTEndListeners;
    ListenerList whenFocusChangedListeners;
    ListenerList fullscreenListeners;
    ListenerList screenSizeListeners;
    ListenerList gameScaleListeners;
    ListenerList nativeListeners;

    // Every listener list and keyed set new and empty, or all null (hasKeyPressedListeners false).
    void makeListenerLists();
    void dropListenerLists();

private:
    // The constructor's steps before begin, shared with the bare engine.
    void construct(EngineRoot* root);
    // begin's display children, game-wide tables and channels (no game data).
    void buildDisplayAndTables();
    // begin; `asked`: a person asked for this id (--scene), and one the game has no scene for is
    // refused (ProgramOptions::UsageError) rather than replaced by the configured first scene.
    void beginIn(std::int32_t initSceneID, bool asked);
    void attach();
    template <class F>
    void forEachHandler(F&& fn);
    void detach();

    platform::events::Listener enterFrameListener;
    platform::events::Listener activateListener;
    platform::events::Listener deactivateListener;
    platform::events::Listener resizeListener;
    platform::events::Listener windowRestoreListener;
    platform::events::Listener windowMaximizeListener;
    platform::events::Listener windowFullScreenListener;
    std::unique_ptr<EngineDebugDraw> ownedDebugDraw;
    bool attached = false;
    // Handlers of this engine on the stack (a handler may run another: a hold pumps the link).
    int handling = 0;
};

}  // namespace com::quorbel
