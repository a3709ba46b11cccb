/*
 * Tests the actor's position on every update and recycles it at the borders of the map area, once
 * a one-shot timer has armed the test. Until then an actor may start on a border without being
 * removed. Horizontally the position is folded into one map width, so every strip of that width
 * has its own left border.
 */
#include "scripts/enemies/Design_415_415_DieonLeaveScene.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_415_415_DieonLeaveScene::Design_415_415_DieonLeaveScene(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                               com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Ready"] = "_Ready";
    nameMap["x"] = "_x";
    nameMap["lv"] = "_lv";
}

void Design_415_415_DieonLeaveScene::init() {
    std::weak_ptr<Design_415_415_DieonLeaveScene> weak =
        std::static_pointer_cast<Design_415_415_DieonLeaveScene>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->leaveTest();
                               return Dynamic();
                           }));
    runLater(ARMING_MS, Dynamic::function([weak](DynamicArray&) {
                 auto me = weak.lock();
                 auto w = me ? me->getWrapper() : nullptr;
                 // A behaviour disabled when the timer fires stays unarmed, as nothing in this
                 // class tries again.
                 if (w && w->enabled) me->_Ready = true;
                 return Dynamic();
             }),
             getActor());
}

void Design_415_415_DieonLeaveScene::forwardMessage(const std::string&) {}

void Design_415_415_DieonLeaveScene::leaveTest() {
    auto actor = getActor();
    auto w = getWrapper();
    if (!actor || !w || !w->enabled || !_Ready) return;
    const double width = OrvintEngine::getDimension(0);
    const double height = OrvintEngine::getDimension(1);
    // Without a map there is no area to leave.
    if (!(width > 0) || !(height > 0)) return;
    const double y = actor->getY();
    // With height 600, positions from 1 to 599 stay; 0.5 and 599.5 are recycled.
    if (y < 1 || y > height - 1) Script::recycleActor(actor);
    const double x = std::floor(actor->getX());
    // With width 1000, an x of 2350.7 becomes 350 in strip 2. fmod keeps the sign, so -5 stays -5
    // and fails the test below.
    _x = std::fmod(x, width);
    _lv = std::floor(x / width);
    // After rounding down, this catches the first pixel column of a strip: 2000.4 gives 0 and is
    // recycled, 2001 gives 1 and stays.
    if (_x < 1) Script::recycleActor(actor);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_415_415_DieonLeaveScene, "scripts.Design_415_415_DieonLeaveScene",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_415_415_DieonLeaveScene;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Ready", &S::_Ready).field("_x", &S::_x).field("_lv", &S::_lv);
}
