// Scene 80's driver, "Render Probe": plays the render test game's hall on the game's own frame
// road. It loads "RenderHall" through the chunked loader one chunk a drawn frame (each sector's
// set-up traced, then the placements), puts the player with its lantern on the placement's cell
// and then, each logic step, walks the player and runs the world's update; each drawn frame runs
// one map draw stack update, as the render driver does. Headless, a fixed input script walks
// behind and in front of a pillar, along the back wall, up the ramp onto the platform and through
// the doorway into the cellar, while the stage's pixels at a few fixed screen points are traced
// every hundred frames. In a window the arrow keys walk.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MapNode;
class VActor;

namespace scripts::enginetest {

class ProbeMapLoad;

class RenderProbe : public com::quorbel::behavior::SceneScript {
public:
    RenderProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~RenderProbe() override;

    void init() override;

    static constexpr std::int32_t RENDERING_LAYER = 0;
    static constexpr const char* MAP = "RenderHall";
    static constexpr const char* PLAYER_TYPE = "RenderPlayer";
    static constexpr const char* PLAYER_VACTOR = "PlayerV";
    static constexpr double WALK_SPEED = 10;
    static constexpr double WALK_ACCELERATION = 1.25;
    static constexpr double LANTERN_RADIUS = 160;
    static constexpr double LANTERN_FULL_RADIUS = 48;
    static constexpr double LANTERN_POWER = 1.2;
    // Drawn frames between two traces of the pixel probes.
    static constexpr int PROBE_EVERY = 100;
    // The screen points probed. With the camera on the hall (its back corner's floor at 320,132):
    // the back wall, the side wall, the floor, the pillar at row 6, column 4, the platform's top
    // and the statue; on the cellar the same points fall on its walls and floor.
    static constexpr std::array<std::pair<int, int>, 6> PROBE_POINTS{
        {{400, 156}, {240, 156}, {288, 244}, {296, 192}, {408, 192}, {352, 236}}};

private:
    enum class Stage { Load, Play, Done };

    void step();
    void frame();
    void makePlayer();
    void lightLantern();
    void play();
    void walk();
    void followCamera();
    void watchPlayer();
    void watchCamera();
    void watchErrors();
    void probePixels() const;
    void runScript();
    bool steerTo(double x, double y);

    Stage stage = Stage::Load;
    bool headless = false;
    bool frameDue = true;
    int steps = 0;
    int frames = 0;
    std::unique_ptr<ProbeMapLoad> load;
    std::shared_ptr<MapNode> map;
    std::weak_ptr<VActor> player;
    std::int32_t lastSector = -1;
    std::int32_t lastLayer = -9;
    bool cameraFollowTraced = false;
    bool gliding = false;
    int glideFrames = 0;
    std::size_t errorsSeen = 0;
    // The input script's phase and when it began.
    std::size_t phase = 0;
    int phaseStart = 0;
    std::vector<std::string> held;
};

}  // namespace scripts::enginetest
