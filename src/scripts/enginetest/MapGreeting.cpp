/*
 * An actor behaviour that traces the greeting it holds when its placed event is called by name.
 */
#include "scripts/enginetest/MapGreeting.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

namespace scripts::enginetest {

MapGreeting::MapGreeting(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {}

void MapGreeting::_customEvent_placed() { TRACE("MapGreeting: placed, greeting " + _Greeting.toString()); }

}  // namespace scripts::enginetest

using scripts::enginetest::MapGreeting;

ORVINT_REGISTER_CLASS(MapGreeting, "scripts.enginetest.MapGreeting", com::quorbel::behavior::ActorScript) {
    // The actor is taken from the second argument. With fewer than two the conversion gets an
    // empty Dynamic instead, so the list is not read past its end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<MapGreeting>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Greeting", &MapGreeting::_Greeting).method("_customEvent_placed", &MapGreeting::_customEvent_placed);
}
