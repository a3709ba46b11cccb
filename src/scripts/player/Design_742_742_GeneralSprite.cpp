/*
 * Passes its actor to readyhook::start in init and adds nothing to what the hook does; forwarded
 * messages are ignored.
 */
#include "scripts/player/Design_742_742_GeneralSprite.h"

#include "platform/core/ClassBuilder.h"
#include "scripts/player/ReadyHook.h"

namespace scripts {

Design_742_742_GeneralSprite::Design_742_742_GeneralSprite(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_742_742_GeneralSprite::init() { readyhook::start(getActor()); }

void Design_742_742_GeneralSprite::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_742_742_GeneralSprite;

ORVINT_REGISTER_CLASS(Design_742_742_GeneralSprite, "scripts.Design_742_742_GeneralSprite",
                      com::quorbel::behavior::ActorScript) {
    // The actor has to be the second argument: args[0] is not read, and when the list is shorter
    // an empty Dynamic is converted in its place.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<Design_742_742_GeneralSprite>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
