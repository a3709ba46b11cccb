/*
 * Runs a falling test: the update listener moves the actors and the draw listener only registers
 * and renders them, so motion follows the logic steps and not the frames drawn. Initialization
 * makes the grid before the buckets, view, props and gravity that follow, and adds the listeners
 * last. Each listener holds the scene by a weak pointer and does nothing once the scene is gone or
 * its wrapper is disabled.
 */
#include "scripts/viewers/Design_1_1_Test1.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/viewers/IsoTestScene.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using GravityScene = Design_1_1_Test1;

GravityScene::Design_1_1_Test1(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["ag"] = "_ag";
}

void GravityScene::init() {
    IsoTestScene::readGameLibraries();
    OrvintEngine::newIsometricScene(192, 64, 0);
    IsoTestScene::prepareBuckets();
    IsoTestScene::viewWholeGrid();
    IsoTestScene::initializeProps();
    // The three numbers go in x, y, z order, so only the height axis pulls.
    OrvintEngine::setIsometricGravity(0, 0, 60);
    std::weak_ptr<GravityScene> weak = std::static_pointer_cast<GravityScene>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock(); me && me->wrapperEnabled()) me->step();
                               return Dynamic();
                           }));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock(); me && me->wrapperEnabled()) {
                                   IsoTestScene::registerActors();
                                   OrvintEngine::renderScene();
                               }
                               return Dynamic();
                           }));
    addKeyStateListener("restart", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            // Only a call whose first argument is true reloads; one with false or
                            // nothing leaves the scene running.
                            if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean())
                                Script::reloadCurrentScene(Script::createFadeOut(0.2, Dynamic(0)),
                                                           Script::createFadeIn(0.2, Dynamic(0)));
                            return Dynamic();
                        }));
}

void GravityScene::step() {
    // Gravity first: a landing within the step is then seen by the same step's move.
    OrvintEngine::gravityIteration();
    OrvintEngine::velocityIteration();
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_1_1_Test1, "scripts.Design_1_1_Test1", com::quorbel::behavior::SceneScript) {
    using T = scripts::Design_1_1_Test1;
    // Made with a null engine whatever arguments come in, so the constructor must not dereference
    // it.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<T>(0, nullptr); });
    c.field("_ag", &T::_ag);
}
