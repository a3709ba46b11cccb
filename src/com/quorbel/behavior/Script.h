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

class b2Fixture;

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
    // `nameMap` by name, as a map of texts (entries that are not texts are left out).
    Dyn getNameMap() const;
    void setNameMap(const Dyn& value);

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
    // Null 0, bools 1 or 0, numbers themselves, texts read from their start as strtod reads them
    // (NaN when the first character after blanks and a sign is a letter, or nothing is read).
    static double asNumber(const Dyn& value);
    static bool asBoolean(const Dyn& value);
    static bool isPrimitive(const Dyn& value);
    static bool hasValue(const Dyn& value);
    static Dyn getDefaultValue(const Dyn& value);
    // Text order as strcmp, a null text before every other: mode < 0 "before", else "after".
    static bool strCompare(const Dyn& first, const Dyn& second, std::int32_t mode = 0);
    static bool strCompareBefore(const Dyn& first, const Dyn& second);
    static bool strCompareAfter(const Dyn& first, const Dyn& second);
    static bool sameAs(const Dyn& first, const Dyn& second);
    static bool sameAsAny(const Dyn& value, const Dyn& first, const Dyn& second);
    // The group of one party of a collision; `shape` is that party's fixture (physics only).
    GroupPtr internalGetGroup(const ActorPtr& actor, b2Fixture* shape, const CollisionPtr& collision);

    // ==== Listener registration (ScriptListeners.cpp) ====
    // -- section: listeners --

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

    // ==== URLs, text and outside-service stubs (ScriptWeb.cpp) ====
    // -- section: web --
};

using ScriptPtr = std::shared_ptr<Script>;

}  // namespace com::quorbel::behavior
