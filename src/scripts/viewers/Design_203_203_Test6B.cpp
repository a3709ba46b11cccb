/*
 * Draws a scene until the engine reports an error, while a periodic task relights it on its own
 * clock. The draw pass tests the error state first: without an error it registers and renders,
 * with one it turns to leaving for the console scene. The restart control leaves for the same
 * scene. The draw, timer and key callbacks hold the scene weakly and test the wrapper's enabled
 * state, so a disabled scene neither draws, relights nor restarts.
 */
#include "scripts/viewers/Design_203_203_Test6B.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/viewers/IsoTestScene.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using LightUpdateScene = Design_203_203_Test6B;

LightUpdateScene::Design_203_203_Test6B(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

void LightUpdateScene::init() {
    platform::core::trace(Dynamic("Test 2 created"));
    IsoTestScene::readGameLibraries();
    OrvintEngine::newIsometricScene(128, 128, 0);
    IsoTestScene::prepareBuckets();
    IsoTestScene::viewWholeGrid();
    IsoTestScene::initializeProps();
    IsoTestScene::startOrbits();
    OrvintEngine::setLightReach(4096);
    std::weak_ptr<LightUpdateScene> weak = std::static_pointer_cast<LightUpdateScene>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    // Nothing here ends the task; a run that finds the scene gone or disabled does nothing.
    Script::runPeriodically(2000, Dynamic::function([weak](DynamicArray&) {
                                if (auto me = weak.lock(); me && me->wrapperEnabled()) me->updateLights();
                                return Dynamic();
                            }));
    addKeyStateListener("restart", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) me->restart();
                            return Dynamic();
                        }));
}

void LightUpdateScene::draw(com::quorbel::graphics::G& g) {
    if (!OrvintEngine::errorState()) {
        IsoTestScene::registerActors();
        OrvintEngine::renderScene();
        return;
    }
    // An error met during a running transition cannot start its fade yet, since a scene switch
    // asked then is dropped. The screen is filled until the transition ends, and the next draw
    // asks for the fade.
    if (Script::isTransitioning()) {
        g.translateToScreen();
        g.fillColor = ERROR_FILL;
        g.fillRect(0, 0, Script::getScreenWidth(), Script::getScreenHeight());
        return;
    }
    Script::fadeToScene(CONSOLE_SCENE, 0.05, Dynamic(0xff0000));
    // Disabled once the fade is asked for, so the draw listener does not ask again.
    disableThisBehavior();
}

void LightUpdateScene::updateLights() {
    platform::core::trace(Dynamic("Update all lights"));
    OrvintEngine::updateAllLights();
}

// Black where the error exit is red, and the behaviour stays enabled.
void LightUpdateScene::restart() {
    Script::fadeToScene(CONSOLE_SCENE, 0.05, Dynamic(0x000000));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_203_203_Test6B, "scripts.Design_203_203_Test6B",
                      com::quorbel::behavior::SceneScript) {
    using T = scripts::Design_203_203_Test6B;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<T>(0, nullptr); });
}
