// The scene behaviour "Spikeball Handler": 50 ms after the scene starts it creates the room's
// spikeballs from its "Data Array" (five numbers a spikeball: centre x, centre y, level, distance
// from the centre, speed) and presets their orbit; their posts activate them.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_419_419_SpikeballHandler : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Spikeball Handler";
    static constexpr double WALK_MS = 50;
    static constexpr std::int32_t SPIKEBALL = 734;

    Design_419_419_SpikeballHandler(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void walk();

    platform::core::Dynamic _SpikeballData;
    std::string DataArray;
    double _i = 0;
    double _n = 0;
    double _x = 0;
    double _y = 0;
    double _a1 = 0, _a2 = 0, _a3 = 0, _a4 = 0, _a5 = 0;

private:
    bool noActorTraced_ = false;
};

}  // namespace scripts
