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
namespace com::quorbel::models {
class Font;
class Sound;
}  // namespace com::quorbel::models

namespace platform::display {
class BitmapData;
}  // namespace platform::display

namespace platform::io {
class ByteArray;
}  // namespace platform::io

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
    // The owning behaviour is there and enabled: a script whose behaviour is gone or disabled
    // does nothing on its listeners.
    bool wrapperEnabled() const;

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
    // The game's own switches: a scene the game data lacks is not entered (which would stop the
    // frame loop); the switch traces "Scene <id> is not in the game data." and the current scene
    // stays. False then.
    static bool switchSceneIfPresent(std::int32_t sceneID, const TransitionPtr& leave = nullptr,
                                     const TransitionPtr& enter = nullptr);
    static void reloadCurrentScene(const TransitionPtr& leave = nullptr, const TransitionPtr& enter = nullptr);
    // switchSceneIfPresent through a fade out and a fade in of `seconds` each, in `color`: the
    // step a scene's own key takes back to the console or its viewer.
    static bool fadeToScene(std::int32_t sceneID, double seconds, const Dyn& color = Dyn());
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
    // Channel numbers outside 0 to 31 reach no channel: the call does nothing or answers 0.
    // Volumes are fractions, fade targets percentages, fade times seconds, positions ms.
    static void mute();
    static void unmute();
    static std::shared_ptr<models::Sound> getSound(std::int32_t id);
    static std::shared_ptr<models::Sound> getSoundByName(const std::string& name);
    // On the lowest-numbered free channel; all busy: traced, nothing interrupted.
    static void playSound(const std::shared_ptr<models::Sound>& sound);
    static void loopSound(const std::shared_ptr<models::Sound>& sound);
    static void playSoundOnChannel(const std::shared_ptr<models::Sound>& sound, std::int32_t channelNum);
    static void loopSoundOnChannel(const std::shared_ptr<models::Sound>& sound, std::int32_t channelNum);
    static void stopSoundOnChannel(std::int32_t channelNum);
    static void pauseSoundOnChannel(std::int32_t channelNum);
    static void resumeSoundOnChannel(std::int32_t channelNum);
    // Value first, channel second.
    static void setVolumeForChannel(double volume, std::int32_t channelNum);
    static void setPanningForChannel(double pan, std::int32_t channelNum);
    static void fadeInSoundOnChannel(std::int32_t channelNum, double time);
    static void fadeOutSoundOnChannel(std::int32_t channelNum, double time);
    static void fadeSoundOnChannel(std::int32_t channelNum, double time, double volume);
    static void stopAllSounds();
    static void setVolumeForAllSounds(double volume);
    static void fadeInForAllSounds(double time);
    static void fadeOutForAllSounds(double time);
    static void fadeForAllSounds(double time, double volume);
    static double getPositionForChannel(std::int32_t channelNum);
    static void setPositionForChannel(std::int32_t channelNum, std::int32_t position);
    static double getSoundLengthForChannel(std::int32_t channelNum);
    static double getSoundLength(const std::shared_ptr<models::Sound>& sound);

    // ==== Backgrounds (ScriptBackgrounds.cpp) ====
    // -- section: backgrounds --
    // color2 -2 (transparent) gives a plain colour; color -2 only clears the colour layer.
    static void setColorBackground(std::int32_t color, std::int32_t color2 = -2);
    // A null layer stands for every background layer.
    static void setScrollSpeedForBackground(const RegularLayerPtr& layer, double xSpeed, double ySpeed);
    static void setScrollFactorForLayer(const RegularLayerPtr& layer, double x, double y);
    static void changeBackground(const RegularLayerPtr& layer, const std::string& backgroundName);
    static void changeBackgroundImage(const RegularLayerPtr& layer,
                                      const std::shared_ptr<platform::display::BitmapData>& image);
    static void addBackground(const std::string& backgroundName, const std::string& layerName, std::int32_t order);
    static void addBackgroundFromImage(const std::shared_ptr<platform::display::BitmapData>& image, bool tiled,
                                       const std::string& layerName, std::int32_t order);
    static void addTileLayer(const std::string& layerName, std::int32_t order);

    // ==== Images: obtaining and attaching (ScriptImages.cpp) ====
    // -- section: images --
    // Bitmaps. Under imageApiAutoscale the sizes are trunc(size x Engine SCALE); a size below 0
    // counts as 0, one above MAX_IMAGE_SIDE raises a text error naming the call.
    static constexpr std::int32_t MAX_IMAGE_SIDE = 16384;
    static std::shared_ptr<platform::display::BitmapData> newImage(std::int32_t width, std::int32_t height);
    static std::shared_ptr<platform::display::BitmapData> getImageForActor(const ActorPtr& actor);
    // "assets/data/" + fileName, decoded anew; null for a missing file or an unsafe name.
    static std::shared_ptr<platform::display::BitmapData> getExternalImage(const std::string& fileName);
    // Downloads and decodes in the background; onComplete(bitmap) runs on the main thread from
    // the main-thread queue. A failed load calls nothing.
    static void loadImageFromURL(const std::string& url, const Dyn& onComplete);
    // Attached images (display wrappers of one bitmap): ordering, attaching, moving, tweens.
    static void setOrderForImage(const Dyn& img, std::int32_t order);
    static std::int32_t getOrderForImage(const Dyn& img);
    static void bringImageBack(const Dyn& img);
    static void bringImageForward(const Dyn& img);
    static void bringImageToBack(const Dyn& img);
    static void bringImagetoFront(const Dyn& img);
    static void attachImageToActor(const Dyn& img, const ActorPtr& actor, std::int32_t x, std::int32_t y,
                                   std::int32_t pos = FRONT);
    static void attachImageToHUD(const Dyn& img, std::int32_t x, std::int32_t y);
    static void attachImageToLayer(const Dyn& img, const LayerPtr& layer, std::int32_t x, std::int32_t y,
                                   std::int32_t pos = FRONT);
    static void removeImage(const Dyn& img);
    static void setXForImage(const Dyn& img, double x);
    static void setYForImage(const Dyn& img, double y);
    static void setOriginForImage(const Dyn& img, double x, double y);
    static void fadeImageTo(const Dyn& img, double alpha, double duration = 1,
                            const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);
    static void growImageTo(const Dyn& img, double scaleX = 1, double scaleY = 1, double duration = 1,
                            const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);
    static void spinImageTo(const Dyn& img, double angle, double duration = 1,
                            const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);
    static void spinImageBy(const Dyn& img, double angle, double duration = 1,
                            const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);
    static void moveImageTo(const Dyn& img, double x, double y, double duration = 1,
                            const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);
    static void moveImageBy(const Dyn& img, double x, double y, double duration = 1,
                            const std::shared_ptr<utils::motion::EasingFunction>& easing = nullptr);

    // ==== Images: pixel operations (ScriptPixels.cpp) ====
    // -- section: pixels --
    // Pixels are straight ARGB; a script colour written into pixels is made opaque. Under
    // `imageApiAutoscale` the marked coordinates are scene pixels (× `Engine.SCALE`, truncated).
    // The script error for a new bitmap with a side beyond MAX_IMAGE_SIDE, naming `call` and the
    // size asked for.
    static void checkImageSide(const char* call, std::int64_t width, std::int64_t height);
    // A new bitmap; a request with a bad corner or size gives 1 x 1 opaque white.
    static std::shared_ptr<platform::display::BitmapData> getSubImage(
        const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x, std::int32_t y, std::int32_t width,
        std::int32_t height);
    // A new bitmap of trunc(size × scale); null for a null img.
    static std::shared_ptr<platform::display::BitmapData> resizeImage(
        const std::shared_ptr<platform::display::BitmapData>& img, double xScale = 1.0, double yScale = 1.0,
        bool smoothing = true);
    // blendMode 10 (normal) composites by a pixel copy; anything else (null too) draws.
    static void drawImageOnImage(const std::shared_ptr<platform::display::BitmapData>& source,
                                 const std::shared_ptr<platform::display::BitmapData>& dest, std::int32_t x,
                                 std::int32_t y, const Dyn& blendMode);
    static void drawTextOnImage(const std::shared_ptr<platform::display::BitmapData>& img, const std::string& text,
                                std::int32_t x, std::int32_t y, const std::shared_ptr<models::Font>& font);
    static void clearImage(const std::shared_ptr<platform::display::BitmapData>& img);
    static void clearImagePartially(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x,
                                    std::int32_t y, std::int32_t width, std::int32_t height);
    // x and y are always bitmap pixels; the part of the mask past dest's edge is left out.
    static void clearImageUsingMask(const std::shared_ptr<platform::display::BitmapData>& dest,
                                    const std::shared_ptr<platform::display::BitmapData>& mask, std::int32_t x,
                                    std::int32_t y);
    static void retainImageUsingMask(const std::shared_ptr<platform::display::BitmapData>& dest,
                                     const std::shared_ptr<platform::display::BitmapData>& mask, std::int32_t x,
                                     std::int32_t y);
    static void fillImage(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t color);
    // filter: any scripting object that is a display filter (a colour-matrix filter).
    static void filterImage(const std::shared_ptr<platform::display::BitmapData>& img, const Dyn& filter);
    static void imageSetPixel(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x, std::int32_t y,
                              std::int32_t color);
    static std::int32_t imageGetPixel(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x,
                                      std::int32_t y);
    static void imageSwapColor(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t orgColor,
                               std::int32_t newColor);
    static void flipImageHorizontal(const std::shared_ptr<platform::display::BitmapData>& img);
    static void flipImageVertical(const std::shared_ptr<platform::display::BitmapData>& img);

    // ==== Images: text encoding (ScriptImageText.cpp) ====
    // -- section: imagetext --
    // Image text: width ";" height ";" Base64 of the pixel bytes (A, R, G, B per pixel, rows top
    // to bottom), in bitmap pixels whatever the scale.
    static std::string toBase64(const std::shared_ptr<platform::io::ByteArray>& bytes);
    // A character outside the alphabet raises a text error naming its position.
    static std::shared_ptr<platform::io::ByteArray> fromBase64(const std::string& text);
    static std::string imageToText(const std::shared_ptr<platform::display::BitmapData>& img);
    // Sizes are checked against the decoded bytes before any pixel is allocated: too few bytes
    // (or a negative size) raise the end-of-data error.
    static std::shared_ptr<platform::display::BitmapData> imageFromText(const std::string& text);

    // ==== Colour filters (ScriptFilters.cpp) ====
    // -- section: filters --
    // Colour-matrix filters, a new one on every call; amounts in percent except the tint's fraction.
    static platform::display::BitmapFilterPtr createTintFilter(std::int32_t color, double amount = 1);
    static platform::display::BitmapFilterPtr createHueFilter(double degrees);
    static platform::display::BitmapFilterPtr createSaturationFilter(double amount);
    static platform::display::BitmapFilterPtr createBrightnessFilter(double amount);
    static platform::display::BitmapFilterPtr createGrayscaleFilter();
    static platform::display::BitmapFilterPtr createSepiaFilter();
    static platform::display::BitmapFilterPtr createNegativeFilter();
    // Filters on an attached image's bitmap.
    static void setFilterForImage(const Dyn& img, const platform::display::BitmapFilterPtr& filter);
    static void clearFiltersForImage(const Dyn& img);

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
