// The drawing state of one map on the sector road. This file holds the statics the camera and
// the frame road use: the sector draw stack updated each frame, which the camera chooses, and
// the per-frame update; the registry of map draw stacks and the chunked sector set-up come with
// the rendering work.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class Sector;
class SectorDrawStack;

class MapDrawStack : public platform::core::Object {
public:
    struct State {
        std::shared_ptr<SectorDrawStack> currentSectorStack;  // updated every frame
    };
    static State& state();
    static void resetStatics();

    // The sector's draw stack becomes the one updated each frame. A null sector traces one line
    // and leaves the current stack.
    static void loadSectorDrawStack(const std::shared_ptr<Sector>& sector);
    // Once per frame: the camera's step, then the current sector stack's update.
    static void update();
};
