// "Chest Manager", on a chest actor: `InspectChest` shows the definition of the chest's object on
// an item card through "HUD Behavior", when the chest's flag holds "0" or "1".
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_666_666_ChestManager : public com::quorbel::behavior::ActorScript {
public:
    Design_666_666_ChestManager(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void forwardMessage(const std::string&) override {}
    void _customEvent_InspectChest();

    std::string ChestObject;
    platform::core::Dynamic _ChestData;
    std::string ChestFlag;
};

}  // namespace scripts
