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
    // Game attributes and single values kept across runs in named persistent stores. Callbacks
    // (a callable of one bool, or null) run before the call returns. A store name the storage
    // refuses raises a text error naming the call.
    static void saveGame(const std::string& name, const Dyn& onComplete = Dyn());
    static void loadGame(const std::string& name, const Dyn& onComplete = Dyn());
    static void saveData(const std::string& name, const std::string& tag, const Dyn& value,
                         const Dyn& onComplete = Dyn());
    static Dyn loadData(const std::string& name, const std::string& tag, const Dyn& onComplete = Dyn());
    static bool checkData(const std::string& name, const std::string& tag);

    // ==== Engine control, time and random (ScriptEngineControl.cpp) ====
    // -- section: enginecontrol --

    // ==== URLs, text and outside-service stubs (ScriptWeb.cpp) ====
    // -- section: web --
    // Requests complete through a callable taking the completion event (type "complete", target
    // the request, whose `data` is the body); null means defaultURLHandler. Refused addresses
    // trace "Cannot open URL." and never call back.
    static void openURLInBrowser(const std::string& url);
    static void visitURL(const std::string& url, const Dyn& onComplete = Dyn());
    static void postToURL(const std::string& url, const Dyn& data = Dyn(), const Dyn& onComplete = Dyn());
    static void defaultURLHandler(const Dyn& event);
    static std::string convertToPseudoUnicode(const std::string& text);
    static void simpleTweet(const std::string& message, const std::string& link);

    // Outside services of other platforms: nothing is contacted; each gives its fixed result.
    static void newgroundsShowAd();
    static void newgroundsSetMedalPosition(std::int32_t x, std::int32_t y);
    static void newgroundsUnlockMedal(const std::string& medalName);
    static void newgroundsSubmitScore(const std::string& boardName, double value);
    static void newgroundsShowScore(const std::string& boardName);
    static void newgroundsHelper(const Dyn& event);
    static void kongregateInitAPI();
    static void kongregateSubmitStat(const std::string& name, double stat);
    static bool kongregateIsGuest();
    static std::string kongregateGetUsername();
    static std::int32_t kongregateGetUserID();
    static void initGooglePlayGames();
    static void stopGooglePlayGames();
    static bool getGPGConnectionInfo(std::int32_t info);
    static void showGPGAchievements();
    static void showGPGLeaderboards();
    static void showGPGLeaderboard(const std::string& id);
    static void showGPGQuests();
    static void unlockGPGAchievement(const std::string& id);
    static void incrementGPGAchievement(const std::string& id, std::int32_t amount);
    static void submitGPGScore(const std::string& id, std::int32_t amount);
    static void updateGPGEvent(const std::string& id, std::int32_t amount);
    static Dyn getCompletedGPGQuests();
    static void gameCenterInitialize();
    static bool gameCenterIsAuthenticated();
    static std::string gameCenterGetPlayerName();
    static std::string gameCenterGetPlayerID();
    static void gameCenterShowLeaderboard(const std::string& categoryID);
    static void gameCenterShowAchievements();
    static void gameCenterSubmitScore(double score, const std::string& categoryID);
    static void gameCenterSubmitAchievement(const std::string& achievementID, double percent);
    static void gameCenterResetAchievements();
    static void gameCenterShowBanner(const std::string& title, const std::string& message);
    static void showAlert(const std::string& title, const std::string& message);
    static void vibrate(double time = 1);
    static void showKeyboard();
    static void hideKeyboard();
    static void setKeyboardText(const std::string& text);
    static void setIconBadgeNumber(std::int32_t n);
};

using ScriptPtr = std::shared_ptr<Script>;

}  // namespace com::quorbel::behavior
