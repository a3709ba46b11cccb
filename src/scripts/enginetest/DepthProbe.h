// Scene 82's driver, "Depth Probe": the depth cases a sort of each wall by the grid sum of its
// centre gets wrong, one sector of "DepthCases" each, and a control it gets right. It loads the
// map through the chunked loader, stands the map's walkers on their cells, then sets the camera
// to each sector in turn and, once the map draw stack has updated a few frames there, traces the
// engine's order (each visible wall's layer and rank, the sub-floors' layers, the walkers'
// layers), the naive order (by x + y + z), which of the case's two things each puts in front,
// and what the stage shows at a screen point where both draw: the front one's own pixel is
// "right". Headless the game then ends; a window stays on the last case until it is closed.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class Sector;
class VActor;

namespace scripts::enginetest {

class ProbeMapLoad;

class DepthProbe : public com::quorbel::behavior::SceneScript {
public:
    DepthProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~DepthProbe() override;

    void init() override;

    static constexpr std::int32_t RENDERING_LAYER = 0;
    static constexpr const char* MAP = "DepthCases";
    static constexpr const char* WALKER_TYPE = "RenderWalker";
    static constexpr const char* WALKER_VACTOR = "WalkerV";
    // Drawn frames the draw stack updates in a case's sector before it is looked at.
    static constexpr int SETTLE_FRAMES = 3;

private:
    enum class Stage { Load, Cases, Done };

    void step();
    void frame();
    void placeWalkers();
    void showCase();
    void judgeCase();
    void finish();

    Stage stage = Stage::Load;
    bool frameDue = true;
    bool headless = false;
    int frames = 0;
    std::unique_ptr<ProbeMapLoad> load;
    std::shared_ptr<MapNode> map;
    std::vector<std::shared_ptr<VActor>> walkers;
    std::size_t current = 0;
    int settled = 0;
    std::size_t errorsSeen = 0;
    int engineRight = 0, naiveRight = 0, pixelsRight = 0;
};

}  // namespace scripts::enginetest
