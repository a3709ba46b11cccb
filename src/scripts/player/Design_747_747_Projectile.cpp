/*
 * Leaves a projectile's start-up to readyhook::start, called once from init; no movement or hit
 * handling happens here.
 */
#include "scripts/player/Design_747_747_Projectile.h"

#include "platform/core/ClassBuilder.h"
#include "scripts/player/ReadyHook.h"

namespace scripts {

Design_747_747_Projectile::Design_747_747_Projectile(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                     com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_747_747_Projectile::init() { readyhook::start(getActor()); }

void Design_747_747_Projectile::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_747_747_Projectile;

ORVINT_REGISTER_CLASS(Design_747_747_Projectile, "scripts.Design_747_747_Projectile",
                      com::quorbel::behavior::ActorScript) {
    // Takes the actor from args[1] and ignores args[0]; the size test keeps a short list from
    // being read past its end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<Design_747_747_Projectile>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
