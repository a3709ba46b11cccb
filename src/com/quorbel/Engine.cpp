#include "com/quorbel/Engine.h"

#include "com/quorbel/EngineRoot.h"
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

Engine::Engine(EngineRoot* root) : root(root) {}

Engine::~Engine() = default;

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
