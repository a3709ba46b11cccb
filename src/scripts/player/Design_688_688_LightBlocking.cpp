/*
 * Marks its actor as a light blocker once, in init; nothing here clears the mark later, and
 * forwarded messages are ignored.
 */
#include "scripts/player/Design_688_688_LightBlocking.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_688_688_LightBlocking::Design_688_688_LightBlocking(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_688_688_LightBlocking::init() {
    if (auto actor = getActor()) OrvintEngine::setLightBlocker(actor, true);
}

void Design_688_688_LightBlocking::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_688_688_LightBlocking;

ORVINT_REGISTER_CLASS(Design_688_688_LightBlocking, "scripts.Design_688_688_LightBlocking",
                      com::quorbel::behavior::ActorScript) {
    // Builds the behaviour from the second argument alone: args[0] is skipped, the engine pointer
    // is null, and with fewer than two arguments the actor comes from an empty Dynamic.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<Design_688_688_LightBlocking>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
