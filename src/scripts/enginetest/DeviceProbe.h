// The devices test game's scene probe ("Device Probe"): in its init it reads the game's isometric
// libraries and begins the game it names ("Game", "DeviceTest" unless the scene says otherwise),
// so that "Load Meta Scene" loads its start map as it does after a launch from the console. Each
// step it traces a change of the camera's sector and of the player's cell, which the transcripts
// of the test game's scenes follow; at "End Step" (0: never, as the in-process tests run it) it
// says where the player stands and in which state, and ends the run.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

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
    void end(const com::quorbel::ActorPtr& player);

    std::int32_t steps = 0;
    std::int32_t lastSector = -2;
    std::string lastCell;
};

}  // namespace scripts::enginetest
