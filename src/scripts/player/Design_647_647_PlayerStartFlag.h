// The actor behaviour of the player start flags a map places: on "PlacePlayer" it creates the
// player's actor at the flag (a first placement) or at the entrance the game attributes record
// (a far-edge value resolved against the map's size), then recycles the flag; on "Discard" it only
// recycles the flag.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_647_647_PlayerStartFlag : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t PLAYER_TYPE = 37;
    static constexpr std::int32_t LAB_PLAYER_TYPE = 1275;
    // An entrance coordinate above this stands for the far edge of the room.
    static constexpr double FAR_EDGE = 999999;

    Design_647_647_PlayerStartFlag(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                   com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_PlacePlayer();
    void _customEvent_Discard();

    double _x = 0;
    double _y = 0;
    double _z = 0;
};

}  // namespace scripts
