// The drawing state of one map on the sector road. This file holds the statics the camera and
// the frame road use: the sector draw stack updated each frame, which the camera chooses, and
// the per-frame update; the registry of map draw stacks and the chunked sector set-up come with
// the rendering work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Sector;
class SectorDrawStack;
class MapNode;
namespace com::quorbel::models::scene::layers {
class RegularLayer;
}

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

    // ---- registry and chunked sector set-up ----
    // A stack for the map of that name, registered unless one of that name is (MS00); MS06 and a
    // null `map` when no map of that name is loaded.
    static std::shared_ptr<MapDrawStack> make(const std::string& name);

    std::weak_ptr<MapNode> map;  // the map keeps its stack (MapNode.myDrawStack)
    std::string mapName;
    std::vector<std::shared_ptr<SectorDrawStack>> sectorDrawStacks;

    void pushSDS(const std::shared_ptr<SectorDrawStack>& stack);

    struct LoadState {
        std::vector<std::shared_ptr<MapDrawStack>> drawStacks;
        std::shared_ptr<MapDrawStack> currentDrawStack;
        std::int32_t totalSectors = 0;
        std::vector<std::shared_ptr<Sector>> initSectors;
        bool initialized = false;
        std::shared_ptr<com::quorbel::models::scene::layers::RegularLayer> renderingLayer;
        std::int32_t renderingLayerID = 0;
    };
    static LoadState& loadState();

    // The id and the engine layer of that id (null when none) the sector layers and placed actors go on.
    static void setRenderingLayer(std::int32_t id);
    // The first registered stack of that name (exact), or null.
    static std::shared_ptr<MapDrawStack> getMapDrawStack(const std::string& name);
    // Appends without a check (the map build registers its stack a second time).
    static void addMapDrawStack(const std::shared_ptr<MapDrawStack>& stack);
    // Makes the named map's stack current; with create, a missing one is made and its sectors
    // queued; without, MS01 and null.
    static std::shared_ptr<MapDrawStack> loadMapDrawStack(const std::string& name, bool create);
    // Queues every sector of the stack's map for initUpdate (MS05 without a stack, MS02 without a
    // map) and counts them in totalSectors.
    static void beginDrawWalls(const std::shared_ptr<MapDrawStack>& stack);
    // One queued sector: a fresh sector draw stack, the sector's shadows cast, its wall faces
    // wrapped onto the layers, shown hidden; false. True when nothing is queued.
    static bool initUpdate();
};
