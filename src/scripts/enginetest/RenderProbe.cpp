#include "scripts/enginetest/RenderProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeMapLoad.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/character/Player.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/VCamera.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <numbers>
#include <span>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string RENDER_PROBE_PREFIX = "RenderProbe: ";

// The input script's legs: where to walk (grid pixels), and what to look at on arrival. A leg
// with a key holds that arrow alone for KEY_STEPS in place of walking to a point.
enum class Look { None, BehindPillar, InFrontOfPillar, OnLanternPool };
struct RenderLeg {
    double x, y;
    Look look;
    const char* what;
    const char* key = nullptr;
};
constexpr RenderLeg RENDER_LEGS[] = {
    {40, 86, Look::None, "north to the row behind the pillar"},
    {54, 86, Look::BehindPillar, "behind the pillar"},
    {104, 86, Look::None, "on east behind it"},
    {104, 120, Look::None, "south past it"},
    {88, 120, Look::InFrontOfPillar, "in front of the pillar"},
    {40, 120, Look::None, "west in front of it"},
    {24, 24, Look::None, "to the back corner"},
    {88, 24, Look::None, "along the back wall"},
    {88, 72, Look::None, "south round the platform"},
    {168, 72, Look::None, "east below the half pillars"},
    {168, 24, Look::None, "north to the foot of the ramp"},
    {120, 24, Look::None, "up the ramp onto the platform"},
    {168, 24, Look::None, "down the ramp again"},
    // Past the hall's east edge: nothing is there, so the player stops at it.
    {200, 24, Look::None, "east into the hall's north-east corner"},
    {0, 0, Look::None, "Down from the corner", "down"},
    {168, 88, Look::None, "south to the doorway's row"},
    {232, 88, Look::OnLanternPool, "east through the doorway"},
    {264, 120, Look::OnLanternPool, "into the cellar"},
};
constexpr std::size_t RENDER_LEG_COUNT = sizeof RENDER_LEGS / sizeof RENDER_LEGS[0];
// The cellar floor in the lantern's full light (its ambient image), which the pool about the
// player's feet shows when the sprite and the walls are drawn in one frame.
constexpr std::uint32_t CELLAR_FLOOR_LIT = 0xFF9CA4B4;
// Steps before the first leg, before a look, the most a leg may take, and after the last.
constexpr int SETTLE_STEPS = 30;
constexpr int LOOK_STEPS = 10;
constexpr int LEG_STEPS = 400;
constexpr int END_STEPS = 60;
constexpr int KEY_STEPS = 30;

// The stage points probed (the game's 480 x 432 stage). With the camera on the hall, the player at
// its start: the west wall by the lantern, beside and in the shadow the pillar at row 6, column 4
// throws from the warm light, the back wall, the floor by the warm light, the floor beside and in
// the statue's shadow, the statue and the floor it stands on. With the camera on the cellar, the
// player at the script's end: its floor and west wall by the lantern, its far wall, dark, and
// where the hidden hall's west wall was.
struct PixelCheck {
    const char* what;
    int x, y;
};
constexpr PixelCheck HALL_PROBES[] = {
    {"west wall by the lantern", 100, 240},
    {"west wall beside the pillar's shadow", 150, 215},
    {"west wall in the pillar's shadow", 175, 205},
    {"back wall", 380, 190},
    {"floor by the warm light", 200, 280},
    {"floor beside the statue's shadow", 296, 282},
    {"floor in the statue's shadow", 296, 292},
    {"the statue", 272, 270},
    {"the statue's floor", 262, 286},
};
constexpr PixelCheck CELLAR_PROBES[] = {
    {"floor by the lantern", 235, 280},
    {"west wall by the lantern", 170, 225},
    {"far wall", 330, 215},
    {"where the hall was", 100, 240},
};

}  // namespace

RenderProbe::RenderProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

RenderProbe::~RenderProbe() = default;

void RenderProbe::init() {
    if (!Script::engine()) {
        TRACE(RENDER_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    const std::weak_ptr<RenderProbe> weak = std::static_pointer_cast<RenderProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &RenderProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->frameDue = true;
                               return Dynamic();
                           }));
    load = std::make_unique<ProbeMapLoad>(RENDER_PROBE_PREFIX, MAP, RENDERING_LAYER);
    errorsSeen = IsoErrors::state().errorStrings.size();
}

// Once per logic step; the loader's work and the draw stack's update go once per drawn frame.
void RenderProbe::step() {
    ++steps;
    if (frameDue) {
        frameDue = false;
        frame();
    }
    if (stage == Stage::Play) play();
    watchErrors();
}

void RenderProbe::frame() {
    ++frames;
    if (stage == Stage::Load) {
        if (load->step()) {
            map = load->map();
            makePlayer();
            stage = player.lock() ? Stage::Play : Stage::Done;
            phase = 0;
            phaseStart = steps;
            // The arrows walk from here on.
            if (stage == Stage::Play) TRACE(RENDER_PROBE_PREFIX + "ready" + (headless ? " (input script)" : ""));
        } else if (load->failed()) {
            stage = Stage::Done;
        }
        return;
    }
    if (stage != Stage::Play) return;
    MapDrawStack::update();
    watchCamera();
}

// The map's placement of the player is its engine actor; its isometric actor stands in the
// middle of that cell with the lantern lit, and the camera is set to its sector at once.
void RenderProbe::makePlayer() {
    auto vat = ResourceHandler::getVActorTypeByName(PLAYER_VACTOR);
    auto type = Script::getActorTypeByName(PLAYER_TYPE);
    auto list = type ? Script::getActorsOfType(type) : nullptr;
    auto owner = list && !list->items.empty() ? list->items.front() : nullptr;
    if (!vat || !owner) {
        TRACE(
            RENDER_PROBE_PREFIX + "no " +
            (vat ? std::string("placement of ") + PLAYER_TYPE : std::string("isometric actor type ") + PLAYER_VACTOR) +
            " in map " + MAP + "; no player");
        return;
    }
    auto va = placeOnCell(owner, vat, *map);
    if (!va) return;
    va->isPlayer = true;
    Player::state().vactor = va;
    map->player = va;
    va->positionUpdate();
    player = va;
    lightLantern();
    lastSector = va->sector ? va->sector->id : -1;
    lastLayer = va->layerIndex;
    VCamera::setCameraToSector(va->sector, true);
    TRACE(RENDER_PROBE_PREFIX + "player at " + point(va->gx, va->gy, va->gz) + " in sector " +
          std::to_string(lastSector) + " on layer " + std::to_string(lastLayer) + ", lantern lit; camera at sector " +
          std::to_string(VCamera::state().currentSector ? VCamera::state().currentSector->id : -1));
}

void RenderProbe::lightLantern() {
    auto va = player.lock();
    if (!va) return;
    va->makeLight(LANTERN_RADIUS, LANTERN_FULL_RADIUS, LANTERN_POWER, 0);
    va->updateLight();
}

// ---- each step ----

void RenderProbe::play() {
    if (headless) runScript();
    auto va = player.lock();
    if (!va || stage != Stage::Play) return;
    walk();
    // The probe walks and brakes the player itself, on top of the player's own walk: the
    // walking mark keeps Player.update from braking it again. The world's update steps the
    // player's actor (and the lantern with it).
    Player::state().in_moving_state_temp = true;
    World::globalUpdate();
    watchPlayer();
}

void RenderProbe::walk() {
    auto va = player.lock();
    if (!va) return;
    double dx = 0, dy = 0;
    const bool arrows = heldGridDirection(dx, dy);
    if (!headless && arrows != arrowsHeld) {
        arrowsHeld = arrows;
        if (arrows) {
            walkFrom[0] = va->gx, walkFrom[1] = va->gy, walkFrom[2] = va->gz;
        } else {
            TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": the arrows walked the player from " +
                  point(walkFrom[0], walkFrom[1], walkFrom[2]) + " to " + point(va->gx, va->gy, va->gz) +
                  " in sector " + std::to_string(lastSector));
        }
    }
    if (!arrows) {
        va->XYDecelerate(0.8);
        if (va->velocity() < 0.3) va->vx = va->vy = 0;
        return;
    }
    va->XYAccelerate(dx, dy, WALK_SPEED, 0, WALK_ACCELERATION);
    va->setDirectionToAngle(std::atan2(dy, dx) * 180 / std::numbers::pi);
}

void RenderProbe::watchPlayer() {
    auto va = player.lock();
    if (!va) return;
    const std::int32_t sector = va->sector ? va->sector->id : -1;
    if (sector != lastSector) {
        TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": sector " + std::to_string(lastSector) +
              " -> " + std::to_string(sector) + " at " + point(va->gx, va->gy, va->gz));
        lastSector = sector;
        // A change of sector puts the lantern out (Player.put_light_out), and this player carries
        // no lantern object for the actor code to light again: the probe does, so that the dark
        // cellar shows by its light.
        if (!va->light) {
            lightLantern();
            TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": the lantern was out; lit again");
        }
    }
    if (va->layerIndex != lastLayer) {
        TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": player's layer " + std::to_string(lastLayer) +
              " -> " + std::to_string(va->layerIndex) + " at " + point(va->gx, va->gy, va->gz));
        lastLayer = va->layerIndex;
    }
}

void RenderProbe::watchCamera() {
    const auto& cam = VCamera::state();
    if (cam.movingCamera && !gliding) {
        gliding = true;
        glideFrames = 0;
        TRACE(RENDER_PROBE_PREFIX + "frame " + std::to_string(frames) + ": the camera glides to sector " +
              std::to_string(cam.currentSector ? cam.currentSector->id : -1) + " from " +
              std::to_string(cam.camera_xs.empty() ? 0 : cam.camera_xs.front()) + "," +
              std::to_string(cam.camera_ys.empty() ? 0 : cam.camera_ys.front()) + " to " +
              std::to_string(cam.camera_xs.empty() ? 0 : cam.camera_xs.back()) + "," +
              std::to_string(cam.camera_ys.empty() ? 0 : cam.camera_ys.back()));
    }
    if (!gliding) return;
    ++glideFrames;
    if (cam.movingCamera) return;
    gliding = false;
    TRACE(RENDER_PROBE_PREFIX + "frame " + std::to_string(frames) + ": the camera is at " + std::to_string(cam.sx) +
          "," + std::to_string(cam.sy) + " after " + std::to_string(glideFrames) + " frames");
}

void RenderProbe::watchErrors() {
    const auto& errors = IsoErrors::state().errorStrings;
    if (errorsSeen > errors.size()) errorsSeen = 0;
    for (; errorsSeen < errors.size(); ++errorsSeen)
        TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": error " + errors[errorsSeen]);
}

void RenderProbe::probePixels(const std::string& where, bool inHall) const {
    std::string line;
    const auto probes = inHall ? std::span<const PixelCheck>(HALL_PROBES) : std::span<const PixelCheck>(CELLAR_PROBES);
    for (const auto& p : probes) {
        const auto c = stagePixel(p.x, p.y);
        line += (line.empty() ? "" : ", ") + std::string(p.what) + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                " " + (c ? colour(*c) : "none");
    }
    const auto& shown = VCamera::state().currentSector;
    TRACE(RENDER_PROBE_PREFIX + "frame " + std::to_string(frames) + ": pixels (" + where + ", camera at sector " +
          std::to_string(shown ? shown->id : -1) + "): " + line);
}

// ---- the input script ----

// Holds the arrows that walk toward (x, y); true (all released) once within a few pixels.
bool RenderProbe::steerTo(double x, double y) {
    auto va = player.lock();
    if (!va) return true;
    const double dx = x - va->gx, dy = y - va->gy;
    const int sx = std::abs(dx) < 2 ? 0 : dx > 0 ? 1 : -1;
    const int sy = std::abs(dy) < 2 ? 0 : dy > 0 ? 1 : -1;
    // The arrows of each grid direction: up -x-y, down +x+y, left -x+y, right +x-y.
    static constexpr const char* KEYS[3][3][2] = {
        {{"up", nullptr}, {"up", "left"}, {"left", nullptr}},       // sx -1; sy -1, 0, +1
        {{"up", "right"}, {nullptr, nullptr}, {"down", "left"}},    // sx 0
        {{"right", nullptr}, {"down", "right"}, {"down", nullptr}}  // sx +1
    };
    const auto& k = KEYS[sx + 1][sy + 1];
    if (!k[0]) {
        holdControls(held, {});
        return true;
    }
    if (k[1]) {
        holdControls(held, {k[0], k[1]});
    } else {
        holdControls(held, {k[0]});
    }
    return false;
}

// The fixed input of a headless run: a short settle, the legs one by one (each ends on arrival
// or after LEG_STEPS), a look at the stage where a leg asks for one, then the end.
void RenderProbe::runScript() {
    auto va = player.lock();
    if (!va) return;
    const int in = steps - phaseStart;
    auto next = [this, &va] {
        ++phase;
        phaseStart = steps;
        keyStart = {va->gx, va->gy};
    };
    // Phase 0 settles; phase 1 + 2i walks leg i and 2 + 2i looks; then the end.
    if (phase == 0) {
        if (in < SETTLE_STEPS) return;
        probePixels("the hall at the start", true);
        next();
        return;
    }
    const std::size_t leg = (phase - 1) / 2;
    if (leg >= RENDER_LEG_COUNT) {
        if (in < END_STEPS) return;
        probePixels("the cellar at the end", false);
        TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": the script is done at " +
              point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(lastSector));
        stage = Stage::Done;
        Script::exitGame();
        return;
    }
    const RenderLeg& l = RENDER_LEGS[leg];
    if ((phase - 1) % 2 == 0 && l.key) {
        if (in < KEY_STEPS) {
            holdControls(held, {l.key});
            return;
        }
        holdControls(held, {});
        TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": " + l.what + ", " + l.key + " held " +
              std::to_string(KEY_STEPS) + " steps: from " + point(keyStart[0], keyStart[1], va->gz) + " to " +
              point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(lastSector));
        next();
        return;
    }
    if ((phase - 1) % 2 == 0) {
        const bool arrived = steerTo(l.x, l.y);
        if (!arrived && in < LEG_STEPS) return;
        if (!arrived) holdControls(held, {});
        TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": " + l.what +
              (arrived ? ", at " : ", stopped short at ") + point(va->gx, va->gy, va->gz) + " in sector " +
              std::to_string(lastSector) + " on layer " + std::to_string(va->layerIndex));
        next();
        return;
    }
    if (l.look == Look::None) return next();
    if (in < LOOK_STEPS) return;
    if (l.look == Look::OnLanternPool) {
        lookAtFeet(va);
        return next();
    }
    // The player's middle: behind the pillar the pillar covers it, in front the player shows.
    auto owner = ownerOf(va);
    const bool behind = l.look == Look::BehindPillar;
    std::string verdict;
    if (!owner || !shownOnStage(*owner) || !owner->drawsImage()) {
        verdict = std::string("the player is ") + (owner && shownOnStage(*owner) ? "not drawn" : "not on the stage") + ": wrong";
    } else {
        const auto box = owner->getBounds(Engine::state().stage);
        const int px = int(std::floor(box.x + box.width / 2)), py = int(std::floor(box.y + box.height / 2));
        const auto own = ownPixel(*owner, px, py);
        const auto shown = stagePixel(px, py);
        const bool playerShows = shown && *shown == own;
        verdict = "at " + std::to_string(px) + "," + std::to_string(py) + " the stage shows " +
                  (shown ? colour(*shown) : std::string("none")) + ", the player's own " + colour(own) + ": " +
                  (playerShows ? "the player" : "something over it") + ", " + (playerShows != behind ? "right" : "wrong");
    }
    TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": " + (behind ? "behind" : "in front of") +
          " the pillar, " + verdict);
    next();
}

// Just below the sprite's feet the floor must be the lantern's pool: the lantern lights the walls
// at the player's grid place, and the sprite is drawn at its own, so the two agree only when
// the sector's walls and its actors share a frame.
void RenderProbe::lookAtFeet(const std::shared_ptr<VActor>& va) {
    auto owner = ownerOf(va);
    std::string verdict;
    if (!owner || !shownOnStage(*owner) || !owner->drawsImage()) {
        verdict = "the player is not drawn: wrong";
    } else {
        const auto box = owner->getBounds(Engine::state().stage);
        const int px = int(std::floor(box.x + box.width / 2)), py = int(std::floor(box.y + box.height)) + 2;
        const auto shown = stagePixel(px, py);
        verdict = "at " + std::to_string(px) + "," + std::to_string(py) + " below the sprite the stage shows " +
                  (shown ? colour(*shown) : std::string("none")) + ", the lantern's pool " + colour(CELLAR_FLOOR_LIT) +
                  ": " + (shown && *shown == CELLAR_FLOOR_LIT ? "right" : "wrong");
    }
    TRACE(RENDER_PROBE_PREFIX + "step " + std::to_string(steps) + ": the player's feet, " + verdict);
}

}  // namespace scripts::enginetest

using scripts::enginetest::RenderProbe;

ORVINT_REGISTER_CLASS(RenderProbe, "scripts.enginetest.RenderProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<RenderProbe>(0, nullptr); });
}
