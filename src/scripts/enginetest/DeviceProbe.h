// The devices test game's scene probe ("Device Probe"): in its init it reads the game's isometric
// libraries and begins the game it names ("Game", "DeviceTest" unless the scene says otherwise),
// so that "Load Meta Scene" loads its start map as it does after a launch from the console. Each
// step it traces a change of the camera's sector, of the player's cell and of her state, facing
// and animation, which the transcripts
// of the test game's scenes follow, and of the generic devices: a mover's cell (an actor with "4
// Way Movement") and a jumper's floor contact (one with "Isometric Jump"); at "End Step" (0:
// never, as the in-process tests run it) it says where the player and those actors stand, and
// ends the run.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scripts::enginetest {

class DeviceProbe : public com::quorbel::behavior::SceneScript {
public:
    DeviceProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}
    void step();

    std::string _Game = "DeviceTest";
    double _EndStep = 0;

private:
    // What was last said of a watched actor.
    struct Seen {
        std::string cell;
        int onFloor = -1;
        double highest = 0;
    };

    void end(const com::quorbel::ActorPtr& player);
    void watch();
    // The live movers and jumpers, by id (the order of the transcript).
    static std::vector<com::quorbel::ActorPtr> watched();

    std::int32_t steps = 0;
    std::int32_t lastSector = -2;
    std::string lastCell;
    std::string lastLook;
    std::map<std::int32_t, Seen> seen;
};

}  // namespace scripts::enginetest
