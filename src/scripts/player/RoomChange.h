// The change of room into another map: the entrance that the game attributes record ("Entrance X",
// "Entrance Y", "Entrance Z", scene pixels with the level strip in x and far edges above 999999)
// becomes a grid point of the target map, and the isometric world changes to that map, carrying
// the player over. A reload of the game scene alone would build the map the world already holds.
// Reached by name ("scripts.RoomChange", static "enterRoom") by the exits, the teleport and the
// start flag's placement from a restored save.
#pragma once

#include <memory>
#include <string>

class MapNode;

namespace scripts {

class RoomChange {
public:
    struct GridPoint {
        double gx = 0;
        double gy = 0;
        double gz = 0;
    };

    // The entrance attributes as a grid point of `target`: far edges 16 pixels short of the
    // target's far end, the level strip taken off x, the point kept inside the target's floor plan.
    static GridPoint entranceOn(const MapNode& target);

    // True when `mapName` names a registered map other than the world's current one; the world
    // then changes to it at the recorded entrance (a player without an actor yet enters "idle",
    // facing "1"). False, with nothing done, otherwise: the caller goes on as it would.
    static bool enterRoom(const std::string& mapName);

    // The registered map of that name when it is not the world's current map; else null.
    static std::shared_ptr<MapNode> otherMap(const std::string& mapName);
};

}  // namespace scripts
