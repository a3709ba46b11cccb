/*
 * Stores orbit settings as plain public fields and writes a log entry for each event or message it
 * receives. The class registration exposes the fields and the two events by name, so values set
 * beforehand are what an activation reports. All entries go through one helper, which adds the
 * actor's text.
 */
#include "scripts/enginetest/OrbitProbe.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "scripts/enginetest/DeviceLog.h"

namespace scripts::enginetest {

using platform::core::Dynamic;

OrbitProbe::OrbitProbe(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {}

void OrbitProbe::log(const std::string& message, const platform::core::DynamicArray& args) {
    // A probe without an actor still logs, under "no actor".
    const auto a = getActor();
    DeviceLog::addOn(NAME, a ? a->toString() : std::string("no actor"), message, args);
}

void OrbitProbe::forwardMessage(const std::string& message) { log(message, {}); }

void OrbitProbe::_customEvent_activate() {
    // Besides the flag, the seven numbers and Post are logged in this fixed order, as they stand
    // at the call.
    Active = true;
    log("_customEvent_activate",
        {Dynamic(CenterX), Dynamic(CenterY), Dynamic(Speed), Dynamic(Speed1), Dynamic(Speed2), Dynamic(TrapDistance),
         Dynamic(TrapProbability), Post});
}

void OrbitProbe::_customEvent_deactivate() {
    Active = false;
    log("_customEvent_deactivate", {});
}

}  // namespace scripts::enginetest

using scripts::enginetest::OrbitProbe;
ORVINT_REGISTER_CLASS(OrbitProbe, "scripts.enginetest.OrbitProbe", com::quorbel::behavior::ActorScript) {
    // The actor is the second argument; when fewer than two are given, an empty Dynamic is
    // converted instead of reading past the end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<OrbitProbe>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("CenterX", &OrbitProbe::CenterX)
        .field("CenterY", &OrbitProbe::CenterY)
        .field("Speed", &OrbitProbe::Speed)
        .field("Speed1", &OrbitProbe::Speed1)
        .field("Speed2", &OrbitProbe::Speed2)
        .field("TrapDistance", &OrbitProbe::TrapDistance)
        .field("TrapProbability", &OrbitProbe::TrapProbability)
        .field("Post", &OrbitProbe::Post)
        .field("Active", &OrbitProbe::Active)
        .method("_customEvent_activate", &OrbitProbe::_customEvent_activate)
        .method("_customEvent_deactivate", &OrbitProbe::_customEvent_deactivate);
}
