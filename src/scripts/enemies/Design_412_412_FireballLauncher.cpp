/*
 * Supplies a behaviour that can be created by its registered name and given an actor, but has no
 * action of its own.
 */
#include "scripts/enemies/Design_412_412_FireballLauncher.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_412_412_FireballLauncher::Design_412_412_FireballLauncher(std::int32_t unused,
                                                                 const com::quorbel::ActorPtr& actor,
                                                                 com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

// Installs no listener or timer, so nothing in this class runs by itself after construction.
void Design_412_412_FireballLauncher::init() {}

// Messages are accepted and dropped.
void Design_412_412_FireballLauncher::forwardMessage(const std::string&) {}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_412_412_FireballLauncher, "scripts.Design_412_412_FireballLauncher",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_412_412_FireballLauncher;
    // Reads the actor from the second argument; a shorter list passes an empty value instead.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
