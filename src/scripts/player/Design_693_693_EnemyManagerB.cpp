/*
 * Provides a behaviour with empty handlers: it can be created through its registered class name,
 * but past its constructor it runs no code of its own.
 */
#include "scripts/player/Design_693_693_EnemyManagerB.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_693_693_EnemyManagerB::Design_693_693_EnemyManagerB(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_693_693_EnemyManagerB::init() {}

void Design_693_693_EnemyManagerB::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_693_693_EnemyManagerB;

ORVINT_REGISTER_CLASS(Design_693_693_EnemyManagerB, "scripts.Design_693_693_EnemyManagerB",
                      com::quorbel::behavior::ActorScript) {
    // The actor is read from args[1], so a caller must keep a slot before it; a shorter list gives
    // the conversion an empty Dynamic.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<Design_693_693_EnemyManagerB>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
