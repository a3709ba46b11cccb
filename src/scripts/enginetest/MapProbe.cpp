// Sections: helpers and statics · set-up · play · the view
#include "scripts/enginetest/MapProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/map/Doorway.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PMotor.h"
#include "isometric/map/PSwitch.h"
#include "isometric/character/Player.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/world/VObject.h"
#include "isometric/light/Wall.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <numbers>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- helpers and statics ---

namespace {

const std::string MAP_PROBE_PREFIX = "MapProbe: ";

// An empty list reads "none", so that a library without, say, projectiles still leaves a complete
// line.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

struct Point3 {
    double x, y, z;
};

// The doorway's mark: the middle of its box's floor.
Point3 doorwayMark(const Doorway& d, double tileSize, double tileDepth) {
    // The box's last column and row belong to it, hence the + 1. Columns 3 to 4 with tiles of 16
    // span 48 to 80, and (3 + 4 + 1) * 16 / 2 gives 64, their middle.
    return {(d.min_col + d.max_col + 1) * tileSize / 2, (d.min_row + d.max_row + 1) * tileSize / 2,
            d.min_lvl * tileDepth};
}

std::int32_t sectorColour(std::int32_t id) {
    static constexpr std::int32_t COLOURS[] = {0x3060C0, 0x30A050, 0xA06030, 0x8040A0};
    // The four colours repeat: sectors 1 and 5 share one. The absolute value keeps a negative id
    // inside the table.
    return COLOURS[std::size_t(std::abs(id)) % 4];
}

// The wireframe's colours, each kept for one thing so that a picture can be judged by them.
constexpr std::int32_t WALL_COLOUR = 0xE0E0E0;
constexpr std::int32_t DOORWAY_COLOUR = 0x00FFFF;
constexpr std::int32_t DOOR_COLOUR = 0xFF00FF;
constexpr std::int32_t AUTO_LIGHT_COLOUR = 0xFFC000;
constexpr std::int32_t LIGHT_COLOUR = 0xFFFF80;
constexpr std::int32_t ACTOR_COLOUR = 0xFF6060;
constexpr std::int32_t PLAYER_COLOUR = 0x60FF60;

}  // namespace

MapProbe::MapProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

// What must outlive a probe: a change of map reloads the scene and a new probe goes on from here.
// It holds how far the set-up has come, how many errors were traced and whether the script is on
// its way back.
MapProbe::State& MapProbe::state() {
    static State s;
    return s;
}

// Assigns into the one object instead of replacing it, so the addresses of its fields handed out
// by the registration below stay valid.
void MapProbe::resetStatics() { state() = State{}; }

double MapProbe::screenX(double gx, double gy) const {
    const auto& e = Engine::state();
    // The engine's camera is in scaled pixels, the grid is not, so it is divided by the scale. A
    // scale of 0 counts as no camera offset.
    const double camera = e.SCALE > 0 ? e.cameraX / e.SCALE : 0;
    // One pixel along x moves right, one along y moves left. With an origin of 100 and the camera
    // at 0, the point (40, 10) lies at 100 + 40 - 10 = 130.
    return (map ? map->origin_x() : 0) + gx - gy - camera;
}

double MapProbe::screenY(double gx, double gy, double gz) const {
    const auto& e = Engine::state();
    const double camera = e.SCALE > 0 ? e.cameraY / e.SCALE : 0;
    // Both grid axes lead down the screen at half size, height leads straight up. With an origin
    // of 0 and the camera at 0, the point (40, 10) at height 16 lies at 25 - 16 = 9.
    return (map ? map->origin_y() : 0) + 0.5 * (gx + gy) - gz - camera;
}

// --- set-up ---

void MapProbe::init() {
    if (!Script::engine()) {
        TRACE(MAP_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    // Both listeners hold the probe weakly: they do not keep it alive, and the drawing listener
    // returns at once when it is gone.
    const std::weak_ptr<MapProbe> weak = std::static_pointer_cast<MapProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &MapProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (!me) return Dynamic();
                               // Set before the drawing and whether or not there is a context to
                               // draw with, so the set-up goes on even where nothing can be drawn.
                               me->frameDue = true;
                               if (auto* g = drawingContext(args)) me->draw(*g);
                               return Dynamic();
                           }));
    // The furthest flag decides and is therefore tested first: once the game has begun, the
    // earlier flags are set too, and testing those first would begin it again.
    const auto& st = state();
    // A change of map reloads this scene: the game is under way, only the new map is loaded.
    stage = st.gameBegun ? Stage::Load : st.mapsProcessed ? Stage::Begin : st.assetsRead ? Stage::Process : Stage::Read;
    TRACE(MAP_PROBE_PREFIX + "ready" + (headless ? " (input script)" : ""));
}

// Once per logic step; the loader's work goes once per drawn frame, so the bar shows each chunk.
void MapProbe::step() {
    ++steps;
    // Several logic steps may pass between two drawings; clearing the flag here lets only the
    // first of them do the frame's work.
    if (frameDue) {
        frameDue = false;
        frame();
    }
    // Runs after the frame's work, so the step that loads the last chunk is also the first step of
    // play.
    if (stage == Stage::Play) play();
    // Done in all stages, so errors from reading, preparing and loading are traced in the step
    // that brings them.
    watchErrors();
}

void MapProbe::frame() {
    ++frames;
    auto& st = state();
    switch (stage) {
    case Stage::Read:
        readLibraries();
        stage = Stage::Process;
        break;
    case Stage::Process:
        // The preparation may be started only once, while this stage comes round on each frame;
        // the flag is kept in the statics so that a later probe does not start it over.
        if (!st.processingStarted) {
            st.processingStarted = true;
            ResourceHandler::startMapProcessing();
        }
        // Each frame asks for one more map. The call's true means that all are prepared; until
        // then the stage stays as it is.
        if (ResourceHandler::processNextMap()) {
            st.mapsProcessed = true;
            TRACE(MAP_PROBE_PREFIX + "every map is prepared");
            stage = Stage::Begin;
        }
        break;
    case Stage::Begin:
        if (!OrvintIsometric::beginGame(GAME)) {
            TRACE(MAP_PROBE_PREFIX + "the game " + GAME + " did not begin");
            stage = Stage::Done;
            break;
        }
        st.gameBegun = true;
        TRACE(MAP_PROBE_PREFIX + "game " + GAME + " begun");
        // A successful start leaves the map set, so the next frame goes straight to the first
        // chunk.
        stage = startLoad() ? Stage::Load : Stage::Done;
        break;
    case Stage::Load:
        // Without a map the probe was made by a reload and came here without the Begin stage, so
        // the load is started first and the chunks follow from the next frame.
        if (!map) {
            stage = startLoad() ? Stage::Load : Stage::Done;
        } else {
            loadChunk();
        }
        break;
    case Stage::Play:
        // The render driver's work: the camera's next position and the shown sector's redraws.
        MapDrawStack::update();
        break;
    default: break;
    }
}

void MapProbe::readLibraries() {
    auto& st = state();
    // Marks the reading as done for later probes, which then start at the processing or beyond.
    st.assetsRead = true;
    const auto libraries = ResourceHandler::readIndex("orvint.xml");
    TRACE(MAP_PROBE_PREFIX + "libraries: " + joined(libraries));
    for (const auto& library : libraries) ResourceHandler::readAssets(library);
    // The lists are asked for after the last library is read, so they name what all the libraries
    // gave together.
    TRACE(MAP_PROBE_PREFIX + "normals: " + joined(ResourceHandler::listNormals()));
    TRACE(MAP_PROBE_PREFIX + "tile planes: " + joined(ResourceHandler::listTilePlanes()));
    TRACE(MAP_PROBE_PREFIX + "sprite planes: " + joined(ResourceHandler::listSpritePlanes()));
    TRACE(MAP_PROBE_PREFIX + "palettes: " + joined(ResourceHandler::listPalettes()));
    TRACE(MAP_PROBE_PREFIX + "sounds: " + joined(ResourceHandler::listSounds()));
    TRACE(MAP_PROBE_PREFIX + "meta actors: " + joined(ResourceHandler::listMetaActors()));
    TRACE(MAP_PROBE_PREFIX + "isometric actor types: " + joined(ResourceHandler::listVActorTypes()));
    TRACE(MAP_PROBE_PREFIX + "projectiles: " + joined(ResourceHandler::listProjectileTypes()));
    TRACE(MAP_PROBE_PREFIX + "NPCs: " + joined(ResourceHandler::listNPCs()));
    TRACE(MAP_PROBE_PREFIX + "objects: " + joined(ResourceHandler::listObjects()));
    TRACE(MAP_PROBE_PREFIX + "tilesets: " + joined(ResourceHandler::listTilesets()));
    TRACE(MAP_PROBE_PREFIX + "maps: " + joined(ResourceHandler::listMaps()));
    TRACE(MAP_PROBE_PREFIX + "games: " + joined(ResourceHandler::listGames()));
}

// Starts loading the current world's map and keeps that map for this probe. False means that
// nothing was started, and both callers then go to the Done stage, where a step does no more than
// watch for errors.
bool MapProbe::startLoad() {
    auto world = World::currentWorld();
    const std::string name = world && world->map ? world->map->name : std::string("none");
    TRACE(MAP_PROBE_PREFIX + "loading map " + name);
    if (!ResourceHandler::startLoadingSequence(RENDERING_LAYER)) {
        TRACE(MAP_PROBE_PREFIX + "the load of map " + name + " did not start");
        return false;
    }
    map = world->map;
    const auto& s = ResourceHandler::state();
    TRACE(MAP_PROBE_PREFIX + "chunks to load: " + std::to_string(s.chunksToLoad));
    if (!_Greeting.isNull()) TRACE(MAP_PROBE_PREFIX + "Greeting: " + _Greeting.toString());
    return true;
}

void MapProbe::loadChunk() {
    // True once the last chunk is in. The counts are traced before that is tested, so the final
    // chunk has its line too.
    const bool done = ResourceHandler::loadNextChunk();
    const auto& s = ResourceHandler::state();
    TRACE(MAP_PROBE_PREFIX + "frame " + std::to_string(frames) + ": chunks " + std::to_string(s.chunksLoaded) + "/" +
          std::to_string(s.chunksToLoad));
    if (!done) return;
    auto world = World::currentWorld();
    TRACE(MAP_PROBE_PREFIX + "map " + map->name + " loaded: " + std::to_string(map->sectors.size()) + " sectors, " +
          std::to_string(map->placements.size()) + " placements, " + std::to_string(map->objects.size()) +
          " objects, " + std::to_string(map->myLights.size()) + " lights, world map " +
          (world && world->map ? world->map->name : std::string("none")));
    // The devices come first because the screen report needs the door and its two heights; the
    // play stage is set last, when door, switch and player are in place.
    findDevices();
    makePlayer();
    reportScreen();
    stage = Stage::Play;
    // The script's clock starts here: its waits count from the end of the load, not from the start
    // of the scene, so the number of chunks does not shift them.
    phase = 0;
    phaseStart = steps;
}

// Picks the first object with a gate and the first with a switch; further ones are left alone. One
// object with both controls would serve as both.
void MapProbe::findDevices() {
    door = lever = nullptr;
    for (const auto& o : map->objects) {
        if (!o) continue;
        if (!door && o->gateControl) door = o;
        if (!lever && o->switchControl) lever = o;
    }
    if (door) {
        const auto& g = *door->gateControl;
        // The motor's start is the closed height and its end the open one. Without a motor both
        // are the height the door stands at.
        doorClosedZ = g.f_motor ? g.f_motor->p0z : door->gz;
        doorOpenZ = g.f_motor ? g.f_motor->p1z : door->gz;
        wasOpened = g.opened;
        wasClosed = g.closed;
        // A door that starts open is not reported as arriving there, so the mark for its present
        // end is set from the start; the other end stays armed.
        atOpenTraced = g.opened;
        atClosedTraced = g.closed;
        TRACE(MAP_PROBE_PREFIX + "door " + g.uid.value_or("none") + " at " + point(door->gx, door->gy, door->gz) +
              ", " +
              (g.closed   ? "closed"
               : g.opened ? "open"
                          : "between") +
              ", " + std::to_string(g.f_motor ? g.f_motor->steps : 0) + " steps to open to " +
              point(g.f_motor ? g.f_motor->p1x : 0, g.f_motor ? g.f_motor->p1y : 0, doorOpenZ));
    }
    if (lever) {
        const auto& s = *lever->switchControl;
        TRACE(MAP_PROBE_PREFIX + "switch " + s.uid.value_or("none") + " (" + s.type.value_or("none") + " of " +
              s.target_uid.value_or("none") + ") at " + point(lever->gx, lever->gy, lever->gz));
    }
}

// Finds where the player belongs, makes its isometric actor and ties it to the map and the camera.
// There are two ways: after an exit the saved position counts, otherwise the engine actor of the
// hero's type that the map has placed.
void MapProbe::makePlayer() {
    auto vat = ResourceHandler::getVActorTypeByName(PLAYER_VACTOR);
    if (!vat) {
        TRACE(MAP_PROBE_PREFIX + "no isometric actor type " + PLAYER_VACTOR + "; no player");
        return;
    }
    auto& p = Player::state();
    double gx = 0, gy = 0, gz = 0;
    com::quorbel::ActorPtr owner;
    // Kept in a local because the flag itself is cleared below, while the choice of position, the
    // trace and the script still need it.
    const bool arrivedHere = p.save_state_transition;
    if (arrivedHere) {
        // Arrived through an exit: the player stands where the change of map put it.
        gx = p.save_gx, gy = p.save_gy, gz = p.save_gz;
    } else if (auto type = Script::getActorTypeByName(PLAYER_TYPE)) {
        // The map's placement of the hero is the player's engine actor.
        if (auto list = Script::getActorsOfType(type); list && !list->items.empty()) owner = list->items.front();
        if (owner) {
            const auto& iso = OrvintIsometric::state();
            // The engine lays the levels side by side in strips one grid wide. At x 1300 with a
            // grid 640 wide the strip is 2, so the grid x is 1300 - 1280 = 20 plus the type's
            // origin and the height is two tile depths.
            const double strip = iso.gridWidth > 0 ? std::floor(owner->getX() / iso.gridWidth) : 0;
            gx = owner->getX() - strip * iso.gridWidth + vat->gridOriginX();
            gy = owner->getY() + vat->gridOriginY();
            gz = strip * iso.tileDepth;
        }
    }
    std::shared_ptr<VActor> va;
    // A placed actor is wrapped, and the player's record must then be given the new isometric
    // actor here, since the play stage stops at once when the two differ. After an exit, or with
    // no hero placed, the kit makes the player at the position found above.
    if (owner) {
        va = VActor::makeVActor(owner, gx, gy, gz, vat);
        if (va) {
            va->isPlayer = true;
            p.vactor = va;
        }
    } else {
        va = makeIsoPlayer(PLAYER_TYPE, vat, RENDERING_LAYER, gx, gy, gz);
    }
    if (!va) {
        TRACE(MAP_PROBE_PREFIX + "no player in map " + map->name);
        return;
    }
    // The saved position is spent only once a player stands on it; when none could be made, the
    // flag stays as it was.
    p.save_state_transition = false;
    map->player = va;
    va->positionUpdate();
    player = va;
    arrived = arrivedHere;
    // The game road shows the player's sector from the start; later ones follow the player.
    MapDrawStack::updatePlayerPosition(va->owner.lock(), true);
    // -1 stands for no sector. Setting it here keeps the first step of play from tracing a change
    // that is only the start.
    lastSector = va->sector ? va->sector->id : -1;
    TRACE(MAP_PROBE_PREFIX + (arrivedHere ? "arrived in map " : "player in map ") + map->name + " at " +
          point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(lastSector));
}

// Where the tests of the picture look: a wall's edge and middle, a point beyond the map, the
// doorway's mark and the door's.
void MapProbe::reportScreen() const {
    // Turns a grid point into "x,y" in whole screen pixels, under the camera as it stands at this
    // moment.
    auto at = [this](double x, double y, double z) {
        return std::to_string(std::lround(screenX(x, y))) + "," + std::to_string(std::lround(screenY(x, y, z)));
    };
    // One wall is enough: the first visible one of the first sector that has any. The flag is
    // tested in the inner loop, so the rest are passed over.
    bool wallSeen = false;
    for (const auto& s : map->sectors) {
        if (!s) continue;
        for (const auto& w : s->walls) {
            if (!w || !w->visible || wallSeen) continue;
            TRACE(MAP_PROBE_PREFIX + "screen: wall edge at " +
                  at((w->v0_x + w->v1_x) / 2, (w->v0_y + w->v1_y) / 2, (w->v0_z + w->v1_z) / 2));
            // The game road draws the wall's lit face there, under its outline.
            TRACE(MAP_PROBE_PREFIX + "screen: wall middle at " +
                  at((w->v0_x + w->v2_x) / 2, (w->v0_y + w->v2_y) / 2, (w->v0_z + w->v2_z) / 2));
            wallSeen = true;
        }
    }
    for (const auto& s : map->sectors) {
        if (!s) continue;
        // The first doorway of each sector is reported, then the loop stops.
        for (const auto& d : s->doorways) {
            if (!d) continue;
            const auto m = doorwayMark(*d, map->tileSize, map->tileDepth);
            TRACE(MAP_PROBE_PREFIX + "screen: doorway of sector " + std::to_string(s->id) + " at " + at(m.x, m.y, m.z));
            break;
        }
    }
    // Half a cell beyond the map's east corner nothing is drawn.
    TRACE(MAP_PROBE_PREFIX + "screen: beyond the map at " +
          at(map->gridWidth() + map->tileSize / 2.0, -map->tileSize / 2.0, 0));
    if (door) {
        // The door's mark sits in the middle of its box.
        const double x = door->gx + map->tileSize / 2.0, y = door->gy + map->tileSize / 2.0;
        // Half a level up, since the door's box is one level high.
        const double h = map->tileDepth / 2.0;
        TRACE(MAP_PROBE_PREFIX + "screen: door closed at " + at(x, y, doorClosedZ + h) + ", open at " +
              at(x, y, doorOpenZ + h));
    }
}

// --- play ---

void MapProbe::play() {
    // The script sets the held keys or the push first, because the walk and the switch below read
    // them in the same step.
    if (headless) runScript();
    auto va = player.lock();
    // The probe stops driving when the player's record holds another actor than the one it made.
    if (!va || Player::state().vactor != va) return;
    walk();
    useSwitchInReach();
    auto world = World::currentWorld();
    // Read before the world's update, which may carry the player through an exit; the comparison
    // afterwards is what shows the change.
    const auto before = world ? world->map : nullptr;
    // An exit changes the map: the scene reloads and the next probe loads the new one.
    auto left = [&] { return !world || world->map != before || Player::state().vactor != va; };
    // The probe walks and brakes the player itself, on top of the player's own walk: the
    // walking mark keeps Player.update from braking it again; the world's update steps its actor.
    Player::state().in_moving_state_temp = true;
    World::globalUpdate();
    if (left()) {
        // The arrows still held are released so that they do not go on walking the player in the
        // next map. The Done stage then keeps this probe from touching the old map until the scene
        // reloads.
        for (const auto& c : held) Script::simulateKeyRelease(c);
        held.clear();
        pushing = false;
        stage = Stage::Done;
        return;
    }
    // Counts the world's updates since the switch was last used, so the gate's lines give the
    // door's travel time independent of the script's steps.
    if (door) ++gateUpdates;
    watchGate();
    watchPlayer();
}

void MapProbe::walk() {
    auto va = player.lock();
    if (!va) return;
    double dx = 0, dy = 0;
    // A push goes before the keys. It is a direction on the grid and holds until the flag is
    // cleared, whatever is pressed.
    if (pushing) {
        dx = pushX, dy = pushY;
    } else if (!heldGridDirection(dx, dy)) {
        // With no direction given the speed falls by a factor on each step and so would never
        // quite reach zero; below 0.3 it is set to a stand.
        va->XYDecelerate(0.8);
        if (va->velocity() < 0.3) va->vx = va->vy = 0;
        return;
    }
    va->XYAccelerate(dx, dy, WALK_SPEED, 0, WALK_ACCELERATION);
    // The angle is the grid's, not the screen's: a push east (1, 0) gives 0 degrees, a push north
    // (0, -1) gives -90.
    va->setDirectionToAngle(std::atan2(dy, dx) * 180 / std::numbers::pi);
}

void MapProbe::useSwitchInReach() {
    const bool down = Input::check("action1");
    // Only the step in which the key goes down counts, so a key held for ten steps uses the switch
    // once. The memory is renewed before the returns below, so a press out of reach is not made up
    // later.
    const bool pressed = down && !actionWasDown;
    actionWasDown = down;
    if (!pressed || !lever) return;
    auto va = player.lock();
    // Measured to the middle of the switch's cell. With tiles of 32 and the switch at (64, 96), a
    // player at (96, 112) is 96 - 64 - 16 = 16 pixels away. Without a player the distance is set
    // far out of reach.
    const double half = map ? map->tileSize / 2.0 : 0;
    const double reach = va ? std::hypot(va->gx - lever->gx - half, va->gy - lever->gy - half) : 1e9;
    if (reach > SWITCH_REACH) {
        TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": the switch is out of reach");
        return;
    }
    TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": switch " +
          lever->switchControl->uid.value_or("none") + " used");
    lever->useSwitch();
    // Starts the count anew, so the next update, in this same step, is number 1 of the travel.
    gateUpdates = 0;
}

void MapProbe::watchGate() {
    if (!door || !door->gateControl) return;
    const auto& g = *door->gateControl;
    const std::string at =
        MAP_PROBE_PREFIX + "update " + std::to_string(gateUpdates) + ": door " + g.uid.value_or("none") + " ";
    // A door just told to close may still stand at its open height; the test of the closing flag
    // keeps that from passing for an arrival. The closed end is treated the same way.
    if (!atOpenTraced && !g.closing && door->gz == doorOpenZ) {
        TRACE(at + "at its open position " + point(door->gx, door->gy, door->gz));
        atOpenTraced = true;
    }
    if (!atClosedTraced && !g.opening && door->gz == doorClosedZ) {
        TRACE(at + "at its closed position " + point(door->gx, door->gy, door->gz));
        atClosedTraced = true;
    }
    // The travel in fifths of the opening's steps.
    const int stride = g.f_motor && g.f_motor->steps >= 5 ? g.f_motor->steps / 5 : 1;
    // With 40 motor steps the stride is 8, so a line comes at updates 8, 16, 24 and so on. With
    // fewer than five steps the stride is 1, since 4 / 5 would be 0 and a division by it is
    // undefined.
    if ((g.opening || g.closing) && gateUpdates % stride == 0)
        TRACE(at + (g.opening ? "opening" : "closing") + " at " + point(door->gx, door->gy, door->gz));
    // Leaving for one end arms the report for the other only after both have been tested above, so
    // each trip can trace its arrival anew.
    if (g.opening) atClosedTraced = false;
    if (g.closing) atOpenTraced = false;
    if (g.opened != wasOpened) TRACE(at + (g.opened ? "opened" : "no longer open"));
    if (g.closed != wasClosed) TRACE(at + (g.closed ? "closed" : "no longer closed"));
    wasOpened = g.opened;
    wasClosed = g.closed;
}

// Traces a line when the sector has changed since the last step; -1 on either side of the arrow
// means that the player stood in none.
void MapProbe::watchPlayer() {
    auto va = player.lock();
    if (!va) return;
    const std::int32_t sector = va->sector ? va->sector->id : -1;
    if (sector == lastSector) return;
    TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": sector " + std::to_string(lastSector) + " -> " +
          std::to_string(sector) + " at " + point(va->gx, va->gy, va->gz));
    lastSector = sector;
}

void MapProbe::watchErrors() {
    auto& st = state();
    const auto& errors = IsoErrors::state().errorStrings;
    // The count is kept across scene reloads. A log shorter than the count was cleared in between,
    // so the tracing starts again from its first entry.
    if (st.errorsSeen > errors.size()) st.errorsSeen = 0;
    for (; st.errorsSeen < errors.size(); ++st.errorsSeen)
        TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": error " + errors[st.errorsSeen]);
}

void MapProbe::hold(std::initializer_list<const char*> controls) { holdControls(held, controls); }

// Holds the arrows that walk toward (x, y); true (all released) once within a few pixels.
bool MapProbe::steerTo(double x, double y) {
    auto va = player.lock();
    if (!va) return true;
    const double dx = x - va->gx, dy = y - va->gy;
    // Within two pixels an axis counts as reached and adds no direction, which keeps the player
    // from swinging about the target.
    const int sx = std::abs(dx) < 2 ? 0 : dx > 0 ? 1 : -1;
    const int sy = std::abs(dy) < 2 ? 0 : dy > 0 ? 1 : -1;
    // The arrows of each grid direction: up -x-y, down +x+y, left -x+y, right +x-y.
    static constexpr const char* KEYS[3][3][2] = {
        {{"up", nullptr}, {"up", "left"}, {"left", nullptr}},       // sx -1; sy -1, 0, +1
        {{"up", "right"}, {nullptr, nullptr}, {"down", "left"}},    // sx 0
        {{"right", nullptr}, {"down", "right"}, {"down", nullptr}}  // sx +1
    };
    // For dx = 10 and dy = 1 the signs are +1 and 0, which gives KEYS[2][1], "down" and "right":
    // their y parts cancel and x remains. For dx = 10 and dy = 10 it is KEYS[2][2], "down" alone.
    const auto& k = KEYS[sx + 1][sy + 1];
    if (!k[0]) {
        hold({});
        return true;
    }
    if (k[1]) {
        hold({k[0], k[1]});
    } else {
        hold({k[0]});
    }
    return false;
}

// Sets a lasting push along a grid direction. It is not a key, so steering does not end it: the
// script clears the flag, or the play stage does when the map changes.
void MapProbe::pushToward(double dx, double dy) {
    pushing = true;
    pushX = dx;
    pushY = dy;
}

// The fixed input of a headless run. MapA: up to the closed door and a lean on it; a step to the
// switch, the door opened, closed and opened again; then through the doorway to the exit's cell
// and on against the wall there. MapB: a short wait, then north against the wall behind its exit,
// which leads back to MapA. Back in MapA: a short wait, then the end.
void MapProbe::runScript() {
    auto va = player.lock();
    if (!va) return;
    // Steps since the current phase began; each phase's waits and time limits are counted with it.
    const int in = steps - phaseStart;
    auto next = [this, &va] {
        ++phase;
        phaseStart = steps;
        TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": script phase " + std::to_string(phase) + " at " +
              point(va->gx, va->gy, va->gz));
    };
    auto done = [this, &va] {
        TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": the script is done in map " + map->name + " at " +
              point(va->gx, va->gy, va->gz));
        Script::exitGame();
    };
    auto press = [](const char* c) { Script::simulateKeyPress(c); };
    auto release = [](const char* c) { Script::simulateKeyRelease(c); };
    const double ts = map->tileSize;
    auto& st = state();
    if (map->name == "MapB") {
        if (phase == 0 && in >= 30) {
            pushToward(0, -1);
            TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": north against the wall behind exit " +
                  (map->mapExits.empty() || !map->mapExits.front() ? std::string("none")
                                                                   : map->mapExits.front()->referenceName) +
                  " at " + point(va->gx, va->gy, va->gz));
            // Noted before the exit is taken, because the change of map ends this probe; the new
            // one reads the static to tell the return to MapA from the first visit.
            st.backInA = true;
            next();
        } else if (phase == 1 && in >= 200) {
            pushing = false;
            TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": the exit did not lead away");
            done();
        }
        return;
    }
    if (map->name != "MapA" || (st.backInA && arrived)) {
        // Back in MapA, or in a map the script does not know, the run stands for 60 steps so that
        // the loaded map is shown, then ends.
        if (phase == 0 && in >= 60) done();
        return;
    }
    // True only while a door with a gate is there and travels neither way; the switch phases wait
    // for it so that no use falls into a running trip.
    const bool gateIdle = door && door->gateControl && !door->gateControl->opening && !door->gateControl->closing;
    switch (phase) {
    case 0:
        if (in >= 30) next();
        break;
    case 1:  // before the doorway, on its row, the door closed
        // Half a tile short of the door and in the middle of its row: a door at (64, 48) with
        // tiles of 16 gives (56, 56). After 300 steps the script goes on from wherever the player
        // stands.
        if (steerTo(door ? door->gx - ts * 0.5 : va->gx, door ? door->gy + ts * 0.5 : va->gy) || in >= 300) next();
        break;
    case 2:  // a lean east on the closed door: it holds the player in the west room
        // Set once and kept up for the whole lean; it must be cleared before the next phase, where
        // a push would overrule the arrows.
        if (!pushing) pushToward(1, 0);
        if (in >= LEAN_STEPS) {
            pushing = false;
            TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": the closed door holds the player at " +
                  point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(va->sector ? va->sector->id : -1));
            next();
        }
        break;
    case 3: {  // to the switch's side: down the doorway's column clear of the quarter pillar, then west
        // The target is the far edge of the switch's cell, on the middle of its row, half a tile
        // from the point the reach is measured to.
        const double tx = lever ? lever->gx + ts : va->gx, ty = lever ? lever->gy + ts * 0.5 : va->gy;
        // The row is reached first, in the column before the doorway; only then does the walk turn
        // toward the switch.
        if (std::abs(va->gy - ty) >= 2) {
            steerTo(door ? door->gx - ts * 0.5 : va->gx, ty);
        } else if (steerTo(tx, ty)) {
            next();
        }
        if (in >= 400) next();
        break;
    }
    case 4:
    case 6:
    case 8:  // the switch, three times: open, close, open
        // The pause also leaves the key up for a while since the last use, so this press counts as
        // a new one.
        if (in >= 20 && gateIdle) press("action1"), next();
        break;
    case 5:
    case 7:
    case 9:
        // Held for two steps, then released; without the release the next press would not be seen
        // as the key going down.
        if (in >= 2) release("action1");
        // Ten steps give the gate time to start, so that an idle gate here means its trip is over
        // and not that it has yet to begin.
        if (in >= 10 && gateIdle) next();
        break;
    case 10:  // before the doorway, on its row
        if (steerTo(door ? door->gx - ts * 0.5 : va->gx, door ? door->gy + ts * 0.5 : va->gy) || in >= 300) next();
        break;
    case 11:  // through it, on into the east room clear of its west wall
        // With a door at x 64 and tiles of 16 the target is 104: the door's cell ends at 80, and
        // the player stops a tile and a half beyond it.
        if (steerTo(door ? door->gx + ts * 2.5 : va->gx, door ? door->gy + ts * 0.5 : va->gy) || in >= 300) next();
        break;
    case 12: {  // down the room's west side to the exit's row, then along it to the exit's cell
        const auto& x = map->mapExits.empty() ? nullptr : map->mapExits.front();
        if (!x) break;
        // The middle of the exit's first cell: column 9 with tiles of 16 gives 9.5 * 16 = 152.
        const double ex = (x->min_col + 0.5) * ts, ey = (x->min_row + 0.5) * ts;
        if (std::abs(va->gy - ey) >= 2) {
            steerTo(va->gx, ey);
        } else if (steerTo(ex, ey)) {
            next();
        }
        if (in >= 600) next();
        break;
    }
    case 13: {  // on against the wall beside it
        // Read without a test: the phase before this one does not end, not even by its time limit,
        // unless the first exit is there.
        const auto& x = map->mapExits.front();
        // The cell to the east counts as a wall when it lies beyond the map, has no node or is no
        // floor. The order matters, as the node's type may be read only once the node is known to
        // exist. Otherwise the push goes south.
        const bool eastWall = x->max_col + 1 >= map->width ||
                              !map->nodeAtGrid(x->min_row, x->max_col + 1, x->min_lvl) ||
                              map->nodeAtGrid(x->min_row, x->max_col + 1, x->min_lvl)->nodeType !=
                                  VGraphNode::NODE_TYPE_FLOOR;
        pushToward(eastWall ? 1 : 0, eastWall ? 0 : 1);
        TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": against the wall by exit " + x->referenceName +
              " at " + point(va->gx, va->gy, va->gz));
        next();
        break;
    }
    case 14:
        if (in >= 200) {
            pushing = false;
            TRACE(MAP_PROBE_PREFIX + "step " + std::to_string(steps) + ": the exit did not lead away");
            next();
        }
        break;
    default: break;
    }
}

// --- the view ---

void MapProbe::draw(G& g) {
    // The view is drawn on the layer named "UI"; a scene without that layer shows nothing, while
    // the probe's steps go on as before.
    auto layer = Script::engine() ? Script::engine()->getLayerByName("UI", false) : nullptr;
    if (!layer) return;
    Script::setDrawingLayer(layer);
    g.translateToScreen();
    g.strokeSize = 1;
    g.alpha = 1;
    // The bar is for the load alone; the wireframe is drawn under way too, so it fills up as the
    // chunks bring in the map's parts.
    if (stage == Stage::Load && map) drawBar(g);
    if (map && (stage == Stage::Play || stage == Stage::Load)) drawMap(g);
}

void MapProbe::drawBar(G& g) const {
    const auto& s = ResourceHandler::state();
    // Kept between 0 and 1, with 0 while no chunks are known. At 3 of 12 chunks the fill is 396 *
    // 0.25 = 99 pixels wide, inside a margin of two pixels.
    const double fraction = s.chunksToLoad > 0 ? std::min(1.0, double(s.chunksLoaded) / s.chunksToLoad) : 0;
    g.strokeColor = 0xFFFFFF;
    g.drawRect(120, 330, 400, 12);
    g.fillColor = 0x40C040;
    g.fillRect(122, 332, 396 * fraction, 8);
}

// Projects both ends and joins them on the screen; this suffices because the projection is linear
// and keeps straight lines straight.
void MapProbe::line3(G& g, double x1, double y1, double z1, double x2, double y2, double z2) const {
    g.drawLine(screenX(x1, y1), screenY(x1, y1, z1), screenX(x2, y2), screenY(x2, y2, z2));
}

void MapProbe::box3(G& g, double x0, double y0, double z0, double x1, double y1, double z1) const {
    boxEdges(x0, y0, z0, x1, y1, z1, [&](double xa, double ya, double za, double xb, double yb, double zb) {
        line3(g, xa, ya, za, xb, yb, zb);
    });
}

void MapProbe::drawMap(G& g) const {
    const double ts = map->tileSize, td = map->tileDepth;
    // Sectors: the floor cells of each, in its colour.
    for (const auto& s : map->sectors) {
        if (!s) continue;
        g.strokeColor = sectorColour(s->id);
        for (const auto& n : s->myNodes) {
            if (!n || n->nodeType != VGraphNode::NODE_TYPE_FLOOR || map->width <= 0) continue;
            // A node's column also holds its level: with a map 20 cells wide, 47 is column 7 of
            // level 2.
            const double x0 = (n->c % map->width) * ts, y0 = n->r * ts, z = (n->c / map->width) * td;
            // Two edges of each cell are drawn; the edges between neighbouring floor cells then
            // come out once instead of twice.
            line3(g, x0, y0, z, x0 + ts, y0, z);
            line3(g, x0 + ts, y0, z, x0 + ts, y0 + ts, z);
        }
    }
    // Walls: each wall's four corners.
    g.strokeColor = WALL_COLOUR;
    for (const auto& s : map->sectors) {
        if (!s) continue;
        for (const auto& w : s->walls) {
            if (!w || !w->visible) continue;
            line3(g, w->v0_x, w->v0_y, w->v0_z, w->v1_x, w->v1_y, w->v1_z);
            line3(g, w->v1_x, w->v1_y, w->v1_z, w->v2_x, w->v2_y, w->v2_z);
            line3(g, w->v2_x, w->v2_y, w->v2_z, w->v3_x, w->v3_y, w->v3_z);
            line3(g, w->v3_x, w->v3_y, w->v3_z, w->v0_x, w->v0_y, w->v0_z);
        }
    }
    // The door (under the doorway's mark), a box as high as a level, where its gate has moved it.
    if (door) {
        g.strokeColor = DOOR_COLOUR;
        g.fillColor = DOOR_COLOUR;
        const double x = door->gx, y = door->gy, z = door->gz;
        box3(g, x, y, z, x + ts, y + ts, z + td);
        // The mark sits at half the box's height, the point the screen report gives for the door,
        // and moves with it.
        g.fillRect(screenX(x + ts / 2, y + ts / 2) - 3, screenY(x + ts / 2, y + ts / 2, z + td / 2) - 3, 6, 6);
    }
    // Doorways: a filled square at the middle of each box's floor.
    g.fillColor = DOORWAY_COLOUR;
    g.strokeColor = DOORWAY_COLOUR;
    for (const auto& s : map->sectors) {
        if (!s) continue;
        for (const auto& d : s->doorways) {
            if (!d) continue;
            const auto m = doorwayMark(*d, ts, td);
            g.fillRect(screenX(m.x, m.y) - 3, screenY(m.x, m.y, m.z) - 3, 6, 6);
            line3(g, d->min_col * ts, d->min_row * ts, m.z, (d->max_col + 1) * ts, (d->max_row + 1) * ts, m.z);
        }
    }
    // Lights: automatic ones (windows, doorways) and the map's own, as circles.
    for (const auto& s : map->sectors) {
        if (!s) continue;
        for (const auto& l : s->myLights) {
            if (!l) continue;
            g.strokeColor = l->isAutoSun() ? AUTO_LIGHT_COLOUR : LIGHT_COLOUR;
            // Automatic lights differ from the map's own in size as well as in colour: a radius of
            // 4 against 3.
            g.drawCircle(screenX(l->x, l->y), screenY(l->x, l->y, l->z), l->isAutoSun() ? 4 : 3);
        }
    }
    // Placed actors: the isometric actors of every sector.
    g.strokeColor = ACTOR_COLOUR;
    auto va = player.lock();
    for (const auto& s : map->sectors) {
        if (!s) continue;
        for (const auto& a : s->population) {
            // The player is drawn below in its own colour and the door has its box above, so both
            // are left out here.
            if (!a || a == va || (door && a == door->vactor)) continue;
            g.drawCircle(screenX(a->gx, a->gy), screenY(a->gx, a->gy, a->gz), 3);
        }
    }
    if (va) {
        g.strokeColor = PLAYER_COLOUR;
        const double r = ts * 0.3;
        constexpr int N = 12;
        // The ring is laid out on the grid in 12 straight pieces and projected, so on the screen
        // it is a flat ellipse, twice as wide as it is high, that lies on the floor.
        for (int i = 0; i < N; ++i) {
            const double a0 = 2 * std::numbers::pi * i / N, a1 = 2 * std::numbers::pi * (i + 1) / N;
            line3(g, va->gx + r * std::cos(a0), va->gy + r * std::sin(a0), va->gz, va->gx + r * std::cos(a1),
                  va->gy + r * std::sin(a1), va->gz);
        }
        // An upright line one level high from the ring's middle shows where the player stands and
        // how far its level reaches.
        line3(g, va->gx, va->gy, va->gz, va->gx, va->gy, va->gz + td);
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::MapProbe;

ORVINT_STATIC_STATE(MapProbe, "scripts.enginetest.MapProbe");

ORVINT_REGISTER_CLASS(MapProbe, "scripts.enginetest.MapProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<MapProbe>(0, nullptr); })
        .field("_Greeting", &MapProbe::_Greeting)
        .staticField("assetsRead", &MapProbe::state().assetsRead)
        .staticField("gameBegun", &MapProbe::state().gameBegun);
}
