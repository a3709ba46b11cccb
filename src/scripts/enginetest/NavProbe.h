// Scene 90's driver, "Nav Probe": plays the navigation game's hall on the maps and rendering road.
// It loads "NavHall" chunk by chunk onto the rendering layer, traces the faces and collision
// planes of each structure type, builds the sectors' in-sector graphs, and then, per target,
// searches the cell graph "VGNavHall" (findPath2, its corners by mergePath, pathCost) and the
// route a non-player character takes: the sector route by cfSector over the sector graph, the
// doorway's cells, and the cfMap walk inside the first sector (arrayCost, safety). "P" colours the
// hall's floor by growingSquarePartitionTest over a graph of its floor cells. Headless a fixed
// input script plays the targets, one of them in the sealed room, and the game ends itself; in a
// window a click on a cell makes it the target and the path is drawn over the hall.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MapNode;
class Sector;
class VGraphNode;

namespace scripts::enginetest {

class ProbeMapLoad;

class NavProbe : public com::quorbel::behavior::SceneScript {
public:
    NavProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~NavProbe() override;

    void init() override;

    static constexpr std::int32_t RENDERING_LAYER = 0;
    static constexpr const char* MAP = "NavHall";
    static constexpr const char* GRAPH = "VGNavHall";
    static constexpr const char* FLOOR = "NavFloor";
    // Where the non-player character stands: the west room's north-east corner.
    static constexpr std::int32_t FROM_ROW = 4;
    static constexpr std::int32_t FROM_COLUMN = 6;
    // The cells a window's driver is told to click, by row and column on level 0: the west room's
    // south-west corner first, then three more of its floor.
    static constexpr std::int32_t CLICK_CELLS[4][2] = {{9, 1}, {3, 2}, {13, 5}, {6, 4}};
    static constexpr int SETTLED_STEPS = 30;

    // A point drawn over the hall: a cell's centre on its level, in one colour.
    struct Dot {
        std::int32_t row, column, level;
        std::uint32_t colour;
    };
    static constexpr std::uint32_t PATH_COLOUR = 0xFF40C0;
    static constexpr std::uint32_t CORNER_COLOUR = 0xFFFFFF;
    static constexpr std::uint32_t WALK_COLOUR = 0x40E060;
    static constexpr std::uint32_t FLY_COLOUR = 0x4080FF;
    static constexpr std::uint32_t WALKER_COLOUR = 0xFFA020;

private:
    enum class Stage { Load, Play, Done };

    void step();
    void frame();
    void ready();
    void traceStructures() const;
    void runScript();
    void readKeys();
    void target(std::int32_t row, std::int32_t column, std::int32_t level);
    void cellPath(std::int32_t row, std::int32_t column, std::int32_t level);
    void route(std::int32_t row, std::int32_t column, std::int32_t level);
    void walkIn(const std::shared_ptr<Sector>& sector, const std::shared_ptr<VGraphNode>& from,
                const std::shared_ptr<VGraphNode>& to);
    void partition();
    void draw();
    // The stage point of a cell's floor centre as the camera shows it now.
    std::pair<double, double> stageOf(std::int32_t row, std::int32_t column, std::int32_t level) const;

    Stage stage = Stage::Load;
    bool headless = false;
    bool frameDue = true;
    int steps = 0;
    int readyAt = -1;
    std::unique_ptr<ProbeMapLoad> load;
    std::shared_ptr<MapNode> map;
    std::vector<Dot> dots;
    std::vector<Dot> floorDots;
    std::string noPath;  // shown instead of a path
};

}  // namespace scripts::enginetest
