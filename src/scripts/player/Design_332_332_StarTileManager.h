// The scene behaviour "Star Tile Manager": what the trigger tiles ask for when the player sets one
// off. A tile writes its actor, the player and five values into it and then says one of its
// events: the save point, the healing spot, the wand's teleport, the generator, the way out, a
// locked door, an item chest. Lasting effects go into game attributes, the HUD, the jukebox, the
// player's "State Manager" and the door actors; the behaviour keeps only the last tile's values.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_332_332_StarTileManager : public com::quorbel::behavior::SceneScript {
public:
    static constexpr std::int32_t GENERATOR_TYPE = 625;
    static constexpr std::int32_t DOOR_GROUP = 6;
    static constexpr std::int32_t ENDING_SCENE = 11;
    static constexpr double READY_MS = 100;
    static constexpr double FOLLOW_UP_MS = 4000;
    // The teleport's fixed arrival.
    static constexpr const char* TELEPORT_ROOM = "Room 27";
    static constexpr std::int32_t TELEPORT_X = 272;
    static constexpr std::int32_t TELEPORT_Y = 48;
    static constexpr std::int32_t TELEPORT_Z = 32;

    Design_332_332_StarTileManager(std::int32_t unused = 0, com::quorbel::Engine* engine = nullptr);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_DoStarTile();
    void _customEvent_SaveGame();
    void _customEvent_HPHeal();
    void _customEvent_Teleport();
    void _customEvent_DestroyGenerator();
    void _customEvent_ExitGame();
    void _customEvent_OpenDoor();
    void _customEvent_GetItem();
    // The room has loaded: an engine wrecked before it was built takes its wrecked look again (its
    // actor's state; a played room draws the map's engine tile, not the actor).
    void _customEvent_Initialize();

    std::string Event;
    std::string Value1;
    platform::core::Dynamic _Star;
    platform::core::Dynamic _Player;
    bool _Ready = false;
    // Numbers, kept as given: map texts hand them over as text, read as the scripts read numbers.
    platform::core::Dynamic Value2 = platform::core::Dynamic(0.0);
    platform::core::Dynamic Value3 = platform::core::Dynamic(0.0);
    platform::core::Dynamic Value4 = platform::core::Dynamic(0.0);
    std::string Value5;

private:
    // The teleport's second half, 500 ms after the wave.
    void teleportAway();
    void blowGenerator();
    // Every live engine of the room takes its wrecked look.
    static void showGeneratorsWrecked();
};

}  // namespace scripts
