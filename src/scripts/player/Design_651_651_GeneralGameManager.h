// The scene behaviour "General Game Manager": advances the isometric world once per logic step,
// answers "GMM_Sector" (the sector of an actor's cell: from its grid point when isometric or a
// VActor, from its scene position and level strip otherwise) and, on "UpdatePlayerSector", tells every live
// actor of the sector-bound groups to "CheckPlayerSector". Holds "Player" for the others.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <array>
#include <cstdint>
#include <string>

namespace scripts {

class Design_651_651_GeneralGameManager : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    // Asked in this order.
    static constexpr std::array<std::int32_t, 3> SECTOR_GROUPS = {15, 9, 18};

    Design_651_651_GeneralGameManager(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_UpdatePlayerSector();
    // -1 (and one trace) for a value that is no actor.
    double _customBlock_GMM_Sector(const Dyn& actor);

    // The update listener's body.
    void step();

    double _row = 0;
    double _col = 0;
    double _level = 0;
    Dyn _Player;
    std::string _GraphName;
    double SectorsWide = 10;
    double SectorsHigh = 10;
    double _rsector = 0;
    double _csector = 0;
    double _lsector = 0;
    double _TilesWidth = 0;
    double _TilesHeight = 0;
    double _TilesDepth = 0;
    double _LevelMaps = 0;
    double _NodeCount = 0;
    double _ConnectionCount = 0;
    double _d = 0;
    double _r = 0;
    double _c = 0;
    double _r2 = 0;
    double _c2 = 0;
};

}  // namespace scripts
