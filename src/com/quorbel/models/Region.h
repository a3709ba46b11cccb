// An area of a scene that reports actors entering and leaving it, and a solid terrain region.
// Here only what the engine's frame loop calls; the region model completes them.
#pragma once

#include "com/quorbel/models/Actor.h"

namespace com::quorbel::models {

class Region : public Actor {
public:
    Region() : Actor(Deferred{}) {
        ID = -1;
        groupID = -2;
        isRegion = true;
    }
    double regionWidth = 0;
    double regionHeight = 0;
    // Queues an enter; the region model completes it.
    void addActor(const ActorPtr& /*actor*/) {}
};

// A solid area of a scene: a terrain region.
class Terrain : public Actor {
public:
    Terrain() : Actor(Deferred{}) {
        ID = -1;
        isTerrainRegion = true;
    }
    double regionWidth = 0;
    double regionHeight = 0;
};

}  // namespace com::quorbel::models
