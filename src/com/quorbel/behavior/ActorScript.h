// The base of everything attached to an actor: actor behaviours and the actor event sheets. The
// actor is held weakly (the actor owns its behaviours, which own their scripts); a script whose
// actor is gone sees null.
#pragma once

#include "com/quorbel/behavior/Script.h"

namespace com::quorbel::behavior {

class ActorScript : public Script {
public:
    explicit ActorScript(const ActorPtr& actor = nullptr) : actorRef(actor) {}
    // The generated classes' constructor form; the int and the engine are not used.
    ActorScript(std::int32_t /*unused*/, const ActorPtr& actor, Engine* /*unused*/) : actorRef(actor) {}

    ActorPtr getActor() const { return actorRef.lock(); }
    void setActor(const ActorPtr& actor) { actorRef = actor; }

    void disableThisBehavior() override;
    Dyn getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const Dyn& value);
    Dyn shout(const std::string& msg, const Dyn& args);

private:
    std::weak_ptr<models::Actor> actorRef;
};

using ActorScriptPtr = std::shared_ptr<ActorScript>;

}  // namespace com::quorbel::behavior
