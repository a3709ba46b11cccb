/*
 * Installs one update listener that compares the actor's third grid coordinate with a fixed depth
 * and recycles the actor once it lies lower; members of the player group trigger a sound request
 * to the scene first.
 */
#include "scripts/enemies/Design_378_378_DieinPit.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_378_378_DieinPit::Design_378_378_DieinPit(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                 com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_378_378_DieinPit::init() {
    // The listener holds a weak pointer, so it does not keep this script alive; once the script is
    // gone the call does nothing.
    std::weak_ptr<Design_378_378_DieinPit> weak = std::static_pointer_cast<Design_378_378_DieinPit>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->pitTest();
                               return Dynamic();
                           }));
}

void Design_378_378_DieinPit::forwardMessage(const std::string&) {}

void Design_378_378_DieinPit::pitTest() {
    auto actor = getActor();
    auto w = getWrapper();
    if (!actor || !w || !w->enabled) return;
    // The bound itself survives: -32 stays, -32.5 is recycled. A NaN height compares false and
    // leaves the actor alone.
    if (!(OrvintEngine::gridActorPosition(2, actor) < PIT_DEPTH)) return;
    const auto players = Script::getActorGroup(PLAYER_GROUP);
    // The null test matters: without it a missing group would equal the null group of an actor
    // that has none.
    if (players && actor->getGroup() == players) {
        Script::sayToScene("Jukebox", "_customBlock_play_sfx2",
                           Dynamic::array(DynamicArray{Dynamic(Script::getSound(FALL_SOUND)), Dynamic(1)}));
    }
    Script::recycleActor(actor);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_378_378_DieinPit, "scripts.Design_378_378_DieinPit",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_378_378_DieinPit;
    // The actor is the second argument, args[0] is ignored, and a shorter list passes an empty
    // value on.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
