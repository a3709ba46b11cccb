// Sections: helpers and statics · the two maps · set-up · the player's states · each step · the view
#include "scripts/enginetest/IsoProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Layer.h"
#include "isometric/map/ActiveAction.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/actor/VADirFrame.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/world/IsometricPhysics.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/character/Player.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Tile.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VAStateAnimation.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/render/VCamera.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using ActorPtr = std::shared_ptr<Actor>;

// --- helpers and statics ---

namespace {

// Wraps a callable on the probe as a Dynamic function that holds only a weak pointer. A listener
// made this way does not keep the script alive, and a call after the script has gone does nothing
// and returns an empty Dynamic.
template <class F>
Dynamic bound(const std::shared_ptr<IsoProbe>& self, F fn) {
    std::weak_ptr<IsoProbe> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

// A sector action of map A: counts its runs.
void addSectorAction(const std::shared_ptr<MapNode>& map, std::int32_t row, std::int32_t column,
                     const std::shared_ptr<std::array<int, 10>>& runs) {
    // A position without a cell, or a cell whose sector has expired, adds no action and gives no
    // error.
    auto cell = map->nodeAtGrid(row, column, 0);
    auto sector = cell ? cell->sector.lock() : nullptr;
    if (!sector) return;
    auto action = std::make_shared<ActiveAction>(cell);
    action->activateMessage = "enter-sector";
    action->deactivateMessage = "exit-sector";
    // The id becomes an index into ten counters, so it is clamped to 0 to 9. Sector 2 counts in
    // slot 2, while an id of 12 would share slot 9. watchActions clamps in the same way, and the
    // two must stay alike for the traced counts to match.
    const std::size_t id = std::size_t(std::clamp(sector->id, 0, 9));
    // The action is stored inside the map, so it holds the counters weakly; once their owner lets
    // go of them, a late run counts nothing.
    std::weak_ptr<std::array<int, 10>> weak = runs;
    action->action = Dynamic::function([weak, id](DynamicArray&) {
        if (auto r = weak.lock()) ++(*r)[id];
        return Dynamic();
    });
    // Both lists are needed: watchActions finds the cell through the map's activeTiles and then
    // reads the actions from the cell. Adding two actions to one cell would list that cell twice
    // and update it twice a step.
    cell->activeActions.push_back(action);
    map->activeTiles.push_back(cell);
}

const char* const DIRECTIONS[] = {"up", "down", "left", "right"};

}  // namespace

// Set-up waits for init, because the listeners need shared_from_this, which does not work until a
// shared_ptr owns the object.
IsoProbe::IsoProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

// One State serves every instance of the script. It is created on first use and outlives a scene,
// which lets the maps and the player's type survive a change of map.
IsoProbe::State& IsoProbe::state() {
    static State s;
    return s;
}

// The maps are released first, while the state still holds their pointers. The new State is
// assigned into the same object, so the field addresses handed out at class registration stay
// valid.
void IsoProbe::resetStatics() {
    IsoTestMap::release(state().mapA);
    IsoTestMap::release(state().mapB);
    state() = State{};
}

// --- the two maps ---

const std::vector<IsoTestMap::Picture>& IsoProbe::pictureA() {
    // Sector 1 (columns 0-4) with a short wall; a wall run at column 5 with a doorway in rows 3
    // and 4; sector 2 with stairs up to a platform on level 1, whose east edge is the exit; on
    // level 2 the top of the wall run's southern part.
    static const std::vector<IsoTestMap::Picture> p{
        {".1 .1 .1 .1 .1 #- .2 .2 .2 .2",
         ".1 .1 .1 x1 .1 #- .2 .2 #- #-",
         ".1 .1 #- .1 .1 #- .2 .2 #- #-",
         ".1 .1 #- .1 .1 .2 .2 >2 #- #-",
         ".1 .1 #- .1 .1 .2 .2 .2 .2 .2",
         ".1 .1 .1 .1 .1 #- .2 .2 .2 .2",
         ".1 .1 .1 .1 .1 #- .2 .2 .2 .2",
         ".1 .1 .1 .1 .1 #- .2 .2 .2 .2"},
        {"_1 _1 _1 _1 _1 #- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 #- _2 _2 .2 .2",
         "_1 _1 #- _1 _1 #- _2 _2 .2 .2",
         "_1 _1 #- _1 _1 _2 _2 _2 .2 .2",
         "_1 _1 #- _1 _1 _2 _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 #- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 #- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 #- _2 _2 _2 _2"},
        {"_1 _1 _1 _1 _1 _- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 _- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 _- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 _- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 _- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 .- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 .- _2 _2 _2 _2",
         "_1 _1 _1 _1 _1 .- _2 _2 _2 _2"},
    };
    // Each picture is one level, each string a row and each pair of characters a cell: the first
    // is its kind, the second its sector, or '-' for none. The picture is static, so the returned
    // reference stays valid after the call.
    return p;
}

// Uses the same notation and the same size as map A: three levels of 8 rows by 10 columns. Row 3
// on the ground begins with \".1\", an open cell of sector 1 in column 0, where the wall leaves
// its gap.
const std::vector<IsoTestMap::Picture>& IsoProbe::pictureB() {
    // One walled room with a pillar; its west side is open in rows 3 to 5, the exit back to A.
    static const std::vector<IsoTestMap::Picture> p{
        {"#- #- #- #- #- #- #- #- #- #-",
         "#- .1 .1 .1 .1 .1 .1 .1 .1 #-",
         "#- .1 .1 .1 .1 .1 .1 .1 .1 #-",
         ".1 .1 .1 .1 #- .1 .1 .1 .1 #-",
         ".1 .1 .1 .1 #- .1 .1 .1 .1 #-",
         ".1 .1 .1 .1 .1 .1 .1 .1 .1 #-",
         "#- .1 .1 .1 .1 .1 .1 .1 .1 #-",
         "#- #- #- #- #- #- #- #- #- #-"},
        {"#- #- #- #- #- #- #- #- #- #-",
         "#- _1 _1 _1 _1 _1 _1 _1 _1 #-",
         "#- _1 _1 _1 _1 _1 _1 _1 _1 #-",
         "_1 _1 _1 _1 #- _1 _1 _1 _1 #-",
         "_1 _1 _1 _1 #- _1 _1 _1 _1 #-",
         "_1 _1 _1 _1 _1 _1 _1 _1 _1 #-",
         "#- _1 _1 _1 _1 _1 _1 _1 _1 #-",
         "#- #- #- #- #- #- #- #- #- #-"},
        {"_- _- _- _- _- _- _- _- _- _-",
         "_- _1 _1 _1 _1 _1 _1 _1 _1 _-",
         "_- _1 _1 _1 _1 _1 _1 _1 _1 _-",
         "_1 _1 _1 _1 _1 _1 _1 _1 _1 _-",
         "_1 _1 _1 _1 _1 _1 _1 _1 _1 _-",
         "_1 _1 _1 _1 _1 _1 _1 _1 _1 _-",
         "_- _1 _1 _1 _1 _1 _1 _1 _1 _-",
         "_- _- _- _- _- _- _- _- _- _-"},
    };
    return p;
}

// Builds a new map on each call and leaves storing it to the caller. The exit covers rows 1 to 3
// of column 9 on level 1, the platform's east edge. Both sector actions count into the shared
// actionRuns, so a second map built here would add to the same numbers.
std::shared_ptr<MapNode> IsoProbe::buildMapA() {
    auto m = IsoTestMap::build("A", pictureA());
    IsoTestMap::addExit(m, "east", 1, 9, 1, 3, 9, 1);
    addSectorAction(m, 0, 0, state().actionRuns);
    addSectorAction(m, 0, 9, state().actionRuns);
    return m;
}

// The exit covers rows 3 to 5 of column 0 on level 0, matching the gap in the picture. No sector
// actions are added here.
std::shared_ptr<MapNode> IsoProbe::buildMapB() {
    auto m = IsoTestMap::build("B", pictureB());
    IsoTestMap::addExit(m, "west", 3, 0, 0, 5, 0, 0);
    return m;
}

// --- set-up ---

void IsoProbe::init() {
    // Without an engine, init stops before any listener is added, so neither step nor draw is ever
    // called through one.
    Engine* e = Script::engine();
    if (!e) {
        TRACE("IsoProbe: there is no engine; nothing to drive");
        return;
    }
    auto self = std::static_pointer_cast<IsoProbe>(shared_from_this());
    headless = Script::engine()->root->isHeadless();
    auto& st = state();
    // Built once and kept across scene reloads, because the world goes on pointing at one of these
    // maps while the scene is replaced.
    if (!st.mapA) {
        st.mapA = buildMapA();
        st.mapB = buildMapB();
        // Each exit is linked to the other in turn, so that the way back exists as well as the way
        // out. Both maps must be built before this.
        IsoTestMap::link(IsoTestMap::exitNamed(st.mapA, "east"), IsoTestMap::exitNamed(st.mapB, "west"));
        IsoTestMap::link(IsoTestMap::exitNamed(st.mapB, "west"), IsoTestMap::exitNamed(st.mapA, "east"));
    }
    // The type is also kept between scenes; drawCylinder reads its size without a null check, so
    // it has to exist before the drawing listener is added.
    if (!st.playerType) {
        auto t = std::make_shared<VActorType>("IsoPlayer");
        t->radius = 0.25;
        t->depth = 1.5;
        t->offsetX = 0.25;  // half the sprite's 16 pixels: the sprite stands centred on its point
        t->offsetY = 2;     // its 32 pixels of height, in levels
        st.playerType = t;
    }

    // A change of map reloads the scene with the world's new map; the first play starts in A.
    auto world = World::currentWorld();
    // On a reload the world already has its map and is left alone. Otherwise the pointer is
    // fetched again after initialize, since the one read before may be null.
    if (!world || !world->map) {
        World::initialize();
        world = World::currentWorld();
        world->setMap(st.mapA);
    }
    map = world->map;
    const bool inA = map == st.mapA;
    TRACE("IsoProbe: map " + map->name + ", " + std::to_string(map->width) + " x " + std::to_string(map->height) +
          " x " + std::to_string(map->depth) + " cells; sectors: " + std::to_string(map->sectors.size()) +
          ", exits: " + std::to_string(map->mapExits.size()));

    // The order matters: setUpEngine empties the map's population lists, and readFloorLayers then
    // puts this scene's walls into them.
    setUpEngine(map);
    readFloorLayers(map, inA ? LAYERS_A : LAYERS_B);

    // The crates fall in map A; map B has none.
    if (auto crateType = Script::getActorTypeByName("Crate")) {
        if (auto list = Script::getActorsOfType(crateType)) crates = list->items;
    }
    // Sorting by ID fixes which crate is number 1, 2 and so on in the trace, whatever order the
    // scene lists them in.
    std::sort(crates.begin(), crates.end(), [](const ActorPtr& a, const ActorPtr& b) { return a->ID < b->ID; });
    // Clearing the list after recycling leaves the crate loops in step and draw with nothing to
    // touch in map B.
    if (!inA) {
        for (const auto& c : crates) Script::recycleActor(c);
        crates.clear();
    }
    IsometricPhysics::setIsometricGravity(0, 0, Z_GRAVITY);
    for (std::size_t i = 0; i < crates.size(); ++i) {
        const auto& c = crates[i];
        IsometricActor::makeIsometric(c, 0, nullptr, false);
        IsometricActor::setZGravity(c, true);
        IsometricActor::setZFloor(c, true);
        // Lifted inside their level strip, so each starts off its floor.
        IsometricActor::setGridActorZ(c, IsometricActor::gridActorZ(c) + double(4 * (i + 2)));
        TRACE("IsoProbe: crate " + std::to_string(i + 1) + " at " +
              point(IsometricActor::gridActorX(c), IsometricActor::gridActorY(c), IsometricActor::gridActorZ(c)));
    }
    // Kept the same length as crates, because watchCrates reads both by one index. Starting at
    // false makes the first contact with a floor count as a landing.
    landed.assign(crates.size(), false);

    auto& p = Player::state();
    // The flag is cleared as soon as it is read, so a saved position is used for one arrival only.
    if (p.save_state_transition) {
        p.save_state_transition = false;
        // The player comes first, because makePlayer installs the idle and walk states that the
        // saved state name is then forced onto. Direction follows, and setAnimation comes last so
        // that it sees both.
        makePlayer(map, p.save_gx, p.save_gy, p.save_gz);
        if (auto va = player.lock()) {
            if (p.save_state) va->forceState(*p.save_state);
            va->setDirection(p.save_dir);
            va->setAnimation();
            TRACE("IsoProbe: arrived in map " + map->name + " at " + point(va->gx, va->gy, va->gz) + " in sector " +
                  std::to_string(va->sector ? va->sector->id : -1) + ", " + va->stateString());
        }
    } else {
        makePlayer(map, START_X, START_Y, 0);
    }
    showDrawStacks(map);

    walkFrames = std::make_shared<VAStateAnimation>("walk");
    std::size_t frames = 0;
    // The directions are numbered 1 to 9 without 5, which leaves eight. The same numbers are used
    // by the player's direction, so step can pass that straight to walkFrames.
    for (const std::int32_t d : {1, 2, 3, 4, 6, 7, 8, 9}) {
        walkFrames->loadFrames("iso/", d, {10, 10}, 2);
        frames += walkFrames->directionArray(d).size();
    }
    TRACE("IsoProbe: walk frames: " + std::to_string(frames) + " in 8 directions");

    // Added at the end of init, when the map, crates and player are in place for the first step
    // and the first drawing.
    addWhenUpdatedListener(nullptr, bound(self, [](IsoProbe& me, DynamicArray&) { me.step(); }));
    addWhenDrawingListener(nullptr, bound(self, [](IsoProbe& me, DynamicArray& args) {
                               if (auto* g = drawingContext(args))
                                   me.draw(*g);
                           }));
    // The report is made only when the first argument is true; a call with no arguments is
    // ignored.
    addKeyStateListener("enter", bound(self, [](IsoProbe& me, DynamicArray& args) {
                            if (!args.empty() && args[0].asBoolean()) me.report("enter");
                        }));
    TRACE("IsoProbe: ready" + std::string(headless ? " (input script)" : ""));
}

void IsoProbe::setUpEngine(const std::shared_ptr<MapNode>& m) {
    OrvintIsometric::engineInitialize(GRID_DEPTH, TILE_DEPTH, 0, 0);
    m->margin_x = MARGIN_X;
    m->margin_y = MARGIN_Y;
    // Two separate statics hold a current map, and both must name this one or movement and drawing
    // would work on different maps.
    MapNode::state().currentMap = m;
    DrawStack::state().currentMap = m;
    // The walls of the last visit went with its scene.
    std::fill(m->wallMap.begin(), m->wallMap.end(), false);
    // Only the inner lists are emptied. The outer list keeps its length, so a cell's index still
    // finds its slot.
    for (auto& list : m->populationMap) list.clear();
}

// Works in three passes: it reads floors and stairs from the layer, turns the placed actors
// isometric and enters the walls, then compares the result with the map's picture. The comparison
// must be last, as it needs the floors and walls of the first two.
void IsoProbe::readFloorLayers(const std::shared_ptr<MapNode>& m, std::int32_t firstLayer) {
    const auto& iso = OrvintIsometric::state();
    Engine* e = Script::engine();
    const auto floorType = Script::getActorTypeByName("IsoFloor");
    const auto wallType = Script::getActorTypeByName("IsoWall");
    const auto markType = Script::getActorTypeByName("IsoMark");
    for (std::int32_t level = 0; level < m->depth; ++level) {
        IsometricFloor::layerToFloor(level, 0, std::to_string(firstLayer));
        // The probe's own tile keys: stairs rising along x.
        const auto layer = e->getLayerById(firstLayer, false);
        for (std::int32_t r = 0; r < iso.nRows; ++r) {
            for (std::int32_t c = 0; c < iso.nColumns; ++c) {
                // All levels lie side by side in one layer, each a strip nColumns wide. With 10
                // columns, column 7 of level 1 is read from tile column 17. The floor grid itself
                // is addressed by plain column and level.
                const std::string data = Script::getTileDataAt(r, c + level * iso.nColumns, layer);
                if (data.find("slope=x") == std::string::npos) continue;
                IsometricFloor::setSloped(r, c, level, true);
                IsometricFloor::setSlopeX(r, c, level, 1);
            }
        }
    }
    // Every piece the layers named becomes isometric; walls block sight and mark the wall grid.
    int counts[3] = {0, 0, 0};
    // The number beside each type serves twice, as the kind passed to makeIsometric and as the
    // index into counts: 0 for marks, 1 for walls, 2 for floors.
    const std::pair<com::quorbel::ActorTypePtr, int> kinds[] = {{markType, 0}, {wallType, 1}, {floorType, 2}};
    for (const auto& [type, isoType] : kinds) {
        if (!type) continue;
        auto list = Script::getActorsOfType(type);
        if (!list) continue;
        for (const auto& a : list->items) {
            IsometricActor::makeIsometric(a, isoType, nullptr, false);
            ++counts[isoType];
            // Marks and floors are finished here; what follows is for walls alone.
            if (isoType != 1) continue;
            IsometricActor::setWallBit(a, true);
            // The position is read after makeIsometric, as grid coordinates, and turned into row,
            // column and level for the wall grid.
            const auto x = IsometricActor::gridActorX(a), y = IsometricActor::gridActorY(a), z = IsometricActor::gridActorZ(a);
            IsometricFloor::setWall(IsometricUtils::rowAtGridY(y), IsometricUtils::columnAtGridX(x),
                                    IsometricUtils::levelAtGridZ(z), true);
            m->addToPopulationMap(a);
        }
    }
    TRACE("IsoProbe: pieces made isometric: " + std::to_string(counts[2]) + " floors, " + std::to_string(counts[1]) +
          " walls, " + std::to_string(counts[0]) + " open cells");

    // The floor layers and the map's picture describe one place: say where they differ.
    int differ = 0;
    std::string first;
    for (std::int32_t l = 0; l < m->depth; ++l) {
        for (std::int32_t r = 0; r < m->height; ++r) {
            for (std::int32_t c = 0; c < m->width; ++c) {
                const char k = IsoTestMap::kindAt(*m, r, c, l);
                const bool pictured = k != '_';
                const bool wall = k == '#';
                // A cell agrees only if both tests match. A '#' needs a floor and a wall, '_'
                // needs neither, and any other kind needs a floor without a wall. A wall actor
                // standing where no floor was read is therefore counted as a difference.
                if (pictured == IsometricFloor::getFloor(r, c, l) && wall == IsometricFloor::getWall(r, c, l)) continue;
                // The post-increment makes this true for the first difference alone, so later ones
                // are counted but not named.
                if (differ++ == 0) first = std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(l);
            }
        }
    }
    if (differ == 0) {
        TRACE("IsoProbe: the floor layers agree with map " + m->name);
    } else {
        TRACE("IsoProbe: the floor layers differ from map " + m->name + " in " + std::to_string(differ) +
              " cells, the first at " + first);
    }
}

// Creates the player, replaces its states with the probe's own and records the starting values
// that watchPlayer compares against. If no actor can be made, the player stays unset and the first
// step marks the scene as left.
void IsoProbe::makePlayer(const std::shared_ptr<MapNode>& m, double gx, double gy, double gz) {
    auto va = makeIsoPlayer("IsoPlayer", state().playerType, VIEW_LAYER, gx, gy, gz);
    if (!va) return;
    m->player = va;
    va->positionUpdate();
    // The player's standard states walk through the characters' code; the probe's own stand in.
    va->initializeVAState(true);
    // The states live in the player, which the map holds, and the map outlives the scene. A strong
    // pointer in their handlers could therefore keep an old script alive.
    const std::weak_ptr<IsoProbe> weak = std::static_pointer_cast<IsoProbe>(shared_from_this());
    // Turns a member function without arguments into a state handler; walk needs an argument and
    // so gets its own lambdas below.
    auto handler = [weak](void (IsoProbe::*fn)()) {
        return Dynamic::function([weak, fn](DynamicArray&) {
            if (auto me = weak.lock()) ((*me).*fn)();
            return Dynamic();
        });
    };
    auto idle = std::make_shared<VAState>("idle", va);
    auto walk = std::make_shared<VAState>("walk", va);
    idle->func_on_continuous = Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock()) me->walk(true);
        return Dynamic();
    });
    walk->func_on_continuous = Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock()) me->walk(false);
        return Dynamic();
    });
    // Both states share one handler, so a jump can start standing or walking.
    idle->func_on_action1 = walk->func_on_action1 = handler(&IsoProbe::jump);
    // This must follow initializeVAState, whose states it replaces. Clearing the queue also drops
    // anything that was waiting to run from the standard set.
    va->idleState = idle;
    va->states = {walk};
    va->stateQueue.clear();
    va->setAnimation();
    player = va;
    // These starting values keep the first step from tracing a change of animation, sector or
    // level that never happened, or measuring a move from an old position.
    lastAnimation = va->stateString();
    lastSector = va->sector ? va->sector->id : -1;
    lastLevel = IsometricUtils::levelAtGridZ(va->gz);
    lastX = va->gx;
    lastY = va->gy;
    // watchPlayer sets the camera's sector only when the sector id changes, so the first one has
    // to be given here.
    VCamera::state().currentSector = va->sector;
    TRACE("IsoProbe: player at " + point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(lastSector) + ", " +
          lastAnimation);
}

void IsoProbe::showDrawStacks(const std::shared_ptr<MapNode>& m) {
    auto layer = std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(Script::engine()->getLayerById(VIEW_LAYER, false));
    // Without the view layer the probe still runs and traces; only the sprite is not shown.
    if (!layer || !layer->actorContainer) {
        TRACE("IsoProbe: no view layer " + std::to_string(VIEW_LAYER) + "; the player's sprite is not shown");
        return;
    }
    for (const auto& s : m->sectors) {
        if (!s || !s->renderer || !s->renderer->myDrawStack) continue;
        for (const auto& l : s->renderer->myDrawStack->layers) {
            if (!l) continue;
            // The maps outlive a scene, so a drawing layer may still hang in the container of an
            // earlier visit and is taken out before it is added to this one.
            if (auto parent = l->getParent()) parent->removeChild(l);
            layer->actorContainer->addChild(l);
        }
    }
}

// --- the player's states ---

void IsoProbe::walk(bool fromIdle) {
    // Runs from both states on every continuous update. A held direction speeds the player up and
    // turns it; with none held, idle does nothing and walk slows down until it can return to idle.
    auto va = player.lock();
    if (!va) return;
    double dx = 0, dy = 0;
    if (heldGridDirection(dx, dy)) {
        // The state changes before the acceleration, so the first step with a key held already
        // counts as walking.
        if (fromIdle) va->forceState("walk");
        va->XYAccelerate(dx, dy, WALK_SPEED, 0, WALK_ACCELERATION);
        const std::int32_t before = va->direction;
        // The angle is in degrees in grid space, not on the screen. Down and right together mean
        // +x and give 0; up and right mean -y and give -90.
        va->setDirectionToAngle(std::atan2(dy, dx) * 180 / std::numbers::pi);
        if (va->direction != before) va->setAnimation();
        return;
    }
    if (fromIdle) return;
    va->XYDecelerate(0.8);
    // Below 0.3 the speed is set to exactly zero. runScript waits for velocity() == 0, and slowing
    // down alone might take long to reach that or never do so.
    if (va->velocity() < 0.3) {
        va->vx = va->vy = 0;
        va->forceState("idle");
    }
}

void IsoProbe::jump() {
    auto va = player.lock();
    // Requiring the ground rules out a second jump in the air.
    if (!va || !va->onGround) return;
    va->vz += JUMP_SPEED;
    // The flag marks a jump that has not yet left the ground; watchPlayer turns it into airborne
    // once onGround is false.
    jumping = true;
    TRACE("IsoProbe: step " + std::to_string(steps) + ": jump from " + point(va->gx, va->gy, va->gz));
}

// --- each step ---

void IsoProbe::step() {
    // Crates move first, then the scripted keys are set, then the player updates and the watchers
    // read the result. Moving the watchers ahead of the update would make them report the step
    // before.
    ++steps;
    IsometricPhysics::gravityIteration();
    IsometricPhysics::velocityIteration();
    watchCrates();
    if (headless) runScript();
    if (left) return;
    auto va = player.lock();
    // The player counts as gone if its actor has expired or if another actor has taken its place
    // in the shared Player state.
    if (!va || Player::state().vactor != va) {
        left = true;
        // Simulated keys are let go here, since a key still pressed would carry on steering the
        // player in the next map.
        for (const auto& c : held) Script::simulateKeyRelease(c);
        held.clear();
        return;
    }
    // The local shared pointer keeps the actor alive during this call, even if the update moves
    // the game to another map and drops it elsewhere.
    va->update();
    // The update can end in another map: the player's actor is gone then.
    if (Player::state().vactor != va) {
        left = true;
        for (const auto& c : held) Script::simulateKeyRelease(c);
        held.clear();
        return;
    }
    watchPlayer();
    watchActions();
    watchSight();
    if (walkFrames) {
        // The frames advance only in the walk state; play is called just once per walk, as calling
        // it on every step could restart the animation.
        if (va->getStateName() == "walk") {
            walkFrames->setDirection(va->direction);
            if (!walkFrames->is_playing) walkFrames->play(true);
            walkFrames->update();
        } else if (walkFrames->is_playing) {
            walkFrames->stop();
        }
    }
}

// The member held records what is pressed, and step uses that record to release the keys when the
// player leaves. Scripted arrows should go through here, with an empty list to let go.
void IsoProbe::hold(std::initializer_list<const char*> controls) { holdControls(held, controls); }

// The fixed input of a headless run: each phase holds some arrows until its end, then the next.
void IsoProbe::runScript() {
    auto va = player.lock();
    // Counts the steps since the current phase began. If a phase starts on step 30, then step 90
    // gives 60, which is where phase 1 ends.
    const int in = steps - phaseStart;
    auto next = [this] {
        ++phase;
        phaseStart = steps;
    };
    // The exact comparison with zero works because walk sets both speeds to 0 when it returns to
    // idle.
    const bool stopped = va && va->velocity() == 0;
    // One phase counter serves both maps, but phase 0 in map A and phase 0 in map B are different
    // steps of the run.
    if (map == state().mapA) {
        switch (phase) {
        case 0:  // the crates fall
            if (in >= 30) {
                hold({"down", "right"});  // +x, into the wall run
                next();
            }
            break;
        case 1:
            // Sixty steps leave time to reach the wall run and then push against it for the ten
            // still steps that watchPlayer wants before it reports a stop.
            if (in >= 60) {
                hold({});
                next();
            }
            break;
        case 2:
            if (in >= 10 && stopped) {
                // Press and release in one step make a tap, so nothing stays held and nothing
                // needs to be added to the held record.
                Script::simulateKeyPress("action1");
                Script::simulateKeyRelease("action1");
                next();
            }
            break;
        case 3:
            // onGround alone is not enough, as it can still be true just after the tap. Both flags
            // must have cleared, which happens once watchPlayer has seen the take-off and the
            // landing.
            if (in >= 10 && va && va->onGround && !airborne && !jumping) {
                hold({"up", "right"});  // -y, to the doorway's row
                next();
            }
            break;
        case 4:
            // With tiles 32 wide, row 3 covers y from 96 to 128. Letting go at 114 leaves the
            // player some room to slide while it slows and still stand in the doorway's row.
            if (va && va->gy <= 114) {
                hold({});
                next();
            }
            break;
        case 5:
            if (stopped) {
                // The tap reaches the listener added in init, so this also tries the key path
                // rather than calling report directly.
                Script::simulateKeyPress("enter");
                Script::simulateKeyRelease("enter");
                hold({"down", "right"});  // +x through the doorway, up the stairs, out
                next();
            }
            break;
        case 6:
            // A time limit for the walk out. If the exit works, the map changes well before this
            // and the phase never ends here.
            if (in >= 400) {
                hold({});
                TRACE("IsoProbe: the player did not leave the map");
                next();
            }
            break;
        case 7:
            if (in >= 10) {
                TRACE("IsoProbe: done after " + std::to_string(steps) + " steps");
                Script::exitGame();
            }
            break;
        default:
            break;
        }
        return;
    }
    switch (phase) {
    case 0:
        // Map B's run is short: wait 20 steps, walk along +x for 40, let go, and finish once the
        // player stands still.
        if (in >= 20) {
            hold({"down", "right"});
            next();
        }
        break;
    case 1:
        if (in >= 40) {
            hold({});
            next();
        }
        break;
    case 2:
        if (stopped) {
            report("the end");
            TRACE("IsoProbe: done after " + std::to_string(steps) + " steps in map " + map->name);
            Script::exitGame();
        }
        break;
    default:
        break;
    }
}

void IsoProbe::report(const std::string& what) const {
    auto va = player.lock();
    // With no player there is nothing to report. A player outside any sector is shown with sector
    // -1.
    if (!va) return;
    TRACE("IsoProbe: " + what + ": step " + std::to_string(steps) + ", " + va->stateString() + " at " +
          point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(va->sector ? va->sector->id : -1) +
          " of map " + (va->map ? va->map->name : std::string("none")) + ", screen " +
          std::to_string(std::lround(screenX(va->gx, va->gy))) + "," +
          std::to_string(std::lround(screenY(va->gx, va->gy, va->gz))));
}

void IsoProbe::watchCrates() {
    for (std::size_t i = 0; i < crates.size(); ++i) {
        const bool on = IsometricActor::isOnFloor(crates[i]);
        if (on && !landed[i]) {
            TRACE("IsoProbe: step " + std::to_string(steps) + ": crate " + std::to_string(i + 1) + " landed at z " +
                  num(IsometricActor::gridActorZ(crates[i])));
        }
        // The last reading is stored whether or not it changed, so a crate that lifts off and
        // comes down again is traced as landing a second time.
        landed[i] = on;
    }
}

void IsoProbe::watchPlayer() {
    auto va = player.lock();
    if (!va) return;
    const std::string at = "step " + std::to_string(steps) + ": ";
    const std::string animation = va->stateString();
    if (animation != lastAnimation) {
        TRACE("IsoProbe: " + at + animation);
        lastAnimation = animation;
    }
    // Held against a wall: no headway for ten steps.
    double dx = 0, dy = 0;
    const bool pushing = heldGridDirection(dx, dy);
    const double moved = std::hypot(va->gx - lastX, va->gy - lastY);
    // Counts steps in a row with a direction held and less than 0.01 of movement. One step of real
    // movement, or letting go, starts it again from 0.
    stillSteps = pushing && moved < 0.01 ? stillSteps + 1 : 0;
    // Reset only when the keys are let go, so a player that slides along a wall and sticks again
    // during the same push is not traced twice.
    if (!pushing) stoppedTraced = false;
    if (stillSteps == 10 && !stoppedTraced) {
        TRACE("IsoProbe: " + at + "stopped at a wall at " + point(va->gx, va->gy, va->gz));
        stoppedTraced = true;
    }
    lastX = va->gx;
    lastY = va->gy;
    const bool stairs = va->node && va->node->nodeType == VGraphNode::NODE_TYPE_STAIRS;
    if (stairs && !onStairs) TRACE("IsoProbe: " + at + "on the stairs at " + point(va->gx, va->gy, va->gz));
    onStairs = stairs;
    // The small addition guards against rounding. With levels 16 high, a z of 15.9995 counts as
    // level 1 instead of flickering back to level 0.
    const std::int32_t level = IsometricUtils::levelAtGridZ(va->gz + 0.001);
    if (level != lastLevel) {
        TRACE("IsoProbe: " + at + "level " + std::to_string(level) + " at " + point(va->gx, va->gy, va->gz));
        lastLevel = level;
    }
    // Take-off and landing are taken in two stages, because onGround may still be true in the step
    // of the jump itself. Testing airborne alone would then report a landing before the player had
    // risen.
    if (jumping && !va->onGround) {
        jumping = false;
        airborne = true;
    }
    if (airborne && va->onGround) {
        TRACE("IsoProbe: " + at + "landed at " + point(va->gx, va->gy, va->gz));
        airborne = false;
    }
    const std::int32_t sector = va->sector ? va->sector->id : -1;
    if (sector != lastSector) {
        TRACE("IsoProbe: " + at + "sector " + std::to_string(lastSector) + " -> " + std::to_string(sector) + " at " +
              point(va->gx, va->gy, va->gz));
        lastSector = sector;
        VCamera::state().currentSector = va->sector;
    }
}

void IsoProbe::watchActions() {
    const auto runs = state().actionRuns;
    // A copy of the list, so an action that adds or removes cells during update cannot upset the
    // loop.
    const auto cells = map->activeTiles;
    for (const auto& cell : cells) {
        if (!cell) continue;
        // The update comes before the flags are read, so a start or stop is traced in the step in
        // which it happens.
        cell->update();
        const auto s = cell->sector.lock();
        const std::size_t id = std::size_t(std::clamp(s ? s->id : 0, 0, 9));
        bool on = false;
        // A cell counts as on if at least one of its actions is active; empty entries are passed
        // over.
        for (const auto& a : cell->activeActions) on = on || (a && a->active);
        if (on != actionOn[id]) {
            TRACE("IsoProbe: step " + std::to_string(steps) + ": the action of sector " + std::to_string(id) +
                  (on ? " starts" : " stops after " + std::to_string((*runs)[id]) + " runs"));
            actionOn[id] = on;
        }
    }
}

void IsoProbe::watchSight() {
    // The markers belong to map A, so there is nothing to test in map B.
    if (map != state().mapA) return;
    auto va = player.lock();
    if (!va) return;
    // The line runs from 20 above the player's feet to 8 above the marker. draw uses the same two
    // heights for its sight lines, and they must change together.
    const double eye = va->gz + 20;
    for (std::size_t i = 0; i < MARKERS.size(); ++i) {
        const auto& m = MARKERS[i];
        const bool clear = IsometricUtils::rayCastXYZ2(va->gx, va->gy, eye, m[0], m[1], m[2] + 8);
        const int now = clear ? 1 : 0;
        if (!clear) {
            // The walk drawn and reported is the one on the marker's level, under the line.
            const std::int32_t w = map->width, level = IsometricUtils::levelAtGridZ(m[2]);
            // Row stays plain, but column carries the level: column + width * level. With a width
            // of 10, column 3 on level 1 becomes 13, and taking off 10 gives back 3 for the trace.
            const std::int32_t r0 = IsometricUtils::rowAtGridY(va->gy), c0 = IsometricUtils::columnAtGridX(va->gx) + w * level;
            // Replaced for each hidden marker and not cleared when sight returns, so the view
            // keeps showing the most recent blocked walk.
            lastCover = IsometricUtils::bsCoverList(r0, c0, IsometricUtils::rowAtGridY(m[1]),
                                                    IsometricUtils::columnAtGridX(m[0]) + w * level);
            std::string blocker = "none on level " + std::to_string(level);
            for (const auto& cell : lastCover) {
                // The first blocking cell in the list ends the search. The column is passed with
                // its level still added in, as the cover list gives it.
                if (cell.size() == 2 && map->blockerAtScenePosition(cell[0], cell[1])) {
                    blocker = std::to_string(cell[0]) + "," + std::to_string(cell[1] - w * level);
                    break;
                }
            }
            // Only a change is traced: a marker that stays hidden has 0 here already, and one that
            // stays visible has 1.
            if (sight[i] != 0) {
                TRACE("IsoProbe: step " + std::to_string(steps) + ": marker " + std::to_string(i + 1) +
                      " hidden, first wall under the line " + blocker);
            }
        } else if (sight[i] != 1) {
            TRACE("IsoProbe: step " + std::to_string(steps) + ": marker " + std::to_string(i + 1) + " in sight");
        }
        sight[i] = now;
    }
}

// --- the view ---

double IsoProbe::screenX(double gx, double gy) const {
    // The map's height is added so that x cannot fall left of the margin: at gx 0 and gy height *
    // tileSize the sum is exactly margin_x.
    return double(map->height) * map->tileSize + map->margin_x + gx - gy;
}

double IsoProbe::screenY(double gx, double gy, double gz) const {
    // Going up lowers the screen y. The full depth is added so that the top of the highest level
    // at the grid's origin lands on margin_y. A move of 32 along x goes 32 right but only 16 down.
    return 0.5 * gx + 0.5 * gy + double(map->depth) * map->tileDepth + map->margin_y - gz;
}

void IsoProbe::line3(G& g, double x1, double y1, double z1, double x2, double y2, double z2) const {
    g.drawLine(screenX(x1, y1), screenY(x1, y1, z1), screenX(x2, y2), screenY(x2, y2, z2));
}

void IsoProbe::drawMap(G& g) const {
    static constexpr std::int32_t LEVEL_COLOURS[] = {0x4070A0, 0x40A070, 0xA07040};
    const double ts = map->tileSize, td = map->tileDepth;
    for (std::int32_t l = 0; l < map->depth; ++l) {
        for (std::int32_t r = 0; r < map->height; ++r) {
            for (std::int32_t c = 0; c < map->width; ++c) {
                const char k = IsoTestMap::kindAt(*map, r, c, l);
                const double x0 = c * ts, y0 = r * ts, x1 = x0 + ts, y1 = y0 + ts, z = l * td;
                if (k == '_' || k == ' ') continue;
                // A wall is drawn as its top face and three upright edges. The fourth, at x0, y0,
                // is the corner farthest from the viewer and would be hidden behind the block.
                if (k == '#') {
                    g.strokeColor = 0xC8C8C8;
                    line3(g, x0, y0, z + td, x1, y0, z + td);
                    line3(g, x1, y0, z + td, x1, y1, z + td);
                    line3(g, x1, y1, z + td, x0, y1, z + td);
                    line3(g, x0, y1, z + td, x0, y0, z + td);
                    line3(g, x1, y0, z, x1, y0, z + td);
                    line3(g, x1, y1, z, x1, y1, z + td);
                    line3(g, x0, y1, z, x0, y1, z + td);
                    continue;
                }
                // Stairs rise along their slope; the other floors lie flat.
                double h00 = 0, h10 = 0, h11 = 0, h01 = 0;
                if (auto n = map->nodeAtGrid(r, c, l); n && n->tile && n->nodeType == VGraphNode::NODE_TYPE_STAIRS) {
                    const auto& t = *n->tile;
                    auto h = [&t, td](double fx, double fy) {
                        // Gives the height at a corner, with fx and fy from 0 to 1 across the
                        // tile. With slopeX 1 and the other values 0, the corners at fx 0 stay at
                        // 0 and those at fx 1 rise by td, one whole level.
                        return (t.slopeX * fx + t.interceptX + t.interceptY + t.slopeY * fy) * td;
                    };
                    h00 = h(0, 0), h10 = h(1, 0), h11 = h(1, 1), h01 = h(0, 1);
                    g.strokeColor = 0xE0C040;
                } else {
                    // The remainder lets maps with more than three levels use the colours again
                    // instead of reading past the array.
                    g.strokeColor = LEVEL_COLOURS[l % 3];
                }
                line3(g, x0, y0, z + h00, x1, y0, z + h10);
                line3(g, x1, y0, z + h10, x1, y1, z + h11);
                line3(g, x1, y1, z + h11, x0, y1, z + h01);
                line3(g, x0, y1, z + h01, x0, y0, z + h00);
                if (k == 'x') {
                    g.strokeColor = 0xC04040;
                    line3(g, x0, y0, z, x1, y1, z);
                    line3(g, x1, y0, z, x0, y1, z);
                }
            }
        }
    }
}

void IsoProbe::drawCylinder(G& g, const VActor& va) const {
    const double r = state().playerType->gridRadius();
    const double h = state().playerType->gridDepth();
    constexpr int N = 16;
    // Sixteen straight pieces of 22.5 degrees each; the last ends at the full circle and so closes
    // the ring. Each turn draws one piece at the feet and one at the top.
    for (int i = 0; i < N; ++i) {
        const double a0 = 2 * std::numbers::pi * i / N, a1 = 2 * std::numbers::pi * (i + 1) / N;
        const double x0 = va.gx + r * std::cos(a0), y0 = va.gy + r * std::sin(a0);
        const double x1 = va.gx + r * std::cos(a1), y1 = va.gy + r * std::sin(a1);
        line3(g, x0, y0, va.gz, x1, y1, va.gz);
        line3(g, x0, y0, va.gz + h, x1, y1, va.gz + h);
    }
}

void IsoProbe::draw(G& g) {
    if (!map) return;
    g.translateToScreen();
    g.strokeSize = 1;
    drawMap(g);
    const double ts = map->tileSize, td = map->tileDepth;

    // The cells of the last cover walk that met a wall, filled.
    g.strokeSize = 0;
    g.fillColor = 0x806020;
    for (const auto& cell : lastCover) {
        // The width test keeps the division below from dividing by zero, and short entries are
        // left out.
        if (cell.size() < 2 || map->width <= 0) continue;
        // Undoes the packing of watchSight: with a width of 10, a column of 13 is level 1, column
        // 3.
        const std::int32_t level = cell[1] / map->width, c = cell[1] - level * map->width, r = cell[0];
        const double x = c * ts + ts / 2, y = r * ts + ts / 2, z = level * td;
        g.fillRect(screenX(x, y) - 2, screenY(x, y, z) - 1, 4, 2);
    }
    // The stroke was set to 0 so that the small rectangles had no outline; the lines that follow
    // need it back.
    g.strokeSize = 1;

    g.strokeColor = 0xC08040;
    for (const auto& c : crates) {
        const double x0 = IsometricActor::gridActorX(c), y0 = IsometricActor::gridActorY(c),
                     z0 = IsometricActor::gridActorZ(c);
        // The actor's height is its extent along grid y here, while its vertical size comes from
        // the two z bounds on the next line.
        const double x1 = x0 + IsometricActor::gridActorWidth(c), y1 = y0 + IsometricActor::gridActorHeight(c);
        const double z1 = z0 + IsometricActor::zMaxBound(c) - IsometricActor::zMinBound(c);
        boxEdges(x0, y0, z0, x1, y1, z1, [&](double xa, double ya, double za, double xb, double yb, double zb) {
            line3(g, xa, ya, za, xb, yb, zb);
        });
    }

    auto va = player.lock();
    if (va && !left) {
        g.strokeColor = 0xFFFF80;
        drawCylinder(g, *va);
        if (map == state().mapA) {
            for (std::size_t i = 0; i < MARKERS.size(); ++i) {
                const auto& m = MARKERS[i];
                // Green only for a reading of 1; a marker that is hidden or not yet tested is red.
                g.strokeColor = sight[i] == 1 ? 0x00FF00 : 0xFF0000;
                line3(g, va->gx, va->gy, va->gz + 20, m[0], m[1], m[2] + 8);
            }
        }
    }
    // The walk frame of the player's direction, in the corner.
    if (va && walkFrames && walkFrames->is_playing) {
        // Every link is checked, because a direction may have no frame, or a frame no image; then
        // nothing is drawn in the corner.
        if (auto f = walkFrames->directionFrame(va->direction, walkFrames->current_frame); f && f->image && f->image->image)
            g.drawImage(f->image->image, 8, 8);
    }
    g.strokeColor = 0x40FFFF;
    if (map == state().mapA) {
        // The circles sit 8 above each marker, the point the sight lines aim at, and are drawn
        // even when there is no player.
        for (const auto& m : MARKERS) g.drawCircle(screenX(m[0], m[1]), screenY(m[0], m[1], m[2] + 8), 3);
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::IsoProbe;

ORVINT_STATIC_STATE(IsoProbe, "scripts.enginetest.IsoProbe");

ORVINT_REGISTER_CLASS(IsoProbe, "scripts.enginetest.IsoProbe", com::quorbel::behavior::SceneScript) {
    // The factory makes the script through make_shared, which init relies on for shared_from_this.
    // The static fields are registered by address, so mapA and mapB must stay at the same place
    // inside the state.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<IsoProbe>(0, nullptr); })
        .staticField("mapA", &IsoProbe::state().mapA)
        .staticField("mapB", &IsoProbe::state().mapB)
        .staticMethod("buildMapA", &IsoProbe::buildMapA)
        .staticMethod("buildMapB", &IsoProbe::buildMapB);
}
