// The HUD test game's "Isometric Renderer": holds only `_Ready`, which the HUD turns off while
// its inventory screen is up and on again when it closes; the probe traces each change.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>

namespace scripts::enginetest {

class HudRendererStandIn : public com::quorbel::behavior::SceneScript {
public:
    HudRendererStandIn(std::int32_t unused, com::quorbel::Engine* engine);

    bool _Ready = true;
};

}  // namespace scripts::enginetest
