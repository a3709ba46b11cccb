/*
 * Calls makeAlwaysSimulate() on its actor once, from init(), and otherwise only registers the
 * class; it adds no listener and ignores messages.
 */
#include "scripts/player/Design_320_320_AnimatedImageBehavior.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_320_320_AnimatedImageBehavior::Design_320_320_AnimatedImageBehavior(std::int32_t unused,
                                                                           const com::quorbel::ActorPtr& actor,
                                                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_320_320_AnimatedImageBehavior::init() {
    // Without an actor there is nothing to mark, and init() ends quietly.
    if (auto actor = getActor()) actor->makeAlwaysSimulate();
}

void Design_320_320_AnimatedImageBehavior::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_320_320_AnimatedImageBehavior;

ORVINT_REGISTER_CLASS(Design_320_320_AnimatedImageBehavior, "scripts.Design_320_320_AnimatedImageBehavior",
                      com::quorbel::behavior::ActorScript) {
    // The actor is read from the second argument, a null value being converted when it is absent;
    // the engine is passed as null.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<Design_320_320_AnimatedImageBehavior>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
