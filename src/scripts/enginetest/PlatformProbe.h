// Scene 92's driver, "Platform Probe": builds the side-view tile graph "Jumps" of the scene's
// platforms (AITools.autoGraph2) for the reaches 1.9, 2 and 2.5, traces the floor tiles' names,
// the walks and each reach's jumps and whether the far platform can be reached, and draws the last
// graph every frame. Headless the game ends after a few frames; a window stays open.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>

namespace scripts::enginetest {

class PlatformProbe : public com::quorbel::behavior::SceneScript {
public:
    PlatformProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    static constexpr const char* GRAPH = "Jumps";
    static constexpr int END_AFTER = 10;  // steps a headless run lasts

private:
    bool headless = false;
    int steps = 0;
};

}  // namespace scripts::enginetest
