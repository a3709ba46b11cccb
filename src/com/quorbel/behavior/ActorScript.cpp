/*
 * Forwards a script's calls to the actor it is attached to and registers them under their script
 * names. Each call locks the weak actor reference first: with the actor gone, getValue() and
 * shout() return an empty value, while setValue() and disableThisBehavior() do nothing.
 */
#include "com/quorbel/behavior/ActorScript.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::behavior {

void ActorScript::disableThisBehavior() {
    if (auto a = getActor()) a->disableBehavior(wrapperName());
}

Script::Dyn ActorScript::getValue(const std::string& behaviorName, const std::string& attributeName) {
    auto a = getActor();
    return a ? a->getValue(behaviorName, attributeName) : Dyn();
}

void ActorScript::setValue(const std::string& behaviorName, const std::string& attributeName, const Dyn& value) {
    if (auto a = getActor()) a->setValue(behaviorName, attributeName, value);
}

Script::Dyn ActorScript::shout(const std::string& msg, const Dyn& args) {
    auto a = getActor();
    return a ? a->shout(msg, args) : Dyn();
}

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::ActorScript;

ORVINT_REGISTER_CLASS(ActorScript, "com.quorbel.behavior.ActorScript", com::quorbel::behavior::Script) {
    c.factory([](platform::core::DynamicArray& args) {
         // The actor is the second argument, as in the constructor form that takes an int, an
         // actor and an engine; with fewer arguments an empty value is converted instead.
         return std::make_shared<ActorScript>(
             platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
     })
        .property("actor", &ActorScript::getActor, &ActorScript::setActor)
        .method("getValue", &ActorScript::getValue)
        .method("setValue", &ActorScript::setValue)
        .method("shout", &ActorScript::shout)
        .method("disableThisBehavior", &ActorScript::disableThisBehavior);
}
