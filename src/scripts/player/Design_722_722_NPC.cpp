/*
 * Hands its actor to readyhook::start in init and does nothing more with it; the start-up
 * behaviour is the hook's work.
 */
#include "scripts/player/Design_722_722_NPC.h"

#include "platform/core/ClassBuilder.h"
#include "scripts/player/ReadyHook.h"

namespace scripts {

Design_722_722_NPC::Design_722_722_NPC(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                       com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_722_722_NPC::init() { readyhook::start(getActor()); }

void Design_722_722_NPC::forwardMessage(const std::string&) {}

// Registered by name below, so the event finds a method; the empty body leaves all state as it
// was.
void Design_722_722_NPC::_customEvent_InitializeStateManager() {}

}  // namespace scripts

using scripts::Design_722_722_NPC;

ORVINT_REGISTER_CLASS(Design_722_722_NPC, "scripts.Design_722_722_NPC", com::quorbel::behavior::ActorScript) {
    // Only args[1], the actor, is used; the engine is passed as null.
    c.factory([](platform::core::DynamicArray& args) {
         return std::make_shared<Design_722_722_NPC>(
             0,
             platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
             nullptr);
     }).method("_customEvent_InitializeStateManager", &Design_722_722_NPC::_customEvent_InitializeStateManager);
}
