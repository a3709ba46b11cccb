// Sections: helpers · set-up · the scene · each step · the keys' actions · what is traced · the input script
#include "scripts/enginetest/BucketProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeMapLoad.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using L = IsometricLight;

// --- helpers ---

namespace {

const std::string BUCKET_PROBE_PREFIX = "BucketProbe: ";

// The lit things of the hall, by cell (row, column) on level 0, where no pillar hides them: the
// regular floor piece of the lit floor's and the level piece's cells is left out.
constexpr int CRATE_ROW = 5, CRATE_COLUMN = 6;
constexpr int LIT_FLOOR_ROW = 7, LIT_FLOOR_COLUMN = 9;
constexpr int LEVEL_ROW = 8, LEVEL_COLUMN = 2;
// The lamps, in grid pixels: the point lamp low between the crate and the lit floor, reaching less
// far than the default; the spot straight above the level piece's corner, pointing down.
constexpr double POINT_LAMP[3] = {136, 88, 20};
constexpr double POINT_LAMP_REACH = 96;
constexpr double SPOT_LAMP[3] = {32, 128, 96};
// The player's row.
constexpr double WALK_ROW_Y = 152;

// What the input script does, in order: each action waits until the camera is still and `wait`
// drawn frames have passed since the last one.
struct BucketAction {
    enum Kind { Press, Lights, Pixels, FarPixels, ErrorScreen, End } kind;
    const char* what;
    int wait;
};
constexpr BucketAction BUCKET_SCRIPT[] = {
    {BucketAction::Lights, "the hall lit", 3},
    {BucketAction::Pixels, "the hall", 0},
    {BucketAction::Press, "right", 5},
    {BucketAction::Press, "right", 5},
    {BucketAction::FarPixels, "the camera at the east end", 3},
    {BucketAction::Press, "down", 5},
    {BucketAction::Press, "up", 5},
    {BucketAction::Press, "left", 5},
    {BucketAction::Press, "left", 5},
    {BucketAction::Press, "left", 5},
    {BucketAction::Press, "sector1", 5},
    {BucketAction::Press, "sector0", 3},
    {BucketAction::Pixels, "no sector shown", 3},
    {BucketAction::Press, "sector0", 3},
    {BucketAction::Press, "sector1", 3},
    {BucketAction::Lights, "both sectors shown again", 3},
    {BucketAction::Pixels, "both sectors shown again", 0},
    {BucketAction::Press, "error", 3},
    {BucketAction::Press, "error", 2},
    {BucketAction::Press, "error", 2},
    {BucketAction::ErrorScreen, "three errors reported", 3},
    {BucketAction::Press, "reset", 3},
    {BucketAction::ErrorScreen, "the errors reset", 3},
    {BucketAction::Pixels, "the errors reset", 0},
    {BucketAction::End, "", 10},
};
constexpr std::size_t BUCKET_SCRIPT_LENGTH = sizeof BUCKET_SCRIPT / sizeof BUCKET_SCRIPT[0];

// Stage points probed, with the camera at the grid origin (a grid point (x, y, z) shows at
// (240 + x - y, 184 + (x + y) / 2 - z)): a floor piece, the back wall's south side and the west
// wall's east side on level 1, the crate's top, south and east faces, the lit floor, the level
// piece, the point lamp and the frame mask.
struct Probe {
    const char* what;
    int x, y;
};
constexpr Probe PROBES[] = {
    {"floor", 256, 232},     {"south side", 360, 212}, {"east side", 152, 196},   {"crate top", 256, 248},
    {"crate south", 248, 268}, {"crate east", 264, 268}, {"lit floor", 272, 320}, {"level piece", 144, 272},
    {"point lamp", 288, 276}, {"frame", 460, 420},
};
// With the camera 160 pixels east: the cellar's floor, the walls' south and east sides and a
// wall's top, a point inside the frame no piece covers (the stage's background) and the frame
// mask. The hall's crate and lamps lie outside the view box and are not drawn.
constexpr Probe FAR_PROBES[] = {
    {"floor", 240, 300},   {"south side", 300, 230},    {"east side", 140, 250},
    {"wall top", 245, 130}, {"beyond the view", 120, 180}, {"frame", 460, 420},
};

// The stage's colour at each point.
void probePixels(int frames, const std::string& why, std::span<const Probe> probes) {
    std::string line;
    for (const auto& p : probes) {
        const auto c = stagePixel(p.x, p.y);
        line += (line.empty() ? "" : ", ") + std::string(p.what) + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                " " + (c ? colour(*c) : "none");
    }
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": pixels (" + why + "), population " +
          std::to_string(DrawStack::state().population) + ": " + line);
}

// The error screen: its lines start at (6, 6 + 20 i); the ink of a line lies in this band.
constexpr int ERROR_LINE_STEP = 20, ERROR_TEXT_X = 6, ERROR_TEXT_Y = 6, ERROR_BAND = 14, ERROR_BAND_WIDTH = 320;

const char* const PLANE_NAMES[3] = {"XZ", "YZ", "XY"};
const char* const DIRECTION_NAMES[6] = {"U", "R", "D", "L", "K", "F"};

std::shared_ptr<com::quorbel::models::actor::ActorType> typeNamed(const std::string& name) {
    auto type = Script::getActorTypeByName(name);
    if (!type) TRACE(BUCKET_PROBE_PREFIX + "no actor type " + name + "; nothing made of it");
    return type;
}

// Filed anew under the bucket of its grid position, whatever bucket it is stored under.
void file(const BucketProbe::ActorPtr& a) {
    DrawStack::pullActor(a, a->bucket);
    a->bucket = -1;
    IsometricActor::updateBucket(a);
}

// A whole block there, or (for a half-height block's sides) one of either height.
bool solidAt(const MapNode& m, int row, int column, int level, bool halfToo) {
    auto cell = m.nodeAtGrid(row, column, level);
    if (!cell) return false;
    return cell->nodeType == VGraphNode::NODE_TYPE_WALL || (halfToo && cell->nodeType == VGraphNode::NODE_TYPE_FPILLAR);
}

}  // namespace

BucketProbe::BucketProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

BucketProbe::~BucketProbe() = default;

// --- set-up ---

void BucketProbe::init() {
    if (!Script::engine()) {
        TRACE(BUCKET_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    const std::weak_ptr<BucketProbe> weak = std::static_pointer_cast<BucketProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &BucketProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->draw();
                               return Dynamic();
                           }));
    // One listener per control; each acts on the press.
    const std::pair<const char*, void (*)(BucketProbe&)> keys[] = {
        {"left", [](BucketProbe& me) { me.moveCamera("left"); }},
        {"right", [](BucketProbe& me) { me.moveCamera("right"); }},
        {"up", [](BucketProbe& me) { me.moveCamera("up"); }},
        {"down", [](BucketProbe& me) { me.moveCamera("down"); }},
        {"sector0", [](BucketProbe& me) { me.toggleSector(0); }},
        {"sector1", [](BucketProbe& me) { me.toggleSector(1); }},
        {"error", [](BucketProbe& me) { me.reportError(); }},
        {"reset", [](BucketProbe& me) { me.resetErrors(); }},
    };
    for (const auto& key : keys) {
        // Captured by name: structured bindings are not capturable on every compiler we build with.
        const auto act = key.second;
        addKeyStateListener(key.first, Dynamic::function([weak, act](DynamicArray& args) {
                                auto me = weak.lock();
                                if (me && me->stage == Stage::Play && !args.empty() && args[0].asBoolean()) act(*me);
                                return Dynamic();
                            }));
    }
    load = std::make_unique<ProbeMapLoad>(BUCKET_PROBE_PREFIX, MAP, PIECES_LAYER, ProbeMapLoad::Road::Buckets);
    errorsSeen = IsoErrors::state().errorStrings.size();
}

// Once per logic step; the load, the probes and the script go once per drawn frame.
void BucketProbe::step() {
    ++steps;
    if (!pressed.empty()) {
        Script::simulateKeyRelease(pressed);
        pressed.clear();
    }
    if (frameDue) {
        frameDue = false;
        frame();
    }
    if (stage == Stage::Play) walkPlayer();
    watchErrors();
}

// The drawing listener: one frame of the buckets, or the error screen.
void BucketProbe::draw() {
    if (built) DrawStack::doDrawStack();
    frameDue = true;
}

void BucketProbe::frame() {
    ++frames;
    if (stage == Stage::Load) {
        if (load->step()) {
            map = load->map();
            build();
            stage = built ? Stage::Play : Stage::Done;
            actionFrame = frames;
            // The keys act from here on.
            if (built) TRACE(BUCKET_PROBE_PREFIX + "ready" + (headless ? " (input script)" : ""));
        } else if (load->failed()) {
            stage = Stage::Done;
        }
        if (stage == Stage::Done && headless) Script::exitGame();
        return;
    }
    if (stage != Stage::Play) return;
    if (populationDue) {
        populationDue = false;
        TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": population " +
              std::to_string(DrawStack::state().population) + " (" + populationWhy + ")");
    }
    watchCamera();
    if (headless) runScript();
}

// --- the scene ---

void BucketProbe::build() {
    if (!map) return;
    const auto& iso = OrvintIsometric::state();
    const std::int32_t rows = 4 * iso.nLevels + iso.nRows + iso.nColumns;
    const std::int32_t columns = iso.nRows + iso.nColumns + 1;
    DrawStack::initDrawStack(DrawStack::bucketIndex(iso.gridWidth, iso.gridHeight, iso.gridDepth, 0) + 1, rows, columns);
    // The grid set-up gave the default view box; this scene's is smaller than the map.
    DrawStack::setViewWidth(VIEW_CELLS * map->tileSize);
    DrawStack::setViewHeight(VIEW_CELLS * map->tileSize);
    DrawStack::setViewDepth(map->depth * map->tileDepth);
    // The grid origin puts the projected view box in the middle of the stage.
    auto& ds = DrawStack::state();
    auto& origin = OrvintIsometric::state();
    origin.startX = std::int32_t(Script::getScreenWidth() / 2) - (ds.viewWidth - ds.viewHeight) / 2;
    origin.startY = std::int32_t(Script::getScreenHeight() / 2) + ds.viewDepth / 2 - (ds.viewWidth + ds.viewHeight) / 4;
    ds.drawFrame = true;
    ds.frameColor = FRAME_COLOR;
    IsometricLight::setLightReach(LIGHT_REACH);
    TRACE(BUCKET_PROBE_PREFIX + "view box " + std::to_string(ds.viewWidth) + " x " + std::to_string(ds.viewHeight) +
          " x " + std::to_string(ds.viewDepth) + " of a grid " + std::to_string(iso.gridWidth) + " x " +
          std::to_string(iso.gridHeight) + " x " + std::to_string(iso.gridDepth) + ", buckets " +
          std::to_string(ds.stackSize) + ", triangle grid " + std::to_string(ds.tBucketRows) + " x " +
          std::to_string(ds.tBucketColumns) + ", grid origin on the stage at " + std::to_string(iso.startX) + "," +
          std::to_string(iso.startY));

    for (std::int32_t l = 0; l < map->depth; ++l) {
        for (std::int32_t r = 0; r < map->height; ++r) {
            for (std::int32_t c = 0; c < map->width; ++c) {
                if (auto cell = map->nodeAtGrid(r, c, l)) buildCell(*cell);
            }
        }
    }
    const std::size_t cellPieces = pieces.size();
    buildLitThings();
    makePlayer();
    if (!crate || !litFloor || !levelPiece || !pointLamp || !spotLamp) {
        TRACE(BUCKET_PROBE_PREFIX + "the lit things are missing; nothing to draw");
        return;
    }
    // The scene build's wall passes, now over the filled buckets; then every sector shown, which
    // marks the pieces' faces lit and flags every light for the first frame.
    for (const auto& s : map->sectors) {
        if (s) DrawStack::preOptimizeWalls(s->id);
    }
    DrawStack::showAllSectors();
    int filled = 0;
    for (std::int32_t b = 0; b < ds.stackSize; ++b) filled += !ds.buckets[std::size_t(b)].empty();
    TRACE(BUCKET_PROBE_PREFIX + "built: " + std::to_string(cellPieces) +
          " pieces of the map's cells, the crate, the lit floor, the level "
          "piece, 2 lamps and the player; " +
          std::to_string(IsometricActor::state().isometricRegistry.size()) + " isometric actors in " +
          std::to_string(filled) + " buckets; lights " + std::to_string(L::state().illuminates.size()) + ", lit " +
          std::to_string(L::state().illuminable.size()) + ", draw registry " + std::to_string(ds.drawRegistry.size()) +
          "; shown sectors " + shownSectors());
    built = true;
}

// A cell's pieces: a floor piece for a floor (a raised stairs surface flat at its mean height, over
// a floor at the level's bottom that fills what its missing sides would show), the top of a solid
// or half-height block when nothing solid stands on it, and its south and east sides where they
// are open.
void BucketProbe::buildCell(const VGraphNode& cell) {
    const std::int32_t r = cell.gridr, c = cell.gridc, l = cell.gridl, sector = cell.sectorNum;
    const double ts = map->tileSize, td = map->tileDepth;
    const double x = c * ts, y = r * ts, z = l * td;
    const auto floorAt = [&](double h) { piece("FloorPiece", "FloorImage", 2, 0, x, y, h, 16, 0, sector); };
    switch (cell.nodeType) {
        case VGraphNode::NODE_TYPE_FLOOR:
        case VGraphNode::NODE_TYPE_STATUE:
            if (l == 0 && ((r == LIT_FLOOR_ROW && c == LIT_FLOOR_COLUMN) || (r == LEVEL_ROW && c == LEVEL_COLUMN))) return;
            floorAt(z);
            return;
        case VGraphNode::NODE_TYPE_STAIRS: {
            const auto& t = cell.tile;
            const double rise = t ? t->interceptX + t->interceptY + (t->slopeX + t->slopeY) / 2 : 0;
            if (rise > 0) floorAt(z);
            floorAt(z + rise * td);
            return;
        }
        case VGraphNode::NODE_TYPE_FPILLAR:
            // Only the half-height blocks have side images.
            if (!cell.tile || cell.tile->structureType != Tile::STRUCTURE_TYPE_PILLAR2Q) return;
            if (!solidAt(*map, r + 1, c, l, true)) piece("WallPiece", "HalfImageXZ", 1, 1, x, y, z, 16, 8, sector);
            if (!solidAt(*map, r, c + 1, l, true)) piece("WallPiece", "HalfImageYZ", 1, 2, x, y, z, 16, 8, sector);
            floorAt(z + td / 2);
            return;
        case VGraphNode::NODE_TYPE_WALL:
            if (!solidAt(*map, r + 1, c, l, false)) piece("WallPiece", "WallImageXZ", 1, 1, x, y, z, 16, 24, sector);
            if (!solidAt(*map, r, c + 1, l, false)) piece("WallPiece", "WallImageYZ", 1, 2, x, y, z, 16, 24, sector);
            if (!solidAt(*map, r, c, l + 1, false)) floorAt(z + td);
            return;
        default: return;
    }
}

void BucketProbe::buildLitThings() {
    const double ts = map->tileSize;
    crate = rawPiece("LitCrate", "iso/crate.png", 0, CRATE_COLUMN * ts, CRATE_ROW * ts, 0, 16, 32, 0);
    if (crate) {
        static const char* const planes[3] = {"xz", "yz", "xy"};
        static const char* const dirs[5] = {"u", "r", "d", "l", "k"};
        for (std::int32_t p = 0; p < L::NUM_PLANES; ++p) {
            for (std::size_t j = 0; j < 5; ++j) {
                IsometricActor::setLightImage(crate, std::string("iso/crate-light-") + planes[p] + "-" + dirs[j] + ".png", p,
                                              L::state().dirs0[j]);
            }
        }
        IsometricActor::registerIlluminable(crate);
        crate->lightLevel = 0;
    }
    litFloor = rawPiece("LitFloor", "iso/hall-floor-d.png", 2, LIT_FLOOR_COLUMN * ts, LIT_FLOOR_ROW * ts, 0, 16, 0, 0);
    if (litFloor) {
        IsometricActor::setLightImage(litFloor, "iso/floor-light-f.png", L::PLANE_XY, L::DIR_F);
        IsometricActor::setLightImage(litFloor, "iso/floor-light-k.png", L::PLANE_XY, L::DIR_K);
        IsometricActor::registerIlluminableK(litFloor);
        litFloor->lightLevel = 0;
    }
    levelPiece = piece("LevelPiece", "LevelImage", 2, 0, LEVEL_COLUMN * ts, LEVEL_ROW * ts, 0, 16, 0, 0);
    if (levelPiece) {
        IsometricActor::registerIlluminable32(levelPiece);
        levelPiece->lightLevel = 0;
    }
    pointLamp = piece("PointLamp", "PointLamp", 0, 0, POINT_LAMP[0], POINT_LAMP[1], POINT_LAMP[2], 4, 4, 0);
    if (pointLamp) {
        IsometricActor::registerLightF(pointLamp);
        IsometricActor::setActorLightReach(pointLamp, POINT_LAMP_REACH);
    }
    spotLamp = piece("SpotLamp", "SpotLamp", 0, 0, SPOT_LAMP[0], SPOT_LAMP[1], SPOT_LAMP[2], 4, 4, 0);
    if (spotLamp) IsometricActor::registerLightD(spotLamp);
}

// The map's placement of the player, made isometric with an image actor of its own type and
// walked to and fro along its row; the draw pass re-files it each frame.
void BucketProbe::makePlayer() {
    auto type = typeNamed("RenderPlayer");
    auto list = type ? Script::getActorsOfType(type) : nullptr;
    auto owner = list && !list->items.empty() ? list->items.front() : nullptr;
    if (!owner) {
        TRACE(BUCKET_PROBE_PREFIX + "no placement of RenderPlayer in map " + std::string(MAP) + "; no player");
        return;
    }
    IsometricActor::makeIsometric(owner, 0, type, false);
    IsometricActor::setSectorData(owner, {0});
    IsometricActor::setGridActorZ(owner, 0);
    IsometricActor::setGridActorX(owner, WALK_FROM);
    IsometricActor::setGridActorY(owner, WALK_ROW_Y);
    // The figure stands on its grid point.
    owner->xOffset = 6;
    owner->yOffset = 28;
    file(owner);
    DrawStack::state().drawRegistry.push_back(owner);
    player = owner;
}

BucketProbe::ActorPtr BucketProbe::piece(const std::string& ownerType, const std::string& imageType,
                                         std::int32_t isometricType, std::int32_t plane, double gx, double gy, double gz,
                                         std::int32_t xOffset, std::int32_t yOffset, std::int32_t sector) {
    auto owner = typeNamed(ownerType);
    auto image = typeNamed(imageType);
    if (!owner || !image) return nullptr;
    auto a = Script::createActor(owner, 0, 0, PIECES_LAYER);
    if (!a) return nullptr;
    IsometricActor::makeIsometric(a, isometricType, image, false);
    if (auto shown = a->imageActor.lock()) shown->plane = plane;
    IsometricActor::setSectorData(a, {sector});
    IsometricActor::setGridActorZ(a, gz);
    IsometricActor::setGridActorX(a, gx);
    IsometricActor::setGridActorY(a, gy);
    a->xOffset = xOffset;
    a->yOffset = yOffset;
    file(a);
    pieces.push_back(a);
    return a;
}

BucketProbe::ActorPtr BucketProbe::rawPiece(const std::string& ownerType, const std::string& image,
                                            std::int32_t isometricType, double gx, double gy, double gz,
                                            std::int32_t xOffset, std::int32_t yOffset, std::int32_t sector) {
    auto owner = typeNamed(ownerType);
    if (!owner) return nullptr;
    auto a = Script::createActor(owner, 0, 0, PIECES_LAYER);
    if (!a) return nullptr;
    IsometricActor::makeIsometricRaw(a, isometricType, image);
    IsometricActor::setSectorData(a, {sector});
    IsometricActor::setGridActorZ(a, gz);
    IsometricActor::setGridActorX(a, gx);
    IsometricActor::setGridActorY(a, gy);
    a->xOffset = xOffset;
    a->yOffset = yOffset;
    file(a);
    pieces.push_back(a);
    return a;
}

// --- each step ---

void BucketProbe::walkPlayer() {
    if (!player) return;
    // Kept here: the engine actor reads back whole pixels.
    walkX += walkDirection * WALK_STEP;
    const double x = walkX;
    IsometricActor::setGridActorX(player, x);
    if ((walkDirection > 0 && x >= WALK_TO) || (walkDirection < 0 && x <= WALK_FROM)) {
        walkDirection = -walkDirection;
        TRACE(BUCKET_PROBE_PREFIX + "step " + std::to_string(steps) + ": the player turns at " +
              point(x, IsometricActor::gridActorY(player), IsometricActor::gridActorZ(player)) + ", bucket " +
              std::to_string(player->bucket));
    }
}

void BucketProbe::watchCamera() {
    const auto& ds = DrawStack::state();
    if (!gliding || ds.movingCamera) return;
    gliding = false;
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": the camera is at " +
          point(ds.cameraX, ds.cameraY, ds.cameraZ) + " after " + std::to_string(frames - glideFrames) +
          " frames; buckets " + std::to_string(ds.minBucket) + " to " + std::to_string(ds.maxBucket) + ", population " +
          std::to_string(ds.population));
}

void BucketProbe::watchErrors() {
    const auto& errors = IsoErrors::state().errorStrings;
    if (errorsSeen > errors.size()) errorsSeen = 0;
    for (; errorsSeen < errors.size(); ++errorsSeen)
        TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": error " + errors[errorsSeen]);
}

// --- the keys' actions ---

void BucketProbe::moveCamera(const std::string& arrow) {
    // Reached by name too: anything but the four arrows moves nothing.
    if (arrow != "left" && arrow != "right" && arrow != "up" && arrow != "down") {
        TRACE(BUCKET_PROBE_PREFIX + "moveCamera: \"" + arrow + "\" is not an arrow; the camera stays");
        return;
    }
    const auto& ds = DrawStack::state();
    const auto& iso = OrvintIsometric::state();
    // From where a glide in progress is going.
    std::int32_t x = ds.cameraX, y = ds.cameraY, z = ds.cameraZ;
    if (ds.movingCamera && !ds.cameraPositions.empty() && ds.cameraPositions.back().size() == 3) {
        x = ds.cameraPositions.back()[0], y = ds.cameraPositions.back()[1], z = ds.cameraPositions.back()[2];
    }
    const std::int32_t fromX = x, fromY = y;
    if (arrow == "right") x += CAMERA_STEP;
    if (arrow == "left") x -= CAMERA_STEP;
    if (arrow == "down") y += CAMERA_STEP;
    if (arrow == "up") y -= CAMERA_STEP;
    // Within the camera's range: a glide past its end would stand still for its last frames.
    x = std::clamp(x, 0, std::max(0, iso.gridWidth - ds.viewWidth));
    y = std::clamp(y, 0, std::max(0, iso.gridHeight - ds.viewHeight));
    const std::string at = BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": " + arrow + ": ";
    if (x == fromX && y == fromY) {
        TRACE(at + "the camera stays at " + point(x, y, z) + ", the edge of its range");
        return;
    }
    DrawStack::moveCameraToXYZ(x, y, z, CAMERA_SECONDS);
    TRACE(at + "the camera glides from " + point(fromX, fromY, z) + " to " + point(x, y, z) + " in " +
          std::to_string(ds.frames) + " frames");
    gliding = true;
    glideFrames = frames;
}

void BucketProbe::toggleSector(std::int32_t sector) {
    // Reached by name too: a sector without a slot is the draw stack's to report.
    if (sector < 0 || sector >= DrawStack::MAX_SECTOR) {
        TRACE(BUCKET_PROBE_PREFIX + "toggleSector: sector " + std::to_string(sector) + " is outside 0.." +
              std::to_string(DrawStack::MAX_SECTOR - 1) + "; nothing changes");
        return;
    }
    const bool shown = DrawStack::state().visibleSectors[std::size_t(sector)];
    if (shown) {
        DrawStack::hideSector(sector);
    } else {
        DrawStack::showSector(sector);
    }
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": sector " + std::to_string(sector) +
          (shown ? " hidden" : " shown") + "; shown sectors " + shownSectors());
    populationDue = true;
    populationWhy = std::string("sector ") + std::to_string(sector) + (shown ? " hidden" : " shown");
}

void BucketProbe::reportError() {
    ++errorsReported;
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": E: sector " +
          std::to_string(DrawStack::MAX_SECTOR) + " to showSector");
    DrawStack::showSector(DrawStack::MAX_SECTOR);
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": " +
          std::to_string(IsoErrors::state().errorStrings.size()) + " errors recorded, error state " +
          (IsoErrors::state().errorState ? "set" : "clear"));
}

void BucketProbe::resetErrors() {
    DrawStack::resetErrors();
    errorsSeen = 0;
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": R: errors reset, error state " +
          (IsoErrors::state().errorState ? "set" : "clear"));
}

std::string BucketProbe::shownSectors() const {
    const auto& ds = DrawStack::state();
    std::string out;
    for (std::int32_t i = 0; i <= ds.MAX_SECTOR_LOADED && i < DrawStack::MAX_SECTOR; ++i) {
        if (ds.visibleSectors[std::size_t(i)]) out += (out.empty() ? "" : ", ") + std::to_string(i);
    }
    return out.empty() ? "none" : out;
}

// --- what is traced ---

void BucketProbe::traceLights(const std::string& why) const {
    std::string text = "crate";
    for (std::int32_t p = 0; p < L::NUM_PLANES; ++p) {
        text += std::string(p ? "; " : " ") + PLANE_NAMES[p];
        for (const auto dir : L::state().dirs0)
            text += std::string(" ") + DIRECTION_NAMES[dir] + " " + num(IsometricActor::getLightOpacity(crate, p, dir));
    }
    text += "; floor XY F " + num(IsometricActor::getLightOpacity(litFloor, L::PLANE_XY, L::DIR_F)) + " K " +
            num(IsometricActor::getLightOpacity(litFloor, L::PLANE_XY, L::DIR_K));
    text += "; level piece step " + IsometricActor::imageActorAnimation(levelPiece);
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": lights (" + why + "): " + text);
}

// The error screen's colour at two corners, and in the band of each of its first three lines the
// pixels of the screen's colour and the others (its text's, the first of them named).
void BucketProbe::probeErrorScreen(const std::string& why) const {
    const int w = int(Script::getScreenWidth()), h = int(Script::getScreenHeight());
    const auto corner = [](int x, int y) {
        const auto c = stagePixel(x, y);
        return std::to_string(x) + "," + std::to_string(y) + " " + (c ? colour(*c) : "none");
    };
    std::string text = "corners " + corner(1, 1) + ", " + corner(w - 2, h - 2);
    const std::uint32_t screen = 0xFF000000u | std::uint32_t(DrawStack::ERROR_COLOR);
    for (int line = 0; line < 3; ++line) {
        const int top = ERROR_TEXT_Y + ERROR_LINE_STEP * line;
        int same = 0, other = 0, firstX = -1, firstY = -1;
        for (int y = top; y < top + ERROR_BAND; ++y) {
            for (int x = ERROR_TEXT_X; x < ERROR_TEXT_X + ERROR_BAND_WIDTH; ++x) {
                const auto c = stagePixel(x, y);
                if (c && *c == screen) {
                    ++same;
                } else if (other++ == 0) {
                    firstX = x, firstY = y;
                }
            }
        }
        text += "; line at y " + std::to_string(top) + ": " + std::to_string(same) + " of the screen's colour, " +
                std::to_string(other) + " others";
        if (other > 0) text += " from " + std::to_string(firstX) + "," + std::to_string(firstY);
    }
    TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": error screen (" + why + "): " + text);
}

// --- the input script ---

void BucketProbe::runScript() {
    if (action >= BUCKET_SCRIPT_LENGTH || DrawStack::state().movingCamera) return;
    const BucketAction& a = BUCKET_SCRIPT[action];
    if (frames - actionFrame < a.wait) return;
    ++action;
    actionFrame = frames;
    switch (a.kind) {
        case BucketAction::Press:
            Script::simulateKeyPress(a.what);
            pressed = a.what;
            break;
        case BucketAction::Lights:
            traceLights(a.what);
            break;
        case BucketAction::Pixels:
            probePixels(frames, a.what, PROBES);
            break;
        case BucketAction::FarPixels:
            probePixels(frames, a.what, FAR_PROBES);
            break;
        case BucketAction::ErrorScreen:
            probeErrorScreen(a.what);
            break;
        case BucketAction::End:
            TRACE(BUCKET_PROBE_PREFIX + "frame " + std::to_string(frames) + ": the script is done; " +
                  std::to_string(errorsReported) + " errors reported on purpose");
            stage = Stage::Done;
            Script::exitGame();
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::BucketProbe;

ORVINT_REGISTER_CLASS(BucketProbe, "scripts.enginetest.BucketProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<BucketProbe>(0, nullptr); })
        .method("moveCamera", &BucketProbe::moveCamera)
        .method("toggleSector", &BucketProbe::toggleSector)
        .method("reportError", &BucketProbe::reportError)
        .method("resetErrors", &BucketProbe::resetErrors);
}
