// The base of every behaviour and event sheet script and, through its statics, the scripting API
// that every script calls: messages and attributes, game attributes, timed tasks, listeners,
// scenes and transitions, actors and physics, layers and the camera, tiles, sounds, backgrounds,
// images and colour filters, saving, engine control, the web and the outside-service stubs.
//
// Every static and instance operation is also reachable by name through the class registry
// ("com.quorbel.behavior.Script"). The operations live in one file per family (Script.cpp holds
// the object, its statics and the registration; ScriptListeners.cpp, ScriptProperties.cpp,
// ScriptValues.cpp, ScriptScenes.cpp, ScriptActors.cpp, ScriptView.cpp, ScriptTiles.cpp,
// ScriptSounds.cpp, ScriptBackgrounds.cpp, ScriptImages.cpp, ScriptPixels.cpp,
// ScriptImageText.cpp, ScriptFilters.cpp, ScriptSaving.cpp, ScriptEngineControl.cpp,
// ScriptWeb.cpp the families), each registering its members through ScriptRegistration.h.
//
// Failures follow one rule: faults in content are traced with fixed texts and the call goes on
// with a neutral result (null, false, 0, -1, "", an empty list, a 1 x 1 bitmap).
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::utils::motion {
class TweenFloat;
class EasingFunction;
}  // namespace com::quorbel::utils::motion

namespace com::quorbel::behavior {

class Behavior;
using BehaviorPtr = std::shared_ptr<Behavior>;

class Script : public platform::core::Object {
public:
    using Dyn = platform::core::Dynamic;
    using DynArray = platform::core::DynamicArray;

    // ---- Class-wide statics (one State, reset by a game reload) ----
    struct State {
        Engine* engine = nullptr;  // non-owning: the engine's constructor sets it
        ActorPtr lastCreatedActor;
        b2Joint* lastCreatedJoint = nullptr;  // owned by the world
        RegionPtr lastCreatedRegion;
        TerrainPtr lastCreatedTerrainRegion;
        double mpx = 0, mpy = 0, mrx = 0, mry = 0;
        bool imageApiAutoscale = true;
        // Shared scratch values; a reset leaves them as they are.
        b2Vec2 dummyVec{0, 0};
        platform::geom::Rectangle dummyRect{0, 0, 1, 1};
        platform::geom::Point dummyPoint{0, 0};
    };
    static State& state();
    static void resetStatics();
    // The engine every call reaches; null before one exists.
    static Engine* engine() { return state().engine; }

    static constexpr std::int32_t FRONT = 0;
    static constexpr std::int32_t MIDDLE = 1;
    static constexpr std::int32_t BACK = 2;
    static constexpr std::int32_t CHANNELS = 32;
    static constexpr const char* BASE_64_ENCODINGS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr const char* BASE_64_PADDING = "=";

    // ==== The script object, messages, attributes and timers (Script.cpp) ====
    Script() = default;
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // The behaviour that owns this script, held weakly: the behaviour owns the script.
    BehaviorPtr getWrapper() const { return wrapper.lock(); }
    void setWrapper(const BehaviorPtr& behavior) { wrapper = behavior; }
    // The display name of the owning behaviour; "" when it is gone.
    std::string wrapperName() const;

    virtual void forwardMessage(const std::string& message);
    virtual void init();
    virtual void disableThisBehavior();

    std::string toInternalName(const std::string& name) const;
    void clearListeners();

    std::weak_ptr<Behavior> wrapper;
    // Attribute name -> listener list (a Dynamic array of callables).
    std::map<std::string, Dyn> propertyChangeListeners;
    // A callable registered for two attributes -> the two lists (by the callable's identity).
    std::vector<std::pair<Dyn, std::pair<Dyn, Dyn>>> equalityPairs;
    bool checkProperties = false;
    std::map<std::string, std::string> nameMap;
    std::map<std::string, std::shared_ptr<utils::motion::TweenFloat>> attributeTweens;
    bool scriptInit = false;

    static bool sceneHasBehavior(const std::string& behaviorName);
    static void enableBehaviorForScene(const std::string& behaviorName);
    static void disableBehaviorForScene(const std::string& behaviorName);
    static bool isBehaviorEnabledForScene(const std::string& behaviorName);
    static Dyn getValueForScene(const std::string& behaviorName, const std::string& attributeName);
    static void setValueForScene(const std::string& behaviorName, const std::string& attributeName, const Dyn& value);
    static Dyn shoutToScene(const std::string& msg, const Dyn& args);
    static Dyn sayToScene(const std::string& behaviorName, const std::string& msg, const Dyn& args);
    static void setGameAttribute(const std::string& name, const Dyn& value);
    static Dyn getGameAttribute(const std::string& name);
    static TimedTaskPtr runLater(double delay, const Dyn& toExecute, const ActorPtr& actor = nullptr);
    static TimedTaskPtr runPeriodically(double interval, const Dyn& toExecute, const ActorPtr& actor = nullptr);
    static std::int32_t getStepSize();

    // ==== Property-change tracking and number tweens (ScriptProperties.cpp) ====
    void addPropertyChangeListener(const std::string& name, const Dyn& secondName, const Dyn& fn);
    void propertyChanged(const std::string& name, const Dyn& value);
    void tweenNumber(const std::string& name, double toValue, const Dyn& duration = Dyn(1.0),
                     const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);
    void abortTweenNumber(const std::string& name);
    void pauseTweens();
    void unpauseTweens();
    // A dropped script's tweens cancelled and its change listeners emptied (the runtime calls it).
    void dropTweensAndListeners();

    // ==== Value conversion and comparison (ScriptValues.cpp) ====
    // -- section: values --

    // ==== Listener registration (ScriptListeners.cpp) ====
    // -- section: listeners --

    // ==== Scenes and transitions (ScriptScenes.cpp) ====
    // -- section: scenes --

    // ==== Actors, groups, regions and physics (ScriptActors.cpp) ====
    // -- section: actors --
    // Actors: the fourth argument of createActor and createActorInNextScene is a layer ID,
    // of createRecycledActor a layer position (FRONT, MIDDLE, BACK).
    static ActorPtr createActor(const ActorTypePtr& type, double x, double y, std::int32_t layerID);
    static ActorPtr createRecycledActor(const ActorTypePtr& type, double x, double y, std::int32_t layerPosition);
    static ActorPtr createRecycledActorOnLayer(const ActorTypePtr& type, double x, double y,
                                               const RegularLayerPtr& layer);
    static void recycleActor(const ActorPtr& actor);
    static void createActorInNextScene(const ActorTypePtr& type, double x, double y, std::int32_t layerID);
    static ActorPtr getLastCreatedActor();
    static ActorPtr getActor(std::int32_t actorID);
    // The engine's own list of the live actors of the type (by name: a list of them).
    static ListPtr<ActorPtr> getActorsOfType(const ActorTypePtr& type);
    static ActorTypePtr getActorType(std::int32_t typeID);
    static ActorTypePtr getActorTypeByName(const std::string& typeName);
    static std::vector<ActorTypePtr> getAllActorTypes();
    // Groups.
    static GroupPtr getActorGroup(std::int32_t groupID);
    static GroupPtr getGroupByName(const std::string& groupName);
    // Regions; (x, y) is the top-left corner of the region's box.
    static RegionPtr createBoxRegion(double x, double y, double width, double height);
    static RegionPtr createCircularRegion(double x, double y, double radius);
    static RegionPtr getLastCreatedRegion();
    static RegionPtr getRegion(std::int32_t regionID);
    static void removeRegion(std::int32_t regionID);
    static bool isInRegion(const ActorPtr& actor, const RegionPtr& region);
    static std::vector<RegionPtr> getAllRegions();
    static std::vector<ActorPtr> getActorsInRegion(const RegionPtr& region);
    // Physics.
    static void setGravity(double x, double y);
    // The shared dummyVec, holding the world's gravity or, without a world, the last setGravity.
    static b2Vec2& getGravity();
    static void enableContinuousCollisions();
    static double toPhysicalUnits(double value);
    static double toPixelUnits(double value);
    static void makeActorNotPassThroughTerrain(const ActorPtr& actor);
    static void makeActorPassThroughTerrain(const ActorPtr& actor);

    // ==== Layers, camera, screen and input queries (ScriptView.cpp) ====
    // -- section: view --

    // ==== Tiles (ScriptTiles.cpp) ====
    // -- section: tiles --
    // Cells are (row, column); a layer without tiles, or a cell outside it, reads as empty.
    static std::int32_t getTilePosition(const Dyn& axis, double value);
    static TilePtr getTileAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    static bool tileExistsAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    // A null layer tests every interactive layer.
    static bool tileCollisionAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    static std::int32_t getTileIDAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    static std::int32_t getTileColIDAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    static std::string getTileDataAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    static std::int32_t getTilesetIDAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    static TilePtr getTileForCollision(const CollisionPtr& event,
                                       const std::shared_ptr<models::actor::CollisionPoint>& point);
    static std::string getTileDataForCollision(const CollisionPtr& event,
                                               const std::shared_ptr<models::actor::CollisionPoint>& point);
    static void setTileAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer, std::int32_t tilesetID,
                          std::int32_t tileID);
    static void removeTileAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer);
    // The invisible static actor carrying one run-time tile's collision on the physics world.
    static void createDynamicTile(const b2Shape* shape, std::int32_t layerID, double x, double y, double width,
                                  double height);

    // ==== Sounds (ScriptSounds.cpp) ====
    // -- section: sounds --

    // ==== Backgrounds (ScriptBackgrounds.cpp) ====
    // -- section: backgrounds --

    // ==== Images: obtaining and attaching (ScriptImages.cpp) ====
    // -- section: images --

    // ==== Images: pixel operations (ScriptPixels.cpp) ====
    // -- section: pixels --

    // ==== Images: text encoding (ScriptImageText.cpp) ====
    // -- section: imagetext --

    // ==== Colour filters (ScriptFilters.cpp) ====
    // -- section: filters --

    // ==== Saving and game data (ScriptSaving.cpp) ====
    // -- section: saving --

    // ==== Engine control, time and random (ScriptEngineControl.cpp) ====
    // -- section: enginecontrol --

    // ==== URLs, text and outside-service stubs (ScriptWeb.cpp) ====
    // -- section: web --
};

using ScriptPtr = std::shared_ptr<Script>;

}  // namespace com::quorbel::behavior
