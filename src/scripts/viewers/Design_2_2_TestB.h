// The kill-event test's actor behaviour: when its actor is killed or recycled it shouts the scene
// event "T" to every scene behaviour, once per kill.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_2_2_TestB : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* EVENT = "_customEvent_T";

    Design_2_2_TestB(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}
};

}  // namespace scripts
