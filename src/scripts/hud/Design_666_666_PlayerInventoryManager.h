// On the player's actor: rebuilds the player's inventory from the game attribute "Saved
// Inventory List" each time the actor's isometric set-up says `Ready`.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_666_666_PlayerInventoryManager : public com::quorbel::behavior::ActorScript {
public:
    Design_666_666_PlayerInventoryManager(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                          com::quorbel::Engine* engine);

    void forwardMessage(const std::string&) override {}
    void _customEvent_Ready();
};

}  // namespace scripts
