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
    // ---- merge note: the region model defines these two (its queued entries and exits); the
    // ---- world's contact hooks call them.
    void addActor(const ActorPtr&) {}
    void removeActor(const ActorPtr&) {}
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
