// Scene 61's driver, "Lit rooms": builds a lit map with IsoTestMap (a hall lit by two windows and
// a spot lamp, with a crate and a grille statue, and a dark banded cellar through a doorway), puts
// every visible wall's faces on the view layer, and walks the player with its lantern through
// both rooms: the arrows move it, "action1" switches the lantern through the player's state
// machine (IsoLampSwitch answers). Each frame the map draw stack updates (camera glide, recast,
// redraws, once per frame); a change of sector moves the camera there and relights the lantern. Headless, a
// fixed input script drives it and the transcript says what happened.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "scripts/enginetest/IsoTestMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class VActor;
class VActorType;
class WallFace;

namespace scripts::enginetest {

class IsoLightProbe : public com::quorbel::behavior::SceneScript {
public:
    IsoLightProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    static constexpr std::int32_t VIEW_LAYER = 3;
    static constexpr std::int32_t GRID_DEPTH = 48;
    static constexpr std::int32_t TILE_DEPTH = 16;
    static constexpr std::int32_t MARGIN_X = 32;
    static constexpr std::int32_t MARGIN_Y = 12;
    static constexpr double WALK_SPEED = 10;
    static constexpr double WALK_ACCELERATION = 1.25;
    static constexpr double START_X = 176, START_Y = 208;
    // The lantern: reach, full-strength radius and power when lit.
    static constexpr double LANTERN_RADIUS = 160;
    static constexpr double LANTERN_FULL_RADIUS = 48;
    static constexpr double LANTERN_POWER = 1.2;

    static const std::vector<IsoTestMap::Picture>& picture();
    static IsoTestMap::Look look();
    static std::shared_ptr<MapNode> buildMap();

    // The map and the lantern's switch outlive the scene (a reload keeps them until reset).
    struct State {
        std::shared_ptr<MapNode> map;
        std::shared_ptr<VActorType> playerType;
        bool lanternOn = true;
    };
    static State& state();
    static void resetStatics();

private:
    void makePlayer(double gx, double gy, double gz);
    void showWalls();
    void step();
    void frame();
    void runScript();
    void hold(std::initializer_list<const char*> controls);
    void walk();
    void watch();
    void everySecond();
    void lightLantern();

    std::shared_ptr<MapNode> map;
    std::weak_ptr<VActor> player;
    std::vector<std::shared_ptr<WallFace>> faces;
    bool headless = false;
    int steps = 0;
    int frames = 0;
    bool frameDue = true;  // the frame's update runs at its first logic step
    int phase = 0;
    int phaseStart = 0;
    std::vector<std::string> held;
    std::string lastState;
    std::int32_t lastSector = -1;
    bool gliding = false;
    int glidePositions = 0;
    std::size_t errorsSeen = 0;
    // Per second: walls redrawn and light-pixel evaluations (one light tested at one pixel).
    int wallsRedrawn = 0;
    double lightPixels = 0;
};

}  // namespace scripts::enginetest
