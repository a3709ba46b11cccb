// The actor behaviour of a spike floor: a player who touches it while standing on a floor, centres
// less than 8 pixels apart, dies at once through the HUD's damage block.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_417_417_SpikefloorBehavior : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t VICTIM_GROUP = 0;
    static constexpr double REACH = 8;
    // At or above the HUD's kill threshold.
    static constexpr double KILL = 999999;

    Design_417_417_SpikefloorBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                      com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void contact(const platform::core::Dynamic& record);
};

}  // namespace scripts
