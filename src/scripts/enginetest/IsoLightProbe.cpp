// Sections: helpers, statics and the map · set-up · each step
#include "scripts/enginetest/IsoLightProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Layer.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/character/Player.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/actor/StateManager.h"
#include "isometric/map/Subsector.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/render/VCamera.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/light/WallFace.h"
#include "isometric/light/WindowGroup.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- helpers, statics and the map ---

namespace {

// The held arrows in grid terms (the view's up is -x-y, right +x-y) and as a keypad code.
bool heldDirection(double& dx, double& dy, std::string& code) {
    // Turns the arrows into a grid step and a facing. Up with right gives dx = -1 + 1 = 0 and dy =
    // -1 - 1 = -2, with kx = ky = 1, hence KEYPAD[2][2], "9". With nothing held the code is "5"
    // and the result is false, so the caller leaves the facing alone.
    dx = dy = 0;
    int kx = 0, ky = 0;
    if (Input::check("up")) dx -= 1, dy -= 1, ky = 1;
    if (Input::check("down")) dx += 1, dy += 1, ky = -1;
    if (Input::check("left")) dx -= 1, dy += 1, kx = -1;
    if (Input::check("right")) dx += 1, dy -= 1, kx = 1;
    static constexpr const char* KEYPAD[3][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
    code = KEYPAD[ky + 1][kx + 1];
    return dx != 0 || dy != 0;
}

}  // namespace

IsoLightProbe::IsoLightProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

IsoLightProbe::State& IsoLightProbe::state() {
    static State s;
    return s;
}

void IsoLightProbe::resetStatics() {
    // The map is released while the state still holds it; the assignment then drops the pointers
    // and turns the lantern on again. It assigns into the same object, so the addresses of its
    // fields given out at registration stay valid.
    IsoTestMap::release(state().map);
    state() = State{};
}

// The outer list goes up by level, each string is a row and each pair of characters a cell: its
// kind, then its sector digit, with "-" for none. All three levels have 9 rows of 14 cells, and a
// change to one must keep that shape. "L0" in row 4, column 4 of the last level is the lamp.
const std::vector<IsoTestMap::Picture>& IsoLightProbe::picture() {
    // The hall (sector 0): an 8 x 8 floor inside a north and a west wall two levels high, a window
    // in each at level 1, the crate (open air of no sector above it, so its top shows), the grille,
    // the lamp above the middle. The cellar (sector 1): 4 x 8 east of a wall with a doorway in row 4.
    static const std::vector<IsoTestMap::Picture> p{
        {"#0 #0 #0 #0 #0 #0 #0 #0 #0 #1 #1 #1 #1 #1",
         "#0 .0 .0 .0 .0 .0 .0 .0 .0 #1 .1 .1 .1 .1",
         "#0 .0 .0 .0 .0 g0 .0 .0 .0 #1 .1 .1 .1 .1",
         "#0 .0 .0 .0 .0 .0 .0 .0 .0 #1 .1 .1 .1 .1",
         "#0 .0 .0 .0 .0 .0 .0 .0 .0 .1 .1 .1 .1 .1",
         "#0 .0 .0 .0 .0 .0 .0 .0 .0 #1 .1 .1 .1 .1",
         "#0 .0 c0 .0 .0 .0 .0 .0 .0 #1 .1 .1 .1 .1",
         "#0 .0 .0 .0 .0 .0 .0 .0 .0 #1 .1 .1 .1 .1",
         "#0 .0 .0 .0 .0 .0 .0 .0 .0 #1 .1 .1 .1 .1"},
        {"#0 #0 #0 #0 w0 #0 #0 #0 #0 #1 #1 #1 #1 #1",
         "#0 _0 _0 _0 _0 _0 _0 _0 _0 #1 _1 _1 _1 _1",
         "#0 _0 _0 _0 _0 _0 _0 _0 _0 #1 _1 _1 _1 _1",
         "#0 _0 _0 _0 _0 _0 _0 _0 _0 #1 _1 _1 _1 _1",
         "y0 _0 _0 _0 _0 _0 _0 _0 _0 _1 _1 _1 _1 _1",
         "#0 _0 _0 _0 _0 _0 _0 _0 _0 #1 _1 _1 _1 _1",
         "#0 _0 _- _0 _0 _0 _0 _0 _0 #1 _1 _1 _1 _1",
         "#0 _0 _0 _0 _0 _0 _0 _0 _0 #1 _1 _1 _1 _1",
         "#0 _0 _0 _0 _0 _0 _0 _0 _0 #1 _1 _1 _1 _1"},
        {"_- _- _- _- _- _- _- _- _- _- _- _- _- _-",
         "_- _0 _0 _0 _0 _0 _0 _0 _0 _- _1 _1 _1 _1",
         "_- _0 _0 _0 _0 _0 _0 _0 _0 _- _1 _1 _1 _1",
         "_- _0 _0 _0 _0 _0 _0 _0 _0 _- _1 _1 _1 _1",
         "_- _0 _0 _0 L0 _0 _0 _0 _0 _- _1 _1 _1 _1",
         "_- _0 _0 _0 _0 _0 _0 _0 _0 _- _1 _1 _1 _1",
         "_- _0 _0 _0 _0 _0 _0 _0 _0 _- _1 _1 _1 _1",
         "_- _0 _0 _0 _0 _0 _0 _0 _0 _- _1 _1 _1 _1",
         "_- _0 _0 _0 _0 _0 _0 _0 _0 _- _1 _1 _1 _1"},
    };
    return p;
}

IsoTestMap::Look IsoLightProbe::look() {
    IsoTestMap::Look l;
    // The keys are the sector digits used in the picture, so a new digit there needs an entry
    // here.
    l.sectors[0] = {"hall", 17, 0.2, 4, 4, 0};
    l.sectors[1] = {"cellar", 11, 0.05, 10, 4, 0};
    l.lamp.spot = 0.6;
    l.lamp.red = 1, l.lamp.green = 0.9, l.lamp.blue = 0.7;
    l.lamp.fRadius = 96;
    return l;
}

std::shared_ptr<MapNode> IsoLightProbe::buildMap() { return IsoTestMap::buildLit("Lit rooms", picture(), look()); }

// --- set-up ---

void IsoLightProbe::init() {
    Engine* e = Script::engine();
    if (!e) {
        TRACE("IsoLightProbe: there is no engine; nothing to drive");
        return;
    }
    auto self = std::static_pointer_cast<IsoLightProbe>(shared_from_this());
    headless = Script::engine()->root->isHeadless();
    auto& st = state();
    // A map left in the static state by an earlier run of the scene is used again, with whatever
    // has happened to it since; it is built afresh only after a reset.
    if (!st.map) st.map = buildMap();
    map = st.map;
    if (!st.playerType) {
        auto t = std::make_shared<VActorType>("IsoPlayer");
        t->radius = 0.25;
        t->depth = 1.5;
        t->offsetX = 0.25;
        t->offsetY = 2;
        st.playerType = t;
    }
    // A world that already has a map is left as it is. After initialize the pointer is fetched
    // again, because the one read before may be null.
    auto world = World::currentWorld();
    if (!world || !world->map) {
        World::initialize();
        world = World::currentWorld();
        world->setMap(map);
    }
    OrvintIsometric::engineInitialize(GRID_DEPTH, TILE_DEPTH, 0, 0);
    // The margins must be set before showWalls runs, since it adds them to the position of every
    // face.
    map->margin_x = MARGIN_X;
    map->margin_y = MARGIN_Y;
    MapNode::state().currentMap = map;
    DrawStack::state().currentMap = map;
    // Errors recorded before this point are skipped, so watch reports just those that appear
    // during the walk.
    errorsSeen = IsoErrors::state().errorCodes.size();

    for (const auto& s : map->sectors) {
        std::size_t faceCount = 0;
        for (const auto& w : s->renderer->visibleWalls) faceCount += w->wallFaces ? w->wallFaces->size() : 0;
        TRACE("IsoLightProbe: sector " + std::to_string(s->id) + ": " + std::to_string(s->myNodes.size()) +
              " cells, " + std::to_string(s->wallGroups.size()) + " wall groups, " + std::to_string(s->walls.size()) +
              " walls, " + std::to_string(s->renderer->visibleWalls.size()) + " visible with " +
              std::to_string(faceCount) + " faces, " + std::to_string(s->subsectors.size()) + " subsectors, " +
              std::to_string(s->windows.size()) + " windows, " + std::to_string(s->myLights.size()) +
              " lights, ambient " + num(s->renderer->ambient));
    }
    for (const auto& l : map->myLights) {
        auto s = l->sector.lock();
        TRACE("IsoLightProbe: light at " + point(l->x, l->y, l->z) + " in sector " + std::to_string(s ? s->id : -1) +
              ", spot " + num(l->spot) + " toward " + point(l->dirx, l->diry, l->dirz) + ", colour " +
              point(l->redMultiplier, l->greenMultiplier, l->blueMultiplier));
    }

    showWalls();
    makePlayer(START_X, START_Y, 0);
    const std::weak_ptr<IsoLightProbe> weak = self;
    addWhenUpdatedListener(nullptr, stepListener(weak, &IsoLightProbe::step));
    // Drawing just raises a flag and the next logic step does the work. Several steps between two
    // drawings therefore run one frame update, and several drawings before a step also run one.
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->frameDue = true;
                               return Dynamic();
                           }));
    TRACE("IsoLightProbe: ready" + std::string(headless ? " (input script)" : ""));
}

void IsoLightProbe::showWalls() {
    // Builds the view in three passes, because children added later are drawn over earlier ones:
    // wall faces, then statues, then the sectors' draw layers with the actors. If the layer is
    // missing, faces stays empty and the redraw counts remain at zero.
    auto layer = std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(
        Script::engine()->getLayerById(VIEW_LAYER, false));
    if (!layer || !layer->actorContainer) {
        TRACE("IsoLightProbe: no view layer " + std::to_string(VIEW_LAYER) + "; nothing is shown");
        return;
    }
    // The scene point of a face's first pixel: its frame is the map's projection shifted by the
    // face's origin.
    const double a = double(map->height) * map->tileSize + map->margin_x;
    // Together a and b move a face from the map's projection to the scene. A face with x 40 and
    // origin_x 10 lands at 30 + a, and the margin supplies 32 of that a.
    const double b = double(map->depth) * map->tileDepth + map->margin_y;
    for (const auto& s : map->sectors) {
        for (const auto& w : s->renderer->visibleWalls) {
            if (!w->wallFaces) continue;
            for (const auto& f : *w->wallFaces) {
                // Faces without a lit picture are neither shown nor remembered, so they also stay
                // out of the redraw count.
                if (!f || !f->image_light) continue;
                f->setWrapper(f->image_light);
                f->instance->set_imgX(f->x - f->origin_x + a);
                f->instance->set_imgY(f->y - f->origin_y + b);
                layer->actorContainer->addChild(f->instance);
                faces.push_back(f);
            }
        }
    }
    // The statues' pictures above the walls: on this map nothing stands in front of them.
    for (const auto& s : map->sectors) {
        for (const auto& w : s->renderer->visibleWalls) {
            // The statue is placed relative to its wall's first face, so a wall without one can't
            // show its statues.
            if (!w->wallFaces || w->wallFaces->empty() || !w->wallFaces->front()) continue;
            for (const auto& sp : w->spritePlanes) {
                if (sp) sp->showOn(*w->wallFaces->front(), *layer->actorContainer);
            }
        }
    }
    // The sectors' draw layers, with the actors, above the walls.
    for (const auto& s : map->sectors) {
        if (!s->renderer->myDrawStack) continue;
        for (const auto& l : s->renderer->myDrawStack->layers) {
            if (!l) continue;
            // The layer may already hang under another parent, so it is taken out there before it
            // joins this container.
            if (auto parent = l->getParent()) parent->removeChild(l);
            layer->actorContainer->addChild(l);
        }
    }
    TRACE("IsoLightProbe: " + std::to_string(faces.size()) + " wall faces shown");
}

void IsoLightProbe::makePlayer(double gx, double gy, double gz) {
    auto va = makeIsoPlayer("IsoLitPlayer", state().playerType, VIEW_LAYER, gx, gy, gz);
    // With no actor made, the player pointer stays empty and the later steps return early without
    // moving anything.
    if (!va) return;
    auto owner = va->owner.lock();
    map->player = va;
    va->positionUpdate();
    // Must be set before lightLantern, which finds the player through this pointer. The position
    // update comes first so that the lantern is lit where the player stands.
    player = va;
    lightLantern();

    // The manager is set up before its events and states are used. Both events are added to "idle"
    // and to "walk", because an event tied to one state alone would leave the lantern switch or
    // the tick unanswered in the other.
    StateManager::initStateManager2(owner);
    StateManager::initControlAction1(owner, "action1");
    for (const char* s : {"idle", "walk"}) {
        StateManager::addControlEvent(owner, s, "Action1Event", "lamp");
        StateManager::addControlEvent(owner, s, "FrameEvent", "tick");
    }
    StateManager::forceState(owner, "idle");
    // "2" is the keypad code for down, the same scheme heldDirection uses.
    StateManager::setDirection(owner, "2");
    // Recording the opening state and sector here keeps the first call of watch from reporting
    // them as changes.
    lastState = StateManager::getState(owner).value_or("") + "-" + StateManager::getDirection(owner).value_or("");
    lastSector = va->sector ? va->sector->id : -1;
    VCamera::setCameraToSector(va->sector, true);
    TRACE("IsoLightProbe: player at " + point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(lastSector) +
          ", " + lastState + ", lantern " + (state().lanternOn ? "on" : "off"));
}

// The lantern goes out when the player leaves a sector; it is lit again, switched as it was.
void IsoLightProbe::lightLantern() {
    auto va = player.lock();
    if (!va) return;
    // A switched-off lantern is still made, with power 0, because IsoLampSwitch can only raise the
    // power of a light that exists.
    va->makeLight(LANTERN_RADIUS, LANTERN_FULL_RADIUS, state().lanternOn ? LANTERN_POWER : 0, 0);
    va->updateLight();
}

// --- each step ---

void IsoLightProbe::step() {
    // The order matters: the script sets the keys that walk reads, update applies the motion, and
    // watch then sees the resulting sector. The frame comes last, so it draws the light and camera
    // as this step left them.
    ++steps;
    if (headless) runScript();
    auto va = player.lock();
    if (!va) return;
    const double x0 = va->gx, y0 = va->gy;
    walk();
    va->update();
    // Standing still leaves the light alone, which spares the walls a needless redraw.
    if (va->gx != x0 || va->gy != y0) va->updateLight();
    watch();
    if (frameDue) {
        frameDue = false;
        frame();
    }
}

// Once per frame: the map draw stack's update (camera, recast, redraws) and what it did.
void IsoLightProbe::frame() {
    ++frames;
    auto& cam = VCamera::state();
    // Read before the update, which may end the glide; the last position is then still counted and
    // the arrival still traced.
    const bool wasGliding = cam.movingCamera;
    // A redraw is recognised by a picture's version changing across the update, so the versions
    // must be taken first. A face with no picture is noted as 0, which keeps the list in step with
    // faces.
    std::vector<std::uint64_t> versions;
    versions.reserve(faces.size());
    for (const auto& f : faces) versions.push_back(f->image_light ? f->image_light->getVersion() : 0);
    MapDrawStack::update();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const auto& f = faces[i];
        if (!f->image_light || f->image_light->getVersion() == versions[i]) continue;
        ++wallsRedrawn;
        auto w = f->wall.lock();
        // Cost is area times the lights on the wall: a face of 32 by 48 under two lights adds
        // 3072. A wall that no longer exists counts as having no lights.
        lightPixels += double(f->width) * f->height * double(w ? w->illuminatedBy.size() : 0);
    }
    if (wasGliding) {
        ++glidePositions;
        TRACE("IsoLightProbe: frame " + std::to_string(frames) + ": glide " + std::to_string(glidePositions) + " at " +
              std::to_string(cam.sx) + "," + std::to_string(cam.sy));
        if (!cam.movingCamera) TRACE("IsoLightProbe: the camera is in sector " + std::to_string(lastSector));
    }
    // A "second" here is 60 frames, not clock time, so frame 120 reports second 2 even if drawing
    // ran slowly.
    if (frames % 60 == 0) everySecond();
}

void IsoLightProbe::walk() {
    auto va = player.lock();
    auto owner = ownerOf(va);
    if (!va || !owner) return;
    double dx = 0, dy = 0;
    std::string code;
    if (heldDirection(dx, dy, code)) {
        StateManager::forceState(owner, "walk");
        // The direction is set just when it differs from the current one, whereas the state is
        // forced on every step with an arrow held.
        if (StateManager::getDirection(owner).value_or("") != code) StateManager::setDirection(owner, code);
        va->XYAccelerate(dx, dy, WALK_SPEED, 0, WALK_ACCELERATION);
        // The angle is in grid terms, not screen terms: right alone is dx 1, dy -1, giving -45
        // degrees, and up alone gives -135.
        va->setDirectionToAngle(std::atan2(dy, dx) * 180 / std::numbers::pi);
        return;
    }
    va->XYDecelerate(0.8);
    // After the keys are let go the player stays in "walk" while slowing down. Below a speed of
    // 0.3 the remainder is zeroed, so it comes to a full stop and turns idle.
    if (va->velocity() < 0.3) {
        va->vx = va->vy = 0;
        StateManager::forceState(owner, "idle");
    }
}

void IsoLightProbe::watch() {
    auto va = player.lock();
    auto owner = ownerOf(va);
    if (!va || !owner) return;
    const std::string at = "IsoLightProbe: step " + std::to_string(steps) + ": ";
    const std::string now = StateManager::getState(owner).value_or("") + "-" + StateManager::getDirection(owner).value_or("");
    if (now != lastState) {
        TRACE(at + "state " + now + " at " + point(va->gx, va->gy, va->gz));
        lastState = now;
    }
    // -1 stands for being in no sector, so leaving the map's sectors is reported as a change too.
    const std::int32_t sector = va->sector ? va->sector->id : -1;
    if (sector != lastSector) {
        TRACE(at + "sector " + std::to_string(lastSector) + " -> " + std::to_string(sector) + " at " +
              point(va->gx, va->gy, va->gz));
        // Stored before the next frame, because the line traced when the camera arrives names this
        // sector.
        lastSector = sector;
        VCamera::setCameraToSector(va->sector, false);
        lightLantern();
    }
    const auto& errors = IsoErrors::state().errorCodes;
    // errorsSeen moves along the growing list, so each error is traced once. The texts are a
    // separate list that may be shorter, hence the bounds check.
    for (; errorsSeen < errors.size(); ++errorsSeen) {
        const auto& texts = IsoErrors::state().errorStrings;
        TRACE(at + "error " + errors[errorsSeen] + (errorsSeen < texts.size() ? " " + texts[errorsSeen] : ""));
    }
}

void IsoLightProbe::everySecond() {
    TRACE("IsoLightProbe: second " + std::to_string(frames / 60) + ": " + std::to_string(wallsRedrawn) +
          " wall faces redrawn, " + num(lightPixels) + " light-pixels");
    // Both counts start over, so each line covers its own 60 frames and not the whole run.
    wallsRedrawn = 0;
    lightPixels = 0;
}

void IsoLightProbe::hold(std::initializer_list<const char*> controls) { holdControls(held, controls); }

// The fixed input of a headless run: the lantern off and on, a walk about the hall, then east
// through the doorway into the cellar.
void IsoLightProbe::runScript() {
    // A chain of phases, each waiting for a step count or a position before it sets the next keys.
    // The position limits end a walk early, and the step limits keep a blocked player from
    // stalling the script.
    auto va = player.lock();
    if (!va) return;
    // Steps since the phase began. The first press comes at step 30, the second at step 60, and
    // the walk starts at step 80.
    const int in = steps - phaseStart;
    auto next = [this] {
        ++phase;
        phaseStart = steps;
    };
    auto press = [](const char* c) {
        Script::simulateKeyPress(c);
        Script::simulateKeyRelease(c);
    };
    switch (phase) {
        case 0:
            // The comma joins both calls under the if, so the phase advances only when the key is
            // pressed.
            if (in >= 30) press("action1"), next();
            break;
        case 1:
            if (in >= 30) press("action1"), next();
            break;
        case 2:
            if (in >= 20) hold({"up"}), next();  // toward the lamp and the grille
            break;
        case 3:
            // Up lowers x and y together, so their sum measures the way gone: it starts at 176 +
            // 208 = 384 and the walk ends below 250.
            if (in >= 60 || va->gx + va->gy < 250) hold({"right"}), next();
            break;
        case 4:
            // Right lowers y while raising x, so y alone tells when to stop.
            if (in >= 60 || va->gy < 100) hold({}), next();
            break;
        case 5:  // the hall's screenshot (frame 300, step 500) is taken standing still
            if (steps >= 540) hold({"down", "left"}), next();  // +y, to the doorway's row
            // Two arrows together give a straight grid line: down and left add up to dx 0 and dy
            // 2.
            break;
        case 6:
            if (va->gy >= 142 || in >= 200) hold({"down", "right"}), next();  // +x, through the doorway
            break;
        case 7:
            if (va->gx >= 380 || in >= 300) hold({}), next();
            break;
        case 8:
            // The third press of the run; with the fourth in the next phase the count is even, so
            // the lantern ends as it began.
            if (in >= 60) press("action1"), next();
            break;
        case 9:
            if (in >= 30) {
                press("action1");
                TRACE("IsoLightProbe: step " + std::to_string(steps) + ": the script is done at " +
                      point(va->gx, va->gy, va->gz));
                next();
            }
            break;
        default: break;
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::IsoLightProbe;

ORVINT_STATIC_STATE(IsoLightProbe, "scripts.enginetest.IsoLightProbe");

ORVINT_REGISTER_CLASS(IsoLightProbe, "scripts.enginetest.IsoLightProbe", com::quorbel::behavior::SceneScript) {
    // The constructor arguments are ignored and the engine is passed as null; init asks Script for
    // the engine instead.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<IsoLightProbe>(0, nullptr); })
        .staticField("map", &IsoLightProbe::state().map)
        .staticField("lanternOn", &IsoLightProbe::state().lanternOn)
        .staticMethod("buildMap", &IsoLightProbe::buildMap);
}
