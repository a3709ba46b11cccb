// The behaviour of the map test game's hero: holds the greeting its meta actor, its placement and
// its flag set, each after the other, and traces what it holds when the placement tells it that
// it was placed ("_customEvent_placed").
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace scripts::enginetest {

class MapGreeting : public com::quorbel::behavior::ActorScript {
public:
    MapGreeting(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void _customEvent_placed();

    platform::core::Dynamic _Greeting;
};

}  // namespace scripts::enginetest
