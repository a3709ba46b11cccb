// The enemies test game's scene probe ("Enemy Room Probe", scenes 250 and 251): in its init it reads
// the game's isometric libraries and begins the game it names, so that "Load Meta Scene" loads that
// game's start map chunk by chunk and places the player as after a launch. Once the room starts it
// sets "Game Timer" (0 lets the reinforcements come) and focuses the camera on the player, and in the pit builds the tile graph
// "PitGraph" over the hall's floor for one Crawler that finds its way by path. Each step it traces
// a change of the camera's sector, of the player's cell and of the number of live monsters, and
// each second the shots in flight and each spikeball's place on its circle, and each shot that ends
// (a burst or a recycler) where it was last. The HUD stand-in only records: a kill it is told of
// (the spikes') ends the run there, as the game's HUD would end the player; at "End Step" it lists
// what lives and ends the run.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}

namespace scripts::enginetest {

class EnemyRoomProbe : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Enemy Room Probe";
    static constexpr const char* GRAPH = "PitGraph";

    EnemyRoomProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}
    void _customEvent_Initialize();
    void step();

    std::string _Game = "PitTest";
    double _GameTimer = 0;
    bool _BuildGraph = true;
    double _EndStep = 4000;

private:
    void buildGraph();
    void traceShotsGone();
    bool playerKilled();
    void end();

    struct Shot {
        std::weak_ptr<com::quorbel::models::Actor> actor;
        std::string text;
        double x = 0, y = 0;
    };

    std::int32_t steps = 0;
    std::int32_t lastSector = -2;
    std::string lastCell;
    std::int32_t lastMonsters = -1;
    bool started = false;
    bool pathfinderChosen = false;
    bool cameraFocused = false;
    bool done = false;
    std::vector<Shot> shots;
    std::size_t hudLinesSeen = 0;
};

}  // namespace scripts::enginetest
