// The drawing state of one map on the sector road: its map and the draw stacks of its sectors.
// The statics drive the road as a whole: the registry of map draw stacks by map name, the map
// draw stack and the sector draw stack that are current, the engine layer the sector layers (and
// the world's actors) go on, the queue of sectors still to set up while a map loads chunk by
// chunk (one sector per initUpdate), the per-frame update and the per-step check of the player's
// sector. Main thread only.
//
// Callers: the map build (make, addMapDrawStack), the chunked scene loader (loadMapDrawStack,
// setRenderingLayer, beginDrawWalls, initUpdate), the camera (loadSectorDrawStack), the world
// step (updatePlayerPosition) and the render driver (update).
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
namespace com::quorbel::models::scene::layers {
class RegularLayer;
}
class Sector;
class SectorDrawStack;
class MapNode;

class MapDrawStack : public platform::core::Object {
public:
    struct State {
        std::vector<std::shared_ptr<MapDrawStack>> drawStacks;  // searched front to back by mapName
        std::shared_ptr<MapDrawStack> currentDrawStack;         // the map being loaded or played
        std::shared_ptr<SectorDrawStack> currentSectorStack;    // updated every frame
        std::int32_t totalSectors = 0;                          // queued by the last beginDrawWalls
        std::vector<std::shared_ptr<Sector>> initSectors;       // still to set up, in map order
        bool initialized = false;                               // read by no operation
        std::shared_ptr<com::quorbel::models::scene::layers::RegularLayer> renderingLayer;
        std::int32_t renderingLayerID = 0;
    };
    static State& state();
    // The same state, under the name the scene loader uses.
    static State& loadState() { return state(); }
    static void resetStatics();

    // The stack of a map name, registered unless one of that name is (MS00), with the loaded map
    // of that name (MS06 and a null `map` when there is none).
    static std::shared_ptr<MapDrawStack> make(const std::string& name);

    // ---- fields (in declaration order) ----
    std::weak_ptr<MapNode> map;  // the map keeps its stack (MapNode.myDrawStack)
    std::string mapName;
    // The sector stacks of the map's last load (beginDrawWalls starts the list anew).
    std::vector<std::shared_ptr<SectorDrawStack>> sectorDrawStacks;

    void pushSDS(const std::shared_ptr<SectorDrawStack>& stack);

    // The id, and the engine layer of that id (null when none), the sector layers and placed
    // actors go on.
    static void setRenderingLayer(std::int32_t id);
    // The first registered stack of that name (exact), or null.
    static std::shared_ptr<MapDrawStack> getMapDrawStack(const std::string& name);
    // Appends without a check (the map build registers its stack a second time).
    static void addMapDrawStack(const std::shared_ptr<MapDrawStack>& stack);
    // Makes the named map's stack current, applying the light reach its map read; with create, a
    // missing one is made and its sectors queued; without, MS01 and null.
    static std::shared_ptr<MapDrawStack> loadMapDrawStack(const std::string& name, bool create);
    // The sector's draw stack becomes the one updated each frame. A null sector, or one without
    // renderer, traces one line and leaves the current stack.
    static void loadSectorDrawStack(const std::shared_ptr<Sector>& sector);
    // The same for the current map's sector of that id; MS03 when there is none.
    static void loadSectorDrawStackByID(std::int32_t id);
    // Queues every sector of the stack's map for initUpdate and starts its list of sector stacks
    // anew (MS05 without a stack; MS02 without a map, after emptying the queue).
    static void beginDrawWalls(const std::shared_ptr<MapDrawStack>& stack);
    // One queued sector: a fresh sector draw stack, the sector's shadows cast, each visible wall
    // drawn and its faces' images put on their layers, the layers added to the rendering layer's
    // container and hidden; false. True when nothing is queued, or when no map draw stack is
    // current (the queue is then dropped).
    static bool initUpdate();
    // Once per frame: the camera's step, then the current sector stack's update.
    static void update();
    // Does nothing.
    static void initializePlayerPosition(const std::shared_ptr<com::quorbel::models::Actor>& actor);
    // Re-homes the actor's sector id; when it changed (or force is set) the camera goes to the
    // current map's sector of that id, at once with force. An id naming no sector leaves the
    // camera where it is (one trace line).
    static void updatePlayerPosition(const std::shared_ptr<com::quorbel::models::Actor>& actor, bool force);
};
