// The map draw stack's state, its registration, and the play road: the sector stack the camera
// chooses, the per-frame update and the per-step check of the player's sector.
#include "isometric/render/MapDrawStack.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/VCamera.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

namespace {
constexpr const char* MAP_DRAW_STACK_CLASS = "MapDrawStack";
}

// The state is built on the first call, so code that runs during static initialization can use it
// whatever the order of the source files.
MapDrawStack::State& MapDrawStack::state() {
    static State s;
    return s;
}

// Assigns into the existing object instead of replacing it, so the addresses of its fields that
// the registration below took stay valid.
void MapDrawStack::resetStatics() { state() = State{}; }

// On a missing sector or renderer the earlier stack stays current and goes on being updated. A
// renderer whose `myDrawStack` is null does replace it, and `update` then moves only the camera.
void MapDrawStack::loadSectorDrawStack(const std::shared_ptr<Sector>& sector) {
    if (!sector || !sector->renderer) {
        TRACE_CLASS(MAP_DRAW_STACK_CLASS,
                    std::string("loadSectorDrawStack: ") +
                        (sector ? "sector " + std::to_string(sector->id) + " has no renderer" : "needs a sector") +
                        "; the current sector stack stays");
        return;
    }
    state().currentSectorStack = sector->renderer->myDrawStack;
}

void MapDrawStack::update() {
    // The camera goes first: the stack is read after it, so a stack chosen during the camera's
    // update is already the one updated in this frame.
    VCamera::cameraUpdate();
    // The local copy keeps the stack alive while it updates, even if the current stack is changed
    // meanwhile.
    if (auto stack = state().currentSectorStack) stack->update();
}

void MapDrawStack::initializePlayerPosition(const std::shared_ptr<com::quorbel::models::Actor>&) {}

// Lets the map node work out the actor's sector, then turns the resulting id into a sector of the
// current map and points the camera at it. `force` is handed on to both steps.
void MapDrawStack::updatePlayerPosition(const std::shared_ptr<com::quorbel::models::Actor>& actor, bool force) {
    if (!actor) {
        TRACE_CLASS(MAP_DRAW_STACK_CLASS, "updatePlayerPosition: needs an actor; the camera stays");
        return;
    }
    // Must come before `currentSector` is read below. A false result ends the call with the camera
    // untouched and no sector looked up.
    if (!MapNode::updateActorSector(actor, force)) return;
    // By id: a map's sector ids need not run 0, 1, 2... in list order.
    const auto& current = state().currentDrawStack;
    // The draw stack holds its map weakly, so no current stack and a map that is gone both give
    // null here; together with an id unknown to the map they end in the one trace below, whose
    // text tells a missing map from a missing sector.
    auto map = current ? current->map.lock() : nullptr;
    auto sector = map ? map->getSector(actor->currentSector) : nullptr;
    if (!sector) {
        TRACE_CLASS(MAP_DRAW_STACK_CLASS,
                    "updatePlayerPosition: " + actor->toString() + " stands in sector " +
                        std::to_string(actor->currentSector) + ", which the current map " +
                        (map ? "\"" + map->name + "\" does not have" : "draw stack has no map for") +
                        "; the camera stays");
        return;
    }
    VCamera::setCameraToSector(sector, force);
}

ORVINT_STATIC_STATE(MapDrawStack, "MapDrawStack");

ORVINT_REGISTER_CLASS(MapDrawStack, "MapDrawStack", platform::core::Object) {
    auto& s = MapDrawStack::state();
    // A missing or null argument becomes an empty map name, and other values are turned into text;
    // `empty()` has to be tested before `args[0]` is touched.
    c.factory([](platform::core::DynamicArray& args) {
        return MapDrawStack::make(args.empty() || args[0].isNull() ? std::string() : args[0].toString());
    });
    isometric_fields::weakField(c, "map", &MapDrawStack::map);
    c.field("mapName", &MapDrawStack::mapName)
        .field("sectorDrawStacks", &MapDrawStack::sectorDrawStacks)
        .method("pushSDS", &MapDrawStack::pushSDS)
        .staticField("drawStacks", &s.drawStacks)
        .staticField("currentDrawStack", &s.currentDrawStack)
        .staticField("currentSectorStack", &s.currentSectorStack)
        .staticField("totalSectors", &s.totalSectors)
        .staticField("initSectors", &s.initSectors)
        .staticField("initialized", &s.initialized)
        .staticField("renderingLayer", &s.renderingLayer)
        .staticField("renderingLayerID", &s.renderingLayerID)
        .staticMethod("setRenderingLayer", &MapDrawStack::setRenderingLayer)
        .staticMethod("getMapDrawStack", &MapDrawStack::getMapDrawStack)
        .staticMethod("addMapDrawStack", &MapDrawStack::addMapDrawStack)
        .staticMethod("loadMapDrawStack", &MapDrawStack::loadMapDrawStack)
        .staticMethod("loadSectorDrawStack", &MapDrawStack::loadSectorDrawStack)
        .staticMethod("loadSectorDrawStackByID", &MapDrawStack::loadSectorDrawStackByID)
        .staticMethod("beginDrawWalls", &MapDrawStack::beginDrawWalls)
        .staticMethod("initUpdate", &MapDrawStack::initUpdate)
        .staticMethod("update", &MapDrawStack::update)
        .staticMethod("initializePlayerPosition", &MapDrawStack::initializePlayerPosition)
        .staticMethod("updatePlayerPosition", &MapDrawStack::updatePlayerPosition);
}
