/*
 * Makes one flag reachable by name: the constructor maps "Dying" to "_Dying", and the registration
 * binds "_Dying" to the member, so a rename must change both.
 */
#include "scripts/enemies/Design_35_35_CollisionHandler.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_35_35_CollisionHandler::Design_35_35_CollisionHandler(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                             com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Dying"] = "_Dying";
}

void Design_35_35_CollisionHandler::init() {}

void Design_35_35_CollisionHandler::forwardMessage(const std::string&) {}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_35_35_CollisionHandler, "scripts.Design_35_35_CollisionHandler",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_35_35_CollisionHandler;
    // Argument 0 is skipped and argument 1 is the actor; the size check puts an empty Dynamic in
    // its place when the list is shorter.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Dying", &S::_Dying);
}
