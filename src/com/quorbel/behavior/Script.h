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
namespace com::quorbel::models {
class Font;
}
namespace platform::display {
class BitmapData;
}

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
    // Each appends fn to one list (keyed lists made on first use); an ActorScript's registration
    // is also recorded with its own actor, which takes it out again when it dies or is recycled.
    // No guard is added: fn runs whether or not its behaviour is enabled.
    void addWhenCreatedListener(const ActorPtr& actor, const Dyn& fn);
    void addWhenKilledListener(const ActorPtr& actor, const Dyn& fn);
    // A null actor: the own actor of an ActorScript, the scene for any other script.
    void addWhenUpdatedListener(const ActorPtr& actor, const Dyn& fn);
    void addWhenDrawingListener(const ActorPtr& actor, const Dyn& fn);
    void addActorEntersRegionListener(const RegionPtr& region, const Dyn& fn);
    void addActorExitsRegionListener(const RegionPtr& region, const Dyn& fn);
    void addActorPositionListener(const ActorPtr& actor, const Dyn& fn);
    // key: an actor type's ID, or a group's ID + 1000000.
    void addActorTypeGroupPositionListener(std::int32_t key, const Dyn& fn);
    void addSwipeListener(const Dyn& fn);
    void addKeyStateListener(const std::string& controlName, const Dyn& fn);
    void addAnyKeyPressedListener(const Dyn& fn);
    void addAnyKeyReleasedListener(const Dyn& fn);
    void addAnyGamepadPressedListener(const Dyn& fn);
    void addAnyGamepadReleasedListener(const Dyn& fn);
    void addMousePressedListener(const Dyn& fn);
    void addMouseReleasedListener(const Dyn& fn);
    void addMouseMovedListener(const Dyn& fn);
    void addMouseDraggedListener(const Dyn& fn);
    void addMouseOverActorListener(const ActorPtr& actor, const Dyn& fn);
    void addCollisionListener(const ActorPtr& actor, const Dyn& fn);
    void addSceneCollisionListener(std::int32_t keyA, std::int32_t keyB, const Dyn& fn);
    // typeOrGroup: an ActorType or a Group; anything else registers nothing.
    void addWhenTypeGroupCreatedListener(const platform::core::ObjectPtr& typeOrGroup, const Dyn& fn);
    void addWhenTypeGroupKilledListener(const platform::core::ObjectPtr& typeOrGroup, const Dyn& fn);
    // target: a Sound resource, or a channel number 0 to CHANNELS - 1.
    void addSoundListener(const Dyn& target, const Dyn& fn);
    void addFocusChangeListener(const Dyn& fn);
    void addPauseListener(const Dyn& fn);
    void addFullscreenListener(const Dyn& fn);
    void addGameScaleListener(const Dyn& fn);
    void addScreenSizeListener(const Dyn& fn);
    // Native-service listeners: not recorded with any actor.
    void addMobileKeyboardListener(std::int32_t type, const Dyn& fn);
    void addMobileAdListener(std::int32_t type, const Dyn& fn);
    void addGameCenterListener(std::int32_t type, const Dyn& fn);
    // Multi-touch is not delivered on this platform: these register nothing.
    void addMultiTouchStartListener(const Dyn& fn);
    void addMultiTouchMoveListener(const Dyn& fn);
    void addMultiTouchEndListener(const Dyn& fn);

    // ==== Scenes and transitions (ScriptScenes.cpp) ====
    // -- section: scenes --

    // ==== Actors, groups, regions and physics (ScriptActors.cpp) ====
    // -- section: actors --

    // ==== Layers, camera, screen and input queries (ScriptView.cpp) ====
    // -- section: view --

    // ==== Tiles (ScriptTiles.cpp) ====
    // -- section: tiles --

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
    // Thin layers over the engine's fields and operations; each gives its neutral result (null,
    // false, 0) while there is no engine.
    static std::shared_ptr<models::Font> getFont(std::int32_t fontID);
    // Ignored while a transition runs; pauses every actor and tells the pause listeners.
    static void pause();
    static void unpause();
    // Only the engine's pause flag: no actor, no listener; works during a transition too.
    static void pauseAll();
    static void unpauseAll();
    static void toggleFullScreen();
    // Scene pixels.
    static std::int32_t getScreenWidth();
    static std::int32_t getScreenHeight();
    // Window pixels (the stage's drawing area).
    static std::int32_t getStageWidth();
    static std::int32_t getStageHeight();
    // The stage's last drawn frame as a new bitmap the caller owns; 1 x 1 opaque white without
    // a stage.
    static std::shared_ptr<platform::display::BitmapData> captureScreenshot();
    // Note the order: top, left, bottom, right. Each cut toward zero; negative values shrink.
    static void setOffscreenTolerance(double top, double left, double bottom, double right);
    static bool isTransitioning();
    // Stored only: nothing in the step reads it.
    static void setTimeScale(double scale);
    // [0, 1).
    static double randomFloat();
    // [smaller, larger) whichever order the bounds come in; equal bounds give that bound.
    static double randomFloatBetween(double low, double high);
    // Both bounds included, either order; computed in 64 bits so the full int range works.
    static std::int32_t randomInt(std::int32_t low, std::int32_t high);
    // Queued for the next scene load, which loads (or unloads) them.
    static void loadAtlas(std::int32_t atlasID);
    static void unloadAtlas(std::int32_t atlasID);
    static bool atlasIsLoaded(std::int32_t atlasID);
    static void enableDebugDrawing();
    static void disableDebugDrawing();
    static std::string gameURL();
    // Ends the process at once with status 0; nothing is saved or cleaned up.
    [[noreturn]] static void exitGame();

    // ==== URLs, text and outside-service stubs (ScriptWeb.cpp) ====
    // -- section: web --
};

using ScriptPtr = std::shared_ptr<Script>;

}  // namespace com::quorbel::behavior
