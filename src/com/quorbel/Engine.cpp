// Construction, the scene lifecycle (load, clean-up, switch and hand-over), the game reload's
// reset, and the class's registration by name.
// Sections: statics · construction · scenes · switches · by name
#include "com/quorbel/Engine.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/EngineData.h"
#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/StatsOverlay.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/event/EventMaster.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/GLUtil.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/ActorInstance.h"
#include "com/quorbel/models/DeferredActor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/app/ProgramOptions.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Process.h"
#include "platform/core/ScriptError.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/time/Timer.h"

#include <box2d/box2d.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace com::quorbel {

// --- statics ---

Engine::State& Engine::state() {
    // Built on the first call, so code that runs during static initialisation can use it whatever
    // the order of the source files.
    static State s;
    return s;
}

namespace {

// An object the engine points at without owning it, as the scripting world sees it: shared when
// someone shares it, else by address (an engine still in its constructor, a stage on the stack),
// as the registry binds methods of objects no one shares.
template <class T>
platform::core::Dynamic objectOf(T* p) {
    // A null pointer becomes the empty value, so scripts can test for a missing engine, stage or
    // root.
    if (!p) return {};
    if (auto owned = p->weak_from_this().lock()) return platform::core::Dynamic(owned);
    using platform::core::Object;
    // Shares ownership of nothing: the pointer is usable but has no owner, so releasing the value
    // never deletes the object, and holding it does not keep the object alive. A script that
    // stores such a value must not use it after the object has gone.
    return platform::core::Dynamic(std::shared_ptr<Object>(std::shared_ptr<Object>(), p));
}

// What points at an engine that goes: the statics, its debug drawer, its channels (which may
// outlive it in scripts).
void forget(Engine& e) {
    // Each pointer is compared before it is cleared, because a newer engine may already have put
    // itself into the statics while the old one was still alive; that one's entries must stay.
    auto& s = Engine::state();
    if (s.engine == &e) s.engine = nullptr;
    // The drawer is the engine's own when it draws into the engine's debug layer.
    if (s.debugDrawer && e.debugLayer && s.debugDrawer->graphics == e.debugLayer->getGraphics().get()) {
        s.debugDrawer = nullptr;
    }
    if (behavior::Script::state().engine == &e) behavior::Script::state().engine = nullptr;
    if (e.channels) {
        for (const auto& channel : e.channels->items) {
            if (channel && channel->engine == &e) channel->engine = nullptr;
        }
    }
}

}  // namespace

void Engine::resetStatics() {
    // Order matters: shutdown() reaches the stage through this state to take its listeners off, so
    // it has to finish before the members are cleared. The members named in the call below keep
    // their values; a new one that must outlive a reload has to join that list.
    auto& s = state();
    // The old engine is dropped by the reload, not torn down by it: it must fall silent first.
    if (s.engine) s.engine->shutdown();
    platform::core::resetKeeping(s, &State::limitCameraToScene, &State::inFocus, &State::DOODAD,
                                 &State::INTERNAL_SHIFT, &State::INTERNAL_CTRL, &State::isIPhoneX,
                                 &State::isIPhoneXMax, &State::isIPhoneXR);
    s.ngID = "";
    s.ngKey = "";
    // A new event master, so that listeners registered with the old one do not carry over into the
    // reloaded game.
    s.events = std::make_shared<event::EventMaster>();
}

// Assigns into the existing object instead of replacing it, because the registration by name holds
// the addresses of its fields. Unlike resetStatics() it does not shut the current engine down; it
// just lets go of the pointer.
void Engine::resetAllStatics() { state() = State{}; }

// --- construction ---

Engine::Engine(EngineRoot* root) {
    // Needs a root, although construct() itself accepts null: the first scene is asked of it
    // below. The handlers go on before the scene loads because a failed load takes the frame
    // handler off again; attached afterwards, it would go back on and run without a scene.
    construct(root);
    attach();
    try {
        // The root knows what the program was started to show (the command line's --scene);
        // a scene the user asked for that the game lacks is a usage error.
        beginIn(root->firstScene(), root->firstSceneAsked());
    } catch (...) {
        // No destructor runs for a constructor that throws: nothing may keep pointing here.
        detach();
        forget(*this);
        throw;
    }
}

// Builds an engine with its display and tables but no game data, input set-up, scene or stage
// handlers. A null root is accepted: the layers are then made without being added anywhere, and
// the screen and scene sizes keep their values.
Engine::Engine(EngineRoot* root, Bare) {
    construct(root);
    buildDisplayAndTables();
}

Engine::~Engine() {
    // Detached first, while `root` and the static stage still lead to the objects that hold the
    // listeners. These capture a plain `this`, so one left behind would call into a destroyed
    // engine.
    detach();
    forget(*this);
}

// The part common to both constructors: flags, root, statics and screen scale. The layers and
// tables do not exist yet when it returns; beginIn() or buildDisplayAndTables() makes them.
void Engine::construct(EngineRoot* rootObject) {
    ignoreResize = false;
    isFullScreen = false;
    keyPollOccurred = false;
    sceneInitialized = false;
    isHUDZoomable = false;
    zoomMultiplier = 1.0;
    graphics::GLUtil::initialize();
    // Stays null where post-processing is not supported, and buildDisplay() then leaves the layer
    // out.
    if (graphics::shaders::PostProcess::isSupported()) shaderLayer = std::make_shared<platform::display::Sprite>();
    root = rootObject;
    if (root) {
        // The engine reads the mouse itself; display objects take no mouse input.
        root->setMouseEnabled(false);
        root->setMouseChildren(false);
    }
    auto& s = state();
    // The setting can switch debug drawing on but not off: a DEBUG_DRAW that is already true stays
    // true when the configuration says false.
    if (Config::state().debugDraw) s.DEBUG_DRAW = true;
    // Published before anything is loaded, so that code run during the scene's load, starting
    // scripts included, already finds this engine.
    s.engine = this;
    behavior::Script::state().engine = this;
    // The root has asked for the configured mode; a window that refused it starts the engine windowed.
    isFullScreen = Config::state().startInFullScreen && !(root && root->getWindow() && !root->isWindowFullScreen());
    if (root) {
        // The zoomed and unzoomed scales start out equal, both taken from the root. The offsets
        // below are truncated toward zero, so a root at 12.7 gives 12.
        s.unzoomedScaleX = s.screenScaleX = root->getScaleX();
        s.unzoomedScaleY = s.screenScaleY = root->getScaleY();
        s.screenOffsetX = static_cast<std::int32_t>(root->getX());
        s.screenOffsetY = static_cast<std::int32_t>(root->getY());
    }
    // Mode 1 runs the game without a Box2D world: loadScene() then skips initPhysics() and `world`
    // stays null, which cleanup() allows for.
    s.NO_PHYSICS = Config::state().physicsMode == 1;
}

namespace {

// These tables serve as sets: each id is stored with itself as the value, and the code here reads
// just the keys.
void makeAtlasTables(Engine& e) {
    e.loadedAtlases = std::make_shared<utils::IntTable<std::int32_t>>();
    e.atlasesToLoad = std::make_shared<utils::IntTable<std::int32_t>>();
    e.atlasesToUnload = std::make_shared<utils::IntTable<std::int32_t>>();
}

// The logical screen size as the root's screen set-up left it (truncated toward zero).
void setScreenSize(Engine& e) {
    // Without a root the previous sizes stay as they are.
    if (!e.root) return;
    const double w = e.root->getLogicalWidth();
    const double h = e.root->getLogicalHeight();
    auto& s = Engine::state();
    s.screenWidth = static_cast<std::int32_t>(w);
    s.screenHeight = static_cast<std::int32_t>(h);
    // Halved before truncation: a width of 481 gives 240.5 and so 240.
    s.screenWidthHalf = static_cast<std::int32_t>(0.5 * w);
    s.screenHeightHalf = static_cast<std::int32_t>(0.5 * h);
}

void setSceneSizeToScreen(Engine& e) {
    if (!e.root) return;
    auto& s = Engine::state();
    s.sceneWidth = static_cast<std::int32_t>(e.root->getLogicalWidth());
    s.sceneHeight = static_cast<std::int32_t>(e.root->getLogicalHeight());
}

void resetViewState(Engine& e) {
    e.g = std::make_shared<graphics::G>();
    e.tileUpdated = false;
    e.shakeTimer = 0;
    e.shakeIntensity = 0.01;
    e.isShaking = false;
    // With both transitions gone isTransitioning() is false, so the first switchScene() is not
    // turned away.
    e.leave = nullptr;
    e.enter = nullptr;
    e.acc = 0;
}

// Bottom to top: colour background, scene layers, HUD, transition overlays, physics debug
// drawing, post-processing output, and the root's mask last.
void buildDisplay(Engine& e) {
    using platform::display::Shape;
    using platform::display::Sprite;
    // The layers are made even without a root, so code that draws into them does not have to test
    // for one; just the adding is skipped.
    e.colorLayer = std::make_shared<Shape>();
    e.master = std::make_shared<Sprite>();
    e.hudLayer = std::make_shared<models::scene::Layer>(-1, "__hud__", -1, 0.0, 0.0, 1.0,
                                                        platform::display::BlendMode::NORMAL, nullptr);
    e.transitionLayer = std::make_shared<Sprite>();
    e.debugLayer = std::make_shared<Sprite>();
    if (!e.root) return;
    // Each child is added on top of those before it, so the order of these calls is the stacking
    // order. A layer inserted in the wrong place would cover the HUD or escape the mask.
    e.root->addChild(e.colorLayer);
    e.root->addChild(e.master);
    e.root->addChild(e.hudLayer);
    e.root->addChild(e.transitionLayer);
    e.root->addChild(e.debugLayer);
    if (e.shaderLayer) e.root->addChild(e.shaderLayer);
    if (auto mask = e.root->getMaskLayer()) e.root->addChild(mask);
}

// These two belong to the game, not to a scene: cleanup() leaves them alone, which is how game
// attributes and actors queued for the next scene get across a switch.
void makeGameTables(Engine& e) {
    e.actorsToCreateInNextScene = std::make_shared<utils::ObjectList<DeferredActorPtr>>();
    e.gameAttributes = platform::core::Dynamic::map();
}

void openChannels(Engine& e) {
    e.channels = std::make_shared<utils::ObjectList<SoundChannelPtr>>();
    // Makes 32 channels, numbered 0 to 31. Each is given a plain pointer to this engine, which
    // forget() clears because scripts may hold a channel for longer than the engine lives.
    for (std::int32_t n = 0; n < 32; ++n) e.channels->push(std::make_shared<models::SoundChannel>(&e, n));
}

}  // namespace

// The bare engine's counterpart of the set-up in beginIn(), without input, game data, statistics
// and scene. A table or layer added to one of the two sequences is usually needed in the other.
void Engine::buildDisplayAndTables() {
    makeAtlasTables(*this);
    setScreenSize(*this);
    resetViewState(*this);
    setSceneSizeToScreen(*this);
    buildDisplay(*this);
    makeGameTables(*this);
    openChannels(*this);
}

// Each stage and window handler with what it listens on; attach and detach walk the same list.
template <class F>
void Engine::forEachHandler(F&& fn) {
    using platform::app::Window;
    using platform::events::Event;
    // Either side may be missing, and its handlers are then left out.
    if (auto* stage = state().stage) {
        fn(*stage, Event::ENTER_FRAME, enterFrameListener);
        fn(*stage, Event::DEACTIVATE, deactivateListener);
        fn(*stage, Event::ACTIVATE, activateListener);
        fn(*stage, Event::RESIZE, resizeListener);
    }
    // The window is looked up through `root` on each walk, so `root` must still lead to the same
    // window when detach() runs, or the window handlers stay behind.
    if (Window* window = root ? root->getWindow() : nullptr) {
        fn(*window, Window::RESTORE, windowRestoreListener);
        fn(*window, Window::MAXIMIZE, windowMaximizeListener);
        fn(*window, Window::FULL_SCREEN, windowFullScreenListener);
    }
}

void Engine::attach() {
    // The flag makes a second call do nothing, so no handler is registered twice and run twice per
    // event.
    if (attached) return;
    using platform::events::Event;
    using platform::events::makeListener;
    // The listeners are made once and kept, because removal has to name the same objects that were
    // added. After a detach() the next attach() uses them again.
    if (!enterFrameListener) {
        // Each handler counts itself while it runs, so a game reload asked for inside one waits
        // until it has returned (isHandling).
        const auto counted = [this](auto handler) {
            return makeListener([this, handler](Event& e) {
                // A guard object rather than a plain decrement after the call, so the count falls
                // even when the handler throws. It is a count and not a flag because handlers can
                // nest: a resize raised inside the frame handler takes it from 0 to 1 to 2, and it
                // is back at 0 when the outer one returns.
                struct Count {
                    int& n;
                    explicit Count(int& n) : n(n) { ++n; }
                    ~Count() { --n; }
                } count{handling};
                handler(e);
            });
        };
        enterFrameListener = counted([this](Event& e) { onUpdate(e); });
        deactivateListener = counted([this](Event& e) { onFocusLost(e); });
        activateListener = counted([this](Event& e) { onFocus(e); });
        resizeListener = counted([this](Event& e) { onWindowResize(e); });
        windowRestoreListener = counted([this](Event&) { onWindowRestore(); });
        windowMaximizeListener = counted([this](Event&) { onWindowMaximize(); });
        windowFullScreenListener = counted([this](Event&) { onWindowFullScreen(); });
    }
    // Priority 0: the frame runs after the application's event pump (priority 1000).
    forEachHandler([](platform::events::EventDispatcher& on, const char* type, const platform::events::Listener& l) {
        on.addEventListener(type, l);
    });
    attached = true;
}

// From the stage the engine's state names now: a reload detaches before it clears the stage.
void Engine::detach() {
    // Makes repeated calls harmless: shutdown() detaches, and the destructor does so again.
    if (!attached) return;
    forEachHandler([](platform::events::EventDispatcher& on, const char* type, const platform::events::Listener& l) {
        on.removeEventListener(type, l);
    });
    attached = false;
}

// Starts without checking the id: an unknown scene falls back to the configured first scene in
// loadScene(). The usage error is kept for an id the user asked for.
void Engine::begin(std::int32_t initSceneID) { beginIn(initSceneID, false); }

// Sets up input, game data, display, tables and channels, and loads the scene last, because
// loading it already starts scripts that may use the rest. With `asked` set, an id the game lacks
// throws before the display is built.
void Engine::beginIn(std::int32_t initSceneID, bool asked) {
    auto& s = state();
    const auto& config = Config::state();
    // With an empty table of loaded atlases, the first updateAtlases() finds none loaded yet and
    // requests each one it keeps.
    makeAtlasTables(*this);
    Input::enable();
    Input::define(s.INTERNAL_SHIFT, {16});
    Input::define(s.INTERNAL_CTRL, {17});
    s.landscape = config.landscape;
    setScreenSize(*this);
    // Must come before the model is read: the scenes, atlases and starting attributes used below
    // come from it.
    EngineData::loadGame();
    auto& model = models::GameModel::get();
    if (asked) {
        const auto found = model.scenes.find(initSceneID);
        // An id whose entry is null counts as missing, and the listing below leaves such entries
        // out too.
        if (found == model.scenes.end() || !found->second) {
            std::string ids;
            int listed = 0;
            for (const auto& [id, scene] : model.scenes) {
                if (!scene) continue;
                // Lists at most 20 ids, and the 21st turns into ", ...". For a game with scenes 0,
                // 3 and 7, asking for 5 gives "--scene 5: the game has no scene 5 (its scenes: 0,
                // 3, 7)".
                if (++listed > 20) {
                    ids += ", ...";
                    break;
                }
                ids += (ids.empty() ? "" : ", ") + std::to_string(id);
            }
            throw platform::app::ProgramOptions::UsageError(
                "--scene " + std::to_string(initSceneID) + ": the game has no scene " + std::to_string(initSceneID) +
                (ids.empty() ? std::string(" (it has no scenes)") : " (its scenes: " + ids + ")"));
        }
    }
    for (const auto& [id, atlas] : model.atlases) {
        // Queued rather than loaded here: loadScene() merges the queue with the first scene's own
        // needs and loads them together.
        if (atlas && atlas->active) atlasesToLoad->set(id, id);
    }
    resetViewState(*this);
    s.started = true;
    s.cameraX = s.cameraY = 0;
    lastTime = std::floor(platform::time::Timer::getTimer());
    setSceneSizeToScreen(*this);
    buildDisplay(*this);
    makeGameTables(*this);
    setStatsVisible(config.showConsole);
    // Copied entry by entry into the engine's own map, which makeGameTables() has just created, so
    // setting an attribute during play does not replace the model's starting entry.
    if (const auto initial = model.gameAttributes.getMap()) {
        for (const auto& [name, value] : *initial) gameAttributes.set(name, value);
    }
    openChannels(*this);
    // Holds the id that was asked for; when loadScene() falls back to another scene, this is not
    // changed.
    sceneToEnter = initSceneID;
    loadScene(initSceneID);
    // A scene that could not be built leaves the engine stopped, not running an empty scene.
    sceneInitialized = scene != nullptr;
}

// --- scenes ---

namespace {

// loadScene's first tables, made before the scene is looked up: a scene that cannot be found
// leaves only these.
void makeStepTables(Engine& e) {
    auto& s = Engine::state();
    e.collisionPairs = std::make_shared<utils::IntTable<platform::core::Dynamic>>();
    s.paddingTop = s.paddingLeft = s.paddingBottom = s.paddingRight = 0;
    e.tasks = std::make_shared<utils::ObjectList<TimedTaskPtr>>();
}

// The groups (the game's, then -2 "Regions", which replaces a game group of that id or name),
// the actor, region and tile tables and every listener list.
void makeContentTables(Engine& e) {
    e.groups = std::make_shared<utils::IntTable<GroupPtr>>();
    e.reverseGroups = std::make_shared<utils::StringTable<GroupPtr>>();
    // Looks at the instance instead of calling get(), because makeSceneTables() can be called by
    // name with no game model present; the scene then gets the "Regions" group alone.
    if (models::GameModel::state().instance) {
        for (const auto& def : models::GameModel::get().groups) {
            // New group objects for each scene, so nothing changed on a group in the last scene
            // carries over.
            auto group = std::make_shared<models::actor::Group>(def.ID, def.name);
            e.groups->set(def.ID, group);
            e.reverseGroups->set(def.name, group);
        }
    }
    auto regionsGroup = std::make_shared<models::actor::Group>(models::GameModel::REGION_ID, "Regions");
    e.groups->set(regionsGroup->ID, regionsGroup);
    e.reverseGroups->set(regionsGroup->name, regionsGroup);
    e.disableCollisionList = std::make_shared<utils::ObjectList<ActorPtr>>();
    e.actorsOfType = std::make_shared<utils::IntTable<ListPtr<ActorPtr>>>();
    e.recycledActorsOfType = std::make_shared<utils::IntTable<ListPtr<ActorPtr>>>();
    e.regions = std::make_shared<utils::IntTable<RegionPtr>>();
    e.terrainRegions = std::make_shared<utils::IntTable<TerrainPtr>>();
    // The joints belong to the Box2D world and this table merely points at them, so an entry must
    // not be used once the world has destroyed its joint.
    e.joints = std::make_shared<utils::IntTable<b2Joint*>>();
    e.dynamicTiles = std::make_shared<utils::StringTable<ActorPtr>>();
    e.animatedTiles = std::make_shared<utils::ObjectList<TilePtr>>();
    e.allActors = std::make_shared<utils::IntTable<ActorPtr>>();
    // Numbering starts again at 0 together with the empty actor table, so an id kept from an
    // earlier scene may name a different actor in this one.
    e.nextID = 0;
    e.actorsPerLayer = std::make_shared<utils::IntTable<platform::display::SpritePtr>>();
    e.makeListenerLists();
}

}  // namespace

// Makes both groups of tables in one call. loadScene() calls the two parts separately, because it
// looks the scene up and loads it in between.
void Engine::makeSceneTables() {
    makeStepTables(*this);
    makeContentTables(*this);
}

namespace {
// The engine's plain listener lists, in declaration order; keyed sets are named where they are made.
constexpr ListenerList Engine::* PLAIN_LISTS[] = {
    &Engine::whenAnyKeyPressedListeners, &Engine::whenAnyKeyReleasedListeners,
    &Engine::whenAnyGamepadPressedListeners, &Engine::whenAnyGamepadReleasedListeners,
    &Engine::whenUpdatedListeners,       &Engine::whenDrawingListeners,
    &Engine::whenMousePressedListeners,  &Engine::whenMouseReleasedListeners,
    &Engine::whenMouseMovedListeners,    &Engine::whenMouseDraggedListeners,
    &Engine::whenPausedListeners,        &Engine::whenSwipedListeners,
    &Engine::whenMTStartListeners,       &Engine::whenMTDragListeners,
    &Engine::whenMTEndListeners,         &Engine::whenFocusChangedListeners,
    &Engine::fullscreenListeners,        &Engine::screenSizeListeners,
    &Engine::gameScaleListeners,         &Engine::nativeListeners};
}  // namespace

void Engine::makeListenerLists() {
    using platform::core::Dynamic;
    whenKeyPressedListeners = Dynamic::map();
    // Belongs to the map above: the two are reset together here and in dropListenerLists(), so the
    // flag does not speak for listeners that are gone.
    hasKeyPressedListeners = false;
    // Walks the shared table of member pointers. A new plain list needs just its entry in
    // PLAIN_LISTS to be both made and dropped; a keyed set needs a line of its own in this method
    // and in dropListenerLists().
    for (auto list : PLAIN_LISTS) this->*list = Dynamic::array();
    whenTypeGroupCreatedListeners = std::make_shared<ObjectKeyedListeners>();
    whenTypeGroupDiesListeners = std::make_shared<ObjectKeyedListeners>();
    soundListeners = std::make_shared<ObjectKeyedListeners>();
    typeGroupPositionListeners = Dynamic::intMap();
    collisionListeners = Dynamic::intMap();
    channelListeners = Dynamic::intMap();
}

// Sets the lists to null rather than emptying them, which lets go of the old scene's callbacks.
// Until makeListenerLists() runs again, as it does in the next loadScene(), there is no list to
// add a listener to.
void Engine::dropListenerLists() {
    whenKeyPressedListeners = nullptr;
    hasKeyPressedListeners = false;
    for (auto list : PLAIN_LISTS) this->*list = nullptr;
    whenTypeGroupCreatedListeners = nullptr;
    whenTypeGroupDiesListeners = nullptr;
    soundListeners = nullptr;
    typeGroupPositionListeners = nullptr;
    collisionListeners = nullptr;
    channelListeners = nullptr;
}

namespace {

std::string sceneError(std::int32_t id) { return "Could not load scene: " + std::to_string(id); }

// The atlases the scene needs, kept or loaded, and the others unloaded before any is loaded, so
// their graphics go first. An id queued both to load and to unload is not kept.
void updateAtlases(Engine& e) {
    // An example: atlases 1, 2 and 3 are loaded, 3 is marked for all scenes, the scene names 2 and
    // 4, 5 is queued to load and 2 to unload. `keep` grows from {3} to {2, 3, 4} to {2, 3, 4, 5}
    // and then loses 2. So 1 and 2 are unloaded, 4 and 5 are loaded, and 3 is not touched.
    const auto& model = models::GameModel::get();
    std::set<std::int32_t> keep;
    // A scene that retains atlases keeps whatever is loaded, and its own atlas list is not read in
    // this branch; further atlases come in through the queue.
    if (e.scene->retainsAtlases) {
        for (const auto& [id, loaded] : *e.loadedAtlases) keep.insert(id);
    } else {
        for (const auto& [id, loaded] : *e.loadedAtlases) {
            auto atlas = model.atlases.find(id);
            if (atlas != model.atlases.end() && atlas->second && atlas->second->allScenes) keep.insert(id);
        }
        keep.insert(e.scene->atlases.begin(), e.scene->atlases.end());
    }
    for (const auto& [id, queued] : *e.atlasesToLoad) keep.insert(id);
    // Comes after the three sources have been merged, so a request to unload beats the scene's
    // list, the all-scenes mark and a request to load.
    for (const auto& [id, queued] : *e.atlasesToUnload) keep.erase(id);

    // Collected first, because removing entries from loadedAtlases while walking it would disturb
    // the walk.
    std::vector<std::int32_t> unload;
    for (const auto& [id, loaded] : *e.loadedAtlases) {
        if (!keep.contains(id)) unload.push_back(id);
    }
    for (std::int32_t id : unload) {
        EngineData::unloadAtlas(id);
        e.loadedAtlases->remove(id);
    }
    for (std::int32_t id : keep) {
        if (e.loadedAtlases->has(id)) continue;
        EngineData::loadAtlas(id);
        e.loadedAtlases->set(id, id);
    }
    // The requests are used up: they count for one scene change and must be queued again for the
    // next.
    e.atlasesToLoad = std::make_shared<utils::IntTable<std::int32_t>>();
    e.atlasesToUnload = std::make_shared<utils::IntTable<std::int32_t>>();
}

}  // namespace

// Builds a scene in order: tables, lookup, the scene's own data, atlases, physics, content, then
// scripts. It does not take down the scene before it; enterScene() calls cleanup() first. Success
// is read from `scene`, which is null after a failure, so callers set sceneInitialized from that
// and not from a return value.
void Engine::loadScene(std::int32_t sceneID) {
    auto& s = state();
    // The engine cannot go on without its scene: the frame handler goes, the error is reported
    // as an escaped one and the application ends with status 255.
    auto stop = [this](const std::string& message) {
        TRACE(message);
        // The null scene is the sign of failure that beginIn() and enterScene() look for.
        scene = nullptr;
        sceneInitialized = false;
        // Just the frame handler goes. `attached` stays true, so a later detach() still removes
        // the stage's and window's other handlers.
        if (attached && state().stage) {
            state().stage->removeEventListener(platform::events::Event::ENTER_FRAME, enterFrameListener);
        }
        platform::core::Process::reportEscapedError(std::runtime_error(message));
        if (auto* app = platform::app::Application::current()) app->quit(-1);
    };

    makeStepTables(*this);

    auto& model = models::GameModel::get();
    // The id -1 skips the lookup and means the configured first scene. An id that is not found, or
    // has a null entry, falls back to the same one: with scene 9 missing and initSceneID 0, scene
    // 0 is loaded. If that is missing too, the error names the id that was requested, not the
    // fallback.
    auto found = sceneID == -1 ? model.scenes.end() : model.scenes.find(sceneID);
    if (found == model.scenes.end() || !found->second) found = model.scenes.find(Config::state().initSceneID);
    if (found == model.scenes.end() || !found->second) {
        stop(sceneError(sceneID));
        return;
    }
    scene = found->second;

    try {
        scene->load();
        // Settled before terrain, regions and actors are built, so that the atlases the scene
        // needs are in place when its content is made.
        updateAtlases(*this);

        s.sceneWidth = scene->sceneWidth;
        s.sceneHeight = scene->sceneHeight;
        // A new manager for each scene; cleanup() destroyed the behaviours of the old one but left
        // the pointer to it.
        behaviors = std::make_shared<behavior::BehaviorManager>();
        makeContentTables(*this);
        // Needs `scene` for the gravity and has to come before the loaders below, since what they
        // place in the world needs the world to exist.
        if (!s.NO_PHYSICS) initPhysics();
        gravityX = scene->gravityX;
        gravityY = scene->gravityY;

        // The order carries dependencies: joints come after terrain, regions and actors because a
        // Box2D joint needs both of its bodies to exist.
        loadTerrain();
        loadRegions();
        loadTerrainRegions();
        loadActors();
        loadCamera();
        loadJoints();
        loadDeferredActors();

        // Scripts start last, when the content is complete: the scene's behaviours first, then
        // those of the actors. The engine is passed through objectOf() because on the first load
        // it is still inside its constructor and nobody shares it yet.
        initBehaviors(behaviors, scene->behaviorValues, objectOf(this), this, true);
        initActorScripts();
    } catch (const std::exception& e) {
        // The message is put together before stop() runs, which matters because stop() clears
        // `scene`. The id reported is that of the scene being built, so after a fallback it is the
        // fallback's.
        stop(sceneError(scene->ID) + ": " + e.what());
    }
    // Shared ownership frees what the old scene held as it goes: there is nothing to collect.
}

void Engine::initPhysics() {
    auto& s = state();
    // Called by name with no scene loaded, the world has no gravity.
    const b2Vec2 gravity = scene ? b2Vec2(static_cast<float>(scene->gravityX), static_cast<float>(scene->gravityY))
                                 : b2Vec2(0, 0);
    // The wrapper refers to the world it was built on, so it must go before the next line destroys
    // that world; the new one is then made on the new world.
    physics = nullptr;
    world = std::make_unique<b2World>(gravity);
    physics = std::make_unique<models::physics::PhysicsWorld>(*world);
    // Bodies stay awake and are simulated even at rest. With continuous collision off, a fast body
    // can pass through a thin static one within a single step. Warm starting reuses the last
    // step's impulses, which helps stacks settle.
    world->SetAllowSleeping(false);
    world->SetContinuousPhysics(false);
    world->SetWarmStarting(true);
    // The screen bounds are set by each logic step, from the camera and the screen size.
    ownedDebugDraw = std::make_unique<EngineDebugDraw>(debugLayer ? debugLayer->getGraphics().get() : nullptr);
    ownedDebugDraw->lineThickness = 3.0;
    ownedDebugDraw->drawScale = 10.0 * s.SCALE;
    ownedDebugDraw->fillAlpha = 0.0;
    ownedDebugDraw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    // A plain pointer to a drawer this engine owns. It has to be cleared when the engine goes,
    // which forget() does by comparing the graphics both draw into.
    s.debugDrawer = ownedDebugDraw.get();
    world->SetDebugDraw(ownedDebugDraw.get());
    // The hooks come last because they need both the world and its wrapper.
    installContactHooks();
    installJointHooks();
}

// Starts the scripts of the actors collected while the scene was built. The list is dropped
// afterwards, so another call finds nothing and does not start them twice.
void Engine::initActorScripts() {
    if (actorsToCreate) {
        // By index: a starting script may create more actors, which start their own scripts.
        for (std::size_t i = 0; i < actorsToCreate->size(); ++i) {
            // A copy, not a reference: when a script adds an actor the list may move its storage,
            // and the copy also keeps this actor alive during its own start.
            ActorPtr actor = actorsToCreate->items[i];
            if (actor) actor->initScripts();
        }
    }
    actorsToCreate = nullptr;
}

// Takes the current scene down and leaves the engine ready for loadScene(). Each part is tested
// before use, so it can run on a scene that is partly built or already gone. The sound channels,
// game attributes, loaded atlases and actors queued for the next scene are kept.
void Engine::cleanup() {
    auto& s = state();
    if (s.debugDrawer && s.debugDrawer->graphics) s.debugDrawer->graphics->clear();
    if (interactiveLayers) {
        for (std::size_t i = 0; i < interactiveLayers->size(); ++i) {
            if (const auto& layer = interactiveLayers->items[i]) layer->clear();
        }
    }
    // The HUD layer lasts as long as the engine and is emptied here, not made again, so what is
    // left in it would show in the next scene.
    if (hudLayer) hudLayer->clear();
    if (master) master->removeChildren();
    if (behaviors) behaviors->destroy();
    if (camera) camera->destroy();
    camera = nullptr;

    if (world) {
        // The world's bodies go here; the actors that held them must not reach them again.
        auto forget = [](const ActorPtr& actor) {
            // Clearing the pointer here keeps the destroy() calls further down from using a body
            // the world has already freed. Pooled actors are covered as well, because they can
            // still hold bodies.
            if (actor) actor->body = nullptr;
        };
        if (allActors) allActors->forEachValue(forget);
        if (recycledActorsOfType) {
            recycledActorsOfType->forEachValue([&](ListPtr<ActorPtr>& pool) {
                if (pool) for (const auto& actor : pool->items) forget(actor);
            });
        }
        // Frees the engine's records and takes its listeners off: the ends of contacts below
        // reach no actor.
        physics = nullptr;
        while (b2Joint* joint = world->GetJointList()) world->DestroyJoint(joint);
        while (b2Body* body = world->GetBodyList()) world->DestroyBody(body);
    }

    if (actorsOfType) {
        actorsOfType->forEachValue([](ListPtr<ActorPtr>& list) {
            if (list) list->items.clear();
        });
    }
    if (recycledActorsOfType) {
        recycledActorsOfType->forEachValue([](ListPtr<ActorPtr>& pool) {
            if (!pool) return;
            // The length is read again after each destruction: destroying may change the pool.
            for (std::size_t i = 0; i < pool->size(); ++i) {
                // The copy holds the actor while destroy() runs, even if that removes it from the
                // pool.
                ActorPtr actor = pool->items[i];
                if (actor && !actor->destroyed) actor->destroy();
            }
            pool->items.clear();
        });
    }
    if (allActors) {
        allActors->forEachValue([](ActorPtr& actor) {
            if (actor) actor->destroy();
        });
        while (!allActors->empty()) allActors->clear();
    }
    // The scene's own data goes after the actors, which may still refer to it while they are
    // destroyed.
    if (scene) scene->unload();

    // From here until the next loadScene() these tables are null, not empty, so code that can run
    // between two scenes has to test them.
    actorsOfType = nullptr;
    recycledActorsOfType = nullptr;
    layers = nullptr;
    layersByName = nullptr;
    interactiveLayers = nullptr;
    backgroundLayers = nullptr;
    actorsPerLayer = nullptr;
    layersToDraw = nullptr;
    dynamicTiles = nullptr;
    animatedTiles = nullptr;
    regions = nullptr;
    terrainRegions = nullptr;
    joints = nullptr;
    groups = nullptr;
    reverseGroups = nullptr;
    allActors = nullptr;
    scene = nullptr;
    tasks = nullptr;
    collisionPairs = nullptr;
    disableCollisionList = nullptr;
    dropListenerLists();
    // Scripts keep the last things they created in static state. Left in place, those would hold
    // on to objects of the old scene and offer them to scripts of the new one.
    auto& script = behavior::Script::state();
    script.lastCreatedActor = nullptr;
    script.lastCreatedJoint = nullptr;
    script.lastCreatedRegion = nullptr;
    script.lastCreatedTerrainRegion = nullptr;

    // Clears the one-step press and release flags, so that the key press that caused the switch
    // does not count again in the new scene's first step.
    Input::update();
    // The wrapper goes before the world it refers to, as in initPhysics().
    physics = nullptr;
    world = nullptr;
}

// --- switches ---

void Engine::switchScene(std::int32_t sceneID, TransitionPtr leaveWith, TransitionPtr enterWith) {
    using graphics::transitions::Transition;
    // A request made during a transition is dropped, not queued; a caller that must switch has to
    // ask again once it has ended.
    if (isTransitioning()) return;
    TRACE("Switching to scene " + std::to_string(sceneID));
    // Lets one transition object be used for several switches: without the reset a finished one
    // would count as done at once and not play.
    if (leaveWith && leaveWith->isComplete()) leaveWith->reset();
    // The plain stand-ins: one that is done at once, and one that shows nothing and never ends
    // by itself (the next switch replaces it).
    if (!leaveWith || leaveWith->getDuration() == 0) leaveWith = std::make_shared<Transition>(0);
    if (!enterWith || enterWith->getDuration() == 0) enterWith = std::make_shared<Transition>(1.0);
    leave = std::move(leaveWith);
    enter = std::move(enterWith);
    // Nothing of the scene changes in this call. It starts the leave transition and notes the
    // target, and enterScene() does the exchange later, so the script that asked goes on running
    // in a complete scene. A leave transition that is already complete is not started.
    if (!leave->isComplete()) leave->start();
    sceneToEnter = sceneID;
}

// Exchanges the scenes: the enter transition starts first, then the old scene is taken down and
// the noted one loaded. cleanup() does not touch the transition layer, so what is shown there
// outlasts the exchange.
void Engine::enterScene() {
    if (enter && !enter->isComplete()) enter->start();
    // Whether or not the enter transition plays, the leave transition's cover goes.
    if (leave) leave->cleanup();
    leave = nullptr;
    // False during the exchange, because the scene's tables are null for part of it; it becomes
    // true again below if a scene was loaded.
    sceneInitialized = false;
    cleanup();
    loadScene(sceneToEnter);
    sceneInitialized = scene != nullptr;
}

bool Engine::isTransitioning() const {
    // A missing transition counts as idle. Either direction blocks a new switch, whereas
    // isTransitioningOut() looks at the leaving half alone.
    return (enter && enter->isActive()) || (leave && leave->isActive());
}

bool Engine::isTransitioningOut() const { return leave && leave->isActive(); }

// Silences the engine without destroying it: the object and its entry in the statics remain, and
// resetStatics() or the destructor clears that entry. With no scene the clean-up is skipped, so it
// can follow a failed load.
void Engine::shutdown() {
    if (scene) cleanup();
    if (channels) {
        // cleanup() leaves the channels playing so that sound can run across a scene switch; here
        // they have to be stopped one by one.
        for (const auto& channel : channels->items) {
            if (channel) channel->stop();
        }
    }
    sceneInitialized = false;
    detach();
    setStatsVisible(false);
}

}  // namespace com::quorbel

using com::quorbel::Engine;

ORVINT_STATIC_STATE_SURVIVING(Engine, "Engine");

// --- by name ---

namespace {

using com::quorbel::objectOf;
using platform::core::Dynamic;
using platform::core::DynamicArray;


// Box2D's shapes, bodies, joints and vectors have no value in the scripting world.
[[noreturn]] void needsPhysicsObjects(const char* member) {
    // Raises an error naming the member, such as "Engine.addJoint takes Box2D objects, ...", so
    // the script's author learns which call failed. These members are registered at all so that a
    // script gets this reason instead of an unknown name.
    throw platform::core::ScriptError::text(std::string("Engine.") + member +
                                            " takes Box2D objects, which cannot be passed by name; "
                                            "call it from native code");
}

}  // namespace

// Every field, static and operation, by name: scripts and the authoring tool read and write them.
ORVINT_REGISTER_CLASS(Engine, "com.quorbel.Engine", platform::core::Object) {
    using com::quorbel::EngineRoot;
    using platform::events::Event;
    // The static fields below are bound by the address of these members, so the state must stay
    // the same object for the life of the program; resets write into it.
    auto& s = Engine::state();
    auto& info = c.classInfo();
    c.noFactory();

    // ---- Statics ----
    c.staticProperty(
         "engine", [] { return objectOf(Engine::state().engine); },
         +[](const Dynamic& v) { Engine::state().engine = v.getObjectAs<Engine>().get(); })
        .staticField("STEP_SIZE", &s.STEP_SIZE)
        .staticField("MS_PER_SEC", &s.MS_PER_SEC)
        .staticField("ITERATIONS", &s.ITERATIONS)
        .staticField("physicsScale", &s.physicsScale)
        .staticField("NO_PHYSICS", &s.NO_PHYSICS)
        .staticField("DEBUG_DRAW", &s.DEBUG_DRAW)
        // The debug drawer is Box2D's: it has no value by name.
        .staticProperty("debugDrawer", [] { return Dynamic(); }, nullptr)
        .staticField("debug", &s.debug)
        .staticField("SCALE", &s.SCALE)
        .staticField("IMG_BASE", &s.IMG_BASE)
        .staticProperty(
            "stage", [] { return objectOf(Engine::state().stage); },
            +[](const Dynamic& v) { Engine::state().stage = v.getObjectAs<platform::display::Stage>().get(); })
        .staticField("movieClip", &s.movieClip)
        .staticField("landscape", &s.landscape)
        .staticField("screenWidth", &s.screenWidth)
        .staticField("screenHeight", &s.screenHeight)
        .staticField("screenWidthHalf", &s.screenWidthHalf)
        .staticField("screenHeightHalf", &s.screenHeightHalf)
        .staticField("sceneWidth", &s.sceneWidth)
        .staticField("sceneHeight", &s.sceneHeight)
        .staticField("screenScaleX", &s.screenScaleX)
        .staticField("screenScaleY", &s.screenScaleY)
        .staticField("unzoomedScaleX", &s.unzoomedScaleX)
        .staticField("unzoomedScaleY", &s.unzoomedScaleY)
        .staticField("screenOffsetX", &s.screenOffsetX)
        .staticField("screenOffsetY", &s.screenOffsetY)
        .staticField("cameraX", &s.cameraX)
        .staticField("cameraY", &s.cameraY)
        .staticField("limitCameraToScene", &s.limitCameraToScene)
        .staticField("paddingLeft", &s.paddingLeft)
        .staticField("paddingRight", &s.paddingRight)
        .staticField("paddingTop", &s.paddingTop)
        .staticField("paddingBottom", &s.paddingBottom)
        .staticField("elapsedTime", &s.elapsedTime)
        .staticField("totalElapsedTime", &s.totalElapsedTime)
        .staticField("timeScale", &s.timeScale)
        .staticField("paused", &s.paused)
        .staticField("started", &s.started)
        .staticField("inFocus", &s.inFocus)
        .staticField("events", &s.events)
        .staticField("INTERNAL_SHIFT", &s.INTERNAL_SHIFT)
        .staticField("INTERNAL_CTRL", &s.INTERNAL_CTRL)
        .staticField("DOODAD", &s.DOODAD)
        .staticField("ngID", &s.ngID)
        .staticField("ngKey", &s.ngKey)
        .staticField("checkedWideScreen", &s.checkedWideScreen)
        .staticField("isStandardIOS", &s.isStandardIOS)
        .staticField("isExtendedIOS", &s.isExtendedIOS)
        .staticField("isIPhone6", &s.isIPhone6)
        .staticField("isIPhone6Plus", &s.isIPhone6Plus)
        .staticField("isIPhoneX", &s.isIPhoneX)
        .staticField("isIPhoneXMax", &s.isIPhoneXMax)
        .staticField("isIPhoneXR", &s.isIPhoneXR)
        .staticField("isTabletIOS", &s.isTabletIOS);

    // ---- Instance fields ----
    c.field("zoomMultiplier", &Engine::zoomMultiplier)
        .field("isHUDZoomable", &Engine::isHUDZoomable)
        // The Box2D world has no value by name.
        .property("world", [](Engine&) { return Dynamic(); }, nullptr)
        .field("gravityX", &Engine::gravityX)
        .field("gravityY", &Engine::gravityY)
        .field("physicalWidth", &Engine::physicalWidth)
        .field("physicalHeight", &Engine::physicalHeight)
        .field("scene", &Engine::scene)
        .field("sceneToEnter", &Engine::sceneToEnter)
        .field("sceneInitialized", &Engine::sceneInitialized)
        .field("leave", &Engine::leave)
        .field("enter", &Engine::enter);
    // Written out by hand because `root` is a plain pointer. Reading wraps it without ownership;
    // writing stores the bare address, so whoever sets it must keep the root alive for as long as
    // the engine uses it.
    info.addField(
        "root", [](platform::core::Object& self) { return objectOf(static_cast<Engine&>(self).root); },
        [](platform::core::Object& self, const Dynamic& v) {
            static_cast<Engine&>(self).root = v.getObjectAs<EngineRoot>().get();
        });
    c.field("colorLayer", &Engine::colorLayer)
        .field("master", &Engine::master)
        .field("hudLayer", &Engine::hudLayer)
        .field("transitionLayer", &Engine::transitionLayer)
        .field("debugLayer", &Engine::debugLayer)
        .field("shaderLayer", &Engine::shaderLayer)
        .field("shaders", &Engine::shaders)
        .field("shader", &Engine::shader)
        .field("maskLayer", &Engine::maskLayer)
        .field("g", &Engine::g)
        .readOnly("stats", &Engine::stats)
        .field("groups", &Engine::groups)
        .field("reverseGroups", &Engine::reverseGroups)
        .field("allActors", &Engine::allActors)
        .field("nextID", &Engine::nextID)
        .field("actorsPerLayer", &Engine::actorsPerLayer)
        .field("actorsOfType", &Engine::actorsOfType)
        .field("recycledActorsOfType", &Engine::recycledActorsOfType)
        .field("actorsToCreate", &Engine::actorsToCreate)
        .field("actorsToCreateInNextScene", &Engine::actorsToCreateInNextScene)
        .field("layers", &Engine::layers)
        .field("layersByName", &Engine::layersByName)
        .field("interactiveLayers", &Engine::interactiveLayers)
        .field("backgroundLayers", &Engine::backgroundLayers)
        .field("topLayer", &Engine::topLayer)
        .field("bottomLayer", &Engine::bottomLayer)
        .field("middleLayer", &Engine::middleLayer)
        .field("layersToDraw", &Engine::layersToDraw)
        .field("dynamicTiles", &Engine::dynamicTiles)
        .field("animatedTiles", &Engine::animatedTiles)
        .field("regions", &Engine::regions)
        .field("terrainRegions", &Engine::terrainRegions)
        .field("joints", &Engine::joints)
        .field("camera", &Engine::camera)
        .field("behaviors", &Engine::behaviors)
        .field("tasks", &Engine::tasks)
        .field("collisionPairs", &Engine::collisionPairs)
        .field("disableCollisionList", &Engine::disableCollisionList)
        .field("gameAttributes", &Engine::gameAttributes)
        .field("channels", &Engine::channels)
        .field("loadedAtlases", &Engine::loadedAtlases)
        .field("atlasesToLoad", &Engine::atlasesToLoad)
        .field("atlasesToUnload", &Engine::atlasesToUnload)
        .field("shakeTimer", &Engine::shakeTimer)
        .field("shakeIntensity", &Engine::shakeIntensity)
        .field("isShaking", &Engine::isShaking)
        .field("lastTime", &Engine::lastTime)
        .field("acc", &Engine::acc)
        .field("mx", &Engine::mx)
        .field("my", &Engine::my)
        .field("keyPollOccurred", &Engine::keyPollOccurred)
        .field("tileUpdated", &Engine::tileUpdated)
        .field("isFullScreen", &Engine::isFullScreen)
        .field("ignoreResize", &Engine::ignoreResize)
        .field("whenKeyPressedListeners", &Engine::whenKeyPressedListeners)
        .field("hasKeyPressedListeners", &Engine::hasKeyPressedListeners)
        .field("whenAnyKeyPressedListeners", &Engine::whenAnyKeyPressedListeners)
        .field("whenAnyKeyReleasedListeners", &Engine::whenAnyKeyReleasedListeners)
        .field("whenAnyGamepadPressedListeners", &Engine::whenAnyGamepadPressedListeners)
        .field("whenAnyGamepadReleasedListeners", &Engine::whenAnyGamepadReleasedListeners)
        .field("whenTypeGroupCreatedListeners", &Engine::whenTypeGroupCreatedListeners)
        .field("whenTypeGroupDiesListeners", &Engine::whenTypeGroupDiesListeners)
        .field("typeGroupPositionListeners", &Engine::typeGroupPositionListeners)
        .field("collisionListeners", &Engine::collisionListeners)
        .field("soundListeners", &Engine::soundListeners)
        .field("channelListeners", &Engine::channelListeners)
        .field("whenUpdatedListeners", &Engine::whenUpdatedListeners)
        .field("whenDrawingListeners", &Engine::whenDrawingListeners)
        .field("whenMousePressedListeners", &Engine::whenMousePressedListeners)
        .field("whenMouseReleasedListeners", &Engine::whenMouseReleasedListeners)
        .field("whenMouseMovedListeners", &Engine::whenMouseMovedListeners)
        .field("whenMouseDraggedListeners", &Engine::whenMouseDraggedListeners)
        .field("whenPausedListeners", &Engine::whenPausedListeners)
        .field("whenSwipedListeners", &Engine::whenSwipedListeners)
        .field("whenMTStartListeners", &Engine::whenMTStartListeners)
        .field("whenMTDragListeners", &Engine::whenMTDragListeners)
        .field("whenMTEndListeners", &Engine::whenMTEndListeners)
        .field("whenFocusChangedListeners", &Engine::whenFocusChangedListeners)
        .field("fullscreenListeners", &Engine::fullscreenListeners)
        .field("screenSizeListeners", &Engine::screenSizeListeners)
        .field("gameScaleListeners", &Engine::gameScaleListeners)
        .field("nativeListeners", &Engine::nativeListeners);

    // ---- Static operations ----
    c.staticMethod("resetStatics", &Engine::resetStatics)
        .staticMethod("resetAllStatics", &Engine::resetAllStatics)
        .rawStaticMethod("get", [](DynamicArray&) { return objectOf(Engine::get()); })
        .staticMethod("invokeListeners", &Engine::invokeListeners)
        .staticMethod("invokeListeners2", &Engine::invokeListeners2)
        .staticMethod("invokeListeners3", &Engine::invokeListeners3)
        .staticMethod("invokeListeners4", &Engine::invokeListeners4)
        .staticMethod("invokeListeners5", &Engine::invokeListeners5)
        .staticMethod("invokeListeners6", &Engine::invokeListeners6)
        .rawStaticMethod("invokeListenersWith",
                         [](DynamicArray& args) {
                             // The arguments are copied, so a listener that changes the script's
                             // array does not alter the list being passed on. If the second
                             // argument is missing or is no array, the listeners are called with
                             // no arguments.
                             DynamicArray rest;
                             if (args.size() > 1 && args[1].isArray()) rest = *args[1].getArray();
                             Engine::invokeListenersWith(args.empty() ? Dynamic() : args[0], rest);
                             return Dynamic();
                         })
        .rawStaticMethod("initBehaviors",
                         [](DynamicArray& args) {
                             // Fills up missing arguments with the empty value, so a short call
                             // does not read past the end of the array.
                             auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
                             Engine::initBehaviors(arg(0).getObjectAs<com::quorbel::behavior::BehaviorManager>(),
                                                   arg(1).getMap(), arg(2), arg(3).getObjectAs<Engine>().get(),
                                                   platform::core::fromDynamic<bool>(arg(4)));
                             return Dynamic();
                         })
        .staticMethod("toPhysicalUnits", &Engine::toPhysicalUnits)
        .staticMethod("toPixelUnits", &Engine::toPixelUnits)
        .rawStaticMethod("vToPhysicalUnits", [](DynamicArray&) -> Dynamic { needsPhysicsObjects("vToPhysicalUnits"); })
        .rawStaticMethod("vToPixelUnits", [](DynamicArray&) -> Dynamic { needsPhysicsObjects("vToPixelUnits"); });

    // ---- Lifecycle ----
    c.method("begin", &Engine::begin)
        .method("loadScene", &Engine::loadScene)
        .method("switchScene", &Engine::switchScene)
        .method("enterScene", &Engine::enterScene)
        .method("isTransitioning", &Engine::isTransitioning)
        .method("isTransitioningOut", &Engine::isTransitioningOut)
        .method("cleanup", &Engine::cleanup)
        .method("initPhysics", &Engine::initPhysics)
        .method("initActorScripts", &Engine::initActorScripts)
        .method("makeSceneTables", &Engine::makeSceneTables)
        .method("shutdown", &Engine::shutdown)
        .method("isAttached", &Engine::isAttached)
        .method("makeListenerLists", &Engine::makeListenerLists)
        .method("dropListenerLists", &Engine::dropListenerLists);

    // ---- Frame loop ----
    // The stage's handlers, called by name, get an event of the type they handle.
    c.rawMethod("onUpdate",
                [](Engine& e, DynamicArray&) {
                    // Calls the handler directly and not through the listener made in attach(), so
                    // `handling` does not rise for it. The same holds for the other handlers
                    // registered by name below.
                    Event event(Event::ENTER_FRAME);
                    e.onUpdate(event);
                    return Dynamic();
                })
        .method("postUpdate", &Engine::postUpdate)
        .method("update", &Engine::update)
        .method("draw", &Engine::draw)
        .method("pause", &Engine::pause)
        .method("unpause", &Engine::unpause)
        .method("isPaused", &Engine::isPaused)
        .rawMethod("onFocus",
                   [](Engine& e, DynamicArray&) {
                       Event event(Event::ACTIVATE);
                       e.onFocus(event);
                       return Dynamic();
                   })
        .rawMethod("onFocusLost",
                   [](Engine& e, DynamicArray&) {
                       Event event(Event::DEACTIVATE);
                       e.onFocusLost(event);
                       return Dynamic();
                   })
        .method("focusChanged", &Engine::focusChanged)
        .method("addTask", &Engine::addTask)
        .method("removeTask", &Engine::removeTask)
        .method("soundFinished", &Engine::soundFinished);

    // ---- Listener lists, messages, game attributes ----
    c.method("say", &Engine::say)
        .method("shout", &Engine::shout)
        .method("getValue", &Engine::getValue)
        .method("setValue", &Engine::setValue)
        .method("setGameAttribute", &Engine::setGameAttribute)
        .method("getGameAttribute", &Engine::getGameAttribute);

    // ---- Layers ----
    c.method("initLayers", &Engine::initLayers)
        .method("loadTerrain", &Engine::loadTerrain)
        .method("setColorBackground", &Engine::setColorBackground)
        .method("getTopLayer", &Engine::getTopLayer)
        .method("getBottomLayer", &Engine::getBottomLayer)
        .method("getMiddleLayer", &Engine::getMiddleLayer)
        .method("getLayerById", &Engine::getLayerById, {Dynamic(), true})
        .method("getLayerByName", &Engine::getLayerByName, {Dynamic(), true})
        .method("getLayer", &Engine::getLayer)
        .deprecated("getLayer", "Use getLayerById or getLayerByName")
        .method("getLayerByOrder", &Engine::getLayerByOrder)
        .method("getNumberOfLayers", &Engine::getNumberOfLayers)
        .method("getOrderOfLayer", &Engine::getOrderOfLayer)
        .method("getNextLayerID", &Engine::getNextLayerID)
        .method("getNumberOfActorsWithinLayer", &Engine::getNumberOfActorsWithinLayer)
        .method("refreshLayers", &Engine::refreshLayers)
        .method("moveLayerToOrder", &Engine::moveLayerToOrder)
        .method("insertLayer", &Engine::insertLayer)
        .method("removeLayer", &Engine::removeLayer)
        .method("setLayerScrollFactor", &Engine::setLayerScrollFactor)
        .method("setScrollFactor", &Engine::setScrollFactor);

    // ---- Actors ----
    c.method("createActor", &Engine::createActor)
        .method("createActorOfType", &Engine::createActorOfType)
        .method("createActorInNextScene", &Engine::createActorInNextScene)
        .method("loadActors", &Engine::loadActors)
        .method("loadDeferredActors", &Engine::loadDeferredActors)
        .method("removeActor", &Engine::removeActor)
        .method("recycleActor", &Engine::recycleActor)
        .method("getRecycledActorOfTypeOnLayer", &Engine::getRecycledActorOfTypeOnLayer)
        .method("getRecycledActorOfType", &Engine::getRecycledActorOfType)
        .method("getRecycledActorsOfType", &Engine::getRecycledActorsOfType)
        .method("getActorsOfType", &Engine::getActorsOfType)
        .method("getActor", &Engine::getActor)
        .method("optimizePool", &Engine::optimizePool)
        .method("moveActorToLayer", &Engine::moveActorToLayer)
        .method("removeActorFromLayer", &Engine::removeActorFromLayer)
        .method("sendToBack", &Engine::sendToBack)
        .method("sendBackward", &Engine::sendBackward)
        .method("bringToFront", &Engine::bringToFront)
        .method("bringForward", &Engine::bringForward)
        .method("getGroup", &Engine::getGroup)
        .method("getGroupByName", &Engine::getGroupByName);

    // ---- Camera, scrolling, shake ----
    c.method("loadCamera", &Engine::loadCamera)
        .method("moveCamera", &Engine::moveCamera)
        .method("cameraFollow", &Engine::cameraFollow, {Dynamic(), true, true})
        .method("setZoom", &Engine::setZoom)
        .method("setOffscreenTolerance", &Engine::setOffscreenTolerance)
        .method("shakeScreen", &Engine::shakeScreen)
        .method("stopShakingScreen", &Engine::stopShakingScreen);

    // ---- Regions and terrain regions ----
    c.method("loadRegions", &Engine::loadRegions)
        .method("loadTerrainRegions", &Engine::loadTerrainRegions)
        .rawMethod("createRegion", [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("createRegion"); })
        .method("createBoxRegion", &Engine::createBoxRegion)
        .method("createCircularRegion", &Engine::createCircularRegion)
        .method("addRegion", &Engine::addRegion)
        .method("removeRegion", &Engine::removeRegion)
        .method("getRegion", &Engine::getRegion)
        .method("getRegions", &Engine::getRegions)
        .method("nextRegionID", &Engine::nextRegionID)
        .method("isInRegion", &Engine::isInRegion)
        .rawMethod("createTerrainRegion",
                   [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("createTerrainRegion"); })
        .method("createBoxTerrainRegion", &Engine::createBoxTerrainRegion,
                {Dynamic(), Dynamic(), Dynamic(), Dynamic(), 1})
        .method("createCircularTerrainRegion", &Engine::createCircularTerrainRegion,
                {Dynamic(), Dynamic(), Dynamic(), 1})
        .method("addTerrainRegion", &Engine::addTerrainRegion)
        .method("removeTerrainRegion", &Engine::removeTerrainRegion)
        .method("getTerrainRegion", &Engine::getTerrainRegion)
        .method("getTerrainRegions", &Engine::getTerrainRegions)
        .method("nextTerrainRegionID", &Engine::nextTerrainRegionID);

    // ---- Joints and physics units ----
    c.method("enableGlobalSleeping", &Engine::enableGlobalSleeping)
        .method("disableGlobalSleeping", &Engine::disableGlobalSleeping)
        .method("getPhysicalWidth", &Engine::getPhysicalWidth)
        .method("getPhysicalHeight", &Engine::getPhysicalHeight)
        .method("nextJointID", &Engine::nextJointID)
        .rawMethod("addJoint", [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("addJoint"); })
        .rawMethod("getJoint", [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("getJoint"); })
        .rawMethod("destroyJoint", [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("destroyJoint"); })
        .rawMethod("createStickJoint",
                   [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("createStickJoint"); })
        .rawMethod("createCustomStickJoint",
                   [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("createCustomStickJoint"); })
        .rawMethod("createHingeJoint",
                   [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("createHingeJoint"); })
        .rawMethod("createSlidingJoint",
                   [](Engine&, DynamicArray&) -> Dynamic { needsPhysicsObjects("createSlidingJoint"); })
        .method("loadJoints", &Engine::loadJoints);

    // ---- Collisions ----
    c.method("handleCollision", &Engine::handleCollision);

    // ---- Window, full screen, shaders, statistics ----
    c.rawMethod("onWindowResize",
                [](Engine& e, DynamicArray&) {
                    Event event(Event::RESIZE);
                    e.onWindowResize(event);
                    return Dynamic();
                })
        .method("onWindowRestore", &Engine::onWindowRestore)
        .method("onWindowMaximize", &Engine::onWindowMaximize)
        .method("onWindowFullScreen", &Engine::onWindowFullScreen)
        .rawMethod("onKeyDown",
                   [](Engine& e, DynamicArray& args) {
                       // A call without an argument gives key code 0. Just the code is taken from
                       // the script: onKeyDown(65) becomes a KEY_DOWN event with code 65, and the
                       // event's other fields keep their defaults.
                       const int keyCode = args.empty() ? 0 : platform::core::fromDynamic<int>(args[0]);
                       platform::events::KeyboardEvent event(platform::events::KeyboardEvent::KEY_DOWN, keyCode);
                       e.onKeyDown(event);
                       return Dynamic();
                   })
        .method("isInFullScreen", &Engine::isInFullScreen)
        .method("setFullScreen", &Engine::setFullScreen)
        .method("toggleFullScreen", &Engine::toggleFullScreen)
        .method("reloadScreen", &Engine::reloadScreen)
        .method("setStatsVisible", &Engine::setStatsVisible)
        .method("addShader", &Engine::addShader)
        .method("clearShaders", &Engine::clearShaders)
        .method("resetShaders", &Engine::resetShaders)
        .method("toggleShadersForHUD", &Engine::toggleShadersForHUD);
}
