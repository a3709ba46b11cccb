// Scene 70's driver, "Map Probe": plays the map test game through the engine's asset loader. The
// first visit reads the index and every library (the registries listed), prepares one map per
// frame, begins the game "MapTest" and loads the world's map into the scene one chunk per frame
// under a progress bar; then each logic step walks the player's isometric actor and runs the
// world's update (the door's gate steps there). The player works the switch beside it, which
// raises the door; through the doorway the exit leads into MapB, where a change of map reloads
// the scene and this probe loads the new map the same way. The game road draws the player's
// sector (the camera set to it, the map draw stack updated each frame), and a wireframe on the
// "UI" layer lies over it in the same projection: sectors, walls, doorways, automatic and placed
// lights, actors and the door.
// Headless, a fixed input script plays; in a window the arrow keys walk and "action1" works the
// switch in reach.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class VActor;
class VObject;
namespace com::quorbel::graphics {
class G;
}

namespace scripts::enginetest {

class MapProbe : public com::quorbel::behavior::SceneScript {
public:
    MapProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    // The attribute MapA's map-level text sets when the map enters the scene.
    platform::core::Dynamic _Greeting;

    static constexpr std::int32_t RENDERING_LAYER = 0;
    static constexpr const char* GAME = "MapTest";
    static constexpr const char* PLAYER_TYPE = "MapHero";
    static constexpr const char* PLAYER_VACTOR = "HeroV";
    static constexpr double WALK_SPEED = 10;
    static constexpr double WALK_ACCELERATION = 1.25;
    // How near (grid pixels, centre to centre) the player must stand to work a switch.
    static constexpr double SWITCH_REACH = 28;
    // How long the player leans on the closed door before going to the switch.
    static constexpr int LEAN_STEPS = 150;

    // What outlives a scene: a change of map reloads it and a new probe goes on.
    struct State {
        bool assetsRead = false;
        bool mapsProcessed = false;
        bool gameBegun = false;
        bool processingStarted = false;
        bool backInA = false;  // MapB's exit led back: the script's last leg
        std::size_t errorsSeen = 0;
    };
    static State& state();
    static void resetStatics();

    // The screen point of a grid point: the map's scene projection, which the game road draws
    // its walls and actors in, less the engine's camera; with no map the grid origin.
    double screenX(double gx, double gy) const;
    double screenY(double gx, double gy, double gz) const;

private:
    enum class Stage { Read, Process, Begin, Load, Play, Done };

    void step();
    void frame();
    void readLibraries();
    bool startLoad();
    void loadChunk();
    void makePlayer();
    void findDevices();
    void reportScreen() const;
    void play();
    void walk();
    void useSwitchInReach();
    void watchGate();
    void watchPlayer();
    void watchErrors();
    void runScript();
    bool steerTo(double x, double y);
    void pushToward(double dx, double dy);
    void hold(std::initializer_list<const char*> controls);

    void draw(com::quorbel::graphics::G& g);
    void drawBar(com::quorbel::graphics::G& g) const;
    void drawMap(com::quorbel::graphics::G& g) const;
    void line3(com::quorbel::graphics::G& g, double x1, double y1, double z1, double x2, double y2,
               double z2) const;
    void box3(com::quorbel::graphics::G& g, double x0, double y0, double z0, double x1, double y1, double z1) const;

    Stage stage = Stage::Read;
    bool headless = false;
    bool frameDue = true;
    int steps = 0;
    int frames = 0;
    std::shared_ptr<MapNode> map;
    std::weak_ptr<VActor> player;
    bool arrived = false;  // the player came through an exit, not from the map's placement
    std::shared_ptr<VObject> door;
    std::shared_ptr<VObject> lever;
    double doorClosedZ = 0;
    double doorOpenZ = 0;
    // World updates since the last use of the switch; the door's travel is traced against it.
    int gateUpdates = 0;
    bool wasOpened = false;
    bool wasClosed = true;
    bool atOpenTraced = false;
    bool atClosedTraced = true;
    std::int32_t lastSector = -1;
    bool actionWasDown = false;
    // The input script's phase and when it began.
    int phase = 0;
    int phaseStart = 0;
    std::vector<std::string> held;
    bool pushing = false;
    double pushX = 0, pushY = 0;
};

}  // namespace scripts::enginetest
