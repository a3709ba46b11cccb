// The camera of the sector road: each sector has a fixed camera cell, and entering another sector
// either glides there in 21 frames (square-root easing, fast first) or jumps at once, swapping
// the sector draw stack on screen. Static state only; main thread. Driven by the map draw stack:
// `setCameraToSector` on a sector change, `cameraUpdate` once per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Sector;

class VCamera {
public:
    static constexpr std::int32_t CAMERA_STEPS = 22;

    struct State {
        std::int32_t CAMERA_STEPS = VCamera::CAMERA_STEPS;
        bool updateCamera = false;  // a jump or glide step is due at the next cameraUpdate
        double gx = 0;              // the grid point looked at
        double gy = 0;
        double gz = 0;
        std::int32_t sx = 0;  // the scene point shown at the centre of the screen
        std::int32_t sy = 0;
        std::shared_ptr<Sector> currentSector;
        std::int32_t target_sx = 0;
        std::int32_t target_sy = 0;
        std::int32_t cameraSector = 0;
        bool movingCamera = false;
        std::int32_t currentStep = 0;  // the glide entry shown last
        std::vector<std::int32_t> camera_xs = std::vector<std::int32_t>(VCamera::CAMERA_STEPS, 0);
        std::vector<std::int32_t> camera_ys = std::vector<std::int32_t>(VCamera::CAMERA_STEPS, 0);
    };
    static State& state();
    static void resetStatics();

    // Hides the sector on screen, aims at the sector's camera cell (one tile depth lower on
    // screen), shows the sector and makes its draw stack the one updated each frame. A null
    // sector, one without renderer or draw stack or map, or no current map: one trace, nothing.
    static void setCameraToSector(const std::shared_ptr<Sector>& sector, bool instant);
    // Aims at a grid point with a screen offset. Instant: a jump at the next cameraUpdate, which
    // also ends a glide under way (else the glide's last steps would undo it). Eased: the 22
    // positions from the present one to the target, shown over the next 21 cameraUpdates.
    static void setCameraPosition(double gx, double gy, double gz, std::int32_t dsx, std::int32_t dsy, bool instant);
    // sx, sy of the current map's projection of (gx, gy, gz); nothing without a current map.
    static void setScreenCoordinates();
    // Once per frame: nothing unless an update is pending; then the next glide position or the
    // jump's target goes to the engine.
    static void cameraUpdate();
    static void setSceneCamera();
    static void viewBoxInitialize() { state().cameraSector = 0; }
};
