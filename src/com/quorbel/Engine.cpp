#include "com/quorbel/Engine.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/GLUtil.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/EventMaster.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/DeferredActor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"

#include "com/quorbel/EngineDebugDraw.h"

#include <box2d/box2d.h>

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

namespace com::quorbel {

Engine::State& Engine::state() {
    static State s;
    return s;
}

void Engine::resetStatics() {
    platform::core::resetKeeping(state(), &State::limitCameraToScene, &State::inFocus, &State::DOODAD,
                                 &State::INTERNAL_SHIFT, &State::INTERNAL_CTRL, &State::isIPhoneX,
                                 &State::isIPhoneXMax, &State::isIPhoneXR);
}

void Engine::resetAllStatics() { state() = State{}; }

Engine::Engine(EngineRoot* root) { construct(root); }

Engine::Engine(EngineRoot* root, Bare) {
    construct(root);
    buildDisplayAndTables();
}

Engine::~Engine() {
    if (state().engine == this) state().engine = nullptr;
    if (behavior::Script::state().engine == this) behavior::Script::state().engine = nullptr;
}

void Engine::construct(EngineRoot* rootObject) {
    ignoreResize = false;
    isFullScreen = false;
    keyPollOccurred = false;
    sceneInitialized = false;
    isHUDZoomable = false;
    zoomMultiplier = 1.0;
    graphics::GLUtil::initialize();
    if (graphics::shaders::PostProcess::isSupported) shaderLayer = std::make_shared<platform::display::Sprite>();
    root = rootObject;
    if (root) root->setMouseChildren(false);
    auto& s = state();
    if (Config::state().debugDraw) s.DEBUG_DRAW = true;
    s.engine = this;
    behavior::Script::state().engine = this;
    isFullScreen = Config::state().startInFullScreen;
    if (root) {
        s.unzoomedScaleX = s.screenScaleX = root->getScaleX();
        s.unzoomedScaleY = s.screenScaleY = root->getScaleY();
        s.screenOffsetX = static_cast<std::int32_t>(root->getX());
        s.screenOffsetY = static_cast<std::int32_t>(root->getY());
    }
    s.NO_PHYSICS = Config::state().physicsMode == 1;
}

void Engine::buildDisplayAndTables() {
    using platform::display::Shape;
    using platform::display::Sprite;
    loadedAtlases = std::make_shared<utils::IntTable<std::int32_t>>();
    atlasesToLoad = std::make_shared<utils::IntTable<std::int32_t>>();
    atlasesToUnload = std::make_shared<utils::IntTable<std::int32_t>>();
    if (root) {
        const double w = root->getLogicalWidth();
        const double h = root->getLogicalHeight();
        auto& s = state();
        s.screenWidth = static_cast<std::int32_t>(w);
        s.screenHeight = static_cast<std::int32_t>(h);
        s.screenWidthHalf = static_cast<std::int32_t>(0.5 * w);
        s.screenHeightHalf = static_cast<std::int32_t>(0.5 * h);
        s.sceneWidth = static_cast<std::int32_t>(w);
        s.sceneHeight = static_cast<std::int32_t>(h);
    }
    g = std::make_shared<graphics::G>();
    tileUpdated = false;
    shakeTimer = 0;
    shakeIntensity = 0.01;
    isShaking = false;
    leave = nullptr;
    enter = nullptr;
    acc = 0;
    colorLayer = std::make_shared<Shape>();
    master = std::make_shared<Sprite>();
    hudLayer = std::make_shared<models::scene::Layer>(-1, "__hud__", -1, 0.0, 0.0, 1.0,
                                                      platform::display::BlendMode::NORMAL, nullptr);
    transitionLayer = std::make_shared<Sprite>();
    debugLayer = std::make_shared<Sprite>();
    if (root) {
        root->addChild(colorLayer);
        root->addChild(master);
        root->addChild(hudLayer);
        root->addChild(transitionLayer);
        root->addChild(debugLayer);
        if (shaderLayer) root->addChild(shaderLayer);
        if (auto mask = root->getMaskLayer()) root->addChild(mask);
    }
    actorsToCreateInNextScene = std::make_shared<utils::ObjectList<DeferredActorPtr>>();
    gameAttributes = platform::core::Dynamic::map();
    channels = std::make_shared<utils::ObjectList<SoundChannelPtr>>();
    for (std::int32_t n = 0; n < 32; ++n) channels->push(std::make_shared<models::SoundChannel>(this, n));
}

void Engine::makeSceneTables() {
    using platform::core::Dynamic;
    auto& s = state();
    collisionPairs = std::make_shared<utils::IntTable<Dynamic>>();
    s.paddingTop = s.paddingLeft = s.paddingBottom = s.paddingRight = 0;
    tasks = std::make_shared<utils::ObjectList<TimedTaskPtr>>();
    groups = std::make_shared<utils::IntTable<GroupPtr>>();
    reverseGroups = std::make_shared<utils::StringTable<GroupPtr>>();
    if (models::GameModel::state().instance) {
        for (const auto& def : models::GameModel::get().groups) {
            auto group = std::make_shared<models::actor::Group>(def.ID, def.name);
            groups->set(def.ID, group);
            reverseGroups->set(def.name, group);
        }
    }
    auto regionsGroup = std::make_shared<models::actor::Group>(models::GameModel::REGION_ID, "Regions");
    groups->set(regionsGroup->ID, regionsGroup);
    reverseGroups->set(regionsGroup->name, regionsGroup);
    disableCollisionList = std::make_shared<utils::ObjectList<ActorPtr>>();
    actorsOfType = std::make_shared<utils::IntTable<ListPtr<ActorPtr>>>();
    recycledActorsOfType = std::make_shared<utils::IntTable<ListPtr<ActorPtr>>>();
    regions = std::make_shared<utils::IntTable<RegionPtr>>();
    terrainRegions = std::make_shared<utils::IntTable<TerrainPtr>>();
    joints = std::make_shared<utils::IntTable<b2Joint*>>();
    dynamicTiles = std::make_shared<utils::StringTable<ActorPtr>>();
    animatedTiles = std::make_shared<utils::ObjectList<TilePtr>>();
    allActors = std::make_shared<utils::IntTable<ActorPtr>>();
    nextID = 0;
    actorsPerLayer = std::make_shared<utils::IntTable<platform::display::SpritePtr>>();
    makeListenerLists();
}

void Engine::makeListenerLists() {
    using platform::core::Dynamic;
    whenKeyPressedListeners = Dynamic::map();
    hasKeyPressedListeners = false;
    for (ListenerList* list :
         {&whenAnyKeyPressedListeners, &whenAnyKeyReleasedListeners, &whenAnyGamepadPressedListeners,
          &whenAnyGamepadReleasedListeners, &whenUpdatedListeners, &whenDrawingListeners, &whenMousePressedListeners,
          &whenMouseReleasedListeners, &whenMouseMovedListeners, &whenMouseDraggedListeners, &whenPausedListeners,
          &whenSwipedListeners, &whenMTStartListeners, &whenMTDragListeners, &whenMTEndListeners,
          &whenFocusChangedListeners, &fullscreenListeners, &screenSizeListeners, &gameScaleListeners,
          &nativeListeners}) {
        *list = Dynamic::array();
    }
    whenTypeGroupCreatedListeners = std::make_shared<ObjectKeyedListeners>();
    whenTypeGroupDiesListeners = std::make_shared<ObjectKeyedListeners>();
    soundListeners = std::make_shared<ObjectKeyedListeners>();
    typeGroupPositionListeners = Dynamic::intMap();
    collisionListeners = Dynamic::intMap();
    channelListeners = Dynamic::intMap();
}

void Engine::dropListenerLists() {
    whenKeyPressedListeners = nullptr;
    hasKeyPressedListeners = false;
    for (ListenerList* list :
         {&whenAnyKeyPressedListeners, &whenAnyKeyReleasedListeners, &whenAnyGamepadPressedListeners,
          &whenAnyGamepadReleasedListeners, &whenUpdatedListeners, &whenDrawingListeners, &whenMousePressedListeners,
          &whenMouseReleasedListeners, &whenMouseMovedListeners, &whenMouseDraggedListeners, &whenPausedListeners,
          &whenSwipedListeners, &whenMTStartListeners, &whenMTDragListeners, &whenMTEndListeners,
          &whenFocusChangedListeners, &fullscreenListeners, &screenSizeListeners, &gameScaleListeners,
          &nativeListeners}) {
        *list = nullptr;
    }
    whenTypeGroupCreatedListeners = nullptr;
    whenTypeGroupDiesListeners = nullptr;
    soundListeners = nullptr;
    typeGroupPositionListeners = nullptr;
    collisionListeners = nullptr;
    channelListeners = nullptr;
}

void Engine::attach() {}

void Engine::detach() {}

void Engine::loadScene(std::int32_t /*sceneID*/) {}
void Engine::switchScene(std::int32_t /*sceneID*/, TransitionPtr /*leave*/, TransitionPtr /*enter*/) {}
void Engine::enterScene() {}
bool Engine::isTransitioning() const { return false; }
bool Engine::isTransitioningOut() const { return false; }
void Engine::cleanup() {}
void Engine::initPhysics() {}
void Engine::initActorScripts() {}
void Engine::shutdown() {}

void Engine::begin(std::int32_t /*initSceneID*/) {}

}  // namespace com::quorbel

using com::quorbel::Engine;

ORVINT_STATIC_STATE_SURVIVING(Engine, "Engine");

// Scripts and the authoring tool read and write the engine's statics by name ("Engine.SCALE").
ORVINT_REGISTER_STATICS(Engine, "com.quorbel.Engine") {
    auto& s = Engine::state();
    c.staticField("SCALE", &s.SCALE)
        .staticField("IMG_BASE", &s.IMG_BASE)
        .staticField("screenScaleX", &s.screenScaleX)
        .staticField("screenScaleY", &s.screenScaleY)
        .staticField("DEBUG_DRAW", &s.DEBUG_DRAW)
        .staticField("limitCameraToScene", &s.limitCameraToScene)
        .staticField("inFocus", &s.inFocus)
        .staticField("DOODAD", &s.DOODAD)
        .staticField("INTERNAL_SHIFT", &s.INTERNAL_SHIFT)
        .staticField("INTERNAL_CTRL", &s.INTERNAL_CTRL)
        .staticField("isIPhoneX", &s.isIPhoneX)
        .staticField("isIPhoneXMax", &s.isIPhoneXMax)
        .staticField("isIPhoneXR", &s.isIPhoneXR)
        .staticMethod("resetStatics", &Engine::resetStatics);
}
