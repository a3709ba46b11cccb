// Scene 60's driver, the probe of the isometric world's base: sets the isometric engine up for the
// scene, reads the floor layers of the map being played into the floor grids (their pieces made
// isometric), lets the crates fall under z gravity, and walks the player's isometric actor through
// two maps built by IsoTestMap: walls, stairs, a second sector with its actions, an exit into the
// second map. Draws the map as a wireframe isometric view with the crates, the player's cylinder,
// the lines of sight to three markers (red behind walls) and the cells of the last cover walk, and
// traces what happens. Headless, a fixed input script drives it and it ends the game when done.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "scripts/enginetest/IsoTestMap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class VAStateAnimation;
class VActor;
class VActorType;
namespace com::quorbel::graphics {
class G;
}

namespace scripts::enginetest {

class IsoProbe : public com::quorbel::behavior::SceneScript {
public:
    IsoProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    // The scene's layers: map A's floors (its three levels side by side), map B's, the view.
    static constexpr std::int32_t LAYERS_A = 1;
    static constexpr std::int32_t LAYERS_B = 2;
    static constexpr std::int32_t VIEW_LAYER = 3;
    static constexpr std::int32_t GRID_DEPTH = 48;
    static constexpr std::int32_t TILE_DEPTH = 16;
    static constexpr double Z_GRAVITY = 60;
    // Where the view draws the map: the projection's own origin shifted into the stage.
    static constexpr std::int32_t MARGIN_X = 32;
    static constexpr std::int32_t MARGIN_Y = 12;
    // Grid pixels per second at full speed, and the speed gained per step a direction is held.
    static constexpr double WALK_SPEED = 10;
    static constexpr double WALK_ACCELERATION = 1.25;
    static constexpr double JUMP_SPEED = 16;
    // The player's start in map A, and the markers its lines of sight go to.
    static constexpr double START_X = 112, START_Y = 208;
    static constexpr std::array<std::array<double, 3>, 3> MARKERS{{{144, 48, 0}, {16, 112, 0}, {272, 240, 0}}};

    // The two maps, their exits linked both ways ("east" of A leads to "west" of B and back), and
    // an action in the first cell row of each sector of A that "enter-sector" starts and
    // "exit-sector" stops.
    static const std::vector<IsoTestMap::Picture>& pictureA();
    static const std::vector<IsoTestMap::Picture>& pictureB();
    static std::shared_ptr<MapNode> buildMapA();
    static std::shared_ptr<MapNode> buildMapB();

    // The maps outlive the scene: a change of map reloads it.
    struct State {
        std::shared_ptr<MapNode> mapA;
        std::shared_ptr<MapNode> mapB;
        std::shared_ptr<VActorType> playerType;
        // Runs of each sector action of map A, by sector id.
        std::shared_ptr<std::array<int, 10>> actionRuns = std::make_shared<std::array<int, 10>>();
    };
    static State& state();
    static void resetStatics();

private:
    void setUpEngine(const std::shared_ptr<MapNode>& map);
    void readFloorLayers(const std::shared_ptr<MapNode>& map, std::int32_t firstLayer);
    void makePlayer(const std::shared_ptr<MapNode>& map, double gx, double gy, double gz);
    void showDrawStacks(const std::shared_ptr<MapNode>& map);

    void step();
    void runScript();
    void hold(std::initializer_list<const char*> controls);
    void watchPlayer();
    void watchCrates();
    void watchSight();
    void watchActions();
    void report(const std::string& what) const;

    void walk(bool fromIdle);
    void jump();
    void draw(com::quorbel::graphics::G& g);
    double screenX(double gx, double gy) const;
    double screenY(double gx, double gy, double gz) const;
    void line3(com::quorbel::graphics::G& g, double x1, double y1, double z1, double x2, double y2, double z2) const;
    void drawMap(com::quorbel::graphics::G& g) const;
    void drawCylinder(com::quorbel::graphics::G& g, const VActor& va) const;

    std::shared_ptr<MapNode> map;
    std::weak_ptr<VActor> player;
    // The walk's frames in the eight directions, shown in the view's corner while walking.
    std::shared_ptr<VAStateAnimation> walkFrames;
    std::vector<std::shared_ptr<com::quorbel::models::Actor>> crates;
    std::vector<bool> landed;
    std::array<int, 3> sight{-1, -1, -1};  // -1 unknown, 0 hidden, 1 visible
    std::vector<std::vector<std::int32_t>> lastCover;
    std::array<bool, 10> actionOn{};
    bool headless = false;
    bool left = false;  // the player left the map
    int steps = 0;
    // The input script and what the watchers remember between steps.
    int phase = 0;
    int phaseStart = 0;
    std::vector<std::string> held;
    std::string lastAnimation;
    std::int32_t lastSector = -1;
    std::int32_t lastLevel = 0;
    bool onStairs = false;
    bool stoppedTraced = false;
    int stillSteps = 0;
    bool jumping = false;   // a jump asked for, the actor still on the ground
    bool airborne = false;
    double lastX = 0, lastY = 0;
};

}  // namespace scripts::enginetest
