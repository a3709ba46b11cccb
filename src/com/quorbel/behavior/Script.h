// The base of every behaviour and event sheet script, and the scripting API's class-wide state
// that the engine writes: the engine reference, the last created objects and the mouse press and
// release positions. A behaviour only makes objects of classes registered as deriving from this
// one; the script members themselves come with the script bases.
#pragma once

#include "com/quorbel/Engine.h"

namespace com::quorbel::behavior {

class Script : public platform::core::Object {
public:
    struct State {
        Engine* engine = nullptr;
        ActorPtr lastCreatedActor;
        b2Joint* lastCreatedJoint = nullptr;
        RegionPtr lastCreatedRegion;
        TerrainPtr lastCreatedTerrainRegion;
        double mpx = 0, mpy = 0, mrx = 0, mry = 0;
        bool imageApiAutoscale = true;
    };
    static State& state();
    static void resetStatics();
};

}  // namespace com::quorbel::behavior
