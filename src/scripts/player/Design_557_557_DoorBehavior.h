// The actor behaviour "Door Behavior" of a closed door whose opening a door flag records (a game
// attribute the door names; 0, or the text "0", is open). When the flag says open, on the room's
// build ("Initialize") or when the tile in front opens it ("CheckOpen"), an actor of the open type
// takes the closed door's place, its floor lighting is set up and the lights are updated. A door
// that stays shut at the room's build and is an isometric actor is put in its sector's drawing.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_557_557_DoorBehavior : public com::quorbel::behavior::ActorScript {
public:
    Design_557_557_DoorBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void forwardMessage(const std::string& message) override;

    void _customEvent_Initialize();
    void _customEvent_CheckOpen();

    std::string DoorName;
    platform::core::Dynamic _OpenType;
    platform::core::Dynamic _NA;

private:
    // The open door in the closed one's place when the flag says open; true when it opened.
    bool open();

    // The shut door's placement point, kept once it is put in its sector's drawing (which moves
    // its actor to where it is drawn).
    double placeX = 0;
    double placeY = 0;
    bool placed = false;
};

}  // namespace scripts
