// Scene 81's driver, "Bucket Probe": draws the render test game's "RenderHall" on the bucket road,
// as the map viewer and the test scenes do. It reads and prepares the maps as the boot does, builds
// the map into the scene in one call, prepares the draw stack's buckets and fills them: a floor
// piece for every floor cell and solid top, wall pieces for the solid cells' open south and east
// sides, a raw crate lit in mode 0 through 15 light images, a raw floor lit in mode 1, a piece lit
// in mode 3 through its light-level animations, a point lamp and a spot lamp, and the map's
// player walking to and fro through the draw registry. Its drawing listener draws one frame of
// the buckets (what the facade's renderScene does). The arrows move the camera in eased glides,
// the number keys show or hide sectors 0 and 1, "E" reports an invalid sector (the error screen
// follows) and "R" resets the errors. Headless, a fixed input script presses each of them and
// traces the camera, the population, the light values and the stage's pixels, then the game ends.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class VGraphNode;
namespace com::quorbel::models {
class Actor;
}

namespace scripts::enginetest {

class ProbeMapLoad;

class BucketProbe : public com::quorbel::behavior::SceneScript {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    BucketProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~BucketProbe() override;

    void init() override;

    static constexpr std::int32_t PIECES_LAYER = 0;
    static constexpr const char* MAP = "RenderHall";
    // The view box in cells along x and y (the map's levels in z): smaller than the map, so the
    // camera has room to move along both floor axes.
    static constexpr std::int32_t VIEW_CELLS = 10;
    // One arrow press moves the camera this far along its axis, in an eased glide of this long.
    static constexpr std::int32_t CAMERA_STEP = 80;
    static constexpr double CAMERA_SECONDS = 0.5;
    // The scene-wide cap on a light's reach, in grid pixels, as a test scene sets it.
    static constexpr double LIGHT_REACH = 256;
    static constexpr std::int32_t FRAME_COLOR = 0x1C2430;
    // The player walks along its row between these grid x, this far a logic step.
    static constexpr double WALK_FROM = 24, WALK_TO = 104, WALK_STEP = 0.25;

    // The actions the keys and the input script reach.
    void moveCamera(const std::string& arrow);
    void toggleSector(std::int32_t sector);
    void reportError();
    void resetErrors();

private:
    enum class Stage { Load, Play, Done };

    void step();
    void frame();
    void draw();
    void build();
    void buildCell(const VGraphNode& cell);
    void buildLitThings();
    void makePlayer();
    ActorPtr piece(const std::string& ownerType, const std::string& imageType, std::int32_t isometricType,
                   std::int32_t plane, double gx, double gy, double gz, std::int32_t xOffset, std::int32_t yOffset,
                   std::int32_t sector);
    ActorPtr rawPiece(const std::string& ownerType, const std::string& image, std::int32_t isometricType, double gx,
                      double gy, double gz, std::int32_t xOffset, std::int32_t yOffset, std::int32_t sector);
    void walkPlayer();
    void watchCamera();
    void watchErrors();
    void traceLights(const std::string& why) const;
    void probeErrorScreen(const std::string& why) const;
    void runScript();
    std::string shownSectors() const;

    Stage stage = Stage::Load;
    bool headless = false;
    bool frameDue = false;
    bool built = false;
    int steps = 0;
    int frames = 0;
    std::unique_ptr<ProbeMapLoad> load;
    std::shared_ptr<MapNode> map;
    std::vector<ActorPtr> pieces;
    ActorPtr crate, litFloor, levelPiece, pointLamp, spotLamp, player;
    double walkX = WALK_FROM;
    double walkDirection = 1;
    bool gliding = false;
    int glideFrames = 0;
    bool populationDue = false;
    std::string populationWhy;
    std::size_t errorsSeen = 0;
    int errorsReported = 0;
    // The input script: the next action, the frame the last one ran, the control to release.
    std::size_t action = 0;
    int actionFrame = 0;
    std::string pressed;
};

}  // namespace scripts::enginetest
