/*
 * Runs an enemy's death as a timed sequence: the event method, registered by name, spins the
 * actor's image, raises the dying flag, plays a sound, sets the actor moving and schedules its
 * recycling. The recycling waits for the delayed call, so the registered flag can be read in the
 * meantime.
 */
#include "scripts/enemies/Design_36_36_EnemyHandler.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_36_36_EnemyHandler::Design_36_36_EnemyHandler(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                     com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Dying"] = "_Dying";
}

void Design_36_36_EnemyHandler::init() {}

void Design_36_36_EnemyHandler::forwardMessage(const std::string&) {}

void Design_36_36_EnemyHandler::_customEvent_killMe() {
    auto actor = getActor();
    if (!actor) return;
    // Without an image actor only the spin is skipped; the rest of the sequence still runs.
    if (auto image = OrvintEngine::getImageActor(actor))
        image->spinBy(SPIN_DEGREES, SPIN_SECONDS, com::quorbel::utils::motion::Easing::quadInOut);
    _Dying = true;
    if (auto whirl = Script::getSound(WHIRL)) Script::playSound(whirl);
    // Index 2 is the height axis, the same one placeActor sets through setActorPosition.
    OrvintEngine::setActorVelocity(2, actor, THROW);
    OrvintEngine::setZFloor(actor, false);
    // The delayed callback holds the actor weakly, so waiting does not extend its life; if it is
    // gone by then, lock() yields null and nothing is recycled.
    std::weak_ptr<com::quorbel::models::Actor> held = actor;
    runLater(RECYCLE_MS, Dynamic::function([held](DynamicArray&) {
                 if (auto a = held.lock()) Script::recycleActor(a);
                 return Dynamic();
             }),
             actor);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_36_36_EnemyHandler, "scripts.Design_36_36_EnemyHandler",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_36_36_EnemyHandler;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Dying", &S::_Dying).method("_customEvent_killMe", &S::_customEvent_killMe);
}
