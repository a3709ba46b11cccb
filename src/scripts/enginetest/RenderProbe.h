// Scene 80's driver, "Render Probe": plays the render test game's hall on the game's own frame
// road. It loads "RenderHall" through the chunked loader one chunk a drawn frame (each sector's
// set-up traced, then the placements), puts the player with its lantern on the placement's cell
// and then, each logic step, walks the player and runs the world's update, which moves the camera
// into the player's sector; each drawn frame runs one map draw stack update, as the render driver
// does. Headless, a fixed input script walks behind and in front of a pillar, along the back
// wall, up the ramp onto the platform and through the doorway into the cellar; the stage's pixels
// at fixed points are traced in the hall at the start (lit walls, a pillar's and the statue's
// shadows) and in the cellar at the end (dark but for the lantern). In a window the arrow keys
// walk, and each walk is traced when the arrows are let go.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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

private:
    enum class Stage { Load, Play, Done };

    void step();
    void frame();
    void makePlayer();
    void lightLantern();
    void play();
    void walk();
    void watchPlayer();
    void watchCamera();
    void watchErrors();
    void probePixels(const std::string& where, bool inHall) const;
    void runScript();
    bool steerTo(double x, double y);
    void lookAtFeet(const std::shared_ptr<VActor>& va);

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
    // A walk by the arrows in a window: whether they are held, and where it began.
    bool arrowsHeld = false;
    double walkFrom[3] = {0, 0, 0};
    bool gliding = false;
    int glideFrames = 0;
    std::size_t errorsSeen = 0;
    // The input script's phase and when it began.
    std::size_t phase = 0;
    int phaseStart = 0;
    std::vector<std::string> held;
    std::array<double, 2> keyStart{};  // where the player was when the phase began
};

}  // namespace scripts::enginetest
