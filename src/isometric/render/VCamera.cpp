/*
 * Keeps one scene point for the engine's camera and moves it at once or along a list of positions
 * worked out beforehand. setCameraToSector swaps the visible draw stacks and calls
 * setCameraPosition, which projects the grid point and raises updateCamera. Neither moves the
 * engine's camera: cameraUpdate does, through setSceneCamera, while that flag is up. The methods
 * share one static State, so a new request simply replaces the one under way.
 */
#include "isometric/render/VCamera.h"

#include "com/quorbel/Engine.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>

using platform::core::truncTo;

// Built on first use, so registration code that runs during static initialisation can already take
// addresses in it.
VCamera::State& VCamera::state() {
    static State s;
    return s;
}

// Assigns into the existing object instead of replacing it, so the member addresses handed out at
// registration stay valid.
void VCamera::resetStatics() { state() = State{}; }

namespace {
// Positions come from cells and offsets set by name: sums saturate instead of overflowing.
std::int32_t addSat(std::int32_t a, std::int32_t b) {
    // A double holds the sum of two 32-bit integers exactly, so only the conversion back has to
    // limit it: 2147483647 + 1 stays 2147483647.
    return truncTo<std::int32_t>(static_cast<double>(a) + static_cast<double>(b));
}

std::shared_ptr<SectorDrawStack> drawStackOf(const std::shared_ptr<Sector>& sector) {
    return sector && sector->renderer ? sector->renderer->myDrawStack : nullptr;
}
}  // namespace

void VCamera::setCameraToSector(const std::shared_ptr<Sector>& sector, bool instant) {
    auto stack = drawStackOf(sector);
    auto map = sector ? sector->owner.lock() : nullptr;
    // The current map is tested here as well as in setCameraPosition; otherwise the draw stacks
    // would be swapped while the camera stayed behind.
    if (!stack || !map || !MapNode::state().currentMap) {
        std::string why = "no current map";
        // The sector is tested first because the other messages read its id, and a null sector
        // also has no stack.
        if (!sector) {
            why = "no sector";
        } else if (!stack) {
            why = "sector " + std::to_string(sector->id) + " has no renderer or draw stack";
        } else if (!map) {
            why = "sector " + std::to_string(sector->id) + " has no map";
        }
        TRACE_CLASS("VCamera", "setCameraToSector: " + why + "; the camera stays.");
        return;
    }
    auto& s = state();
    // Hiding comes before showMe below, so entering the sector already on screen leaves it
    // visible. On the first call there is no old sector and nothing is hidden.
    if (auto old = drawStackOf(s.currentSector)) old->hideMe();
    const double t = map->tileSize;
    const double d = map->tileDepth;
    setCameraPosition(sector->cameraX * t, sector->cameraY * t, sector->cameraZ * d, 0, map->tileDepth, instant);
    s.currentSector = sector;
    stack->showMe();
    MapDrawStack::loadSectorDrawStack(sector);
}

void VCamera::setCameraPosition(double gx, double gy, double gz, std::int32_t dsx, std::int32_t dsy, bool instant) {
    if (!MapNode::state().currentMap) {
        TRACE_CLASS("VCamera", "setCameraPosition: no current map; the camera stays.");
        return;
    }
    auto& s = state();
    // The starting point has to be saved before setScreenCoordinates overwrites sx and sy with the
    // target.
    const double s0x = s.sx;
    const double s0y = s.sy;
    s.gx = gx;
    s.gy = gy;
    s.gz = gz;
    setScreenCoordinates();
    s.sx = addSat(s.sx, dsx);
    s.sy = addSat(s.sy, dsy);
    if (instant) {
        s.movingCamera = false;
        s.updateCamera = true;
        return;
    }
    s.movingCamera = true;
    s.currentStep = 0;
    const int last = CAMERA_STEPS - 1;
    // Restores the full 22 entries, which the loop below indexes without a check.
    s.camera_xs.assign(CAMERA_STEPS, 0);
    s.camera_ys.assign(CAMERA_STEPS, 0);
    for (int i = 0; i < CAMERA_STEPS; ++i) {
        // Runs from 0 at i = 0 to exactly 1 at i = 21. For a move from 0 to 210 the entries begin
        // 0, 45 and end 204, 210: a first step of 45 and a last of 6.
        const double f = std::sqrt(i / static_cast<double>(last));
        s.camera_xs[static_cast<std::size_t>(i)] = truncTo<std::int32_t>((s.sx - s0x) * f + s0x);
        s.camera_ys[static_cast<std::size_t>(i)] = truncTo<std::int32_t>(s0y + f * (s.sy - s0y));
    }
    s.updateCamera = true;
}

void VCamera::setScreenCoordinates() {
    auto map = MapNode::state().currentMap;
    if (!map) return;
    auto& s = state();
    // In doubles: map sizes set by name must not overflow an int product.
    const double a = static_cast<double>(map->height) * map->tileSize + map->margin_x;
    const double b = static_cast<double>(map->depth) * map->tileDepth + map->margin_y;
    // gx moves the point right and gy left; both move it down, and gz up. With height 10, tile
    // size 32 and no margin, a is 320, so gx = 96 and gy = 64 give sx = 352. The tile size added
    // to sy is the global one, not the map's.
    s.sx = truncTo<std::int32_t>(s.gx - s.gy + a);
    s.sy = addSat(truncTo<std::int32_t>(b + (0.5 * s.gy + 0.5 * s.gx) - s.gz), OrvintIsometric::state().tileSize);
}

void VCamera::cameraUpdate() {
    auto& s = state();
    if (!s.updateCamera) return;
    if (s.movingCamera) {
        // Advances before reading: entry 0 is the starting point, so the first update shows entry
        // 1.
        s.currentStep = addSat(s.currentStep, 1);
        // The lists and the step can be set by name: read inside the lists, and end the glide
        // once the step passes its last entry.
        const auto n = std::min(s.camera_xs.size(), s.camera_ys.size());
        if (n > 0) {
            const auto i = static_cast<std::size_t>(std::clamp<std::int64_t>(s.currentStep, 0, std::int64_t(n) - 1));
            s.sx = s.camera_xs[i];
            s.sy = s.camera_ys[i];
        }
        // Step 21 shows the target and ends the glide in the same call. The step counts on even
        // when the lists are empty, so the glide still finishes.
        if (s.currentStep > CAMERA_STEPS - 2) {
            s.updateCamera = false;
            s.movingCamera = false;
        }
    } else {
        // A jump needs one update: sx and sy already hold the target.
        s.updateCamera = false;
    }
    setSceneCamera();
}

void VCamera::setSceneCamera() {
    // Without an engine (a tool or test without one) there is no camera to move.
    if (auto* engine = com::quorbel::Engine::get()) engine->moveCamera(state().sx, state().sy);
}

ORVINT_STATIC_STATE(VCamera, "VCamera");

ORVINT_REGISTER_STATICS(VCamera, "VCamera") {
    auto& s = VCamera::state();
    // Names are bound to addresses inside the static State. Setting currentSector by name changes
    // only the pointer; showing and hiding the draw stacks is done by setCameraToSector.
    c.staticReadOnly("CAMERA_STEPS", &s.CAMERA_STEPS)
        .staticField("updateCamera", &s.updateCamera)
        .staticField("gx", &s.gx)
        .staticField("gy", &s.gy)
        .staticField("gz", &s.gz)
        .staticField("sx", &s.sx)
        .staticField("sy", &s.sy)
        .staticField("currentSector", &s.currentSector)
        .staticField("target_sx", &s.target_sx)
        .staticField("target_sy", &s.target_sy)
        .staticField("cameraSector", &s.cameraSector)
        .staticField("movingCamera", &s.movingCamera)
        .staticField("currentStep", &s.currentStep)
        .staticField("camera_xs", &s.camera_xs)
        .staticField("camera_ys", &s.camera_ys)
        .staticMethod("setCameraToSector", &VCamera::setCameraToSector)
        .staticMethod("setCameraPosition", &VCamera::setCameraPosition)
        .staticMethod("setScreenCoordinates", &VCamera::setScreenCoordinates)
        .staticMethod("cameraUpdate", &VCamera::cameraUpdate)
        .staticMethod("setSceneCamera", &VCamera::setSceneCamera)
        .staticMethod("viewBoxInitialize", &VCamera::viewBoxInitialize);
}
