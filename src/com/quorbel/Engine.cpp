#include "com/quorbel/Engine.h"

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
