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
    // The current scene and its sizes; null, -1, "" and 0 while there is none.
    static ScenePtr getScene();
    static std::int32_t getCurrentScene();
    static std::string getCurrentSceneName();
    // The first scene of that exact name in the game's scene list, by ID; -1 (traced) for none.
    static std::int32_t getIDForScene(const std::string& sceneName);
    static std::int32_t getSceneWidth();
    static std::int32_t getSceneHeight();
    static std::int32_t getTileWidth();
    static std::int32_t getTileHeight();
    // Either transition may be null; a request during a running transition is dropped.
    static void switchScene(std::int32_t sceneID, const TransitionPtr& leave = nullptr,
                            const TransitionPtr& enter = nullptr);
    static void reloadCurrentScene(const TransitionPtr& leave = nullptr, const TransitionPtr& enter = nullptr);
    // Transition factories: durations in seconds; a colour is ARGB, opaque black when null. A
    // kind whose class is not registered gives null (traced), and a switch then plays none.
    static TransitionPtr createFadeOut(double duration, const Dyn& color = Dyn());
    static TransitionPtr createFadeIn(double duration, const Dyn& color = Dyn());
    static TransitionPtr createCrossfadeTransition(double duration);
    static TransitionPtr createSlideTransition(double duration, const std::string& direction);
    static TransitionPtr createSlideUpTransition(double duration);
    static TransitionPtr createSlideDownTransition(double duration);
    static TransitionPtr createSlideLeftTransition(double duration);
    static TransitionPtr createSlideRightTransition(double duration);
    static TransitionPtr createPixelizeOut(double duration, const Dyn& color = Dyn());
    static TransitionPtr createPixelizeIn(double duration, const Dyn& color = Dyn());
    static TransitionPtr createBubblesOut(double duration, const Dyn& color = Dyn());
    static TransitionPtr createBubblesIn(double duration, const Dyn& color = Dyn());
    static TransitionPtr createBlindsOut(double duration, const Dyn& color = Dyn());
    static TransitionPtr createBlindsIn(double duration, const Dyn& color = Dyn());
    static TransitionPtr createRectangleOut(double duration, const Dyn& color = Dyn());
    static TransitionPtr createRectangleIn(double duration, const Dyn& color = Dyn());
    static TransitionPtr createCircleOut(double duration, const Dyn& color = Dyn());
    static TransitionPtr createCircleIn(double duration, const Dyn& color = Dyn());

    // ==== Actors, groups, regions and physics (ScriptActors.cpp) ====
    // -- section: actors --

    // ==== Layers, camera, screen and input queries (ScriptView.cpp) ====
    // -- section: view --
    // Layers. A null layer (or one of the wrong kind where a `Layer` is needed) is ignored, and
    // the getters give -1, null or 0. Alpha is set as a fraction and read as a percentage.
    static std::int32_t getTopLayer();
    static std::int32_t getMiddleLayer();
    static std::int32_t getBottomLayer();
    // The layer's `TileLayer` when it is an actor layer; null otherwise.
    static platform::core::ObjectPtr getTileLayerAt(const RegularLayerPtr& layer);
    static std::int32_t getTilesetIDByName(const std::string& name);
    static void setBlendModeForLayer(const RegularLayerPtr& layer, const Dyn& mode);
    static void showTileLayer(const RegularLayerPtr& layer);
    static void hideTileLayer(const RegularLayerPtr& layer);
    // One tween per layer, restarted from the present alpha by every fade.
    static void fadeTileLayerTo(const RegularLayerPtr& layer, double alpha, double duration,
                                const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);
    static double getTileLayerOpacity(const RegularLayerPtr& layer);
    static void setDrawingLayer(const RegularLayerPtr& layer);
    static void setDrawingLayerToActorLayer(const ActorPtr& actor);
    static void setDrawingLayerToSceneLayer();

    // Camera and screen, in scene pixels.
    static ActorPtr getCamera();
    static double getScreenX();
    static double getScreenY();
    static double getScreenXCenter();
    static double getScreenYCenter();
    static void startShakingScreen(double intensity = 0.05, double duration = 0.5);
    static void stopShakingScreen();

    // Keyboard: controls by name; an undefined name gives false and simulates nothing.
    static bool isKeyDown(const std::string& controlName);
    static bool isKeyPressed(const std::string& controlName);
    static bool isKeyReleased(const std::string& controlName);
    static bool isCtrlDown();
    static bool isShiftDown();
    static void simulateKeyPress(const std::string& controlName);
    static void simulateKeyRelease(const std::string& controlName);
    // The character of a printable code as UTF-8; "" for control codes, 127-159 and non-characters.
    static std::string charFromCharCode(std::int32_t code);

    // Mouse, in view pixels at scene scale (the world getters add the view's edge).
    static bool isMouseDown();
    static bool isMousePressed();
    static bool isMouseReleased();
    static double getMouseX();
    static double getMouseY();
    static double getMouseWorldX();
    static double getMouseWorldY();
    static double getMousePressedX();
    static double getMousePressedY();
    static double getMouseReleasedX();
    static double getMouseReleasedY();
    static void showCursor();
    static void hideCursor();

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

    // ==== URLs, text and outside-service stubs (ScriptWeb.cpp) ====
    // -- section: web --
};

using ScriptPtr = std::shared_ptr<Script>;

}  // namespace com::quorbel::behavior
