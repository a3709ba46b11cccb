// Brings one map of the game's isometric assets into the running scene the way the boot and the
// loading scene do, one piece of work per call (the probes call it once a drawn frame): the index
// and every library, every map prepared, then the map made the world's and loaded into the scene.
// On the sector road it is loaded chunk by chunk onto a rendering layer, as the loading scene
// does; on the bucket road in one call, as the map viewer does (view box, current map, placements
// and the sectors' wall passes). Each step is traced under the caller's prefix, the chunked load
// sector by sector. Used by the render, bucket and depth probes; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MapNode;

namespace scripts::enginetest {

class ProbeMapLoad {
public:
    enum class Road { Sectors, Buckets };

    ProbeMapLoad(std::string prefix, std::string mapName, std::int32_t renderingLayer, Road road = Road::Sectors);

    // One piece of work; true once the map is in the scene, and on every later call.
    bool step();
    bool failed() const { return stage == Stage::Failed; }
    const std::shared_ptr<MapNode>& map() const { return loaded; }

private:
    enum class Stage { Read, Process, Start, Chunks, Done, Failed };

    void read();
    void process();
    void start();
    void startOnBuckets();
    void chunk();
    void fail(const std::string& why);

    std::string prefix;
    std::string mapName;
    std::int32_t renderingLayer;
    Road road;
    Stage stage = Stage::Read;
    std::shared_ptr<MapNode> loaded;
    bool processingStarted = false;
    bool sectorsDone = false;
    int chunks = 0;
};

}  // namespace scripts::enginetest
